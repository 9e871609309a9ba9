// The price-warning windows against the in-process simulator through the
// real client store and configuration client: the facade's state codes,
// the list page's rows and buttons, the condition page's checks and
// saving, and the tip of a warning the simulated market fires.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/button/ZTButton.h"
#include "ZTControls/check/CheckEx.h"
#include "ZTControls/combo/ComBoxEx.h"
#include "ZTControls/edit/ComEditEx.h"
#include "ZTControls/grid/GridCellButton.h"
#include "ZTControls/grid/GridCtrlEx.h"
#include "platform/base/testing/Contrast.h"
#include "platform/base/testing/Picture.h"
#include "platform/win/Metrics.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/Resource.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/store/Warner.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/framework/tests/ShownScript.h"
#include "ztwnd/shell/WarnBrowse.h"
#include "ztwnd/shell/WarnRemindWnd.h"
#include "ztwnd/shell/WarnSetting.h"
#include "ztwnd/shell/WarnText.h"
#include "ztwnd/shell/WarningWnd.h"

namespace {

using ztwnd_data::TWarningInfo;
using Hosts = zt_test::ShownScript<CWarningWnd>;
using zt::warn::Format;

// Full ids with the exchange suffix are the keys of the store's contract and warning maps. The
// windows show them cut to the short code, so the tests expect "Au(T+D)" on screen and this longer
// form in the data.
constexpr char kGold[] = "Au(T+D).SGE";
constexpr char kSilver[] = "Ag(T+D).SGE";

// Each test queues a step with hosts.Then, opens a window that stays in its modal loop until
// closed, and lets the step drive the page from inside. What the step sees goes mostly into locals
// that are checked after the window has closed, and hosts.Done() proves that the queued steps ran.
class WarningTest : public ::testing::Test {
 protected:
  // A fatal failure here makes the test framework skip the test body, so no test runs against a
  // store without a logged-in user.
  void SetUp() override { ASSERT_TRUE(session.LogIn()); }

  CDataStorage& Store() { return session.Store(); }
  CWarner& Warner() { return *CWarner::AfxGetWarnManager(); }
  // An id the store does not hold makes at() throw. The reference is to the store's own record, so
  // prices read through it later are the current ones.
  const ztwnd_data::Contract& Contract(const std::string& id) { return *Store().GetContractsMap().at(id); }

  // Adds the warnings through the store and waits until the list holds them.
  void Add(const std::vector<TWarningInfo>& warnings) {
    // The wait compares the size of the whole list with the number added here, so it proves
    // arrival only when the store held no warnings before the call.
    for (const TWarningInfo& w : warnings) Store().WarningAdd(w);
    ASSERT_TRUE(session.PassUntil([&] { return Store().GetWarnInfosVec().size() >= warnings.size(); }));
  }
  // Sets the contract and nothing else. Each test switches on the conditions it needs, so whatever
  // is not named in a test keeps the default of the record.
  static TWarningInfo Warning(const std::string& id) {
    TWarningInfo w;
    w.strContract = id;
    return w;
  }
  // Posted, not sent: the step returns to the modal loop first and the window ends afterwards, not
  // underneath the code that is still using it.
  static void Close(CWnd& wnd) { wnd.PostMessage(WM_COMMAND, IDCANCEL, 0); }
  // Sends the page the notification a button would give, with the button's id in the second
  // parameter. The handler has finished when this returns, including any modal box or window it
  // opened.
  static void ClickButton(CWnd& parent, UINT index) { parent.SendMessage(WM_ZTBUTTON_DOWN, 0, index); }
  // The row goes in the low word and the column in the high word. Row 0 is the header, so the
  // first warning is row 1.
  static void ClickCell(CWarnBrowse& page, int row, int col) {
    page.SendMessage(SSWM_GRIDCTRL_CLICKONCELL, MAKEWPARAM(row, col), CWarnBrowse::kListGridId);
  }

  zt::gdi::TextSpy texts_;  // before any window, so that it sees every text
  zt_test::StoreSession session;
  Hosts hosts;
};

// ---- The facade --------------------------------------------------------------------------------

TEST_F(WarningTest, TheStateOfAContractIsGuestNoneOnOrOff) {
  // Walks one contract through the states in turn: no warning, one switched on, the same one
  // switched off. Silver stays at none throughout, which shows that the state belongs to the
  // contract and not to the list.
  EXPECT_EQ(Warner().GetCurInstStateforWarn(kGold), CWarner::EmWarnNone);
  TWarningInfo w = Warning(kGold);
  w.bLimitUp = true;
  Add({w});
  EXPECT_EQ(Warner().GetCurInstStateforWarn(kGold), CWarner::EmWarnOn);
  Warner().Disable(kGold, true);
  ASSERT_TRUE(session.PassUntil([&] { return Warner().GetCurInstStateforWarn(kGold) == CWarner::EmWarnOff; }));
  EXPECT_EQ(Warner().GetCurInstStateforWarn(kSilver), CWarner::EmWarnNone);
  // Gold still has its switched-off warning, yet the answer becomes guest: the kind of user is
  // decided before the warnings are looked at, and the facade's data shows no warnings either.
  session.StoreUser(session.UserId(), true);
  EXPECT_EQ(Warner().GetCurInstStateforWarn(kGold), CWarner::EmWarnGuest);
  EXPECT_TRUE(Warner().GetData().warnings.empty());
}

// ---- The list page -----------------------------------------------------------------------------

TEST_F(WarningTest, TheListShowsEachWarningsConditionsAndSwitchesOneOnAgain) {
  // The two records fill different columns: gold has price up, fall ratio and limit down, silver
  // has price down and rise ratio. A value put in a neighbouring column would therefore show up as
  // a wrong "-".
  TWarningInfo gold = Warning(kGold);
  gold.bPriceUp = true;
  gold.dPriceUp = 99999.5;
  gold.bFallRatio = true;
  gold.dFallRatio = 2.25;
  gold.bLimitDown = true;
  TWarningInfo silver = Warning(kSilver);
  silver.bPriceDown = true;
  silver.dPriceDown = 1.5;
  silver.bRiseRatio = true;
  silver.dRiseRatio = 3;
  Add({gold, silver});
  Warner().Disable(kSilver, true);
  // The window opens only after the store has the warning switched off, so the first fill of the
  // grid already has to draw the disabled row.
  ASSERT_TRUE(session.PassUntil([&] { return !Store().GetWarnInfosMap().at(kSilver)->bActive; }));

  ZtCfg cfg;
  std::vector<std::vector<std::wstring>> texts;
  std::vector<COLORREF> silverColours;
  std::vector<int> widths, heights;
  std::wstring title, switchText, after;
  // Each flag starts at the opposite of what is expected below, so a step that never ran cannot
  // pass by accident.
  bool resultsShown = true, clearShown = true, addShown = false;
  zt_test::BoxAnswers boxes;
  hosts.Then([&](CWarningWnd& host) {
    CWarnBrowse& page = *host.GetBrowse();
    CGridCtrlEx& grid = *page.GetListGrid();
    title = host.GetTitleBar()->GetTitleText().GetString();
    resultsShown = page.GetResultGrid()->IsWindowVisible();
    clearShown = page.GetButton(CWarnBrowse::kClearId)->IsWindowVisible();
    addShown = page.GetButton(CWarnBrowse::kAddId)->IsWindowVisible();
    for (int row = 0; row < grid.GetRowCount(); ++row) {
      std::vector<std::wstring> line;
      for (int col = 0; col < grid.GetColumnCount(); ++col) {
        // The operation cells keep their caption in the button and not in the item text. The cast
        // gives null for a plain cell, which then falls back on the item text.
        auto* button = DYNAMIC_DOWNCAST(CGridCellButton, grid.GetCell(row, col));
        line.push_back(button != nullptr ? button->GetGridCellButtonText().GetString()
                                         : grid.GetItemText(row, col).GetString());
      }
      texts.push_back(line);
      heights.push_back(grid.GetRowHeight(row));
    }
    for (int col = 0; col < grid.GetColumnCount(); ++col) widths.push_back(grid.GetColumnWidth(col));
    // The grid follows the order of the store's list, which the test does not take for granted. If
    // silver is at index 0 it is in row 1, otherwise in row 2, because the header takes row 0.
    const int silverRow = Store().GetWarnInfosVec()[0]->strContract == kSilver ? 1 : 2;
    for (int col = 0; col < 8; ++col) silverColours.push_back(grid.GetItemFgColour(silverRow, col));
    zt::headless::RunUntilIdle();
    zt_test::SaveSnapshot(host.m_hWnd, "warning_list");
    // The switched-off warning's cells are drawn as disabled text.
    EXPECT_TRUE(zt_test::AllTextReadable(host.m_hWnd, texts_,
                                         [](const zt_test::TextContrast& t) { return t.ink == RGB(142, 142, 142); }));

    // "删除" asks with the short code; cancelled, nothing goes.
    boxes.Answer(1, CMsgBoxDlgEx::kCancelId);
    // The answer has to be queued before this click, because the box opens and waits while the
    // click is still being handled.
    ClickCell(page, silverRow, CWarnBrowse::kColDelete);
    // "启用" switches it on; the grid follows the store's id 3.
    switchText = DYNAMIC_DOWNCAST(CGridCellButton, grid.GetCell(silverRow, CWarnBrowse::kColSwitch))
                     ->GetGridCellButtonText()
                     .GetString();
    ClickCell(page, silverRow, CWarnBrowse::kColSwitch);
    session.PassUntil([&] { return Store().GetWarnInfosMap().at(kSilver)->bActive; });
    // The store changes first and the grid follows, so the cell needs a wait of its own. It is
    // looked up afresh each round, and a cell that is not a button counts as not ready.
    session.PassUntil([&] {
      auto* cell = DYNAMIC_DOWNCAST(CGridCellButton, grid.GetCell(silverRow, CWarnBrowse::kColSwitch));
      return cell != nullptr && cell->GetGridCellButtonText() == CString(L"禁用");
    });
    after = DYNAMIC_DOWNCAST(CGridCellButton, grid.GetCell(silverRow, CWarnBrowse::kColSwitch))
                ->GetGridCellButtonText()
                .GetString();
    Close(host);
  });
  // True opens the page on the warnings, false on the results. The call returns only after the
  // step has closed the window.
  Warner().ShowWarningListWnd(true);
  ASSERT_TRUE(hosts.Done());
  ASSERT_TRUE(boxes.Done());

  EXPECT_EQ(title, L"预警");
  EXPECT_FALSE(resultsShown);
  EXPECT_FALSE(clearShown);
  EXPECT_TRUE(addShown);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], (std::vector<std::wstring>{L"合约", L"最新价", L"价格涨到", L"价格跌到", L"日涨幅", L"日跌幅",
                                                 L"涨停", L"跌停", L"操作", L"", L""}));
  // The collected texts include the header at index 0, so the two warnings are at 1 and 2 in the
  // store's order.
  const bool goldFirst = Store().GetWarnInfosVec()[0]->strContract == kGold;
  const auto& goldRow = texts[goldFirst ? 1 : 2];
  const auto& silverRow = texts[goldFirst ? 2 : 1];
  EXPECT_EQ(goldRow,
            (std::vector<std::wstring>{L"Au(T+D)", Format(L"%.2f", Contract(kGold).dyna.dLastPrice), L"99999.50", L"-",
                                       L"-", L"2.25%", L"否", L"是", L"修改", L"删除", L"禁用"}));
  EXPECT_EQ(silverRow, (std::vector<std::wstring>{L"Ag(T+D)", Format(L"%.2f", Contract(kSilver).dyna.dLastPrice), L"-",
                                                  L"1.50", L"3.00%", L"-", L"否", L"否", L"修改", L"删除", L"启用"}));
  EXPECT_EQ(widths, (std::vector<int>{100, 80, 80, 80, 60, 60, 60, 60, 35, 35, 35}));
  EXPECT_EQ(heights, (std::vector<int>{32, 28, 28}));
  // Grey text, except the last price, which follows the change.
  for (int col = 0; col < 8; ++col) {
    if (col != 1) {
      EXPECT_EQ(silverColours[col], CWarnBrowse::kDisabledText) << col;
    }
  }
  const double change = Contract(kSilver).dyna.dChange;
  // The price keeps its market colour even in a switched-off row: T3 for a rise, T2 for a fall and
  // T1 for no change.
  EXPECT_EQ(silverColours[1], cfg.GetLightColor(change > 0 ? "T3" : change < 0 ? "T2" : "T1"));
  ASSERT_EQ(boxes.Seen().size(), 1u);
  EXPECT_EQ(boxes.Seen()[0].text, L"是否删除Ag(T+D)的预警设置？");
  EXPECT_EQ(boxes.Seen()[0].caption, L"提示");
  EXPECT_EQ(switchText, L"启用");
  EXPECT_EQ(after, L"禁用");
  EXPECT_EQ(Store().GetWarnInfosVec().size(), 2u);
}

TEST_F(WarningTest, DeleteAllAsksOnlyWhenThereIsSomethingToDelete) {
  zt_test::BoxAnswers boxes;
  bool askedWhenEmpty = true, comboOpen = false;
  int items = 0;
  std::string chosen;
  // This step spans two windows. The add button opens the condition window inside the click, the
  // second queued step runs there and closes it, and only then does this one go on to the delete
  // button.
  hosts.Then([&](CWarningWnd& host) {
    CWarnBrowse& page = *host.GetBrowse();
    EXPECT_EQ(page.GetListGrid()->GetRowCount(), 1);  // the header alone
    // "新增": a new warning, any contract of the store may be chosen.
    ClickButton(page, CWarnBrowse::kAddId);
    boxes.Answer(1, CMsgBoxDlgEx::kCancelId);
    ClickButton(page, CWarnBrowse::kDeleteAllId);
    // Done() turns true once the queued answer has been used. With an empty list no box appears,
    // so the cancel answer stays queued and this is false.
    askedWhenEmpty = boxes.Done();
    // Now one warning: asked, and on OK all go.
    TWarningInfo w = Warning(kGold);
    w.bLimitUp = true;
    // Added while the page is open: the grid has to grow from one row to two by itself, without
    // the window being opened again.
    Store().WarningAdd(w);
    session.PassUntil([&] { return page.GetListGrid()->GetRowCount() == 2; });
    ClickButton(page, CWarnBrowse::kDeleteAllId);  // the box queued above takes it: cancelled
    boxes.Answer(1, CMsgBoxDlgEx::kOkId);
    // The second box gets the OK answer. The grid falls back to its header row once the store has
    // dropped the warning, so the wait covers the whole round trip.
    ClickButton(page, CWarnBrowse::kDeleteAllId);
    session.PassUntil([&] { return page.GetListGrid()->GetRowCount() == 1; });
    Close(host);
  });
  hosts.Then([&](CWarningWnd& setting) {
    CWarnSetting& page = *setting.GetSetting();
    // The choice of contract is open because the page was reached by the add button. Opened for a
    // given contract, as in the condition tests below, the same combo is disabled.
    comboOpen = page.GetCombo()->IsWindowEnabled();
    items = page.GetCombo()->GetCount();
    const auto& contracts = Store().GetContractsVec();
    const auto gold =
        std::find_if(contracts.begin(), contracts.end(), [](const auto& c) { return c->strInstrumentID == kGold; });
    // The selection travels as an index into the store's contract list. That works because the
    // combo holds one item per contract in the same order; the chosen id read back from the page
    // confirms it.
    page.SendMessage(WM_COMBOBOXEX_SELCHANGE, static_cast<WPARAM>(gold - contracts.begin()), CWarnSetting::kContractId);
    chosen = page.GetInfo().strContract;
    Close(setting);
  });
  Warner().ShowWarningListWnd(true);
  ASSERT_TRUE(hosts.Done());
  EXPECT_TRUE(comboOpen);
  EXPECT_EQ(items, static_cast<int>(Store().GetContractsVec().size()));
  EXPECT_EQ(chosen, kGold);
  EXPECT_FALSE(askedWhenEmpty);
  ASSERT_EQ(boxes.Seen().size(), 2u);
  EXPECT_EQ(boxes.Seen()[1].text, L"是否删除所有合约的预警设置？");
  EXPECT_TRUE(Store().GetWarnInfosVec().empty());
}

TEST_F(WarningTest, ResultsFirstShowWhatFiredAndClearingEmptiesTheGridAtOnce) {
  TWarningInfo w = Warning(kGold);
  w.bPriceUp = true;
  w.dPriceUp = 1;  // met at once
  Add({w});
  // The warning must already be in the list when the simulated market moves on, which the wait
  // inside Add sees to. The limit of 1 lies below the price, so one result is enough to wait for.
  session.Sim().Advance(60);
  ASSERT_TRUE(session.PassUntil([&] { return Store().GetWarnResultInfosVec().size() == 1; }));

  int rows = 0, rowsAtOnce = -1;
  bool listShown = true, addShown = true, clearShown = false, listAfterTab = false;
  std::vector<std::wstring> row;
  std::vector<int> widths;
  hosts.Then([&](CWarningWnd& host) {
    CWarnBrowse& page = *host.GetBrowse();
    CGridCtrlEx& grid = *page.GetResultGrid();
    session.PassUntil([&] { return grid.GetRowCount() == 2; });
    rows = grid.GetRowCount();
    listShown = page.GetListGrid()->IsWindowVisible();
    addShown = page.GetButton(CWarnBrowse::kAddId)->IsWindowVisible();
    clearShown = page.GetButton(CWarnBrowse::kClearId)->IsWindowVisible();
    for (int col = 0; col < 3; ++col) {
      row.push_back(grid.GetItemText(1, col).GetString());
      widths.push_back(grid.GetColumnWidth(col));
    }
    zt::headless::RunUntilIdle();
    zt_test::SaveSnapshot(host.m_hWnd, "warning_results");
    ClickButton(page, CWarnBrowse::kClearId);
    // Read straight after the click with no pumping in between, so the single header row shows
    // that the page empties its grid itself. The store's own list is waited for separately on the
    // next line.
    rowsAtOnce = grid.GetRowCount();
    session.PassUntil([&] { return Store().GetWarnResultInfosVec().empty(); });
    // The first tab brings the warnings back.
    page.SendMessage(WM_CUSTOMTAB_CLICK, 0, CWarnBrowse::kTabId);
    // All three parts count: the page's mode, the warnings grid shown and the results grid hidden.
    // A switch of mode that left both grids visible would fail here.
    listAfterTab = page.IsListMode() && page.GetListGrid()->IsWindowVisible() && !grid.IsWindowVisible();
    Close(host);
  });
  Warner().ShowWarningListWnd(false);
  ASSERT_TRUE(hosts.Done());
  EXPECT_EQ(rows, 2);
  EXPECT_FALSE(listShown);
  EXPECT_FALSE(addShown);
  EXPECT_TRUE(clearShown);
  ASSERT_EQ(row.size(), 3u);
  EXPECT_EQ(row[0], L"Au(T+D)");
  EXPECT_EQ(row[1].size(), 19u);
  // The text gives the limit that was set, 1 written as 1.00, and not the market price that met
  // it.
  EXPECT_EQ(row[2], L"Au(T+D) 价格涨到1.00元");
  EXPECT_EQ(widths, (std::vector<int>{150, 150, 300}));
  EXPECT_EQ(rowsAtOnce, 1);
  EXPECT_TRUE(Store().GetWarnResultInfosVec().empty());
  EXPECT_TRUE(listAfterTab);
}

// ---- The condition page ------------------------------------------------------------------------

class WarnSettingTest : public WarningTest {
 protected:
  static CString Hint(CWarnSetting& page, UINT id) { return page.GetLabel(id)->GetButtonText(); }
  // The OK button is one of the page's labels. Whether it is enabled is the page's verdict on all
  // ticked conditions together.
  static bool OkEnabled(CWarnSetting& page) { return page.GetLabel(CWarnSetting::kOkId)->IsWindowEnabled(); }
  // A box already in the wanted state is left alone and sends nothing. Otherwise the value is set
  // first and the page told second, because setting the value in code is not relied on to notify
  // the page.
  static void Tick(CWarnSetting& page, UINT id, bool on) {
    CCheckEx* box = page.GetCheck(id);
    if ((box->GetValue() != 0) == on) return;
    box->SetValue(on ? 1 : 0);
    page.SendMessage(WM_CHECKEX_CHANGED, on ? 1 : 0, id);
  }
  // Typing into the edit as a user does: a click in it, the text, a key up.
  static void Type(CWarnSetting& page, UINT id, const wchar_t* text) {
    // The key-up below carries no control id, so this message, which does, has to come first to
    // tell the page which edit is meant. The string is handed over with the message and is not
    // freed here.
    page.SendMessage(WM_SPINVALUE_CHANGED, reinterpret_cast<WPARAM>(new CString), id);
    page.GetEdit(id)->SetWindowText(text);
    page.SendMessage(WM_EDITEX_KEYUP, 0, 0);
  }
};

// The cases share one open page: tick a condition, type a value, record the hint and the OK state,
// untick it. Unticking matters, since a bad value left ticked would keep OK disabled for the cases
// after it.
TEST_F(WarnSettingTest, ValuesAreCheckedAgainstTheRangeAndTheLastPrice) {
  const ztwnd_data::Contract& gold = Contract(kGold);
  const double last = gold.dyna.dLastPrice;
  const double reference = gold.dPreClosePrice;
  // Both prices must be real before the table is built, since the expected hints are multiples of
  // the reference and the refused price is the last price less one.
  ASSERT_GT(last, 0);
  ASSERT_GT(reference, 0);
  struct Case {
    UINT check, edit, hint;
    const wchar_t* text;
    std::wstring shown;
    bool ok;
  };
  const std::wstring lastText = Format(L"%.2f", last);
  const std::wstring below = Format(L"%.2f", last - 1);
  // The ratio limits are inclusive: 14 and 0 pass, 14.01 and -0.5 do not. With a reference of 500,
  // a rise of 14 hints 570.00 and a fall of 3 hints 485.00. The value 1e309 is too large for a
  // double and counts as no number, so it gets no hint, while the twenty-digit number can be read
  // and is reported as out of range. Both leave OK disabled.
  const std::vector<Case> cases = {
      {CWarnSetting::kRiseCheckId, CWarnSetting::kRiseEditId, CWarnSetting::kRiseHintId, L"14",
       Format(L"价格%.2f", 1.14 * reference), true},
      {CWarnSetting::kRiseCheckId, CWarnSetting::kRiseEditId, CWarnSetting::kRiseHintId, L"14.01", L"超出涨幅范围0~14%",
       false},
      {CWarnSetting::kRiseCheckId, CWarnSetting::kRiseEditId, CWarnSetting::kRiseHintId, L"0",
       Format(L"价格%.2f", reference), true},
      {CWarnSetting::kFallCheckId, CWarnSetting::kFallEditId, CWarnSetting::kFallHintId, L"-0.5", L"超出跌幅范围0~14%",
       false},
      {CWarnSetting::kFallCheckId, CWarnSetting::kFallEditId, CWarnSetting::kFallHintId, L"3",
       Format(L"价格%.2f", 0.97 * reference), true},
      {CWarnSetting::kPriceUpCheckId, CWarnSetting::kPriceUpEditId, CWarnSetting::kPriceUpHintId, below.c_str(),
       L"低于当前价", false},
      {CWarnSetting::kPriceUpCheckId, CWarnSetting::kPriceUpEditId, CWarnSetting::kPriceUpHintId, L"99999", L"", true},
      {CWarnSetting::kPriceDownCheckId, CWarnSetting::kPriceDownEditId, CWarnSetting::kPriceDownHintId, L"99999",
       L"高于当前价", false},
      {CWarnSetting::kPriceDownCheckId, CWarnSetting::kPriceDownEditId, CWarnSetting::kPriceDownHintId, L"1", L"",
       true},
      // What is no number is no value.
      {CWarnSetting::kRiseCheckId, CWarnSetting::kRiseEditId, CWarnSetting::kRiseHintId, L"", L"", false},
      {CWarnSetting::kRiseCheckId, CWarnSetting::kRiseEditId, CWarnSetting::kRiseHintId, L".", L"", false},
      {CWarnSetting::kRiseCheckId, CWarnSetting::kRiseEditId, CWarnSetting::kRiseHintId, L"-", L"", false},
      {CWarnSetting::kRiseCheckId, CWarnSetting::kRiseEditId, CWarnSetting::kRiseHintId, L"1e309", L"", false},
      {CWarnSetting::kRiseCheckId, CWarnSetting::kRiseEditId, CWarnSetting::kRiseHintId, L"12345678901234567890",
       L"超出涨幅范围0~14%", false},
      {CWarnSetting::kPriceUpCheckId, CWarnSetting::kPriceUpEditId, CWarnSetting::kPriceUpHintId, L"1e309", L"", false},
  };
  std::vector<std::wstring> shown;
  std::vector<bool> ok;
  bool okAtStart = true, equalAccepted = false, okAfterUntick = true;
  hosts.Then([&](CWarningWnd& host) {
    CWarnSetting& page = *host.GetSetting();
    okAtStart = OkEnabled(page);
    for (const Case& c : cases) {
      Tick(page, c.check, true);
      Type(page, c.edit, c.text);
      shown.push_back(Hint(page, c.hint).GetString());
      ok.push_back(OkEnabled(page));
      // Unticked, a condition holds again.
      Tick(page, c.check, false);
    }
    // Equal to the last price is accepted.
    Tick(page, CWarnSetting::kPriceUpCheckId, true);
    // Only a price below the last one is refused for a rise, so the last price itself must give an
    // enabled OK and an empty hint.
    Type(page, CWarnSetting::kPriceUpEditId, lastText.c_str());
    equalAccepted = OkEnabled(page) && Hint(page, CWarnSetting::kPriceUpHintId).IsEmpty();
    Tick(page, CWarnSetting::kPriceUpCheckId, false);
    // With nothing ticked there is nothing to save, so OK goes back to the disabled state it had
    // when the page opened.
    okAfterUntick = OkEnabled(page);
    // What a user sees with a hint under each value.
    Tick(page, CWarnSetting::kPriceUpCheckId, true);
    Type(page, CWarnSetting::kPriceUpEditId, below.c_str());
    Tick(page, CWarnSetting::kRiseCheckId, true);
    Type(page, CWarnSetting::kRiseEditId, L"3");
    Tick(page, CWarnSetting::kFallCheckId, true);
    Type(page, CWarnSetting::kFallEditId, L"15");
    zt::headless::RunUntilIdle();
    zt_test::SaveSnapshot(host.m_hWnd, "warning_setting");
    Close(host);
  });
  Warner().ShowWarningSettingWnd(kGold);
  ASSERT_TRUE(hosts.Done());
  EXPECT_FALSE(okAtStart);
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(shown[i], cases[i].shown) << i;
    EXPECT_EQ(ok[i], cases[i].ok) << i;
  }
  EXPECT_TRUE(equalAccepted);
  EXPECT_FALSE(okAfterUntick);
  // Many values were valid along the way, but the window was cancelled, so nothing may have
  // reached the store.
  EXPECT_TRUE(Store().GetWarnInfosVec().empty());
}

// Follows one warning through three windows: created for a fixed contract, reopened and changed
// from the list, and then met by a second new warning for the same contract.
TEST_F(WarnSettingTest, ASavedWarningComesBackWithItsConditionsAndOnlyOnceKept) {
  std::wstring title;
  bool comboEnabled = true;
  hosts.Then([&](CWarningWnd& host) {
    CWarnSetting& page = *host.GetSetting();
    title = host.GetTitleBar()->GetTitleText().GetString();
    comboEnabled = page.GetCombo()->IsWindowEnabled();
    Tick(page, CWarnSetting::kRiseCheckId, true);
    Type(page, CWarnSetting::kRiseEditId, L"5.126");
    Tick(page, CWarnSetting::kLimitUpCheckId, true);
    // Only the notification is sent and the box itself is not set. The saved record below still
    // has the only-once flag, so the page takes the choice from the message.
    page.SendMessage(WM_CHECKEX_CHANGED, 1, CWarnSetting::kOnlyOnceId);
    Type(page, CWarnSetting::kRiseEditId, L"5.126");
    // A successful save ends the window, so this step needs no Close.
    ClickButton(page, CWarnSetting::kOkId);
  });
  Warner().ShowWarningSettingWnd(kGold);
  ASSERT_TRUE(hosts.Done());
  EXPECT_EQ(title, L"预警条件设置");
  EXPECT_FALSE(comboEnabled);
  ASSERT_TRUE(session.PassUntil([&] { return Store().GetWarnInfosMap().count(kGold) != 0; }));
  // A copy, so the checks below describe the first save whatever later happens to the store's
  // record.
  const TWarningInfo saved = *Store().GetWarnInfosMap().at(kGold);
  EXPECT_TRUE(saved.bRiseRatio);
  EXPECT_DOUBLE_EQ(saved.dRiseRatio, 5.126);
  EXPECT_TRUE(saved.bLimitUp);
  EXPECT_FALSE(saved.bPriceUp);
  EXPECT_TRUE(saved.bOnlyOnce);

  // "修改" in the list opens the stored record itself: only once and the
  // unrounded value stay when it is saved unchanged.
  bool onlyOnce = false, everyDay = true, okBeforeEdit = true;
  CString riseText;
  HWND list = nullptr;
  hosts.Then([&](CWarningWnd& host) {
    // The condition window runs inside the click on the next line, so the second step finishes
    // before this one. It needs the list's handle to close the outer window, hence the local
    // outside both steps.
    list = host.m_hWnd;
    ClickCell(*host.GetBrowse(), 1, CWarnBrowse::kColModify);
  });
  hosts.Then([&](CWarningWnd& setting) {
    CWarnSetting& page = *setting.GetSetting();
    onlyOnce = page.GetCheck(CWarnSetting::kOnlyOnceId)->GetValue() != 0;
    everyDay = page.GetCheck(CWarnSetting::kEveryDayId)->GetValue() != 0;
    // The edit shows 5.13 for the stored 5.126. Rounding is for display only: OK is still disabled
    // here and comes into use after a new value is typed.
    page.GetEdit(CWarnSetting::kRiseEditId)->GetWindowText(riseText);
    okBeforeEdit = OkEnabled(page);
    Type(page, CWarnSetting::kRiseEditId, L"5.127");
    ClickButton(page, CWarnSetting::kOkId);
    ::PostMessage(list, WM_COMMAND, IDCANCEL, 0);
  });
  Warner().ShowWarningListWnd(true);
  ASSERT_TRUE(hosts.Done());
  EXPECT_TRUE(onlyOnce);
  EXPECT_FALSE(everyDay);
  EXPECT_EQ(riseText, CString(L"5.13"));
  EXPECT_FALSE(okBeforeEdit);
  // The count is tested first because at() would throw if the contract were absent from the map at
  // that moment. The exact comparison holds because 5.127 is kept as typed, without rounding.
  ASSERT_TRUE(session.PassUntil([&] {
    return Store().GetWarnInfosMap().count(kGold) != 0 && Store().GetWarnInfosMap().at(kGold)->dRiseRatio == 5.127;
  }));
  EXPECT_TRUE(Store().GetWarnInfosMap().at(kGold)->bOnlyOnce);

  // A second new warning of the contract is refused by the page.
  zt_test::BoxAnswers boxes;
  boxes.Answer(1);
  // A refused save leaves the window open after the box, so unlike the first step this one has to
  // close it.
  hosts.Then([&](CWarningWnd& host) {
    CWarnSetting& page = *host.GetSetting();
    Tick(page, CWarnSetting::kLimitDownCheckId, true);
    ClickButton(page, CWarnSetting::kOkId);
    Close(host);
  });
  // The window is built directly to hand it a fresh record, marked false as not coming from the
  // store, for a contract that already has a warning.
  CWarningWnd again(IDD_WARNING_SETTING, nullptr);
  again.SetWarningInfo(Warning(kGold), false);
  again.DoModal();
  ASSERT_TRUE(boxes.Done());
  EXPECT_EQ(boxes.Seen()[0].text, L"该合约已设置预警");
}

TEST_F(WarnSettingTest, EachPageStartsValidTheReferenceFallsBackOnTheSettlementAndLimitsFollowTheContract) {
  // No previous close: the settlement is the reference.
  ztwnd_data::Contract& silver = *Store().GetContractsMap().at(kSilver);
  // Changes the store's own record, so every page opened for silver in this test sees no previous
  // close.
  silver.dPreClosePrice = 0;
  ASSERT_GT(silver.dPreSettlementPrice, 0);
  TWarningInfo w = Warning(kSilver);
  // The condition is already on in the record, so the hint must be there when the page opens, with
  // nothing typed. With a settlement price of 200, a rise of 10 would read 220.00.
  w.bRiseRatio = true;
  w.dRiseRatio = 10;
  CString hint;
  bool limitsShown = false;
  hosts.Then([&](CWarningWnd& host) {
    CWarnSetting& page = *host.GetSetting();
    hint = Hint(page, CWarnSetting::kRiseHintId);
    limitsShown = page.GetCheck(CWarnSetting::kLimitUpCheckId)->IsWindowVisible() &&
                  page.GetCheck(CWarnSetting::kLimitDownCheckId)->IsWindowVisible();
    // A page left with an invalid value.
    Type(page, CWarnSetting::kRiseEditId, L"14.01");
    Close(host);
  });
  CWarningWnd first(IDD_WARNING_SETTING, nullptr);
  first.SetWarningInfo(w, false);
  first.DoModal();
  EXPECT_EQ(hint, CString(Format(L"价格%.2f", 1.1 * silver.dPreSettlementPrice).c_str()));
  EXPECT_TRUE(limitsShown);

  // The next page does not inherit it.
  bool okAfterLimit = false;
  // A limit condition has no value to check, so ticking it alone must enable OK. It would stay
  // disabled if the invalid 14.01 of the page before were remembered outside that page.
  hosts.Then([&](CWarningWnd& host) {
    Tick(*host.GetSetting(), CWarnSetting::kLimitUpCheckId, true);
    okAfterLimit = OkEnabled(*host.GetSetting());
    Close(host);
  });
  CWarningWnd second(IDD_WARNING_SETTING, nullptr);
  second.SetWarningInfo(Warning(kSilver), false);
  second.DoModal();
  EXPECT_TRUE(okAfterLimit);

  // Every simulated contract is listed in "warningcontract.json"; one
  // outside it offers no limit reminders.
  bool limitsHidden = false;
  hosts.Then([&](CWarningWnd& host) {
    CWarnSetting& page = *host.GetSetting();
    limitsHidden = !page.GetCheck(CWarnSetting::kLimitUpCheckId)->IsWindowVisible() &&
                   !page.GetCheck(CWarnSetting::kLimitDownCheckId)->IsWindowVisible();
    Close(host);
  });
  CWarningWnd third(IDD_WARNING_SETTING, nullptr);
  third.SetWarningInfo(Warning("zn2705.SHFE"), false);
  third.DoModal();
  // One check covers all three windows, since each took one of the queued steps in order.
  ASSERT_TRUE(hosts.Done());
  EXPECT_TRUE(limitsHidden);
}

// ---- The tip -----------------------------------------------------------------------------------

TEST_F(WarningTest, AFiredWarningShowsATipThatClosesItselfOrOpensTheResults) {
  zt::headless::ManualClock& clock = session.Clock();
  TWarningInfo w = Warning(kGold);
  w.bPriceUp = true;
  w.dPriceUp = 1;
  Add({w});
  session.Sim().Advance(60);
  // The tip takes its text from this stored message, so showing it before the message arrives
  // would give nothing to display.
  ASSERT_TRUE(session.PassUntil([&] { return !Store().GetCurrWarningTipJson().empty(); }));

  // Unlike the other windows this one is not modal: the call returns with the tip on screen, and
  // the test drives it from outside through the facade's pointer.
  Warner().ShowWarningTipWnd();
  CWarnRemindWnd* tip = Warner().GetTipWnd();
  ASSERT_NE(tip, nullptr);
  zt::headless::RunUntilIdle();
  EXPECT_EQ(tip->GetTipText(), L"Au(T+D) 价格涨到1.00元");
  RECT work{};
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  CRect client;
  tip->GetClientRect(&client);
  tip->ClientToScreen(&client);
  // The tip sits in the lower right corner of the work area, which leaves out the task bar.
  // Measuring the client area in screen coordinates keeps a window frame out of the comparison.
  EXPECT_EQ(client.BottomRight(), CPoint(work.right, work.bottom));
  EXPECT_TRUE(tip->IsWindowVisible());
  EXPECT_TRUE(tip->GetExStyle() & WS_EX_TOPMOST);
  EXPECT_TRUE(tip->GetExStyle() & WS_EX_APPWINDOW);
  zt_test::SaveSnapshot(tip->m_hWnd, "warning_tip");
  // The tip lives for exactly 10000 ms: still there after 9999 and gone one later. The clock only
  // makes the timer due; the messages have to be pumped before the window can act on it.
  clock.Advance(9999);
  zt::headless::RunUntilIdle();
  EXPECT_EQ(Warner().GetTipWnd(), tip);
  clock.Advance(1);
  zt::headless::RunUntilIdle();
  EXPECT_EQ(Warner().GetTipWnd(), nullptr);

  // Its button closes it and opens the results.
  Warner().ShowWarningTipWnd();
  // The first tip is gone, so the pointer has to be fetched again and the old one must not be
  // used.
  tip = Warner().GetTipWnd();
  ASSERT_NE(tip, nullptr);
  bool resultsFirst = false;
  // Queued before the click, because the button opens the results window inside its handler and
  // the click returns only after that window is closed.
  hosts.Then([&](CWarningWnd& host) {
    resultsFirst = !host.GetBrowse()->IsListMode();
    Close(host);
  });
  ClickButton(*tip, CWarnRemindWnd::kResultsId);
  EXPECT_TRUE(hosts.Done());
  EXPECT_TRUE(resultsFirst);
  EXPECT_EQ(Warner().GetTipWnd(), nullptr);

  // A guest gets none.
  session.StoreUser(session.UserId(), true);
  Warner().ShowWarningTipWnd();
  EXPECT_EQ(Warner().GetTipWnd(), nullptr);
}

TEST(WarningShortCode, OnlyAKnownExchangeIsCutOff) {
  // Only a last part that names an exchange is removed. In "Au99.95" the part after the dot
  // belongs to the code, "Au99.95.SGE" loses just its end, and a trailing dot with nothing behind
  // it stays.
  const std::pair<const char*, const char*> cases[] = {
      {"Au(T+D).SGE", "Au(T+D)"}, {"Au99.95.SGE", "Au99.95"}, {"Au99.95", "Au99.95"}, {"au2702.SHFE", "au2702"},
      {"XAU.GOLD", "XAU"},        {"USDCNY.FOREX", "USDCNY"}, {"Au100g", "Au100g"},   {"Pt99.95.", "Pt99.95."},
  };
  for (const auto& [id, code] : cases) EXPECT_EQ(zt::warn::ShortCode(id), code) << id;
}

TEST(WarningTipText, EachConditionHasItsTextAndBadTipsNone) {
  // The flag picks the wording. Flags 1 to 4 insert the score as it was received, 452.5 without
  // padding, while 5 and 6 ignore it. The unknown flag 7 leaves the contract code and the space
  // after it.
  const std::pair<const char*, std::wstring> cases[] = {
      {"1", L"Au(T+D) 价格涨到452.5元"},
      {"2", L"Au(T+D) 价格跌到452.5元"},
      {"3", L"Au(T+D) 日涨幅达452.5%"},
      {"4", L"Au(T+D) 日跌幅达452.5%"},
      {"5", L"Au(T+D) 涨停"},
      {"6", L"Au(T+D) 跌停"},
      {"7", L"Au(T+D) "},
  };
  for (const auto& [flag, text] : cases) {
    const std::string json = std::string(R"j({"contractCode":"Au(T+D)","directionFlag":")j") + flag +
                             R"j(","idNum":"x","score":"452.5","userI":"u"})j";
    // The text is worked out from the message alone, so no window has to be created. A new object
    // per case keeps one text from hiding a failure in the next.
    CWarnRemindWnd tip;
    tip.SetWarningRstInfo(json);
    EXPECT_EQ(tip.GetTipText(), text) << flag;
  }
  CWarnRemindWnd tip;
  // Input that cannot be parsed gives an empty text, and a fresh tip shows that this does not
  // depend on an earlier message.
  tip.SetWarningRstInfo("not json");
  EXPECT_EQ(tip.GetTipText(), L"");
}

}  // namespace
