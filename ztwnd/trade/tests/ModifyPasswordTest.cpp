// The password change pages: the checks of the confirm in their order, a
// change answered by the simulator (then a login with the new password),
// errors of the envelope to the trade window without a box, and the
// keyboard button of the edits that shows the pad beside its edit.
#include "ztwnd/trade/ModifyPasswordWnd.h"

#include <gtest/gtest.h>

#include "platform/base/testing/Picture.h"
#include "platform/gdi/tests/Canvas.h"
#include "protocol/msgid.pb.h"
#include "protocol/trade.pb.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/trade/tests/TradeSim.h"

namespace {

using zt_test::BoxAnswers;

// Hands a hand-built reply straight to the page's reply handler, so an answer can be tested
// without a login or a request. No ProbePage object is made: the tests call the static Reply with
// the window of a real page.
template <class Page>
class ProbePage : public Page {
 public:
  // Answer is the protobuf type of the expected reply. It appears in no parameter, so the compiler
  // cannot deduce it and the caller has to name it.
  template <class Answer>
  static void Reply(HWND page, int replyId, const ztproto::BaseMsg& reply) {
    CModifyPasswordWnd::OnModifyReply<Answer>(page, replyId, reply);
  }
};

// Holds one password page at a time as a child of the host window and drives it as a user would:
// Open shows it, Fill sets the three edits, Confirm presses the button and collects the boxes.
class ModifyPasswordTest : public zt_trade_test::TradeSimTest {
 protected:
  // The page's window goes before its C++ object, and both go before the base fixture is torn
  // down. A test that opened no page leaves page_ null, which the check allows for.
  void TearDown() override {
    if (page_ && page_->GetSafeHwnd() != nullptr) page_->DestroyWindow();
    page_.reset();
    TradeSimTest::TearDown();
  }
  // Takes ownership of the page. A second call in the same test destroys the earlier window first,
  // because reset deletes the object behind it.
  void Open(CModifyPasswordWnd* page) {
    if (page_ && page_->GetSafeHwnd() != nullptr) page_->DestroyWindow();
    page_.reset(page);
    ASSERT_TRUE(
        page_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 300, 200), &host, 1001));
    zt::headless::RunUntilIdle();
  }
  CPswEditEx& Edit(UINT id) { return *page_->GetEdit(id); }
  // Sets the texts directly, without key presses, and overwrites all three edits, so nothing from
  // a previous case is left over.
  void Fill(const wchar_t* oldPwd, const wchar_t* newPwd, const wchar_t* confirmPwd) {
    Edit(CModifyPasswordWnd::kOldEditId).SetInputString(oldPwd);
    Edit(CModifyPasswordWnd::kNewEditId).SetInputString(newPwd);
    Edit(CModifyPasswordWnd::kConfirmEditId).SetInputString(confirmPwd);
  }
  // Presses "确定" and returns the boxes it brought, each closed with OK.
  std::vector<BoxAnswers::Box> Confirm(int boxesExpected) {
    // The answers are set up before the press, because a modal box can open during the click and
    // would then hold up the lines below until it is closed.
    BoxAnswers boxes;
    boxes.Answer(boxesExpected);
    const POINT at = OnScreen(*page_->GetConfirmButton(), 50, 15);
    Press(at);
    Release(at);
    // A box may come only after the simulator has replied, so messages are pumped until the
    // expected number was answered. The result of the wait is not checked here; callers compare
    // the size of the returned list.
    zt_test::WaitUntil([&] {
      zt::headless::RunUntilIdle();
      return boxes.Done();
    });
    return boxes.Seen();
  }
  // An edit keeps the shown mask and the real password apart, so both must be empty for it to
  // count as cleared.
  bool Empty(UINT id) {
    CString shown;
    Edit(id).GetWindowText(shown);
    return shown.IsEmpty() && Edit(id).GetOriginalPsw().IsEmpty();
  }

  std::unique_ptr<CModifyPasswordWnd> page_;
};

TEST_F(ModifyPasswordTest, TheChecksInTheirOrderSendNothing) {
  LogIn();
  Open(new CExchModifyPwdWnd);
  // Rows that break two rules fix the order. With "ab" and "abc" the new password is too short and
  // also differs from the confirmation, and the box names the difference, so equality is checked
  // before length. "abcde" matches its confirmation and fails only for having five characters.
  const struct {
    const wchar_t* oldPwd;
    const wchar_t* newPwd;
    const wchar_t* confirmPwd;
    const wchar_t* text;
  } cases[] = {
      {L"", L"abcdef", L"abcdeX", L"请输入原密码"},  // only the first problem
      {L"", L"", L"", L"请输入原密码"},
      {L"trade123", L"abcdef", L"abcdeX", L"新密码和确认密码不一致"},
      {L"trade123", L"abcde", L"abcde", L"新密码至少6位"},
      {L"trade123", L"ab", L"abc", L"新密码和确认密码不一致"},
  };
  for (const auto& c : cases) {
    Fill(c.oldPwd, c.newPwd, c.confirmPwd);
    const auto seen = Confirm(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, c.text);
    EXPECT_EQ(seen[0].caption, L"提示");
  }
  // Five presses of the button have left no request behind: each case stopped at its box.
  EXPECT_TRUE(page_->GetRequests().empty());
}

TEST_F(ModifyPasswordTest, SixCharactersChangeTheTradingPasswordForTheNextLogin) {
  LogIn();
  Open(new CExchModifyPwdWnd);
  // Six characters is the shortest length accepted; five are refused in the test of the checks.
  Fill(L"trade123", L"abc123", L"abc123");
  const auto seen = Confirm(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, L"成功");
  EXPECT_EQ(seen[0].caption, L"提示");
  EXPECT_EQ(page_->GetRequests().size(), 1u);
  // After a success the page clears all three edits, the mask as well as the real text.
  for (UINT id : {CModifyPasswordWnd::kOldEditId, CModifyPasswordWnd::kNewEditId, CModifyPasswordWnd::kConfirmEditId})
    EXPECT_TRUE(Empty(id)) << id;
  // Drops the current trade API object, so that the next LogIn has to start over and prove the new
  // password.
  CTradeApi::DeleteTradeApi();
  LogIn("abc123");
  // The old one is refused now, with the server's words.
  Open(new CExchModifyPwdWnd);
  // The new password is long enough and matches its confirmation, so the page's own checks pass
  // and the refusal comes from the simulator, which now holds "abc123".
  Fill(L"trade123", L"xyz789", L"xyz789");
  const auto refused = Confirm(1);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].text, L"密码错误");
  // A refusal in the body of the reply is shown in a box and is not passed on to the trade window,
  // unlike an error in the envelope.
  EXPECT_TRUE(notices_.empty());
}

TEST_F(ModifyPasswordTest, TheFundPageChangesTheFundPassword) {
  LogIn();
  Open(new CFundModifyPwdWnd);
  Fill(L"fund123", L"fund456", L"fund456");
  const auto seen = Confirm(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, L"成功");
  // The box alone would not prove the change, so a transfer is made with "fund456" and has to come
  // back with code 0.
  zt_test::ReplyCollector transfer;
  AfxGetTradeApi()->FundTransfer("1", 10, zt_trade_test::kTradePassword, "fund456", transfer.Callback());
  EXPECT_EQ(transfer.Body<ztproto::TradeRspFundTransfer>().head().hrspcode(), 0);
}

TEST_F(ModifyPasswordTest, AnEnvelopeErrorGoesToTheTradeWindowWithoutABox) {
  Open(new CExchModifyPwdWnd);
  // The texts need not pass the checks, since the button is never pressed. They only have to be
  // non-empty, so that the clearing can be seen.
  Fill(L"a", L"b", L"c");
  ztproto::BaseMsg reply;
  reply.mutable_head()->set_msgid(ztproto::Msg_RspUpExchPwd);
  reply.mutable_head()->mutable_error()->set_code(7000);
  reply.mutable_head()->mutable_error()->set_message("请重新登录");
  BoxAnswers boxes;
  boxes.Answer();  // a box, if one came, would be answered and counted
  ProbePage<CExchModifyPwdWnd>::Reply<ztproto::TradeRspUpExchPwd>(page_->m_hWnd, ztproto::Msg_RspUpExchPwd, reply);
  // Waits for both effects, the notice and the emptied edit, before looking for a box that should
  // not have come.
  ASSERT_TRUE(zt_test::WaitUntil([&] {
    zt::headless::RunUntilIdle();
    return !notices_.empty() && Empty(CModifyPasswordWnd::kOldEditId);
  }));
  EXPECT_EQ(notices_, (std::vector<std::pair<int, std::wstring>>{{7000, L"请重新登录"}}));
  // The one prepared answer is still unused, so no box was opened.
  EXPECT_FALSE(boxes.Done());
  // An answer of another request shows nothing either.
  ztproto::BaseMsg other;
  // The message id is that of the fund password reply, while the handler is told to expect the one
  // for the trading password.
  other.mutable_head()->set_msgid(ztproto::Msg_RspUpFundPwd);
  ProbePage<CExchModifyPwdWnd>::Reply<ztproto::TradeRspUpExchPwd>(page_->m_hWnd, ztproto::Msg_RspUpExchPwd, other);
  zt::headless::RunUntilIdle();
  EXPECT_FALSE(boxes.Done());
}

TEST_F(ModifyPasswordTest, TheKeyboardButtonShowsThePadBesideItsEdit) {
  Open(new CExchModifyPwdWnd);
  CSoftKeyboard& pad = page_->GetKeyboard();
  EXPECT_FALSE(pad.IsWindowVisible());
  // The edit reports a click on its button by posting to its parent page, so the spy watches the
  // page's window.
  zt::headless::MessageSpy posted{page_->m_hWnd};
  posted.Only({WM_PSWEDIT_KEYBOARD});
  CPswEditEx& edit = Edit(CModifyPasswordWnd::kNewEditId);
  // The button covers x from 128 up to, but not including, 158. The click at 127 is therefore on
  // the last pixel of the text area, and the one at 140 is inside the button.
  EXPECT_EQ(edit.GetButtonRect(), CRect(128, 0, 158, 25));
  // The text area does not post.
  Press(OnScreen(edit, 127, 12));
  Release(OnScreen(edit, 127, 12));
  EXPECT_EQ(posted.Count(WM_PSWEDIT_KEYBOARD), 0);
  EXPECT_FALSE(pad.IsWindowVisible());
  Press(OnScreen(edit, 140, 12));
  Release(OnScreen(edit, 140, 12));
  ASSERT_EQ(posted.Count(WM_PSWEDIT_KEYBOARD), 1);
  // The id in lParam tells the page which of its three edits asked for the pad.
  EXPECT_EQ(posted.Last(WM_PSWEDIT_KEYBOARD).lParam, static_cast<LPARAM>(CModifyPasswordWnd::kNewEditId));
  EXPECT_TRUE(pad.IsWindowVisible());
  EXPECT_EQ(pad.GetTarget(), edit.m_hWnd);
  CRect at, padRect;
  edit.GetWindowRect(&at);
  pad.GetWindowRect(&padRect);
  // The pad stands 2 pixels to the right of the edit, with their top edges level.
  EXPECT_EQ(padRect,
            CRect(at.right + 2, at.top, at.right + 2 + CSoftKeyboard::kWidth, at.top + CSoftKeyboard::kHeight));

  // Digits reach the edit's real text; the mask follows.
  for (UINT key : {CSoftKeyboard::kFirstDigitKey + 3, CSoftKeyboard::kFirstDigitKey + 7}) {
    CRect rc;
    pad.GetKey(key)->GetWindowRect(&rc);
    Press(rc.CenterPoint());
    Release(rc.CenterPoint());
  }
  CString d1, d2, shown;
  // The digits are shuffled over the keys, so the expected text is read from the captions of the
  // two keys pressed.
  pad.GetKey(CSoftKeyboard::kFirstDigitKey + 3)->GetWindowText(d1);
  pad.GetKey(CSoftKeyboard::kFirstDigitKey + 7)->GetWindowText(d2);
  EXPECT_EQ(edit.GetOriginalPsw(), d1 + d2);
  edit.GetWindowText(shown);
  EXPECT_EQ(shown, CString(L"**"));
  EXPECT_TRUE(pad.IsWindowVisible());  // the focus stayed on the pad

  // A click on the page itself hides it.
  Press(OnScreen(*page_, 280, 180));
  Release(OnScreen(*page_, 280, 180));
  EXPECT_FALSE(pad.IsWindowVisible());
}

TEST_F(ModifyPasswordTest, PictureOfThePadBesideAnEdit) {
  Open(new CFundModifyPwdWnd);
  Edit(CModifyPasswordWnd::kOldEditId).SetInputString(L"fund123");
  CPswEditEx& edit = Edit(CModifyPasswordWnd::kNewEditId);
  Press(OnScreen(edit, 140, 12));
  Release(OnScreen(edit, 140, 12));
  CSoftKeyboard& pad = page_->GetKeyboard();
  ASSERT_TRUE(pad.IsWindowVisible());
  // Fixed digits, so that the picture does not change with the shuffle.
  for (UINT key = CSoftKeyboard::kFirstDigitKey; key < CSoftKeyboard::kBackspaceKey; ++key)
    pad.GetKey(key)->SetWindowText(
        CString(static_cast<wchar_t>(L'0' + (key - CSoftKeyboard::kFirstDigitKey + 1) % 10)));
  host.SetFocus();  // no caret in the picture
  zt::headless::RunUntilIdle();
  // The pad is a window of its own and is not part of the host's image. It is copied after the
  // host, at its offset from the host's corner, and the canvas is 60 pixels wider than the host
  // area to give it room.
  CRect hostRect, padRect;
  host.GetWindowRect(&hostRect);
  pad.GetWindowRect(&padRect);
  zt_test::Canvas picture(360, 200);
  zt_controls_test::CopyWindow(host.m_hWnd, CRect(0, 0, 300, 200), picture, CPoint(0, 0));
  zt_controls_test::CopyWindow(pad.m_hWnd, CRect(0, 0, padRect.Width(), padRect.Height()), picture,
                               CPoint(padRect.left - hostRect.left, padRect.top - hostRect.top));
  EXPECT_TRUE(zt_test::MatchesPicture(picture.dc(), "trade-password", {16, 600}));
}

}  // namespace
