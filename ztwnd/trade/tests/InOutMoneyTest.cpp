// The transfer form on its own: typing and pasting amounts, the echo in
// capital numerals, the direction, and the checks before a transfer in
// their order, from the button, its labels and the Enter key. Nothing here
// reaches a trade server: every confirmation is cancelled.
#include "ztwnd/trade/InOutMoney.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ZTControls/tests/ControlTest.h"
#include "platform/win/Clipboard.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/trade/tests/TradeTesting.h"

namespace {

using zt_test::BoxAnswers;

class InOutMoneyTest : public zt_controls_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    zt_trade_test::LoadShippedSkin(*program);
    ASSERT_TRUE(form_.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 265, 260), &host, 1002));
    zt::headless::RunUntilIdle();
  }
  void TearDown() override {
    form_.DestroyWindow();
    ControlTest::TearDown();
  }

  std::wstring Text(CWnd& wnd) {
    CString text;
    wnd.GetWindowText(text);
    return text.GetString();
  }
  std::wstring Amount() { return Text(*form_.GetAmountEdit()); }
  std::wstring Echo() { return form_.GetButton(CInOutMoney::kEcho)->GetButtonText().GetString(); }
  void TypeAmount(const std::wstring& keys) {
    form_.GetAmountEdit()->SetInputString(L"");
    form_.GetAmountEdit()->SetFocus();
    zt_trade_test::TypeKeys(keys);
    zt::headless::RunUntilIdle();
  }
  void Click(CWnd& wnd) {
    CRect rc;
    wnd.GetClientRect(&rc);
    const POINT p = OnScreen(wnd, rc.Width() / 2, rc.Height() / 2);
    Press(p);
    Release(p);
  }
  // Puts GBK text on the clipboard and pastes it into the edit.
  void Paste(CEditEx& edit, const std::string& gbk) {
    ASSERT_TRUE(OpenClipboard(host.m_hWnd));
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, gbk.size() + 1);
    std::memcpy(GlobalLock(mem), gbk.c_str(), gbk.size() + 1);
    GlobalUnlock(mem);
    SetClipboardData(CF_TEXT, mem);
    CloseClipboard();
    edit.Paste();
    zt::headless::RunUntilIdle();
  }

  CInOutMoney form_;
};

TEST_F(InOutMoneyTest, TypedAmountsKeepTheRule) {
  const struct {
    const wchar_t* keys;
    const wchar_t* shown;
  } cases[] = {
      {L"1234567890123", L"123456789012"},  // a thirteenth digit is refused
      {L"1.255", L"1.25"},                  // so is a third decimal
      {L"1.2.5", L"1.25"},                  // and a second point
      {L"123456789012.345", L"123456789012.34"},
      {L".5", L"5"},  // no leading point
      {L"a1b", L"1"},
      {L"-5", L"5"},  // no sign
      {L"+0.5", L"0.5"},
  };
  for (const auto& c : cases) {
    TypeAmount(c.keys);
    EXPECT_EQ(Amount(), c.shown) << zt::WideToUtf8(c.keys);
  }
  // Removing the point of a 15-character amount leaves 14 digits: emptied.
  TypeAmount(L"123456789012.34");
  form_.GetAmountEdit()->SetSel(13, 13);
  zt::headless::PressKey(VK_BACK);
  zt::headless::RunUntilIdle();
  EXPECT_EQ(Amount(), L"");
}

TEST_F(InOutMoneyTest, TheEchoFollowsEveryKeyUpOfEitherEdit) {
  EXPECT_EQ(Echo(), L"零元整");
  TypeAmount(L"1005.3");
  EXPECT_EQ(Echo(), L"壹仟零伍元叁角");
  // An amount set without keys shows after a key in the password edit.
  form_.GetAmountEdit()->SetInputString(L"10001");
  form_.GetPasswordEdit()->SetFocus();
  zt_trade_test::TypeKeys(L"x");
  zt::headless::RunUntilIdle();
  EXPECT_EQ(Echo(), L"壹万零壹元整");
  EXPECT_EQ(std::wstring(form_.GetPasswordEdit()->GetOriginalPsw().GetString()), L"x");
  EXPECT_EQ(Text(*form_.GetPasswordEdit()), L"*");
}

TEST_F(InOutMoneyTest, PastesGoInOnlyAsDecimalAmounts) {
  CEditEx& amount = *form_.GetAmountEdit();
  const struct {
    const char* current;
    const char* pasted;
    const wchar_t* result;
  } cases[] = {
      {"", "12.5", L"12.5"},     {"", "abc", L""},           {"", "1.2.3", L""},
      {"", "-5", L""},           {"", "1234567890123", L""},                         // more digits than an amount has
      {"12", "3.45", L"123.45"}, {"1.5", "5", L"1.55"},      {"1.5", "55", L"1.5"},  // a third decimal
  };
  for (const auto& c : cases) {
    amount.SetInputString(CString(c.current));
    Paste(amount, c.pasted);
    EXPECT_EQ(Amount(), c.result) << c.current << " + " << c.pasted;
  }
  CEditEx& password = *form_.GetPasswordEdit();
  Paste(password, "123456");
  EXPECT_EQ(Text(password), L"");
  EXPECT_TRUE(password.GetOriginalPsw().IsEmpty());
}

TEST_F(InOutMoneyTest, ExactlyOneDirectionIsChecked) {
  CCheckEx& in = *form_.GetCheck(CInOutMoney::kBankToAccount);
  CCheckEx& out = *form_.GetCheck(CInOutMoney::kAccountToBank);
  EXPECT_EQ(in.GetValue(), 1);
  EXPECT_EQ(out.GetValue(), 0);
  for (int round = 0; round < 2; ++round) {
    Click(out);
    EXPECT_EQ(in.GetValue(), 0);
    EXPECT_EQ(out.GetValue(), 1);
  }
  Click(in);
  EXPECT_EQ(in.GetValue(), 1);
  EXPECT_EQ(out.GetValue(), 0);
}

// The checks run in order and stop at the first that fails; the button asks
// for confirmation in the words of the direction, the labels never do.
TEST_F(InOutMoneyTest, TheChecksBeforeATransferInTheirOrder) {
  CZTButton& confirm = *form_.GetButton(CInOutMoney::kConfirm);
  const struct {
    const wchar_t* amount;
    const wchar_t* password;
    int direction;
    const wchar_t* text;
    const wchar_t* caption;
  } cases[] = {
      {L"", L"", CInOutMoney::kBankToAccount, L"请输入金额", L"提示"},
      {L"", L"fund", CInOutMoney::kBankToAccount, L"请输入金额", L"提示"},
      {L"0", L"fund", CInOutMoney::kBankToAccount, L"请输入金额", L"提示"},
      {L"0.00", L"fund", CInOutMoney::kBankToAccount, L"请输入金额", L"提示"},
      {L"100", L"", CInOutMoney::kBankToAccount, L"请输入资金密码！", L"提示"},
      {L"100", L"fund", CInOutMoney::kBankToAccount, L"是否转入到您的资金账号？", L"资金划转确认"},
      {L"100", L"fund", CInOutMoney::kAccountToBank, L"是否转出您的银行账号？", L"资金划转确认"},
  };
  for (const auto& c : cases) {
    Click(*form_.GetCheck(c.direction));
    form_.GetAmountEdit()->SetInputString(c.amount);
    form_.GetPasswordEdit()->SetInputString(c.password);
    BoxAnswers boxes;
    const bool question = std::wstring(c.caption) == L"资金划转确认";
    boxes.Answer(1, question ? CMsgBoxDlgEx::kCancelId : CMsgBoxDlgEx::kOkId);
    Click(confirm);
    ASSERT_TRUE(boxes.Done()) << zt::WideToUtf8(c.text);
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].text, c.text);
    EXPECT_EQ(boxes.Seen()[0].caption, c.caption);
  }
  EXPECT_TRUE(form_.GetRequests().empty());
  // The amount and the password stay after a cancel.
  EXPECT_EQ(Amount(), L"100");
  EXPECT_EQ(std::wstring(form_.GetPasswordEdit()->GetOriginalPsw().GetString()), L"fund");

  const struct {
    const wchar_t* amount;
    const wchar_t* password;
    const wchar_t* text;  // null: no box
  } labels[] = {
      {L"", L"", L"请输入金额"},
      {L"100", L"", L"请输入资金密码！"},
      {L"100", L"fund", nullptr},
  };
  for (const auto& c : labels) {
    form_.GetAmountEdit()->SetInputString(c.amount);
    form_.GetPasswordEdit()->SetInputString(c.password);
    for (int label : {CInOutMoney::kAmountLabel, CInOutMoney::kEchoLabel, CInOutMoney::kPasswordLabel}) {
      BoxAnswers boxes;
      if (c.text != nullptr) boxes.Answer();
      Click(*form_.GetButton(label));
      EXPECT_TRUE(boxes.Done());
      if (c.text != nullptr) {
        ASSERT_EQ(boxes.Seen().size(), 1u);
        EXPECT_EQ(boxes.Seen()[0].text, c.text);
      }
    }
  }
}

TEST_F(InOutMoneyTest, EnterActsAsTheButtonAndTabDoesNothing) {
  CEditEx& amount = *form_.GetAmountEdit();
  CEditEx& password = *form_.GetPasswordEdit();
  for (CEditEx* edit : {&amount, &password}) {
    amount.SetInputString(L"");
    edit->SetFocus();
    BoxAnswers boxes;
    boxes.Answer();
    zt::headless::PressKey(VK_RETURN);
    zt::headless::RunUntilIdle();
    ASSERT_TRUE(boxes.Done());
    EXPECT_EQ(boxes.Seen()[0].text, L"请输入金额");

    amount.SetInputString(L"5");
    password.SetInputString(L"fund");
    edit->SetFocus();
    BoxAnswers confirm;
    confirm.Answer(1, CMsgBoxDlgEx::kCancelId);
    zt::headless::PressKey(VK_RETURN);
    zt::headless::RunUntilIdle();
    ASSERT_TRUE(confirm.Done());
    EXPECT_EQ(confirm.Seen()[0].caption, L"资金划转确认");

    edit->SetFocus();
    zt::headless::PressKey(VK_TAB);
    zt::headless::RunUntilIdle();
    EXPECT_EQ(::GetFocus(), edit->m_hWnd);
  }
}

}  // namespace
