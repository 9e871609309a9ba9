// The fund transfer page against the in-process simulator through the real
// CTradeApi: the panes show the simulated account and funds; transfers in
// and out succeed, a wrong fund password and a transfer beyond the funds
// are refused with the server's words; no password reaches a log.
#include "ztwnd/trade/InOutGold.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "ZTControls/ControlMessages.h"
#include "platform/base/SysTime.h"
#include "platform/base/testing/Picture.h"
#include "platform/gdi/TextMeasurer.h"
#include "protocol/msgid.pb.h"
#include "protocol/trade.pb.h"
#include "ztbase/log/Log.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeCrypto.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/trade/ModifyPasswordWnd.h"
#include "ztwnd/trade/TradeSkin.h"
#include "ztwnd/trade/tests/TradeSim.h"

namespace fs = std::filesystem;

namespace {

using zt_test::BoxAnswers;

// Opens the reply handlers to the tests.
class ProbeForm : public CInOutMoney {
 public:
  using CInOutMoney::OnTransferReply;
};

class InOutGoldTest : public zt_trade_test::TradeSimTest {
 protected:
  // The page's window is closed before the base class takes down what the page works with. A test
  // that never opened the page has no window to close.
  void TearDown() override {
    if (page_.GetSafeHwnd() != nullptr) page_.DestroyWindow();
    zt::SetFixedSystemClock(std::nullopt);
    TradeSimTest::TearDown();
  }

  void Open() {
    host.MoveWindow(0, 0, 1150, 260);
    ASSERT_TRUE(
        page_.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 1150, 260), &host, 1001));
  }
  bool WaitForFunds() {
    // The capital pane has its nine figures only once the funds have been answered, so their
    // number serves as the signal.
    return zt_test::WaitUntil([&] {
      zt::headless::RunUntilIdle();
      return page_.GetCapital()->GetValueTexts().size() == 9;
    });
  }
  static std::wstring Caption(CZTButton* button) { return button->GetButtonText().GetString(); }
  std::wstring Value(CInOutCapitalInfo::Value v) { return Caption(page_.GetCapital()->GetValue(v)); }

  // Types the amount and the fund password, presses "确定", confirms, and
  // returns the text of the result box.
  std::wstring Transfer(int direction, const wchar_t* amount, const wchar_t* fundPassword) {
    CInOutMoney& form = *page_.GetForm();
    CCheckEx& check = *form.GetCheck(direction);
    const CPoint box = OnScreen(check, 5, 10);
    Press(box);
    Release(box);
    form.GetAmountEdit()->SetFocus();
    // The amount is emptied first because a refused transfer leaves it in the edit. The password
    // needs no such step, as it is cleared after a refusal as well as after a success.
    form.GetAmountEdit()->SetInputString(L"");
    zt_trade_test::TypeKeys(amount);
    form.GetPasswordEdit()->SetFocus();
    zt_trade_test::TypeKeys(fundPassword);
    zt::headless::RunUntilIdle();
    BoxAnswers boxes;
    // Two boxes are expected, the question and then the result. The answers are set up before the
    // button is pressed, and the wait below lasts until the server's reply has brought up the
    // second box.
    boxes.Answer(2);
    CZTButton& confirm = *form.GetButton(CInOutMoney::kConfirm);
    const CPoint at = OnScreen(confirm, 50, 15);
    Press(at);
    Release(at);
    EXPECT_TRUE(zt_test::WaitUntil([&] {
      zt::headless::RunUntilIdle();
      return boxes.Done();
    }));
    std::wstring seen;
    for (const auto& b : boxes.Seen()) seen += L"[" + b.text + L"]";
    // With any other number of boxes the texts of all of them are returned in brackets, so the
    // failed comparison shows what really appeared.
    return boxes.Seen().size() == 2 ? boxes.Seen()[1].text : seen;
  }
  std::wstring Text(CWnd& wnd) {
    CString text;
    wnd.GetWindowText(text);
    return text.GetString();
  }

  CInOutGold page_;
};

TEST_F(InOutGoldTest, PanesShowTheAccountAndFundsOnADate) {
  LogIn();
  // 28 January 2016, 10:00 in Shanghai.
  zt::SetFixedSystemClock(std::chrono::system_clock::from_time_t(1453946400));
  Open();
  CInOutCapitalInfo& capital = *page_.GetCapital();
  // Month and day are shown without leading zeros.
  EXPECT_EQ(Caption(capital.GetTitle(1)), L"( 2016-1-28 )");
  // Before the answer: the stored user's values and no figures.
  EXPECT_EQ(Caption(capital.GetWideRow()), L"( 可提资金 )");
  EXPECT_EQ(Value(CInOutCapitalInfo::kBalance), L"");
  CInOutInfo& info = *page_.GetInfo();
  EXPECT_EQ(Caption(info.GetTitle()), L"客户信息");
  const wchar_t* labels[] = {L"交易编码 :", L"客户名称 :", L"所属代理机构 :"};
  for (int row = 0; row < 3; ++row) EXPECT_EQ(Caption(info.GetLabel(row)), labels[row]);

  ASSERT_TRUE(WaitForFunds());
  EXPECT_EQ(Caption(capital.GetWideRow()), L"( 可提资金 : 1000000.00 )");
  EXPECT_EQ(Value(CInOutCapitalInfo::kBalance), L"1000000.00");
  EXPECT_EQ(Value(CInOutCapitalInfo::kRightBalance), L"1000000.00");
  EXPECT_EQ(Value(CInOutCapitalInfo::kCanUse), L"1000000.00");
  EXPECT_EQ(Value(CInOutCapitalInfo::kPosiMargin), L"0.00");
  EXPECT_EQ(Value(CInOutCapitalInfo::kFloatSurplus), L"0.00");
  EXPECT_EQ(Value(CInOutCapitalInfo::kDynamicRights), L"1000000.00");
  // The client's data comes in an answer of its own, so the figures may be there before the name
  // is.
  EXPECT_TRUE(zt_test::WaitUntil([&] {
    zt::headless::RunUntilIdle();
    return Caption(info.GetValue(1)) == L"张三";
  }));
  EXPECT_EQ(Caption(info.GetValue(0)), L"1008600001");
  EXPECT_EQ(Caption(info.GetValue(2)), L"0001");
  EXPECT_TRUE(notices_.empty());
}

// Dynamic equity is balance plus floating profit; figures are right-aligned
// by the fake measurer's widths (5 pixels a character at height 10).
TEST_F(InOutGoldTest, FiguresAddUpAndAlignRight) {
  // The fake measurer gives the same text widths on every machine, which the offsets below depend
  // on.
  UseFakeText();
  Open();
  CInOutCapitalInfo& capital = *page_.GetCapital();
  // The values are given in field order: the second is the balance, the fourth the withdrawable
  // amount and the last the floating profit. 12345678.90 - 1234.56 gives the dynamic equity of
  // 12344444.34.
  auto copy = std::make_unique<FundQueryCopy>(FundQueryCopy{"CNY", 12345678.9, 1, 2.5, 3, 4, 5, 6, -1234.56});
  // The copy is handed over with the message, and the pane owns it from then on.
  ASSERT_TRUE(zt::win::PostOwned(capital.m_hWnd, WM_INOUT_DATA, ztproto::Msg_RspFundQuery, std::move(copy)));
  zt::headless::RunUntilIdle();
  EXPECT_EQ(Value(CInOutCapitalInfo::kDynamicRights), L"12344444.34");
  EXPECT_EQ(Caption(capital.GetWideRow()), L"( 可提资金 : 2.50 )");
  EXPECT_EQ(Value(CInOutCapitalInfo::kFloatSurplus), L"-1234.56");
  auto width = [](const LOGFONTW& font, const wchar_t* text) { return zt::gdi::GetTextMeasurer().Width(font, text); };
  // The offset is what remains of 160 pixels after the text. Balance and dynamic equity also keep
  // 3 pixels free at the right: a text 40 wide would start at 117 there, and at 120 for the
  // floating profit.
  EXPECT_EQ(capital.GetValueOffset(CInOutCapitalInfo::kBalance),
            160 - width(TradeSkin.BalanceDataBtnFont, L"12345678.90") - 3);
  EXPECT_EQ(capital.GetValueOffset(CInOutCapitalInfo::kDynamicRights),
            160 - width(TradeSkin.DynamicRightsDataBtnFont, L"12344444.34") - 3);
  EXPECT_EQ(capital.GetValueOffset(CInOutCapitalInfo::kFloatSurplus),
            160 - width(TradeSkin.NormalBtnFont, L"-1234.56"));
  // A longer number starts further left.
  EXPECT_LT(capital.GetValueOffset(CInOutCapitalInfo::kRightBalance),
            capital.GetValueOffset(CInOutCapitalInfo::kCanUse));
  // A reply without figures leaves them as they are.
  ASSERT_TRUE(::PostMessage(capital.m_hWnd, WM_INOUT_DATA, ztproto::Msg_RspFundQuery, 0));
  zt::headless::RunUntilIdle();
  EXPECT_EQ(Value(CInOutCapitalInfo::kFloatSurplus), L"-1234.56");
}

TEST_F(InOutGoldTest, TheLastAccountEntryShowsAndMissingFieldsShowADash) {
  Open();
  ztproto::TradeRspAcctNoInfoQuery rsp;
  rsp.mutable_head()->set_hrspcode(0);
  auto* first = rsp.add_acctnoinfoquery();
  first->set_acctno("111");
  first->set_custname("甲");
  first->set_branchid("9");
  // The first entry has all three fields. If the pane kept anything of it, the name or agency
  // would show up here in place of the dash.
  rsp.add_acctnoinfoquery()->set_acctno("222");  // no name, no agency
  ztproto::BaseMsg reply;
  reply.mutable_head()->set_msgid(ztproto::Msg_RspAcctNoInfoQuery);
  reply.mutable_body()->set_msgdata(rsp.SerializePartialAsString());
  struct Probe : CInOutInfo {
    using CInOutInfo::OnAccountReply;
  };
  Probe::OnAccountReply(page_.GetInfo()->m_hWnd, reply);
  zt::headless::RunUntilIdle();
  CInOutInfo& info = *page_.GetInfo();
  EXPECT_EQ(Caption(info.GetValue(0)), L"222");
  EXPECT_EQ(Caption(info.GetValue(1)), L"-");
  EXPECT_EQ(Caption(info.GetValue(2)), L"-");
}

TEST_F(InOutGoldTest, TransfersInAndOutThenRefusals) {
  // Everything the client could log, to see that no password is among it.
  std::string logCfg = zt_test::ReadFile(program->Cfg("logcfg.json"));
  for (const char* level : {"\"ERROR\"", "\"INFO\""}) {
    // Each pass replaces one occurrence, and the loop ends because the new text contains neither
    // of the two levels searched for.
    for (size_t at; (at = logCfg.find(level)) != std::string::npos;)
      logCfg.replace(at, std::strlen(level), "\"DEBUG\"");
  }
  ASSERT_TRUE(zt_test::WriteFile(program->Cfg("logcfg.json"), logCfg));
  // The levels are rewritten before the log starts, so it records everything from the login on.
  ASSERT_TRUE(zt_log::CLog::GetInstance().Init());

  LogIn();
  Open();
  ASSERT_TRUE(WaitForFunds());
  CInOutMoney& form = *page_.GetForm();
  EXPECT_EQ(Transfer(CInOutMoney::kBankToAccount, L"100", L"fund123"), L"资金划转成功!");
  EXPECT_EQ(Text(*form.GetAmountEdit()), L"");
  EXPECT_EQ(Text(*form.GetPasswordEdit()), L"");
  // The trade window is asked to refresh once for each successful transfer; the refusals further
  // down leave the count at 2.
  EXPECT_EQ(refreshes_, 1);
  EXPECT_EQ(Transfer(CInOutMoney::kAccountToBank, L"50.5", L"fund123"), L"资金划转成功!");
  EXPECT_EQ(refreshes_, 2);
  // The funds are queried again to see both transfers: 1000000 + 100 - 50.50 = 1000049.50.
  page_.RefreshView();
  ASSERT_TRUE(zt_test::WaitUntil([&] {
    zt::headless::RunUntilIdle();
    return Value(CInOutCapitalInfo::kBalance) == L"1000049.50";
  }));

  EXPECT_EQ(Transfer(CInOutMoney::kBankToAccount, L"100", L"wrong"), L"资金划转失败，资金密码错误");
  EXPECT_EQ(Text(*form.GetAmountEdit()), L"100");  // kept for another try
  EXPECT_TRUE(form.GetPasswordEdit()->GetOriginalPsw().IsEmpty());
  // The right password is used again, so the amount above the balance is the only reason for this
  // refusal.
  EXPECT_EQ(Transfer(CInOutMoney::kAccountToBank, L"2000000", L"fund123"), L"资金划转失败，可用资金不足");
  EXPECT_EQ(refreshes_, 2);
  EXPECT_TRUE(notices_.empty());

  // Page, trade connection and log are shut down in this order before the files are read, so
  // nothing is still writing to them.
  page_.DestroyWindow();
  CTradeApi::DeleteTradeApi();
  zt_log::CLog::GetInstance().UnInit();
  // The digests are searched for as well as the plain passwords, because the digest is what the
  // client keeps and uses.
  const std::string secrets[] = {"trade123", "fund123", "wrong", Md5LowerHex("trade123"), Md5LowerHex("fund123")};
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(program->Path())) {
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    const std::string bytes = zt_test::ReadFile(entry.path().string());
    ++files;
    for (const std::string& s : secrets) EXPECT_EQ(bytes.find(s), std::string::npos) << s << " in " << entry.path();
  }
  EXPECT_TRUE(zt_test::FileExists(program->Path() + "log/ztwnd.log"));
  // Together with the check for the log file this keeps the search from passing merely because
  // there was nothing to read.
  EXPECT_GT(files, 0);
}

// The trading password changed on its page in the same session: the
// transfer sends the new one (and would fail with the old one).
TEST_F(InOutGoldTest, AfterAPasswordChangeTheTransferSendsTheNewPassword) {
  LogIn();
  CExchModifyPwdWnd change;
  ASSERT_TRUE(
      change.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 300, 200), &host, 1002));
  change.GetEdit(CModifyPasswordWnd::kOldEditId)->SetInputString(L"trade123");
  change.GetEdit(CModifyPasswordWnd::kNewEditId)->SetInputString(L"abc123");
  change.GetEdit(CModifyPasswordWnd::kConfirmEditId)->SetInputString(L"abc123");
  {
    // The block ends the life of these answers before Transfer sets up its own.
    BoxAnswers boxes;
    boxes.Answer();
    // The message stands for a press on the confirm button of the page.
    change.SendMessage(WM_ZTBUTTON_DOWN, 0, CModifyPasswordWnd::kConfirmId);
    ASSERT_TRUE(zt_test::WaitUntil([&] {
      zt::headless::RunUntilIdle();
      return boxes.Done();
    }));
    EXPECT_EQ(boxes.Seen().back().text, L"成功");
  }
  change.DestroyWindow();
  // The login password is held as a digest, and it must already be that of the new password.
  EXPECT_EQ(GetTradeLoginPassword()->Digest(), Md5LowerHex("abc123"));

  Open();
  ASSERT_TRUE(WaitForFunds());
  EXPECT_EQ(Transfer(CInOutMoney::kBankToAccount, L"100", L"fund123"), L"资金划转成功!");
  // The counter-check: the same transfer with the old trading password is refused, so the success
  // above shows that the page sent the new one.
  zt_test::ReplyCollector old;
  AfxGetTradeApi()->FundTransfer("1", 100, "trade123", "fund123", old.Callback());
  EXPECT_EQ(old.Body<ztproto::TradeRspFundTransfer>().head().hrspmsg(), "密码错误");
  EXPECT_TRUE(notices_.empty());
}

TEST_F(InOutGoldTest, AnErrorOfTheEnvelopeGoesToTheTradeWindowToo) {
  LogIn();
  Open();
  CInOutMoney& form = *page_.GetForm();
  // The edits are filled without sending a transfer, to see what the error leaves in them: the
  // amount stays and the password is cleared.
  form.GetAmountEdit()->SetInputString(L"100");
  form.GetPasswordEdit()->SetInputString(L"fund123");
  ztproto::BaseMsg reply;
  reply.mutable_head()->set_msgid(ztproto::Msg_RspFundTransfer);
  reply.mutable_head()->mutable_error()->set_code(7000);
  reply.mutable_head()->mutable_error()->set_message("会话已失效");
  BoxAnswers boxes;
  boxes.Answer();
  // The handler is called directly with an envelope that has an error and no body.
  ProbeForm::OnTransferReply(form.m_hWnd, reply);
  ASSERT_TRUE(zt_test::WaitUntil([&] {
    zt::headless::RunUntilIdle();
    // The box for the user and the notice to the trade window arrive separately, so both are
    // awaited.
    return boxes.Done() && !notices_.empty();
  }));
  EXPECT_EQ(boxes.Seen()[0].text, L"转账失败: 会话已失效");
  EXPECT_EQ(boxes.Seen()[0].caption, L"");
  EXPECT_EQ(notices_, (std::vector<std::pair<int, std::wstring>>{{7000, L"会话已失效"}}));
  EXPECT_EQ(Text(*form.GetAmountEdit()), L"100");
  EXPECT_TRUE(form.GetPasswordEdit()->GetOriginalPsw().IsEmpty());
  EXPECT_EQ(refreshes_, 0);
}

TEST_F(InOutGoldTest, Picture) {
  LogIn();
  zt::SetFixedSystemClock(std::chrono::system_clock::from_time_t(1453946400));
  Open();
  ASSERT_TRUE(WaitForFunds());
  // Funds and client name come in separate answers, and the picture needs both.
  ASSERT_TRUE(zt_test::WaitUntil([&] {
    zt::headless::RunUntilIdle();
    return Caption(page_.GetInfo()->GetValue(1)) == L"张三";
  }));
  CInOutMoney& form = *page_.GetForm();
  form.GetAmountEdit()->SetFocus();
  zt_trade_test::TypeKeys(L"1234.56");
  form.GetPasswordEdit()->SetFocus();
  zt_trade_test::TypeKeys(L"fund");
  zt::headless::RunUntilIdle();
  // The echo spells out the typed amount in formal Chinese numerals: 1234 yuan, 5 jiao and 6 fen
  // for 1234.56.
  EXPECT_EQ(form.GetButton(CInOutMoney::kEcho)->GetButtonText(), CString(L"壹仟贰佰叁拾肆元伍角陆分"));
  host.SetFocus();  // no caret in the picture
  zt::headless::RunUntilIdle();
  EXPECT_TRUE(zt_test::MatchesPicture(host.m_hWnd, "trade-transfer", {16, 2000}));
}

}  // namespace
