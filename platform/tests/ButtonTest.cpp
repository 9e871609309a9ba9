// Standard push buttons: what a click, a double click and a focus change
// tell the parent, and in which order; the four looks, with text and font.
#include <string>
#include <utility>
#include <vector>

#include "platform/base/testing/Picture.h"
#include "platform/base/testing/TestWindows.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/Button.h"
#include "platform/mfc/Gdi.h"

using namespace zt_test;
using namespace zt::headless;

namespace {

// One WM_COMMAND as the parent received it. The defaulted equality lets a test compare a whole
// recorded sequence, order included, in a single expectation.
struct Note {
  UINT id;
  WORD code;
  HWND focus;  // GetFocus while the parent handles it
  bool operator==(const Note&) const = default;
};

class ButtonTest : public WindowTest {
 protected:
  void SetUp() override {
    parent_ = MakePopup(RECT{100, 100, 500, 200}, [this](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
      // GetFocus is read inside the handler because the tests check where the focus stood at the
      // moment of each notification, not after the queue has drained.
      if (m == WM_COMMAND) notes_.push_back(Note{LOWORD(wp), HIWORD(wp), GetFocus()});
      return std::nullopt;
    });
    // Create takes its parent as a CWnd, so the raw popup handle needs this wrapper before the
    // first Make.
    parentWnd_.Attach(parent_);
  }
  void TearDown() override {
    // Visits all four slots, including those a test never created or has already destroyed.
    for (auto& b : buttons_) b.DestroyWindow();
    parentWnd_.Detach();
    WindowTest::TearDown();
  }
  CButton& Make(int index, const wchar_t* text, DWORD extra) {
    CButton& b = buttons_[index];
    // Each button is 80 wide with a gap of 10: index 3 spans x 280 to 360 and gets id 1004. EXPECT
    // is used since ASSERT cannot appear in a function that returns a value.
    EXPECT_TRUE(b.Create(text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | extra,
                         CRect(10 + index * 90, 10, 90 + index * 90, 50), &parentWnd_, 1001 + index));
    return b;
  }
  // Client point of a button on the screen.
  static POINT Centre(CButton& b) {
    CRect r;
    b.GetWindowRect(&r);
    return POINT{r.CenterPoint().x, r.CenterPoint().y};
  }

  HWND parent_ = nullptr;
  CWnd parentWnd_;
  CButton buttons_[4];
  std::vector<Note> notes_;
};

constexpr DWORD kNotify = BS_NOTIFY | BS_CENTER | BS_VCENTER;

TEST_F(ButtonTest, AClickFocusesAndReportsTheClickOnRelease) {
  ManualClock clock;
  CButton& a = Make(0, L"1", kNotify);
  const POINT p = Centre(a);
  MouseDown(p.x, p.y);
  RunUntilIdle();
  EXPECT_EQ(GetFocus(), a.m_hWnd);
  EXPECT_TRUE(a.GetState() & BST_PUSHED);
  EXPECT_EQ(notes_, (std::vector<Note>{{1001, BN_SETFOCUS, a.m_hWnd}}));
  MouseUp(p.x, p.y);
  RunUntilIdle();
  EXPECT_FALSE(a.GetState() & BST_PUSHED);
  EXPECT_EQ(notes_.back(), (Note{1001, BN_CLICKED, a.m_hWnd}));
  // A press that leaves the button before the release is no click.
  notes_.clear();
  // Moves past the double-click time, so the next press at the same point is not paired with the
  // earlier one.
  clock.Advance(GetDoubleClickTime() + 1);
  MouseDown(p.x, p.y);
  MoveMouse(p.x + 200, p.y);
  MouseUp(p.x + 200, p.y);
  RunUntilIdle();
  // No BN_SETFOCUS is due either, as the button kept the focus from the first click.
  EXPECT_TRUE(notes_.empty());
}

TEST_F(ButtonTest, DoubleClicksAreReportedOnlyByNotifyingButtons) {
  ManualClock clock;
  CButton& notifying = Make(0, L"1", kNotify);
  CButton& plain = Make(1, L"2", 0);
  POINT p = Centre(notifying);
  DoubleClick(p.x, p.y);
  RunUntilIdle();
  EXPECT_EQ(notes_, (std::vector<Note>{{1001, BN_SETFOCUS, notifying.m_hWnd},
                                       {1001, BN_CLICKED, notifying.m_hWnd},
                                       {1001, BN_DOUBLECLICKED, notifying.m_hWnd}}));
  notes_.clear();
  clock.Advance(GetDoubleClickTime() + 1);
  p = Centre(plain);
  DoubleClick(p.x, p.y);
  RunUntilIdle();
  // Without BS_NOTIFY the second press is a second click (focus changes
  // and double clicks are not reported).
  std::vector<Note> clicks(2, Note{1002, BN_CLICKED, plain.m_hWnd});
  // The BN_KILLFOCUS comes from the first button, which has BS_NOTIFY; the plain one gains the
  // focus without reporting it.
  EXPECT_EQ(notes_, (std::vector<Note>{{1001, BN_KILLFOCUS, plain.m_hWnd}, clicks[0], clicks[1]}));
}

TEST_F(ButtonTest, TheLoserIsToldFirstAndAlreadySeesTheNewFocus) {
  CButton& a = Make(0, L"1", kNotify);
  CButton& b = Make(1, L"2", kNotify);
  a.SetFocus();
  // Drops the BN_SETFOCUS caused by giving the first button the focus.
  notes_.clear();
  const POINT p = Centre(b);
  Click(p.x, p.y);
  RunUntilIdle();
  EXPECT_EQ(notes_, (std::vector<Note>{
                        {1001, BN_KILLFOCUS, b.m_hWnd}, {1002, BN_SETFOCUS, b.m_hWnd}, {1002, BN_CLICKED, b.m_hWnd}}));
  EXPECT_FALSE(a.GetState() & BST_FOCUS);
  EXPECT_TRUE(b.GetState() & BST_FOCUS);
}

TEST_F(ButtonTest, FourLooksWithTextAndFont) {
  LOGFONTW lf{};
  // A negative height asks for the character height, without internal leading.
  lf.lfHeight = -14;
  lf.lfWeight = FW_NORMAL;
  wcscpy(lf.lfFaceName, L"Microsoft Yahei");
  CFont font;
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  const wchar_t* texts[] = {L"正常", L"按下", L"焦点", L"←退格"};
  for (int i = 0; i < 4; ++i) Make(i, texts[i], kNotify).SetFont(&font);
  buttons_[1].SetState(TRUE);
  buttons_[2].SetFocus();
  buttons_[3].EnableWindow(FALSE);
  RunUntilIdle();
  EXPECT_TRUE(MatchesPicture(parent_, "platform-buttons", {8, 40}));
  // SetFont leaves the font with the caller, so the buttons must go before the local font is
  // destroyed; TearDown would come too late.
  for (auto& b : buttons_) b.DestroyWindow();
}

}  // namespace
