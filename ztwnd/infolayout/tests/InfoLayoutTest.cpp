// The info-layout tables on fixtures of their own: how a name selects a
// layout, what one layout file reads into, and how the registry hands each
// table its variables and conditions by id; broken and missing parts leave
// empty ones.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "ztwnd/infolayout/InfoLayoutConfig.h"
#include "ztwnd/infolayout/ItemTable.h"

namespace {

// Three layouts of one row each, 10, 20 and 30 pixels high.
const char kThreeLayouts[] = R"({
  "items": [{"type": "text", "value": "x"}],
  "poses": [{}],
  "layouts": [
    {"id": 0, "rows": [{"rowheight": 10, "items": [{"item": 0, "pos": 0}]}]},
    {"id": 1, "rows": [{"rowheight": 20, "items": [{"item": 0, "pos": 0}]}]},
    {"id": 2, "rows": [{"rowheight": 30, "items": [{"item": 0, "pos": 0}]}]}
  ]
})";

// The path comes back even when the write failed; that only marks the test as failed. Writing a
// name again replaces the file, so a table has to be loaded before its name is reused.
std::string Fixture(const std::string& name, const std::string& text) {
  const std::string path = zt_test::TempDir() + name;
  EXPECT_TRUE(zt_test::WriteFile(path, text));
  return path;
}

// Every call writes the same table.json, so the file matches the returned table only until the
// next call. The result of Load is dropped here; a test that needs it calls Load itself.
CItemTable TableOf(const std::string& text, const CItemTable::Variables& vars = {},
                   const CItemTable::Conditions& conditions = {}) {
  CItemTable table;
  table.Load(Fixture("table.json", text), vars, conditions);
  return table;
}

// ---- Selecting a layout -----------------------------------------------------------

TEST(ItemTable, ConditionsSelectALayoutForTheWholeName) {
  // The row holds a bare pointer to this text, so the string has to outlive the table of rows.
  // Parentheses give forty letters x; braces would make a two-character string of the codes 40 and
  // 'x'.
  static const std::string kManyX(40, 'x');
  struct Row {
    const char* what;
    CItemTable::Conditions conditions;
    const char* name;
    // Index 0 is also the answer when nothing selects a layout, so rows in which a pattern must
    // match expect 1 or 2. The pattern "Au" covers two characters of "Au(T+D).SGE" and gives 0,
    // while "Au.*" covers the whole name and gives 1. Forty x without a y make "(x+x+)+y" try a
    // huge number of splits; that has to end as no match, not as an exception.
    int index;
  } rows[] = {
      {"only a default", {{"default", 2}}, "Au(T+D).SGE", 2},
      {"only a default, empty name", {{"default", 2}}, "", 0},
      {"first pattern", {{"Au.*", 1}, {"default", 0}, {"Ag.*", 2}}, "Au(T+D).SGE", 1},
      {"pattern after the default", {{"Au.*", 1}, {"default", 0}, {"Ag.*", 2}}, "Ag(T+D).SGE", 2},
      {"no pattern matches", {{"Au.*", 1}, {"default", 0}, {"Ag.*", 2}}, "XAU.GOLD", 0},
      {"a part of the name is no match", {{"Au", 1}}, "Au(T+D).SGE", 0},
      {"letter case counts in patterns", {{"au.*", 1}}, "Au(T+D).SGE", 0},
      {"the later default", {{"default", 1}, {"DEFAULT", 2}}, "XAU.GOLD", 2},
      {"nothing at all", {}, "XAU.GOLD", 0},
      {"a refused pattern", {{"(Au", 1}, {"default", 2}}, "(Au", 2},
      {"a match the engine gives up on", {{"(x+x+)+y", 1}}, kManyX.c_str(), 0},
      {"the empty name skips the conditions", {{"", 1}, {".*", 2}}, "", 0},
      {"perl syntax", {{"\\w+\\(T\\+D\\)\\.(?:SGE|SHFE)", 1}}, "Au(T+D).SGE", 1},
  };
  // Each row needs a new table: a table remembers its answer for a name, and "Au(T+D).SGE" occurs
  // in several rows with different expectations.
  for (const Row& r : rows) {
    CItemTable table = TableOf(kThreeLayouts, {}, r.conditions);
    EXPECT_EQ(table.GetIndex(r.name), r.index) << r.what;
  }
}

TEST(ItemTable, ANameKeepsItsFirstAnswer) {
  CItemTable table = TableOf(kThreeLayouts, {}, {{"Au.*", 1}});
  // This lookup is what stores the answer 1; without it the name would be new to the second set of
  // conditions and get 2.
  EXPECT_EQ(table.GetIndex("Au(T+D).SGE"), 1);
  // Later conditions (the table is read again) do not change a cached name.
  table.Load(Fixture("again.json", kThreeLayouts), {}, {{"Au.*", 2}});
  EXPECT_EQ(table.GetIndex("Au(T+D).SGE"), 1);
  // A name not asked before goes through the new conditions, which proves that the second Load did
  // replace them.
  EXPECT_EQ(table.GetIndex("Au99.99.SGE"), 2);
}

TEST(ItemTable, HeightsAndLayoutsOfTheSelectedIndex) {
  // Layout 0 adds up to 20 + 18 = 38. The row of layout 2 has no height and counts as 0, yet it is
  // still a row.
  const char text[] = R"({
    "items": [{"type": "text"}], "poses": [{}],
    "layouts": [
      {"id": 0, "rows": [{"rowheight": 20, "items": []}, {"rowheight": 18, "items": []}]},
      {"id": 1, "rows": []},
      {"id": 2, "rows": [{"items": []}]}
    ]
  })";
  struct Row {
    int index;
    int height;
    size_t rows;
  } rows[] = {{0, 38, 2}, {1, 0, 0}, {2, 0, 1}, {5, 0, 0}, {-1, 0, 0}};
  for (const Row& r : rows) {
    // The default condition sends the name "X" straight to the index under test. Nothing checks
    // the index against the layouts at that point, so 5 and -1 reach the lookups, which must
    // answer with height 0 and no rows.
    CItemTable table = TableOf(text, {}, {{"default", r.index}});
    EXPECT_EQ(table.GetHeight("X"), r.height) << r.index;
    EXPECT_EQ(table.GetItem("X").size(), r.rows) << r.index;
  }
}

// ---- One layout file --------------------------------------------------------------

TEST(ItemTable, ItemAndPositionAttributes) {
  // A cell refers to an item and a position by their places in the two arrays, and both are merged
  // into one InfoLayoutItem. Numbers may also be written as variable names, which Load resolves
  // from the map it is given.
  const char text[] = R"({
    "items": [
      {"type": "service", "value": "v", "source": "s", "field": "LastPrice", "bkclr": "bg2", "fmt_func": "fmt_price",
       "ref_field": ["PreClosePrice", 3, "Change"], "arrow": 1, "onclck": "click", "align": 2, "deep": "rows"},
      {"type": "text", "font": 3},
      {"font": "nosuchname"},
      {"font": 2.5},
      "not an object"
    ],
    "poses": [
      {"posbeg": 25, "posend": "half", "offsetbeg": "four", "offsetend": "nosuchname", "ctxoffsetxbeg": 1,
       "ctxoffsetxend": 2, "ctxoffsetybeg": 3, "ctxoffsetyend": 4, "xbeg": 10, "xend": 90, "xoffsetbeg": -5,
       "xoffsetend": 6, "ybeg": 100, "yend": 0, "yoffsetbeg": 7, "yoffsetend": 8},
      7
    ],
    "layouts": [{"id": 0, "rows": [{"rowheight": 20, "items": [
      {"item": 0, "pos": 0}, {"item": 1, "pos": 1}, {"item": 2, "pos": 0}, {"item": 3, "pos": 0}, {"item": 4, "pos": 0}
    ]}]}]
  })";
  CItemTable table = TableOf(text, {{"four", 4}, {"half", 50}, {"click", 9}, {"rows", 2}});
  // The reference points into the table, so the table has to stay alive while the layout is read.
  // Without conditions the name falls to index 0.
  const InfoLayout& layout = table.GetItem("X");
  ASSERT_EQ(layout.size(), 1u);
  ASSERT_EQ(layout[0].items.size(), 5u);
  const InfoLayoutItem& a = layout[0].items[0];
  EXPECT_EQ(a.type, "service");
  EXPECT_EQ(a.value, "v");
  EXPECT_EQ(a.source, "s");
  EXPECT_EQ(a.field, "LastPrice");
  EXPECT_EQ(a.bkclr, "bg2");
  EXPECT_EQ(a.fmt_func, "fmt_price");
  // The number 3 in the list is dropped and the names around it close up.
  EXPECT_EQ(a.ref_field, (std::vector<std::string>{"PreClosePrice", "Change"}));
  // A missing font stays -1, whereas a font that is given but cannot be resolved becomes 0, as
  // items 2 and 3 show below.
  EXPECT_EQ(a.font, -1) << "no font";
  EXPECT_EQ(a.arrow, 1);
  EXPECT_EQ(a.onclck, 9);
  EXPECT_EQ(a.align, 2);
  EXPECT_EQ(a.deep, 2);
  // Positions are written in percent and kept as fractions: 25 becomes 0.25, and "half" is first
  // looked up as 50 and then becomes 0.5.
  EXPECT_FLOAT_EQ(a.posbeg, 0.25f);
  EXPECT_FLOAT_EQ(a.posend, 0.5f);
  EXPECT_EQ(a.offsetbeg, 4);
  EXPECT_EQ(a.offsetend, 0) << "a name no variable has";
  EXPECT_EQ(a.ctxoffsetxbeg + a.ctxoffsetxend + a.ctxoffsetybeg + a.ctxoffsetyend, 10);
  EXPECT_FLOAT_EQ(a.xbeg, 0.1f);
  EXPECT_FLOAT_EQ(a.xend, 0.9f);
  // Offsets are not scaled like the positions, and they may be negative.
  EXPECT_EQ(a.xoffsetbeg, -5);
  EXPECT_EQ(a.xoffsetend, 6);
  EXPECT_FLOAT_EQ(a.ybeg, 1.0f);
  EXPECT_FLOAT_EQ(a.yend, 0.0f);
  EXPECT_EQ(a.yoffsetbeg + a.yoffsetend, 15);

  const InfoLayoutItem& b = layout[0].items[1];
  EXPECT_EQ(b.font, 3);
  EXPECT_EQ(b.type, "text");
  // Position 1 is the number 7, so the cell keeps its item and takes the default position.
  EXPECT_FLOAT_EQ(b.posbeg, 0) << "a position that is no object";
  EXPECT_EQ(b.offsetbeg, 0);
  EXPECT_EQ(layout[0].items[2].font, 0) << "a name no variable has";
  EXPECT_EQ(layout[0].items[3].font, 0) << "no integer";
  EXPECT_EQ(layout[0].items[4].font, -1) << "an item that is no object";
  EXPECT_EQ(layout[0].items[4].type, "");
}

TEST(ItemTable, CellReferencesAndLayoutsThatDoNotQualifyAreSkipped) {
  // Only the last of the five layouts has both an id and an array of rows. Its id is text, which
  // is enough: the id has to be present, but its value does not choose the index.
  const char text[] = R"({
    "items": [{"type": "text", "value": "a"}, {"type": "text", "value": "b"}],
    "poses": [{}, {}],
    "layouts": [
      {"rows": [{"rowheight": 99, "items": [{"item": 0, "pos": 0}]}]},
      {"id": 7},
      {"id": 8, "rows": "none"},
      "not an object",
      {"id": "any", "rows": [
        {"rowheight": 10, "items": [
          {"item": 0, "pos": 0}, {"item": 2, "pos": 0}, {"item": 0, "pos": 2}, {"item": -1, "pos": 0},
          {"item": 1}, {"pos": 1}, {"item": "1", "pos": 0}, 5, {"item": 1, "pos": 1}
        ]},
        {"rowheight": "12", "items": "none"},
        "not an object"
      ]}
    ]
  })";
  // The index counts the layouts that were kept, so the fifth entry of the file is found at 0.
  CItemTable table = TableOf(text, {}, {{"default", 0}});
  EXPECT_EQ(table.LayoutCount(), 1u);
  const InfoLayout& layout = table.GetItem("X");
  // Unlike a bad layout or cell, a bad row is not dropped: it stays as an empty row of height 0,
  // so the later rows keep their places.
  ASSERT_EQ(layout.size(), 3u);
  // With two items and two positions the valid numbers are 0 and 1. That rules out 2 and -1, and a
  // missing or textual number and a bare 5 go too, leaving the pairs 0/0 and 1/1.
  ASSERT_EQ(layout[0].items.size(), 2u);
  EXPECT_EQ(layout[0].items[0].value, "a");
  EXPECT_EQ(layout[0].items[1].value, "b");
  EXPECT_EQ(layout[1].height, 0) << "a height written as text";
  EXPECT_TRUE(layout[1].items.empty());
  EXPECT_EQ(table.GetHeight("X"), 10);
}

TEST(ItemTable, AFileWithoutItemsOrLayoutsGivesNoLayouts) {
  // In turn: no items, layouts that are no array, no layouts, a syntax error, and a root that is
  // no object.
  const char* texts[] = {
      R"({"layouts": [{"id": 0, "rows": []}]})",
      R"({"items": [], "layouts": {"id": 0}})",
      R"({"items": []})",
      "{ broken",
      "[]",
  };
  for (const char* text : texts) {
    CItemTable table;
    // The default condition points at index 0, which does not exist after a failed load, so the
    // lookups below also have to cope with an index without a layout.
    EXPECT_FALSE(table.Load(Fixture("table.json", text), {}, {{"default", 0}})) << text;
    EXPECT_EQ(table.LayoutCount(), 0u) << text;
    EXPECT_TRUE(table.GetItem("X").empty()) << text;
    EXPECT_EQ(table.GetHeight("X"), 0) << text;
  }
  CItemTable missing;
  EXPECT_FALSE(missing.Load(zt_test::TempDir() + "nothing.json", {}, {}));
}

// ---- The registry -------------------------------------------------------------------

class InfoLayoutRegistry : public ::testing::Test {
 protected:
  // A failed ASSERT leaves only this helper, not the test that called it. The name may contain a
  // subfolder.
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(zt_test::WriteFile(prog_.Path() + "cfg/skin/modules/layout/InfoItem/" + name, text));
  }
  // A layout file whose one item reads its font and its offset from the variables
  // "font" and "offset".
  void WriteVariableTable(const std::string& name) {
    // The two layouts differ in height and the second has no cells, so a test can tell which one
    // was selected.
    Write(name, R"({"items": [{"type": "text", "font": "font"}], "poses": [{"offsetbeg": "offset"}],
                    "layouts": [{"id": 0, "rows": [{"rowheight": 10, "items": [{"item": 0, "pos": 0}]}]},
                                {"id": 1, "rows": [{"rowheight": 20, "items": []}]}]})");
  }
  // The empty name skips the conditions and gives index 0, so the result depends on the table's
  // variables alone. The item is returned as a copy because the layout belongs to the table.
  static InfoLayoutItem FirstItem(int id) {
    std::shared_ptr<CItemTable> table = GetInfoLayoutConfig().Find(id);
    EXPECT_NE(table, nullptr) << id;
    if (table == nullptr) return {};
    const InfoLayout& layout = table->GetItem("");
    return layout.empty() || layout[0].items.empty() ? InfoLayoutItem{} : layout[0].items[0];
  }

  zt_test::ProgramFolder prog_;
};

TEST_F(InfoLayoutRegistry, EachTableGetsTheSetsWithItsOwnId) {
  // The same file is listed three times, so the tables differ only in the sets they receive; a
  // table's id is its place in this list. In the JSON text the doubled backslash is a single one,
  // and it has to work as a folder separator.
  Write("quote.json", R"({"variable": "vars.json", "condition": "sub\\conds.json",
                          "layouts": ["t.json", "t.json", "t.json"]})");
  WriteVariableTable("t.json");
  // For one id the first set wins, and within a set the first definition of a name, so 77 and 99
  // are ignored. A set without an id, or with the id as text, belongs to no table; table 1
  // therefore gets nothing.
  Write("vars.json", R"({"variables": [
      {"id": 2, "variables": [{"font": 22}, {"offset": 23, "font": 99}]},
      {"id": 0, "variables": [{"font": 2, "offset": 3}]},
      {"id": 0, "variables": [{"font": 77}]},
      {"variables": [{"font": 55}]},
      {"id": "1", "variables": [{"font": 55}]}
  ]})");
  Write("sub/conds.json", R"({"conditions": [
      {"id": 2, "strategys": [{"Au.*": 1}, {"default": 0}]},
      {"id": 0, "strategys": [{"default": 1}]}
  ]})");

  CItemTableMap& registry = GetInfoLayoutConfig();
  EXPECT_EQ(&registry, &GetInfoLayoutConfig());
  EXPECT_EQ(registry.Size(), 3u);
  EXPECT_EQ(FirstItem(0).font, 2);
  EXPECT_EQ(FirstItem(0).offsetbeg, 3);
  EXPECT_EQ(FirstItem(1).font, 0) << "no set for table 1";
  EXPECT_EQ(FirstItem(2).font, 22) << "the first definition of a name";
  EXPECT_EQ(FirstItem(2).offsetbeg, 23);

  // Table 0 takes its default 1, table 1 has no conditions and falls to 0, and table 2 matches its
  // pattern.
  EXPECT_EQ(registry.Find(0)->GetIndex("Au(T+D).SGE"), 1);
  EXPECT_EQ(registry.Find(1)->GetIndex("Au(T+D).SGE"), 0);
  EXPECT_EQ(registry.Find(2)->GetIndex("Au(T+D).SGE"), 1);
  EXPECT_EQ(registry.Find(2)->GetIndex("XAU.GOLD"), 0);
  EXPECT_EQ(registry.Find(3), nullptr);

  DestroyInfoLayoutConfig();
  // The registry object survives the call and is only emptied, so references to it remain usable.
  EXPECT_EQ(registry.Size(), 0u);
}

TEST_F(InfoLayoutRegistry, BrokenPartsLeaveEmptyOnes) {
  // An entry that cannot be loaded still takes its id, so the last t.json is table 4 and not table
  // 1.
  Write("quote.json", R"({"variable": "vars.json", "condition": 5,
                          "layouts": ["t.json", "broken.json", "missing.json", 7, "t.json"]})");
  WriteVariableTable("t.json");
  Write("vars.json", "{ broken");
  Write("broken.json", R"({"items": [)");

  CItemTableMap& registry = GetInfoLayoutConfig();
  // The lookups below use the tables without a null check, so a wrong count has to end the test
  // here.
  ASSERT_EQ(registry.Size(), 5u);
  EXPECT_EQ(FirstItem(0).font, 0) << "an unreadable variables file";
  for (int id : {1, 2, 3}) {
    EXPECT_EQ(registry.Find(id)->LayoutCount(), 0u) << id;
    EXPECT_EQ(registry.Find(id)->GetHeight("Au(T+D).SGE"), 0) << id;
  }
  EXPECT_EQ(registry.Find(4)->GetHeight("Au(T+D).SGE"), 10);
}

TEST_F(InfoLayoutRegistry, ARootWithoutLayoutsGivesAnEmptyRegistry) {
  const char* roots[] = {R"({"variable": "vars.json"})", R"({"layouts": "t.json"})", "[1, 2]", "{"};
  for (const char* root : roots) {
    Write("quote.json", root);
    // Emptying the registry before each load makes the size afterwards count this root's tables
    // alone.
    DestroyInfoLayoutConfig();
    LoadItemTables();
    EXPECT_EQ(GetInfoLayoutConfig().Size(), 0u) << root;
    EXPECT_EQ(GetInfoLayoutConfig().Find(0), nullptr) << root;
  }
}

TEST_F(InfoLayoutRegistry, NoRootFileGivesAnEmptyRegistry) {
  // A missing root file counts as success, not as a failed load.
  EXPECT_TRUE(LoadItemTables());
  EXPECT_EQ(GetInfoLayoutConfig().Size(), 0u);
}

}  // namespace
