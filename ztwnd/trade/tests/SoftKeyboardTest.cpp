// The soft keyboard: the digits' places, what its keys do to plain and
// password edits, when it does nothing, and when it hides; keys are
// pressed by clicks on the screen.
#include "ztwnd/trade/SoftKeyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "ZTControls/edit/EditEx.h"
#include "ZTControls/tests/ControlTest.h"

namespace {

// Clicks a soft keyboard's keys and checks what they do to two edits, one plain and one password,
// that share a host window. Digit places vary from pad to pad, so a test finds its key by caption,
// clicks the centre of that key's screen rectangle and then reads the edit's text. The pad acts on
// the edit last given to SetTarget, so a test sets the target before it expects any typing.
// Fixture set-up fixes the pad at (320, 100), which the grid check relies on.
class SoftKeyboardTest : public zt_controls_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    for (int i = 0; i < 2; ++i) {
      edits_[i].Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10 + i * 40, 200, 35 + i * 40), &host,
                       1002 + i);
      edits_[i].SetIndex(1002 + i);
    }
    edits_[1].SetExType(CEditEx::EX_PASSWORD);
    edits_[1].SetPswReplacedChar(L'*');
    ASSERT_TRUE(pad_.Create(host.m_hWnd));
    pad_.SetWindowPos(&CWnd::wndTopMost, 320, 100, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    zt::headless::RunUntilIdle();
  }
  void TearDown() override {
    pad_.DestroyWindow();
    for (auto& e : edits_) e.DestroyWindow();
    ControlTest::TearDown();
  }
  // Clicks the key that carries the digit (or Backspace for 'B').
  void Key(wchar_t digit) {
    UINT id = CSoftKeyboard::kBackspaceKey;
    // For L'B' the loop ends before its first pass and id stays at Backspace. A digit that no key
    // carried would also end there.
    for (UINT k = CSoftKeyboard::kFirstDigitKey; digit != L'B' && k < CSoftKeyboard::kBackspaceKey; ++k) {
      CString text;
      pad_.GetKey(k)->GetWindowText(text);
      if (text[0] == digit) id = k;
    }
    CRect rc;
    pad_.GetKey(id)->GetWindowRect(&rc);
    Press(rc.CenterPoint());
    Release(rc.CenterPoint());
  }
  std::wstring Shown(CWnd& wnd) {
    CString text;
    wnd.GetWindowText(text);
    return text.GetString();
  }

  CEditEx edits_[2];
  CSoftKeyboard pad_;
};

TEST_F(SoftKeyboardTest, EachDigitOnceOnEveryPadInChangingOrders) {
  std::set<std::wstring> orders;
  // Ten digits have 3628800 orders, so repeats among 40 shuffled pads are rare; the check below
  // still tolerates up to nine.
  for (int n = 0; n < 40; ++n) {
    CSoftKeyboard pad;
    ASSERT_TRUE(pad.Create(host.m_hWnd));
    EXPECT_FALSE(pad.IsWindowVisible());
    std::wstring order;
    for (UINT k = CSoftKeyboard::kFirstDigitKey; k < CSoftKeyboard::kBackspaceKey; ++k) {
      CString text;
      pad.GetKey(k)->GetWindowText(text);
      ASSERT_EQ(text.GetLength(), 1);
      order += text[0];
    }
    std::wstring sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, L"0123456789");
    orders.insert(order);
    CString back;
    pad.GetKey(CSoftKeyboard::kBackspaceKey)->GetWindowText(back);
    EXPECT_EQ(back, CString(L"←退格"));
  }
  EXPECT_GT(orders.size(), 30u);
  // The grid: 30-pixel keys 32 apart, Backspace across the last two columns.
  CRect r;
  pad_.GetKey(CSoftKeyboard::kFirstDigitKey + 4)->GetWindowRect(&r);
  // Key index 4 is the second key of the second row: one step of 32 from the pad's corner each
  // way, and 30 wide.
  EXPECT_EQ(r, CRect(320 + 32, 100 + 32, 320 + 62, 100 + 62));
  pad_.GetKey(CSoftKeyboard::kBackspaceKey)->GetWindowRect(&r);
  // Backspace starts in the second column of the fourth row and spans two keys and the gap: 30 + 2
  // + 30 = 62 pixels.
  EXPECT_EQ(r, CRect(320 + 32, 100 + 96, 320 + 94, 100 + 126));
}

TEST_F(SoftKeyboardTest, KeysEditThePlainTextUpToThirtyOneCharacters) {
  pad_.SetTarget(edits_[0].m_hWnd);
  Key(L'B');  // empty: nothing to remove
  EXPECT_EQ(Shown(edits_[0]), L"");
  Key(L'4');
  Key(L'2');
  EXPECT_EQ(Shown(edits_[0]), L"42");
  Key(L'B');
  EXPECT_EQ(Shown(edits_[0]), L"4");
  edits_[0].SetWindowText(std::wstring(31, L'7').c_str());
  // The text is already at the limit of 31, so this digit must be dropped and not replace
  // anything.
  Key(L'1');
  EXPECT_EQ(Shown(edits_[0]), std::wstring(31, L'7'));
  Key(L'B');
  EXPECT_EQ(Shown(edits_[0]), std::wstring(30, L'7'));
  // A double click types twice.
  CString digit;
  pad_.GetKey(CSoftKeyboard::kFirstDigitKey)->GetWindowText(digit);
  CRect rc;
  pad_.GetKey(CSoftKeyboard::kFirstDigitKey)->GetWindowRect(&rc);
  zt::headless::DoubleClick(rc.CenterPoint().x, rc.CenterPoint().y);
  zt::headless::RunUntilIdle();
  // From 30 characters the first digit reaches the limit of 31, which leaves no room for a second,
  // so one digit is expected.
  EXPECT_EQ(Shown(edits_[0]), std::wstring(30, L'7') + digit.GetString());
}

TEST_F(SoftKeyboardTest, DigitsReachAPasswordEditsRealText) {
  pad_.SetTarget(edits_[1].m_hWnd);
  for (wchar_t d : std::wstring(L"2580")) Key(d);
  // GetOriginalPsw gives the typed digits, while the window text holds one replacement character
  // for each.
  EXPECT_EQ(std::wstring(edits_[1].GetOriginalPsw().GetString()), L"2580");
  EXPECT_EQ(Shown(edits_[1]), L"****");
  Key(L'B');
  EXPECT_EQ(std::wstring(edits_[1].GetOriginalPsw().GetString()), L"258");
  EXPECT_EQ(Shown(edits_[1]), L"***");
}

TEST_F(SoftKeyboardTest, NoTargetOrADisabledOneTakesNothing) {
  edits_[0].SetWindowText(L"9");
  // SetTarget has not been called in this test yet.
  Key(L'1');
  EXPECT_EQ(Shown(edits_[0]), L"9");
  pad_.SetTarget(edits_[0].m_hWnd);
  edits_[0].EnableWindow(FALSE);
  Key(L'1');
  Key(L'B');
  EXPECT_EQ(Shown(edits_[0]), L"9");
  edits_[0].EnableWindow(TRUE);
  pad_.SetTarget(reinterpret_cast<HWND>(0x7fff0001));  // no such window
  Key(L'1');
  EXPECT_EQ(Shown(edits_[0]), L"9");
}

TEST_F(SoftKeyboardTest, HidesWhenTheFocusLeavesForAnotherWindow) {
  pad_.SetTarget(edits_[0].m_hWnd);
  Key(L'3');  // a key has the focus now
  // Back to the target or to another key: the pad stays.
  edits_[0].SetFocus();
  zt::headless::RunUntilIdle();
  EXPECT_TRUE(pad_.IsWindowVisible());
  Key(L'3');
  Key(L'4');
  EXPECT_TRUE(pad_.IsWindowVisible());
  // The second edit is neither the target nor a key, so giving it the focus hides the pad, though
  // it shares the target's parent.
  edits_[1].SetFocus();
  zt::headless::RunUntilIdle();
  EXPECT_FALSE(pad_.IsWindowVisible());
}

}  // namespace
