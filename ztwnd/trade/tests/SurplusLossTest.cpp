// The stop-loss and take-profit popup: its rows (layout, deleting,
// renumbering), the request it builds from them and the stored orders, the
// checks of "确定", the answer's text, the bounded wait with a late answer
// from a silent configuration peer, and, against the in-process simulator
// through the real configuration client, a position's stored pairs sent and
// read back, with the picture of the popup.
#include "ztwnd/trade/SurplusLoss.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/tests/ControlTest.h"
#include "platform/base/testing/Picture.h"
#include "platform/win/PostedPayload.h"
#include "protocol/msgid.pb.h"
#include "protocol/trade.pb.h"
#include "sim/trade/TradeAccounts.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"
#include "ztdatacenter/trade/tests/TradeTestPeer.h"
#include "ztdatacenter/tradecfg/TradeCfgApi.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/framework/tests/ShownScript.h"
#include "ztwnd/trade/SurplusLossWnd.h"
#include "ztwnd/trade/TabListArea.h"
#include "ztwnd/trade/TradeSysHandle.h"
#include "ztwnd/trade/TradeSysWnd.h"
#include "ztwnd/trade/tests/TradeTesting.h"

namespace {

using zt_controls_test::CHostWnd;
using Entry = ztproto::TradeReqBracketsOrderSet_ReqBracketsOrderSet;
using namespace std::chrono_literals;

// Runs the stop-loss and take-profit popup modally, with a scripted step that fills rows and
// presses buttons from inside the modal loop, then checks the rows, the built request or the
// answer. Rows live in the shared list behind BracketRows(), and account, configuration client and
// position tables are global too, so set-up and tear-down reset them. Control reaches the view
// through button messages sent to it; message boxes are answered from a queue that must be filled
// before the press that opens one. The simulator tests start from the list area instead, and
// follow the orders to the server and back.
constexpr const char* kAccount = "1008600001";

std::wstring W(const CString& s) { return s.GetString(); }
// A null window reads as empty text, the same as an empty edit, so tests that need the control to
// exist must check for it separately.
std::wstring TextOf(CWnd* wnd) {
  CString text;
  if (wnd != nullptr) wnd->GetWindowText(text);
  return text.GetString();
}

// Builds one side of a stored pair. The side is fixed at S, which closes a long position, and
// `ticks` goes into OrderPrice, while the trigger price goes into OnEventPrice.
StopOrderRecord Stored(const std::string& idNum, int flag, double price, int lots, double ticks) {
  StopOrderRecord r;
  r.ContractCode = "Au(T+D)";
  r.OnEventPrice = price;
  r.BracketSet = ztproto::S;
  r.CountNumber = lots;
  r.BracketFlag = flag;
  r.idNum = idNum;
  r.BracketAction = ztproto::BRACKETACTION_NEW;
  r.LastUpdateTime = "2026-03-03 10:05:07";
  r.OrderPrice = ticks;
  return r;
}

// A pair as the trade window keeps it: take profit and stop loss.
void AddPair(StopOrderGroups& groups, const std::string& idNum, double earn, double deficit, int lots, double ticks) {
  // The take-profit record goes in before the stop-loss one. Both share one idNum, which is what
  // makes them a pair.
  groups[idNum].push_back(Stored(idNum, ztproto::BRACKETFLAG_EARN, earn, lots, ticks));
  groups[idNum].push_back(Stored(idNum, ztproto::BRACKETFLAG_DEFICIT, deficit, lots, ticks));
}

// The popup of one position over an answer window that counts what it is posted.
class SurplusLossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zt_trade_test::LoadShippedSkin(session.Program());
    // New rows take the start of their idNum from this account, so it has to be set before a popup
    // adds any.
    CTradeSysWnd::SetTradeAccount(CString(kAccount));
    ASSERT_TRUE(owner.Make(CRect(0, 0, 800, 600)));
    // The message carries an owned payload that has to be taken out by its key. Taking it here
    // hands ownership to the local pointer, and the box text is copied before that pointer frees
    // it.
    owner.onMessage = [this](UINT message, WPARAM, LPARAM lParam) {
      if (message != CTabListArea::WM_TABLIST_ACTION_ANSWER) return;
      if (auto answer = zt::win::TakeOwned<CTabListArea::ActionAnswer>(lParam)) answers.push_back(answer->box);
    };
  }
  void TearDown() override {
    // The handler captures the fixture, so it is removed before the window is destroyed and can no
    // longer be called from messages sent during destruction.
    owner.onMessage = nullptr;
    owner.DestroyWindow();
    CTradeSysWnd::SetTradeAccount(L"");
    // Drops the configuration client, so a server address that one test put in does not stay with
    // a client used by the next.
    CTradeCfgApi::DestoryInstance();
    BracketRows().clear();
  }

  // Runs the popup for the position; `step` runs in it once it shows.
  // Returns the popup's result.
  int Run(const wchar_t* direction, int lots, const StopOrderGroups& stored,
          const std::function<void(CSurplusLossWnd&, CSurplusLoss&)>& step, CWnd* parent = nullptr) {
    // The popup lives on this stack frame. References that a step receives to it or its view are
    // invalid once Run returns.
    CSurplusLossWnd popup(parent != nullptr ? parent : &owner);
    // The position has to be known before DoModal, because stored pairs are already rows by the
    // time the step runs.
    popup.SetPosition(L"Au(T+D)", direction, lots, stored);
    // DoModal blocks until the popup closes, so the step is queued first and runs from within the
    // modal loop.
    zt_test::ShownScript<CSurplusLossWnd> script;
    script.Then([&](CSurplusLossWnd& shown) {
      step(shown, *shown.GetView());
      // A step that did not close it leaves the popup open: close it.
      if (::IsWindow(shown.m_hWnd) && shown.IsWindowVisible()) shown.PostMessage(WM_CLOSE);
    });
    popup.DoModal();
    // Without this, a popup that closed before the step ran would pass with none of the step's
    // checks made.
    EXPECT_TRUE(script.Done());
    return popup.GetResult();
  }

  // Sends the view the message a button gives on a press, with the control id in lParam.
  // SendMessage returns after the handler has finished, so a box opened by it must have its answer
  // queued beforehand.
  static void Press(CSurplusLoss& view, UINT id) { view.SendMessage(WM_ZTBUTTON_DOWN, 0, id); }
  // Gives the control's rectangle in the parent's client coordinates, so the expected numbers do
  // not depend on where the popup stands on the screen.
  static CRect RectIn(CWnd& parent, CWnd* control) {
    CRect rc;
    control->GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    return rc;
  }
  static void Type(CWnd* edit, const wchar_t* text) { edit->SetWindowText(text); }
  // A row's delete button acts on the press, and goes with its row.
  static void PressDelete(CZTButton* button) {
    // The point (5, 5) is in the button's own client area. The message loop then runs until idle,
    // so the row is gone before the caller looks; the button pointer must not be used after that.
    button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    zt::headless::RunUntilIdle();
  }

  // Counts configuration requests by message id, which lets a test prove that a refused
  // confirmation sent nothing.
  zt_test::ConfigRequests config;
  zt_test::StoreSession session;
  CHostWnd owner;
  // Box texts from the answer messages posted to the owner, in order of arrival. Its size shows
  // whether an answer came more than once.
  std::vector<std::wstring> answers;
  zt_test::BoxAnswers boxes;
};

TEST_F(SurplusLossTest, RowsLayOutDeleteAndRenumber) {
  Run(L"多", 5, {}, [&](CSurplusLossWnd&, CSurplusLoss& view) {
    CTradeScrollWnd& list = *view.GetList();
    for (int i = 0; i < 3; ++i) Press(view, CSurplusLoss::kAddId);
    ASSERT_EQ(BracketRows().size(), 3u);
    for (int k = 0; k < 3; ++k) {
      const BracketRow& row = BracketRows()[k];
      // Rows are 34 pixels apart: the controls of k = 0, 1 and 2 start at 33, 67 and 101. The
      // delete button is 24 high against the edits' 20, so it starts 2 higher and ends 2 lower.
      const int top = 25 + 1 + 7 + 34 * k;  // under the title, 7 above each row's controls
      EXPECT_EQ(RectIn(list, row.lotsEdit.get()), CRect(163, top, 221, top + 20)) << k;
      EXPECT_EQ(RectIn(list, row.stopLossEdit.get()), CRect(241, top, 299, top + 20)) << k;
      EXPECT_EQ(RectIn(list, row.takeProfitEdit.get()), CRect(319, top, 377, top + 20)) << k;
      EXPECT_EQ(RectIn(list, row.deleteButton.get()), CRect(387, top - 2, 441, top + 22)) << k;
      EXPECT_EQ(row.rect, CRect(0, top, 163, top + 20)) << k;
      EXPECT_EQ(row.index, k);
      // Twenty characters is the limit that MakeBracketIdNum keeps, whatever the length of the
      // account.
      EXPECT_LE(row.idNum.size(), 20u);
      EXPECT_FALSE(row.setTime.IsEmpty());
    }
    // Each row has an idNum of its own.
    EXPECT_NE(BracketRows()[0].idNum, BracketRows()[1].idNum);

    // The middle one goes; the third takes its place and its button still deletes it.
    const std::string third = BracketRows()[2].idNum;
    // The pointer is kept across the deletion of the middle row. The row's place in the list
    // changes from 2 to 1, but the button object must stay the same one and must now map to row 1.
    CZTButton* thirdButton = BracketRows()[2].deleteButton.get();
    Type(BracketRows()[2].lotsEdit.get(), L"3");
    PressDelete(BracketRows()[1].deleteButton.get());
    zt::headless::RunUntilIdle();
    ASSERT_EQ(BracketRows().size(), 2u);
    EXPECT_EQ(BracketRows()[1].idNum, third);
    EXPECT_EQ(BracketRows()[1].index, 1);
    // The lookup from control id to row has to follow the renumbering; with the old index the next
    // press would aim at a row that is no longer there.
    EXPECT_EQ(CTradeScrollWnd::RowOfControl(static_cast<UINT>(thirdButton->GetDlgCtrlID())), 1);
    EXPECT_EQ(RectIn(list, BracketRows()[1].lotsEdit.get()).top, 25 + 1 + 7 + 34);
    PressDelete(thirdButton);
    zt::headless::RunUntilIdle();
    ASSERT_EQ(BracketRows().size(), 1u);
    // The first row is the one left, which shows that the moved button deleted its own row and not
    // its neighbour.
    EXPECT_NE(BracketRows()[0].idNum, third);

    // Seven rows, then "全部删除".
    for (int i = 0; i < 6; ++i) Press(view, CSurplusLoss::kAddId);
    ASSERT_EQ(BracketRows().size(), 7u);
    Press(view, CSurplusLoss::kDeleteAllId);
    EXPECT_TRUE(BracketRows().empty());
    EXPECT_TRUE(CTradeScrollWnd::RowOfControl(static_cast<UINT>(thirdButton->GetDlgCtrlID())) == -1);
    // Rows left in the list when it closes.
    Press(view, CSurplusLoss::kAddId);
  });
  // The next popup starts empty.
  Run(L"多", 5, {}, [&](CSurplusLossWnd&, CSurplusLoss&) { EXPECT_TRUE(BracketRows().empty()); });
}

TEST_F(SurplusLossTest, NothingToSendAsksBeforeLeaving) {
  const int result = Run(L"多", 5, {}, [&](CSurplusLossWnd& popup, CSurplusLoss& view) {
    // The first box is answered with Cancel, the second below with the default answer, so one
    // popup covers both staying and leaving.
    boxes.Answer(1, CMsgBoxDlgEx::kCancelId);
    Press(view, CSurplusLoss::kConfirmId);
    ASSERT_TRUE(boxes.Done());
    EXPECT_EQ(boxes.Seen().back().text, L"您还没有设置任何止盈止损！是否退出？");
    EXPECT_EQ(boxes.Seen().back().caption, L"提示");
    EXPECT_TRUE(popup.IsWindowVisible()) << "Cancel stays in the dialog";
    // The result stays 1 while the dialog is open and unconfirmed; agreeing to leave turns it into
    // 0, as checked after Run.
    EXPECT_EQ(view.GetResult(), 1);
    boxes.Answer(1);
    Press(view, CSurplusLoss::kConfirmId);
    ASSERT_TRUE(boxes.Done());
  });
  EXPECT_EQ(result, 0);
  // Leaving without orders sends no request, so the owner is posted no answer either.
  EXPECT_TRUE(answers.empty());
}

TEST_F(SurplusLossTest, StoredPairsLoadAsRowsAndBuildTheRequest) {
  StopOrderGroups stored;
  AddPair(stored, "100860000100000001", 330.5, 290.25, 2, 30);
  AddPair(stored, "100860000100000002", 340, 280, 1, 20);
  // A pair that lost its take-profit order.
  stored["100860000100000003"].push_back(Stored("100860000100000003", ztproto::BRACKETFLAG_DEFICIT, 270, 1, 7));
  // The same stored pairs are loaded for a long and a short position. The request's side must
  // follow the position's direction, as the stored records say S in both runs.
  for (const wchar_t* direction : {L"多", L"空"}) {
    Run(direction, 5, stored, [&](CSurplusLossWnd&, CSurplusLoss& view) {
      ASSERT_EQ(BracketRows().size(), 3u);
      const BracketRow& first = BracketRows()[0];
      EXPECT_EQ(first.idNum, "100860000100000001");
      EXPECT_EQ(TextOf(first.lotsEdit.get()), L"2");
      // Prices are shown with two decimals, so 330.5 becomes 330.50.
      EXPECT_EQ(TextOf(first.takeProfitEdit.get()), L"330.50");
      EXPECT_EQ(TextOf(first.stopLossEdit.get()), L"290.25");
      EXPECT_EQ(W(first.setTime), L"2026-03-03 10:05:07");
      EXPECT_EQ(TextOf(BracketRows()[2].takeProfitEdit.get()), L"") << "the lost order's price stays empty";
      EXPECT_EQ(TextOf(BracketRows()[2].stopLossEdit.get()), L"270.00");
      // The tick offsets of the last pair.
      EXPECT_EQ(TextOf(view.GetStopLossTicksEdit()), L"7");
      // The last pair has no take-profit order, so this offset is 0 and is not taken over from the
      // 30 or 20 of the earlier pairs.
      EXPECT_EQ(TextOf(view.GetTakeProfitTicksEdit()), L"0");

      // The first stored pair dropped, the second kept, the one-sided
      // third given a take-profit, one new row of a stop-loss only.
      PressDelete(BracketRows()[0].deleteButton.get());
      // After the deletion row 1 is the third stored pair, the one without a take-profit.
      Type(BracketRows()[1].takeProfitEdit.get(), L"300");
      Press(view, CSurplusLoss::kAddId);
      // Copied, because the id is needed later as a lookup key for the new row's entries.
      const std::string fresh = BracketRows().back().idNum;
      Type(BracketRows().back().lotsEdit.get(), L"1");
      Type(BracketRows().back().stopLossEdit.get(), L"285.5");
      // The first argument is the stop-loss offset and the second the take-profit offset. Two
      // different numbers make a swap visible in the orderprice check below.
      const CTradeCfgApi::BracketOrderRows entries = view.GetList()->BuildBracketRequests(12, 34);
      std::map<std::string, std::vector<Entry>> byId;
      std::vector<std::string> order;
      for (const Entry& e : entries) {
        // An id is recorded when its first entry is met, so `order` holds the ids by first
        // appearance and the sort check covers the request's real order.
        if (byId[e.idnum()].empty()) order.push_back(e.idnum());
        byId[e.idnum()].push_back(e);
      }
      EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << "idNum order";
      // The order closes the position: a short one is bought back (B), a long one is sold (S).
      const ztproto::BracketSetEnum side = std::wstring(direction) == L"空" ? ztproto::B : ztproto::S;
      for (const Entry& e : entries) {
        EXPECT_EQ(e.bracketsetenum(), side);
        EXPECT_EQ(e.contractcode(), "Au(T+D)");
        EXPECT_EQ(e.orderid(), "-1");
        EXPECT_FALSE(e.isactive());
        EXPECT_DOUBLE_EQ(e.orderprice(), e.bracketflagsetenum() == ztproto::BRACKETFLAG_EARN ? 34 : 12);
      }
      // Each idNum's sides, take profit first: action and trigger price.
      using Side = std::tuple<int, int, double>;
      // Captures byId by reference, so the same helper reads the second request after the map has
      // been cleared and refilled.
      auto sides = [&](const std::string& id) {
        std::vector<Side> out;
        for (const Entry& e : byId[id])
          out.emplace_back(e.bracketflagsetenum(), e.bracketactionsetenum(), e.oneventprice());
        return out;
      };
      // Deleting a stored row does not just leave it out: both sides are sent as cancellations
      // that still carry the stored trigger prices, and the stored lots as well.
      EXPECT_EQ(sides("100860000100000001"),
                (std::vector<Side>{{ztproto::BRACKETFLAG_EARN, ztproto::BRACKETACTION_CANCEL, 330.5},
                                   {ztproto::BRACKETFLAG_DEFICIT, ztproto::BRACKETACTION_CANCEL, 290.25}}));
      EXPECT_EQ(byId["100860000100000001"][1].countnumber(), 2);
      // This row was not touched, yet its two sides are sent as updates.
      EXPECT_EQ(sides("100860000100000002"),
                (std::vector<Side>{{ztproto::BRACKETFLAG_EARN, ztproto::BRACKETACTION_UPDATE, 340},
                                   {ztproto::BRACKETFLAG_DEFICIT, ztproto::BRACKETACTION_UPDATE, 280}}));
      // The action is chosen for each side, not for the pair: the take-profit had no stored order
      // and is new, while the stop-loss had one and is updated.
      EXPECT_EQ(sides("100860000100000003"),
                (std::vector<Side>{{ztproto::BRACKETFLAG_EARN, ztproto::BRACKETACTION_NEW, 300},
                                   {ztproto::BRACKETFLAG_DEFICIT, ztproto::BRACKETACTION_UPDATE, 270}}));
      // The side left empty in a row that was never stored produces no entry at all, not a
      // cancellation.
      EXPECT_EQ(sides(fresh), (std::vector<Side>{{ztproto::BRACKETFLAG_DEFICIT, ztproto::BRACKETACTION_NEW, 285.5}}));
      EXPECT_EQ(byId[fresh][0].countnumber(), 1);

      // A side emptied is cancelled; the other side stays.
      Type(BracketRows()[0].stopLossEdit.get(), L"");
      const CTradeCfgApi::BracketOrderRows again = view.GetList()->BuildBracketRequests(12, 34);
      byId.clear();
      for (const Entry& e : again) byId[e.idnum()].push_back(e);
      // The cancelled stop-loss carries its stored price of 280, although the edit is empty now.
      EXPECT_EQ(sides("100860000100000002"),
                (std::vector<Side>{{ztproto::BRACKETFLAG_EARN, ztproto::BRACKETACTION_UPDATE, 340},
                                   {ztproto::BRACKETFLAG_DEFICIT, ztproto::BRACKETACTION_CANCEL, 280}}));
    });
  }
}

TEST_F(SurplusLossTest, ConfirmRefusesRowsThatCannotBeSent) {
  // Lots outside 1 to the position's 2, a negative price, text that is no
  // number, and a row of neither side. One side empty (or 0) is no order
  // on that side and passes the checks.
  const wchar_t* const lotsOrPrice = L"止盈止损设置有误：手数应为1至2手，价格应大于0";
  // This text is for a row whose lots pass but which has no price on either side. A price of 0
  // counts as empty, so "0" with an empty take-profit ends here and not in the price error.
  const wchar_t* const noSide = L"止盈止损设置有误：请填写止损价或止盈价";
  const struct {
    const wchar_t* lots;
    const wchar_t* stopLoss;
    const wchar_t* takeProfit;
    const wchar_t* text;
  } cases[] = {{L"0", L"280", L"330", lotsOrPrice},
               {L"3", L"280", L"330", lotsOrPrice},
               {L"", L"280", L"330", lotsOrPrice},
               {L"1x", L"280", L"330", lotsOrPrice},
               {L"1", L"-5", L"330", lotsOrPrice},
               {L"1", L"280", L"-1", lotsOrPrice},
               {L"1", L"280", L"abc", lotsOrPrice},
               {L"1", L"", L"", noSide},
               {L"1", L"0", L"", noSide}};
  Run(L"多", 2, {}, [&](CSurplusLossWnd& popup, CSurplusLoss& view) {
    Press(view, CSurplusLoss::kAddId);
    // One row is reused for all cases. That works because a refusal leaves the popup open and its
    // row in place, so the next case can overwrite the three edits.
    for (const auto& c : cases) {
      Type(BracketRows()[0].lotsEdit.get(), c.lots);
      Type(BracketRows()[0].stopLossEdit.get(), c.stopLoss);
      Type(BracketRows()[0].takeProfitEdit.get(), c.takeProfit);
      boxes.Answer(1);
      Press(view, CSurplusLoss::kConfirmId);
      ASSERT_TRUE(boxes.Done());
      EXPECT_EQ(boxes.Seen().back().text, c.text) << c.lots << " " << c.stopLoss << " " << c.takeProfit;
      EXPECT_TRUE(popup.IsWindowVisible());
      EXPECT_EQ(view.GetResult(), 1);
    }
  });
  // The requests are settled before counting, so one still under way would not be missed by the
  // count of zero.
  EXPECT_TRUE(config.Settle());
  EXPECT_EQ(config.Count(ztproto::Config_ReqTradeReqBracketsOrderSet), 0);
}

TEST(SurplusLossAnswer, SuccessOnlyForTheSuccessCode) {
  // Exactly as long as the part of the server's message that is shown. With two more characters
  // behind it, the case below proves that the cut falls after the fiftieth.
  const std::wstring fifty(50, L'错');
  const struct {
    bool head;
    int code;
    std::wstring message;
    std::wstring shown;
  } cases[] = {
      {true, ztproto::SUCCESS, L"ok", L"止盈止损订单成功!"},
      {true, ztproto::FAILURE, L"止盈止损参数无效", L"止盈止损订单失败，止盈止损参数无效"},
      {true, 0, L"", L"止盈止损订单失败，"},
      {true, ztproto::FAILURE, fifty + L"尾巴", L"止盈止损订单失败，" + fifty},
      {false, 0, L"", L"止盈止损订单失败，"},  // no head is no success
  };
  for (const auto& c : cases) {
    ztproto::TradeRspBracketsOrderSet answer;
    if (c.head) {
      answer.mutable_head()->set_hrspcode(static_cast<ztproto::HRspCodeEnum>(c.code));
      answer.mutable_head()->set_hrspmsg(zt::WideToUtf8(c.message));
    }
    EXPECT_EQ(CSurplusLoss::BracketsSetAnswerText(answer), c.shown) << c.code;
  }
}

// With the four-character account there is room behind the prefix for a part that differs between
// calls. A twenty-character account fills the whole length, so there only the size is checked.
TEST(SurplusLossIdNum, StartsWithTheAccountAndKeepsTwentyCharacters) {
  CTradeSysWnd::SetTradeAccount(L"8601");
  const std::string a = CSurplusLoss::MakeBracketIdNum();
  const std::string b = CSurplusLoss::MakeBracketIdNum();
  EXPECT_EQ(a.rfind("8601", 0), 0u) << a;
  EXPECT_LE(a.size(), 20u);
  EXPECT_NE(a, b);
  CTradeSysWnd::SetTradeAccount(L"12345678901234567890");
  EXPECT_EQ(CSurplusLoss::MakeBracketIdNum().size(), 20u);
  // The account is static and shared by all tests of the program, and this test has no fixture to
  // reset it.
  CTradeSysWnd::SetTradeAccount(L"");
}

// A configuration peer that holds every answer until the test lets it go.
class HeldPeer {
 public:
  HeldPeer()
      : peer_([this](int fd) {
          ztproto::BaseMsg request;
          if (!zt_test::TradeTestPeer::ReadEnvelope(fd, request)) return false;
          // Counted before the wait, so the test can see that the request arrived while its answer
          // is still held back.
          ++received_;
          // The wait is bounded, so a test that fails before calling Release does not block the
          // peer for ever.
          zt_test::WaitUntil([this] { return released_.load(); }, 20s);
          zt_test::TradeTestPeer::WriteFrame(
              fd, zt_test::TradeTestPeer::SuccessReplyTo<ztproto::TradeRspBracketsOrderSet>(request)
                      .SerializePartialAsString());
          return true;
        }) {}
  std::string Port() const { return peer_.Port(); }
  int Received() const { return received_; }
  void Release() { released_ = true; }

 private:
  // Both flags are declared before peer_, because its handler uses them: they are ready before the
  // peer is constructed and are destroyed after it.
  std::atomic<int> received_{0};
  std::atomic<bool> released_{false};
  zt_test::TradeTestPeer peer_;
};

TEST_F(SurplusLossTest, AnAnswerAfterTheWaitIsShownOnceAndTouchesNothingClosed) {
  HeldPeer peer;
  // The address is set before the client is dropped. The client made at the next use then finds
  // the held peer's port.
  ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrConfig, "127.0.0.1:" + peer.Port(), false);
  CTradeCfgApi::DestoryInstance();
  StopOrderGroups stored;
  AddPair(stored, "100860000100000001", 330, 290, 1, 5);
  const auto start = std::chrono::steady_clock::now();
  // The stored pair is confirmed unchanged. Its two sides still go out as updates, so there is a
  // request for the peer to hold.
  const int result =
      Run(L"多", 1, stored, [&](CSurplusLossWnd&, CSurplusLoss& view) { Press(view, CSurplusLoss::kConfirmId); });
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result, 0);
  // The lower bound shows that the popup really waited for kAnswerWaitMs, the upper one that the
  // peer's silence did not keep it open.
  EXPECT_GE(waited, std::chrono::milliseconds(CSurplusLoss::kAnswerWaitMs)) << "the dialog waited for the answer";
  EXPECT_LT(waited, 10s) << "and not for ever";
  EXPECT_EQ(peer.Received(), 1);
  session.PassUntil([] { return true; });
  EXPECT_TRUE(answers.empty());

  // The popup and its view are gone; the answer comes now and is shown once.
  peer.Release();
  EXPECT_TRUE(session.PassUntil([&] { return !answers.empty(); }));
  // Messages are given another turn before counting, so a second post of the same answer would
  // show up.
  session.PassUntil([] { return true; });
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], L"止盈止损订单成功!");
}

// ---- Against the simulator, opened from the list area of a simulated position ------------

class SurplusLossSimTest : public SurplusLossTest {
 protected:
  // The base set-up comes first, as the session and the owner window are used here. The position
  // table and stop-order map are emptied before logging in, so no row of an earlier test can
  // satisfy a wait for one position.
  void SetUp() override {
    SurplusLossTest::SetUp();
    PositionTable = TPositionTable();
    StopOrderMap.clear();
    ASSERT_TRUE(session.LogIn());
    CTradeApi* api = AfxGetTradeApi();
    // Set before Login, so that the client and the simulator use the same key and vector when the
    // login is exchanged.
    api->SetKeyAndIvparameter(ztsim::trade::kDefaultKey, ztsim::trade::kDefaultIv);
    zt_test::ReplyCollector login;
    api->Login(kAccount, "trade123", login.Callback());
    ASSERT_EQ(login.Body<ztproto::TradeRspLogin>().head().hrspcode(), 0);
    TDealInfo deal;
    ASSERT_TRUE(ZtCfg().SetDealInfo(deal));
    ASSERT_TRUE(panel.CreateEx(0, nullptr, L"panel", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 420), &owner, 1001));
    pTradeSysWnd = owner.m_hWnd;
  }
  void TearDown() override {
    // Cleared first, because the owner window it names is destroyed at the end by the base class.
    // The area goes before the panel that is its parent.
    pTradeSysWnd = nullptr;
    // A test creates the area itself and may fail before it does, so there may be no window to
    // destroy.
    if (area.GetSafeHwnd() != nullptr) area.DestroyWindow();
    panel.DestroyWindow();
    CTradeApi::DeleteTradeApi();
    PositionTable = TPositionTable();
    StopOrderMap.clear();
    SurplusLossTest::TearDown();
  }

  // Opens a long position of `lots` on gold at the market; its contract.
  const ztwnd_data::Contract& BuyGold(int lots) {
    const ztwnd_data::Contract& gold = *session.Store().GetContractsMap().at("Au(T+D).SGE");
    zt_test::ReplyCollector reply;
    // The limit is 5 above the best sell price, so the order can trade at once and the position
    // exists without waiting for the market to move.
    AfxGetTradeApi()->Order("Au(T+D)", "b", "0", gold.mmp.dSellPrice[0] + 5, lots, reply.Callback());
    EXPECT_EQ(reply.Body<ztproto::TradeRspOrder>().head().hrspcode(), 0);
    return gold;
  }

  // Reads the account's stored orders and copies them into the type used for sending, so what came
  // back can be compared field by field with what was sent.
  CTradeCfgApi::BracketOrderRows ServerOrders() {
    zt_test::ReplyCollector reply;
    CTradeCfgApi::GetInstance()->TradeReqBracketsOrderGet(kAccount, "", reply.Callback());
    const auto body = reply.Body<ztproto::TradeRspBracketsOrderGet>();
    CTradeCfgApi::BracketOrderRows rows;
    for (const auto& o : body.bracketsget()) {
      Entry e;
      e.set_contractcode(o.contractcode());
      e.set_orderid(o.orderid());
      e.set_oneventprice(o.oneventprice());
      e.set_bracketsetenum(o.bracketsetenum());
      e.set_countnumber(o.countnumber());
      e.set_bracketflagsetenum(o.bracketflagsetenum());
      e.set_idnum(o.idnum());
      e.set_bracketactionsetenum(o.bracketactionsetenum());
      e.set_orderprice(o.orderprice());
      e.set_isactive(o.isactive());
      rows.push_back(e);
    }
    return rows;
  }

  CHostWnd panel;
  CTabListArea area;
};

TEST_F(SurplusLossSimTest, APositionsPairsGoToTheServerAndComeBackAsSent) {
  const double last = BuyGold(2).dyna.dLastPrice;
  // BuyGold reports a refused order with EXPECT, which does not stop the test. Without this check
  // the rest would run with no position.
  ASSERT_FALSE(HasFailure());
  // Two pairs stored earlier, on the server and in the trade window's map;
  // far from the market, so that none fires.
  StopOrderGroups stored;
  AddPair(stored, "100860000100000001", last + 80, last - 80, 1, 10);
  AddPair(stored, "100860000100000002", last + 90, last - 90, 1, 10);
  {
    // These orders go straight through the client and not through the popup, so the server's
    // starting state does not depend on the code under test.
    CTradeCfgApi::BracketOrderRows rows;
    for (const auto& [idNum, records] : stored) {
      for (const StopOrderRecord& r : records) {
        Entry e;
        e.set_contractcode(r.ContractCode);
        e.set_oneventprice(r.OnEventPrice);
        e.set_bracketsetenum(ztproto::S);
        e.set_countnumber(r.CountNumber);
        e.set_bracketflagsetenum(static_cast<ztproto::BracketFlagSetEnum>(r.BracketFlag));
        e.set_idnum(idNum);
        e.set_bracketactionsetenum(ztproto::BRACKETACTION_NEW);
        e.set_orderprice(r.OrderPrice);
        e.set_isactive(false);
        rows.push_back(e);
      }
    }
    zt_test::ReplyCollector reply;
    CTradeCfgApi::GetInstance()->TradeReqBracketsOrderSet(kAccount, "", rows, reply.Callback());
    ASSERT_EQ(reply.Body<ztproto::TradeRspBracketsOrderSet>().head().hrspcode(), ztproto::SUCCESS);
  }
  // The key is the contract code followed by "s". The popup's two rows, asserted below, show that
  // the area finds the pairs of this long position under it.
  StopOrderMap["Au(T+D)s"] = stored;
  ASSERT_TRUE(area.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 420), &panel, 1002));
  // The stop button needs a position to act on, and the table is filled by an answer that arrives
  // after the area is created.
  ASSERT_TRUE(session.PassUntil([] { return PositionTable.count == 1; }));
  ASSERT_TRUE(config.Settle());
  // The set request sent above is already in this count, so the final check compares against it
  // and not against zero.
  const int setsBefore = config.Count(ztproto::Config_ReqTradeReqBracketsOrderSet);

  CString earnText, deficitText;
  // The edits receive prices rounded to two decimals, so a returned price may differ from the
  // exact sum by up to 0.005, the tolerance used below.
  earnText.Format(L"%.2f", last + 50);
  deficitText.Format(L"%.2f", last - 50);
  zt_test::ShownScript<CSurplusLossWnd> script;
  script.Then([&](CSurplusLossWnd& popup) {
    CSurplusLoss& view = *popup.GetView();
    EXPECT_EQ(W(view.GetControl(CSurplusLoss::kPositionId)->GetButtonText()), L"Au(T+D), 多单，可设置2手");
    ASSERT_EQ(BracketRows().size(), 2u);
    Press(view, CSurplusLoss::kAddId);
    // Three lots against a position of two makes the first confirmation fail; it is corrected to 2
    // after the refusal.
    Type(BracketRows()[2].lotsEdit.get(), L"3");  // more than the position holds
    Type(BracketRows()[2].stopLossEdit.get(), deficitText);
    Type(BracketRows()[2].takeProfitEdit.get(), earnText);
    Type(view.GetStopLossTicksEdit(), L"30");
    Type(view.GetTakeProfitTicksEdit(), L"20");
    // Scrolled down to the new row, as the user who typed it sees it.
    view.GetList()->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    popup.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    zt::headless::RunUntilIdle();
    EXPECT_FALSE(zt_test::SaveSnapshot(popup.m_hWnd, "trade-stoploss").empty());

    boxes.Answer(1);
    Press(view, CSurplusLoss::kConfirmId);
    ASSERT_TRUE(boxes.Done());
    EXPECT_EQ(boxes.Seen().back().text, L"止盈止损设置有误：手数应为1至2手，价格应大于0");
    Type(BracketRows()[2].lotsEdit.get(), L"2");
    // The first stored pair goes.
    PressDelete(BracketRows()[0].deleteButton.get());
    // This answer is for the box with the server's result, which opens after the popup has closed,
    // so it cannot be checked inside the step.
    boxes.Answer(1);
    Press(view, CSurplusLoss::kConfirmId);
  });
  // The call stays in the modal popup until it closes, so the script has to be ready before it.
  area.SendMessage(WM_ZTBUTTON_DOWN, 0, CTabListArea::kStopBtn);
  ASSERT_TRUE(script.Done());
  // The answer is shown by the list area, once the popup is gone.
  ASSERT_TRUE(session.PassUntil([&] { return boxes.Done(); }));
  EXPECT_EQ(boxes.Seen().back().text, L"止盈止损订单成功!");
  EXPECT_EQ(config.Count(ztproto::Config_ReqTradeReqBracketsOrderSet), setsBefore + 1)
      << "the refused try sent nothing";

  const CTradeCfgApi::BracketOrderRows kept = ServerOrders();
  // One stored pair kept and one new pair make four orders; the two cancelled sides must not come
  // back.
  ASSERT_EQ(kept.size(), 4u);
  int updated = 0, added = 0;
  for (const Entry& e : kept) {
    EXPECT_NE(e.idnum(), "100860000100000001") << "cancelled";
    EXPECT_EQ(e.contractcode(), "Au(T+D)");
    EXPECT_EQ(e.bracketsetenum(), ztproto::S);
    // The offsets belong to the whole request, so the kept pair changes too: its stored 10 becomes
    // 20 for take profit and 30 for stop loss.
    EXPECT_DOUBLE_EQ(e.orderprice(), e.bracketflagsetenum() == ztproto::BRACKETFLAG_EARN ? 20 : 30);
    const bool earn = e.bracketflagsetenum() == ztproto::BRACKETFLAG_EARN;
    if (e.idnum() == "100860000100000002") {
      ++updated;
      EXPECT_EQ(e.bracketactionsetenum(), ztproto::BRACKETACTION_UPDATE);
      EXPECT_NEAR(e.oneventprice(), earn ? last + 90 : last - 90, 0.005);
      EXPECT_EQ(e.countnumber(), 1);
    } else {
      ++added;
      EXPECT_EQ(e.bracketactionsetenum(), ztproto::BRACKETACTION_NEW);
      EXPECT_EQ(e.orderid(), "-1");
      EXPECT_NEAR(e.oneventprice(), earn ? last + 50 : last - 50, 0.005);
      EXPECT_EQ(e.countnumber(), 2);
    }
  }
  // Two of each shows that both pairs came back complete; a total of four alone would also fit
  // three and one.
  EXPECT_EQ(updated, 2);
  EXPECT_EQ(added, 2);
}

// A stop-loss without a take-profit is saved as one order and comes back
// from the server as sent.
TEST_F(SurplusLossSimTest, AOneSidedRowIsSavedAndComesBackAsSent) {
  const double last = BuyGold(1).dyna.dLastPrice;
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(area.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 420), &panel, 1002));
  // The row's lots are checked against the position, so it has to be in the table before the popup
  // is opened.
  ASSERT_TRUE(session.PassUntil([] { return PositionTable.count == 1; }));
  CString deficit;
  deficit.Format(L"%.2f", last - 60);
  zt_test::ShownScript<CSurplusLossWnd> script;
  script.Then([&](CSurplusLossWnd& popup) {
    CSurplusLoss& view = *popup.GetView();
    Press(view, CSurplusLoss::kAddId);
    Type(BracketRows()[0].lotsEdit.get(), L"1");
    Type(BracketRows()[0].stopLossEdit.get(), deficit);
    Type(view.GetStopLossTicksEdit(), L"5");
    // No refusal is expected here, so the one queued answer is for the result box that follows the
    // popup.
    boxes.Answer(1);
    Press(view, CSurplusLoss::kConfirmId);
  });
  area.SendMessage(WM_ZTBUTTON_DOWN, 0, CTabListArea::kStopBtn);
  ASSERT_TRUE(script.Done());
  ASSERT_TRUE(session.PassUntil([&] { return boxes.Done(); }));
  EXPECT_EQ(boxes.Seen().back().text, L"止盈止损订单成功!");

  const CTradeCfgApi::BracketOrderRows kept = ServerOrders();
  // The empty take-profit must not reach the server as an order with price 0, so exactly one order
  // is stored.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].bracketflagsetenum(), ztproto::BRACKETFLAG_DEFICIT);
  EXPECT_EQ(kept[0].bracketactionsetenum(), ztproto::BRACKETACTION_NEW);
  EXPECT_NEAR(kept[0].oneventprice(), last - 60, 0.005);
  EXPECT_EQ(kept[0].countnumber(), 1);
  // The offset typed for the stop-loss. The take-profit offset was left alone and has no order to
  // appear in.
  EXPECT_DOUBLE_EQ(kept[0].orderprice(), 5);
}

}  // namespace
