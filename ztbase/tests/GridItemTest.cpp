/*
 * Checks how the grid's column layouts are built from quotelist.json and how a layout is then
 * rearranged. The manager resolves names such as "w60" through the tables under "define", creates
 * the columns, and lets each layout pick some of them by index. A layout handed out has its own
 * order but shares the column objects with the manager, so a changed width shows in other layouts
 * too. The tests therefore reload the manager after putting their file in place. The last test
 * applies completeness rules to the shipped file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/grid/GridItemMgr.h"

namespace {

const char* const kQuoteList = "skin/modules/layout/GridItem/quotelist.json";

// Four columns A, B, C, D with the ids 3, 1, 2, 0. Layout 0 shows them as
// configured, layout 1 (after an entry without "colids") is [2, 0, 9].
const char* const kFixture = R"({
  "define": {
    "rowheights": [{"normal": 30, "tall": 40}, {"normal": 99}],
    "rowwidths": [{"w60": 60, "w80": 80, "w100": 100}],
    "aligns": [{"center": 1, "right": 2, "vcenter": 4}],
    "margins": [{"m4": 4}],
    "fields": [
      {"id": 10, "field": "InstrumentID"},
      {"id": 11, "field": "LastPrice", "fmt_func": "fmt_price"},
      {"id": 12, "field": "PreClosePrice", "fmt_func": "fmt_price"}
    ],
    "columns": [
      {"id": 3, "colname": "A", "height": "normal", "width": "w60", "horalign": "center",
       "veralign": "vcenter", "margin": "m4", "field": [0]},
      {"id": 1, "colname": "B", "height": "undefined", "width": "w80", "horalign": "right",
       "field": [1, 7], "connectors": ["/"], "reffields": [2, 9]},
      {"id": 2, "colname": "C", "height": "tall", "width": "w100", "veralign": "vcenter", "field": [1]},
      {"id": 0, "colname": "D", "width": 5}
    ]
  },
  "layout": {"exchanges": [
    {"colids": [0, 1, 2, 3]},
    {"name": "without columns"},
    {"colids": [2, 0, 9]},
    {"colids": []}
  ]}
})";

// The instance may still hold the layouts of an earlier test, so the file is written first and
// then read by an explicit Reload.
CGridItemMgr* LoadLayouts(const zt_test::ProgramFolder& prog, const std::string& json) {
  zt_test::WriteFile(prog.Cfg(kQuoteList), json);
  CGridItemMgr* mgr = CGridItemMgr::GetInstance();
  mgr->Reload();
  return mgr;
}

// Joins the column names in display order, with a blank after each, the last included. A sorted
// column would show its arrow here as well.
std::string Names(CGridLayout& layout) {
  std::string names;
  for (int i = 0; i < layout.GetSize(); ++i) names += layout[i]->GetColumnName() + " ";
  return names;
}

// Lets the tests use plain indexes, including ones that have no layout, such as -1.
CGridItemMgr::EmCGridLayout At(int i) { return static_cast<CGridItemMgr::EmCGridLayout>(i); }

TEST(GridItemTest, ColumnsTakeTheirValuesFromTheNameTables) {
  zt_test::ProgramFolder prog;
  CGridItemMgr* mgr = LoadLayouts(prog, kFixture);
  CGridLayout layout = mgr->GetCGridItemLayout(At(0));
  ASSERT_EQ(layout.GetSize(), 4);

  const CGridColumn& a = *layout[0];
  EXPECT_EQ(a.GetID(), 3u);
  EXPECT_EQ(a.GetHeight(), 30u);  // the first definition of a name wins
  EXPECT_EQ(a.GetWidth(), 60u);
  EXPECT_EQ(a.GetAlign(), 5u);  // horizontal 1 | vertical 4
  EXPECT_EQ(a.GetMargin(), 4u);
  EXPECT_EQ(a.GetDftAlign(), 5u);
  ASSERT_EQ(a.GetFieldSize(), 1);
  EXPECT_EQ(a.GetField(0).id, 10);
  EXPECT_EQ(a.GetField(0).field, "InstrumentID");

  const CGridColumn& b = *layout[1];
  EXPECT_EQ(b.GetHeight(), 0u);    // undefined name
  EXPECT_EQ(b.GetAlign(), 2u);     // horizontal alone
  ASSERT_EQ(b.GetFieldSize(), 2);  // index 7 is outside: an empty field
  EXPECT_EQ(b.GetField(0).fmt_func, "fmt_price");
  EXPECT_EQ(b.GetField(1).field, "");
  EXPECT_EQ(b.GetField(1).id, 0);
  // Reading past the last field gives an empty field as well, so callers need no range check of
  // their own.
  EXPECT_EQ(b.GetField(5).field, "");
  ASSERT_EQ(b.GetConnectorSize(), 1);
  EXPECT_EQ(b.GetConnector(0), "/");
  EXPECT_EQ(b.GetConnector(1), "");
  ASSERT_EQ(b.GetRefFieldSize(), 2);
  EXPECT_EQ(b.GetRefField(0).field, "PreClosePrice");
  EXPECT_EQ(b.GetRefField(1).field, "");

  EXPECT_EQ(layout[2]->GetAlign(), 4u);  // vertical alone
  EXPECT_EQ(layout[3]->GetWidth(), 0u);  // a number where a name belongs
  // Outside the range the index operator gives null instead of an empty column, so the pointer
  // must be tested before use.
  EXPECT_EQ(layout[4], nullptr);
  EXPECT_EQ(layout[-1], nullptr);

  // The entry without colids makes no layout; index 9 is skipped.
  CGridLayout second = mgr->GetCGridItemLayout(At(1));
  // "colids" holds positions in "columns", not ids: [2, 0, 9] gives C and A. Read as ids, 0 would
  // have meant D.
  ASSERT_EQ(second.GetSize(), 2);
  EXPECT_EQ(Names(second), "C A ");
  EXPECT_EQ(second[1], layout[0]);  // the same column object in both layouts
  // Index 2 is the entry with an empty "colids", and 3 and -1 do not exist; size 0 does not tell
  // these cases apart.
  EXPECT_EQ(mgr->GetCGridItemLayout(At(2)).GetSize(), 0);
  EXPECT_EQ(mgr->GetCGridItemLayout(At(3)).GetSize(), 0);
  EXPECT_EQ(mgr->GetCGridItemLayout(At(-1)).GetSize(), 0);
}

TEST(GridItemTest, SwapSortAndBackDefault) {
  zt_test::ProgramFolder prog;
  CGridItemMgr* mgr = LoadLayouts(prog, kFixture);
  CGridLayout layout = mgr->GetCGridItemLayout(At(0));

  // With four columns, 4 is one past the end. A bad index on either side must leave the order
  // alone and not count as a swap.
  for (auto [from, to] : {std::pair{4, 0}, {0, 4}, {-1, 0}, {0, -1}}) {
    layout.Swap(from, to);
    EXPECT_EQ(Names(layout), "A B C D ") << from << "->" << to;
  }
  EXPECT_FALSE(layout.IsSwaped());
  // Swap takes the column out and inserts it at the target, moving those between by one place.
  // From A B C D, 0 to 2 gives B C A D; exchanging the two would give C B A D.
  layout.Swap(0, 2);
  EXPECT_EQ(Names(layout), "B C A D ");
  EXPECT_TRUE(layout.IsSwaped());
  layout.Swap(0, 3);  // to the end
  EXPECT_EQ(Names(layout), "C A D B ");
  // The store keeps its own order but shares the column objects.
  CGridLayout stored = mgr->GetCGridItemLayout(At(0));
  EXPECT_EQ(Names(stored), "A B C D ");
  // C is first in this layout but still third in the stored one, where the new width must show up.
  layout[0]->SetWidth(250);
  EXPECT_EQ(stored[2]->GetWidth(), 250u);

  EXPECT_EQ(layout.GetSortColumn(), -1);
  // Repeated calls on one column step through down, up and unsorted. The arrow is part of the name
  // returned, and in the third step the sort column is -1 again.
  const char* cycle[] = {"A↓", "A↑", "A"};
  for (const char* name : cycle) {
    layout.SetSortColumn(1);
    EXPECT_EQ(layout[1]->GetColumnName(), name);
    EXPECT_EQ(layout.GetSortColumn(), std::string(name) == "A" ? -1 : 1);
    EXPECT_EQ(layout[0]->GetWidth(), 100u);  // other columns back to their defaults
  }
  layout.SetSortColumn(0);
  layout[1]->SetMargin(9);
  layout.SetSortColumn(1);  // moving the sort clears the previous column
  EXPECT_EQ(layout[0]->GetSortMode(), CGridColumn::EmSortNone);
  EXPECT_EQ(layout[1]->GetSortMode(), CGridColumn::EmSortDown);
  // Setting the sort resets the other columns, but the target keeps its own changes: the margin 9
  // set on A just before is still there.
  EXPECT_EQ(layout[1]->GetMargin(), 9u);

  // This is B, whose configured height name is undefined, so the default to return to is 0.
  layout[3]->SetHeight(77);
  layout.BackDefault();
  EXPECT_EQ(Names(layout), "D B C A ");  // ascending id, not the configured order
  EXPECT_FALSE(layout.IsSwaped());
  EXPECT_EQ(layout.GetSortColumn(), -1);
  // By id, B is now at position 1 and A at position 3. B's height goes from 77 back to 0, and A's
  // margin from 9 back to 4.
  EXPECT_EQ(layout[1]->GetHeight(), 0u);
  EXPECT_EQ(layout[3]->GetMargin(), 4u);
}

TEST(GridItemTest, MissingOrBrokenFileGivesNoLayouts) {
  zt_test::ProgramFolder prog;
  // In turn: an empty file, a trailing comma that makes the JSON invalid, and a "layout" that is
  // not an object.
  for (const char* json : {"", R"({"layout": {"exchanges": [{"colids": [0]},]}})", R"({"layout": 1})"}) {
    CGridItemMgr* mgr = LoadLayouts(prog, json);
    EXPECT_EQ(mgr->GetCGridItemLayout(At(0)).GetSize(), 0) << json;
  }
  // Without "define" there are no columns for the indexes to name.
  CGridItemMgr* mgr = LoadLayouts(prog, R"({"layout": {"exchanges": [{"colids": [0]}, {"colids": [1]}]}})");
  EXPECT_EQ(mgr->GetCGridItemLayout(At(1)).GetSize(), 0);
}

TEST(GridItemTest, ShippedLayoutsAreComplete) {
  zt_test::ProgramFolder prog;
  prog.CopyShippedCfg();
  CGridItemMgr* mgr = CGridItemMgr::GetInstance();
  mgr->Reload();
  // The format names the shipped columns may use. A name added to the shipped file has to be added
  // here too, or the check on fmt_func fails.
  const std::set<std::string> formats = {
      "",           "fmt_price",  "fmt_chg",  "fmt_ratio", "fmt_cmtratio",    "fmt_chgratio",       "fmt_cmtpoor",
      "fmt_amount", "fmt_volume", "fmt_date", "fmt_time",  "m_fmtweighttype", "m_fmtpricemoneytype"};
  for (int i = 0; i < 3; ++i) {
    CGridLayout layout = mgr->GetCGridItemLayout(At(i));
    // Stops the test on a short layout; with no columns the loops below would pass without
    // checking a thing.
    ASSERT_GT(layout.GetSize(), 2) << "layout " << i;
    std::vector<unsigned> ids;
    for (int c = 0; c < layout.GetSize(); ++c) {
      const CGridColumn& col = *layout[c];
      std::string where = "layout " + std::to_string(i) + " column " + std::to_string(c);
      EXPECT_FALSE(col.GetColumnName().empty()) << where;
      EXPECT_GT(col.GetHeight(), 0u) << where;
      EXPECT_GT(col.GetWidth(), 0u) << where;
      EXPECT_GT(col.GetFieldSize(), 0) << where;
      // There must be fewer connectors than fields: two fields allow one connector, a single field
      // none.
      EXPECT_LT(col.GetConnectorSize(), col.GetFieldSize()) << where;
      for (int f = 0; f < col.GetFieldSize(); ++f) {
        EXPECT_FALSE(col.GetField(f).field.empty()) << where;
        EXPECT_TRUE(formats.count(col.GetField(f).fmt_func)) << where << " " << col.GetField(f).fmt_func;
      }
      for (int f = 0; f < col.GetRefFieldSize(); ++f) EXPECT_FALSE(col.GetRefField(f).field.empty()) << where;
      ids.push_back(col.GetID());
    }
    // Restoring the defaults must give back the configured order.
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << "layout " << i;
    // is_sorted accepts equal neighbours, so a repeated id is caught by comparing the count of
    // distinct ids with the count of all.
    EXPECT_EQ(std::set<unsigned>(ids.begin(), ids.end()).size(), ids.size()) << "layout " << i;
  }
}

}  // namespace
