// Invariants of the user interface's static tables: what the windows that
// read them rely on (menu sizes and unique command ids, control ids in
// creation order, the title bar's order, a well-formed function tree).
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>

#include "ztbase/config/ZtCfg.h"
#include "ztwnd/framework/tables/ChartTables.h"
#include "ztwnd/framework/tables/ShellTables.h"
#include "ztwnd/framework/tables/TradeTables.h"
#include "ztwnd/framework/tables/WarnTables.h"

using namespace ztwnd_tables;

namespace {

// Compares the static tables with sizes, ids and captions written out here, so a deliberate change
// to a table has to be repeated in its test. Tables of different lengths are viewed through spans,
// which lets one loop check them and name the one that fails. Unique ids are proved by inserting
// them into a set, which refuses a second copy. Captions given as UTF-8 are converted to wide text
// before they are compared.
std::wstring W(const char* utf8) { return ZtCfg::UTF8toUNICODE(utf8); }

}  // namespace

TEST(Tables, MenusHaveTheirSizesAndUniqueCommandIds) {
  EXPECT_EQ(std::size(MinutePeriodMenu), 9u);
  EXPECT_EQ(MinutePeriodMenu[0].caption, W("1分钟"));
  EXPECT_EQ(MinutePeriodMenu[8].caption, W("240分钟"));
  std::set<int> codes;
  // The set would hide a repeated code, but with nine entries and nine different codes expected,
  // each code must occur exactly once.
  for (const PeriodEntry& p : MinutePeriodMenu) codes.insert(p.code);
  EXPECT_EQ(codes, (std::set<int>{8, 9, 10, 11, 12, 13, 14, 15, 16}));

  struct Menu {
    const char* name;
    std::span<const MenuEntry> entries;
    size_t size;
  };
  const Menu menus[] = {
      {"KLineMenu", KLineMenu, 18}, {"KLineStyleMenu", KLineStyleMenu, 5}, {"MinLineMenu", MinLineMenu, 15}};
  for (const Menu& m : menus) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(m.entries.size(), m.size);
    // The set starts empty for each menu, so two menus may share an id, but one menu may not use
    // it twice.
    std::set<int> ids;
    for (const MenuEntry& e : m.entries) {
      EXPECT_TRUE(ids.insert(e.id).second) << e.id;
      EXPECT_NE(std::wstring(e.caption), L"") << e.id;
      // The second caption may be empty but not null, while the first must have text.
      EXPECT_NE(e.altCaption, nullptr) << e.id;
    }
  }
  // The watch-list toggle is the second item of both context menus.
  EXPECT_EQ(KLineMenu[1].caption, W("加入自选"));
  EXPECT_EQ(KLineMenu[1].altCaption, W("删除自选"));
  EXPECT_EQ(MinLineMenu[1].caption, W("加入自选"));
  EXPECT_EQ(MinLineMenu[1].altCaption, W("删除自选"));
}

// Control ids run from 1001 upward in creation order, one per entry.
TEST(Tables, ControlIdsFollowCreationOrder) {
  struct Controls {
    const char* name;
    std::span<const CaptionId> entries;
  };
  const Controls tables[] = {
      {"WarnSettingControls", WarnSettingControls},
      {"WarnBrowseControls", WarnBrowseControls},
      {"InOutCapitalControls", InOutCapitalControls},
      {"InOutInfoControls", InOutInfoControls},
      {"InOutMoneyControls", InOutMoneyControls},
      {"SurplusLossControls", SurplusLossControls},
      {"TabListControls", TabListControls},
      {"TabVeneerControls", TabVeneerControls},
      {"TradeSettingsControls", TradeSettingsControls},
  };
  for (const Controls& t : tables) {
    SCOPED_TRACE(t.name);
    // Counting restarts for each table, so ids are unique within one table only. The third entry
    // of every table listed must have 1003.
    int expected = 1001;
    for (const CaptionId& c : t.entries) {
      EXPECT_EQ(c.id, expected++);
      EXPECT_NE(c.caption, nullptr);
    }
  }
  // The download dialog skips 1003.
  EXPECT_EQ(DownloadDlgControls[2].id, 1004);
  EXPECT_EQ(WarnSettingControls[3].caption, W("237.60↑ +0.50 +0.30%"));
}

TEST(Tables, CaptionListsHaveTheirSizes) {
  struct List {
    const char* name;
    // A span over the caption pointers keeps the length of its array, which is what gets compared
    // with the expected size.
    std::span<const wchar_t* const> captions;
    size_t size;
  };
  const List lists[] = {
      {"WarnListColumns", WarnListColumns, 11},
      {"WarnResultColumns", WarnResultColumns, 3},
      {"WarnBrowseTabs", WarnBrowseTabs, 2},
      {"HistoryOrderColumns", HistoryOrderColumns, 11},
      {"HistoryTradeColumns", HistoryTradeColumns, 9},
      {"HistoryInOutMoneyColumns", HistoryInOutMoneyColumns, 5},
      {"HistoryMoneyChangeColumns", HistoryMoneyChangeColumns, 7},
      {"InOutCapitalCaptions", InOutCapitalCaptions, 10},
      {"InOutInfoLabels", InOutInfoLabels, 5},
      {"SurplusLossColumns", SurplusLossColumns, 5},
      {"TabListTabs", TabListTabs, 3},
  };
  for (const List& l : lists) EXPECT_EQ(l.captions.size(), l.size) << l.name;
}

TEST(Tables, TheTitleBarStartsWithThreeButtonsWithoutCaption) {
  // A wrong size ends the test here, before the fixed indexes below are read.
  ASSERT_EQ(std::size(TitleButtons), 9u);
  for (int i = 0; i < 3; ++i) {
    // For these three the id equals the position, so they cannot be reordered without new ids.
    EXPECT_EQ(TitleButtons[i].id, i);
    EXPECT_EQ(std::wstring(TitleButtons[i].caption), L"");
  }
  EXPECT_EQ(TitleButtons[3].caption, W("系统"));
  std::set<int> ids;
  for (const TitleButtonEntry& b : TitleButtons) {
    EXPECT_TRUE(ids.insert(b.id).second) << b.id;
    EXPECT_GT(b.width, 0);
    EXPECT_EQ(b.height, 26);
  }
}

TEST(Tables, TheFunctionTreeIsWellFormed) {
  // Filled while the loop runs, so at each item it holds just the top-level items that came
  // earlier in the table.
  std::set<int> topLevel;
  std::set<int> views;
  int selectedTop = 0;
  for (const TradeTreeItem& item : TradeTreeItems) {
    SCOPED_TRACE(item.viewType);
    EXPECT_TRUE(views.insert(item.viewType).second);
    EXPECT_EQ(item.enabled, TRUE);
    EXPECT_EQ(item.pButton, nullptr);
    // A parent of -1 marks a top-level item.
    if (item.parentType == -1) {
      topLevel.insert(item.viewType);
      selectedTop += item.selected ? 1 : 0;
    } else {
      // A child listed before its parent fails, and so does a child of a child, since only
      // top-level items are in the set. The tree is therefore two levels deep at most.
      EXPECT_EQ(topLevel.count(item.parentType), 1u) << "a top-level item made before it";
    }
  }
  EXPECT_EQ(TradeTreeItems[0].caption, W("交易"));
  EXPECT_EQ(TradeTreeItems[0].selected, TRUE);
  // Together with the line above, this makes the first item the only top-level one selected at the
  // start.
  EXPECT_EQ(selectedTop, 1);
  // Each group has one child to select when its parent is chosen.
  for (int parent : topLevel) {
    int children = 0;
    int selected = 0;
    for (const TradeTreeItem& item : TradeTreeItems) {
      if (item.parentType != parent) continue;
      ++children;
      selected += item.selected ? 1 : 0;
    }
    // A top-level item without children expects 0. One with three children expects 1, so neither
    // none nor two of them may be selected.
    EXPECT_EQ(selected, children > 0 ? 1 : 0) << parent;
  }
}

TEST(Tables, WorkingTextsStartAsTheirWindowsExpect) {
  // These texts are checked in their starting state, so code that fills one earlier in the same
  // process would make this test fail.
  EXPECT_EQ(DownloadDlgTexts[0], CString(L"%s-更新"));
  EXPECT_EQ(DownloadDlgTexts[3], CString(W("正在下载新版本%s,请耐心等待.")));
  EXPECT_EQ(DownloadDlgTexts[5], CString(L""));
  CString title;
  // The first text is a format: its %s takes the name, and the rest stays as the suffix.
  title.Format(DownloadDlgTexts[0], L"终端");
  EXPECT_EQ(title, CString(L"终端-更新"));
  // Both sets of texts must start empty, entry by entry.
  for (const CString& t : InOutCapitalTexts) EXPECT_TRUE(t.IsEmpty());
  for (const CString& t : InOutInfoTexts) EXPECT_TRUE(t.IsEmpty());
}
