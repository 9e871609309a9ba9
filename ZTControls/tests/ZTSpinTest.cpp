// The spin box on the headless backend: its children and first value, the
// steps of decimal and integer spins by its buttons (texts of any kind
// included), the range, the notifications to its parent and both layouts.
#include <gtest/gtest.h>

#include <memory>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/spin/ZTSpin.h"
#include "ZTControls/tests/ControlTest.h"

using namespace zt::headless;
using zt_controls_test::ControlTest;

namespace {

constexpr UINT kId = 1601;
constexpr RECT kPlace{20, 20, 120, 44};  // 100 x 24 in the host

// Owns one spin at a time as a child of the host window and drives it with injected mouse and key
// input, while the spy counts what the spin tells its parent.
class SpinTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    spy->Only({WM_SPINVALUE_CHANGED});
  }
  void TearDown() override {
    // The spin goes first, while its parent window and the rest of the base fixture still exist.
    spin.reset();
    ControlTest::TearDown();
  }

 public:
  // Replaces the spin of an earlier call, so a test can loop over cases. The message loop runs
  // until idle before returning, so notifications of the creation have arrived before a test
  // counts or clears them.
  CZTSpin& Make(unsigned int decimals) {
    spin = std::make_unique<CZTSpin>();
    EXPECT_TRUE(spin->CreateEx(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, &host, kId, decimals));
    spin->MoveWindow(&kPlace);
    RunUntilIdle();
    return *spin;
  }
  std::wstring Text() {
    CString text;
    spin->GetSpinText(text);
    return text.Str();
  }
  // Presses and releases at the button's centre through the input queue, so hit testing and
  // capture take part as they do for a user.
  void Push(CZTButton* button) {
    CRect rc;
    button->GetClientRect(&rc);
    Press(OnScreen(*button, rc.Width() / 2, rc.Height() / 2));
    Release(OnScreen(*button, rc.Width() / 2, rc.Height() / 2));
  }
  void Up() { Push(spin->GetUpButton()); }
  void Down() { Push(spin->GetDownButton()); }
  // The result is relative to the spin's client area, so the expected rectangles do not depend on
  // kPlace's offset in the host.
  CRect PlaceOf(CWnd* child) {
    CRect rc;
    child->GetWindowRect(&rc);
    spin->ScreenToClient(&rc);
    return rc;
  }

  std::unique_ptr<CZTSpin> spin;
};

}  // namespace

TEST_F(SpinTest, ANewSpinShowsZeroAndTellsItsParentOnce) {
  CZTSpin& s = Make(2);
  EXPECT_EQ(Text(), std::wstring(L"0.00"));
  EXPECT_EQ(spy->Count(WM_SPINVALUE_CHANGED), 1);
  EXPECT_EQ(spy->Last(WM_SPINVALUE_CHANGED).wParam, 0u);
  EXPECT_EQ(spy->Last(WM_SPINVALUE_CHANGED).lParam, static_cast<LPARAM>(kId));
  EXPECT_EQ(s.GetIndex(), static_cast<int>(kId));
  // A button's control id and its index are separate numbers: 1000 and 1 for up, 1001 and 2 for
  // down.
  EXPECT_EQ(s.GetUpButton()->GetDlgCtrlID(), 1000);
  EXPECT_EQ(s.GetDownButton()->GetDlgCtrlID(), 1001);
  EXPECT_EQ(s.GetEdit()->GetDlgCtrlID(), 1002);
  EXPECT_EQ(s.GetUpButton()->GetIndex(), 1);
  EXPECT_EQ(s.GetDownButton()->GetIndex(), 2);
}

// The step is one unit of the last decimal: 0.01 for two decimals, 1 for none. The result is
// written with the spin's decimals whatever the text had, so with three decimals "1.00" steps down
// to "0.999".
TEST_F(SpinTest, TheButtonsStepByTheLastDecimalWrittenWithTheSpinsDecimals) {
  struct Case {
    unsigned int decimals;
    const wchar_t* text;
    bool up;
    const wchar_t* result;
  };
  // Stepping down stops at zero. Text that is no number counts as 0, and "1e309" is read as 1
  // because the exponent is not taken. The long values need more digits than a float, or a 32-bit
  // integer, can hold.
  const Case cases[] = {
      {2, L"1.00", true, L"1.01"},
      {2, L"1.00", false, L"0.99"},
      {2, L"0.00", false, L"0.00"},
      {0, L"5", true, L"6"},
      {0, L"5", false, L"4"},
      {0, L"0", false, L"0"},
      {0, L"5.7", true, L"6"},
      {3, L"1.000", true, L"1.001"},
      {3, L"1.00", false, L"0.999"},
      {2, L"1234567.89", true, L"1234567.90"},
      {2, L"-", true, L"0.01"},
      {2, L"abc", true, L"0.01"},
      {2, L"nan", false, L"0.00"},
      {2, L"1e309", true, L"1.01"},
      {0, L"99999999999", true, L"100000000000"},
  };
  for (const Case& c : cases) {
    Make(c.decimals);
    spin->SetSpinText(c.text);
    // Drops whatever creation and SetSpinText sent, so the count below belongs to the button
    // alone.
    spy->Clear();
    c.up ? Up() : Down();
    EXPECT_EQ(Text(), std::wstring(c.result)) << c.decimals << " " << c.text;
    // The parent is told once per press even when the value stays the same, as for "0" stepped
    // down.
    EXPECT_EQ(spy->Count(WM_SPINVALUE_CHANGED), 1) << c.text;
    EXPECT_EQ(spy->Last(WM_SPINVALUE_CHANGED).wParam, 0u);
  }
}

TEST_F(SpinTest, TheRangeClampsTheValueWithTheSpinsDecimals) {
  CZTSpin& s = Make(1);
  s.SetSpinText(L"12.5");
  spy->Clear();
  s.SetRange(1, 10);
  RunUntilIdle();
  EXPECT_EQ(Text(), std::wstring(L"10.0"));
  EXPECT_EQ(spy->Count(WM_SPINVALUE_CHANGED), 1);
  // Text that is no number counts as 0 here too, and the range then lifts it to its lower end,
  // 1.0.
  s.SetSpinText(L"abc");
  s.SetRange(1, 10);
  EXPECT_EQ(Text(), std::wstring(L"1.0"));
  // A text outside the edit's own range reads as empty.
  s.GetEdit()->SetValRange(0, 5);
  s.SetSpinText(L"7.0");
  EXPECT_EQ(Text(), std::wstring(L""));
}

TEST_F(SpinTest, AKeyInTheEditTellsTheParent) {
  CZTSpin& s = Make(2);
  s.GetEdit()->SetFocus();
  RunUntilIdle();
  // Cleared after the focus has settled, so only the key is counted. End changes no text, yet the
  // parent is told.
  spy->Clear();
  PressKey(VK_END);
  RunUntilIdle();
  EXPECT_EQ(spy->Count(WM_SPINVALUE_CHANGED), 1);
}

// In the 100 x 24 spin the stacked buttons overlap each other by 2 pixels, and the edit reaches 2
// pixels under them (77 against 75). In style 2 it does so on both sides, from 18 to 82 between
// buttons that end at 20 and start at 80.
TEST_F(SpinTest, StyleTwoPutsMinusLeftAndPlusRightElseTheButtonsStackAtTheRight) {
  CZTSpin& s = Make(2);
  EXPECT_EQ(s.GetUpButton()->GetButtonText().Str(), std::wstring(L"\x25B2"));
  EXPECT_EQ(s.GetDownButton()->GetButtonText().Str(), std::wstring(L"\x25BC"));
  EXPECT_EQ(PlaceOf(s.GetUpButton()), CRect(75, 0, 100, 14));
  EXPECT_EQ(PlaceOf(s.GetDownButton()), CRect(75, 12, 100, 26));
  EXPECT_EQ(PlaceOf(s.GetEdit()), CRect(0, 0, 77, 24));
  s.SetStyle(2);
  EXPECT_EQ(s.GetUpButton()->GetButtonText().Str(), std::wstring(L"+"));
  EXPECT_EQ(s.GetDownButton()->GetButtonText().Str(), std::wstring(L"-"));
  EXPECT_EQ(PlaceOf(s.GetDownButton()), CRect(0, 0, 20, 25));
  EXPECT_EQ(PlaceOf(s.GetUpButton()), CRect(80, 0, 100, 25));
  EXPECT_EQ(PlaceOf(s.GetEdit()), CRect(18, 0, 82, 24));
  // The up button has moved and changed its text but must still step upwards.
  Up();
  EXPECT_EQ(Text(), std::wstring(L"0.01"));
}
