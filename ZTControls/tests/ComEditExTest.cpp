// The step edit and the info edit on the headless backend: steps by clicks
// in the strips and by Up and Down in both types, what each text of any
// kind steps to, the text before the step posted to the parent and who
// frees it, the strips without a border, and the info edit's uncut window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/edit/ComEditEx.h"
#include "ZTControls/edit/InfoMationEdit.h"
#include "ZTControls/tests/EditFixture.h"

using namespace zt::headless;
using zt_controls_test::EditFixture;

namespace {

constexpr UINT kId = 1401;
constexpr RECT kPlace{20, 20, 180, 44};  // 160 x 24 in the parent

class StepEditTest : public EditFixture {
 protected:
  void SetUp() override {
    EditFixture::SetUp();
    // The receiver takes each text before the step, as a window does.
    parent.onMessage = [this](UINT message, WPARAM wParam, LPARAM lParam) {
      if (message != WM_SPINVALUE_CHANGED) return;
      std::unique_ptr<CString> text(reinterpret_cast<CString*>(wParam));
      before.push_back(text != nullptr ? text->Str() : L"(none)");
      indexes.push_back(lParam);
    };
  }
  void TearDown() override {
    edit.reset();
    EditFixture::TearDown();
  }

 public:
  CComEditEx& Make(CComEditEx::COMEDITEX_TYPE type, int digits = 2) {
    edit = std::make_unique<CComEditEx>();
    edit->SetType(type);
    edit->SetDigit(digits);
    EXPECT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(kPlace), &parent, kId));
    edit->SetIndex(static_cast<int>(kId) + 5);
    RunUntilIdle();
    spy->Clear();
    return *edit;
  }
  // A click apart from the last one in time: two quick ones make a double click.
  void ClickAt(int x, int y) {
    Press(OnScreen(*edit, x, y));
    Release(OnScreen(*edit, x, y));
    clock.Advance(1000);
  }
  std::wstring Text() { return TextOf(*edit); }

  ManualClock clock;
  std::unique_ptr<CComEditEx> edit;
  std::vector<std::wstring> before;
  std::vector<LPARAM> indexes;
};

constexpr int kW = kPlace.right - kPlace.left;
constexpr int kH = kPlace.bottom - kPlace.top;

}  // namespace

TEST_F(StepEditTest, ClicksInTheStripsAndUpAndDownStepByOneUnitOfTheLastDecimal) {
  struct Way {
    const char* name;
    CComEditEx::COMEDITEX_TYPE type;
    std::function<void(StepEditTest&)> up, down;
  };
  const Way ways[] = {
      {"type 0 clicks", CComEditEx::COMEDITEX_TYPE_BOTHSIDES, [](StepEditTest& t) { t.ClickAt(kW - 5, kH / 2); },
       [](StepEditTest& t) { t.ClickAt(5, kH / 2); }},
      {"type 1 clicks", CComEditEx::COMEDITEX_TYPE_RIGHT, [](StepEditTest& t) { t.ClickAt(kW - 5, 3); },
       [](StepEditTest& t) { t.ClickAt(kW - 5, kH - 3); }},
      {"type 0 keys", CComEditEx::COMEDITEX_TYPE_BOTHSIDES, [](StepEditTest&) { Keys({VK_UP}); },
       [](StepEditTest&) { Keys({VK_DOWN}); }},
      {"type 1 keys", CComEditEx::COMEDITEX_TYPE_RIGHT, [](StepEditTest&) { Keys({VK_UP}); },
       [](StepEditTest&) { Keys({VK_DOWN}); }},
  };
  for (const Way& w : ways) {
    CComEditEx& e = Make(w.type);
    e.SetFocus();
    e.SetInputString(L"1.05");
    w.up(*this);
    EXPECT_EQ(Text(), std::wstring(L"1.06")) << w.name;
    e.SetInputString(L"1.05");
    w.down(*this);
    EXPECT_EQ(Text(), std::wstring(L"1.04")) << w.name;
    e.SetInputString(L"0.00");
    w.down(*this);
    EXPECT_EQ(Text(), std::wstring(L"0.00")) << w.name;
    e.SetInputString(L"");
    w.up(*this);
    EXPECT_EQ(Text(), std::wstring(L"")) << w.name;
  }
  // A click in the text area steps nothing.
  Make(CComEditEx::COMEDITEX_TYPE_BOTHSIDES).SetInputString(L"2.50");
  ClickAt(kW / 2, kH / 2);
  EXPECT_EQ(Text(), std::wstring(L"2.50"));
}

TEST_F(StepEditTest, EveryTextStepsFromItsPlainDecimalPrefixInDoublePrecision) {
  struct Case {
    const wchar_t* text;
    int digits;
    bool up;
    const wchar_t* result;
  };
  const Case cases[] = {
      {L"1234567.89", 2, true, L"1234567.90"},  // a float would stay at ...88
      {L"99999999.99", 2, true, L"100000000.00"},
      {L"0.01", 2, false, L"0.00"},
      {L"-5", 2, true, L"0.00"},  // below zero is 0
      {L"7", 0, true, L"8"},
      {L"2.5", 3, true, L"2.501"},
      {L"-", 2, true, L"0.01"},
      {L".", 2, true, L"0.01"},
      {L"abc", 2, true, L"0.01"},
      {L"nan", 2, true, L"0.01"},
      {L"1e309", 2, true, L"1.01"},
      {L"\x4E2D\x6587", 2, true, L"0.01"},
      {L"12.5kg", 1, false, L"12.4"},
  };
  CComEditEx& e = Make(CComEditEx::COMEDITEX_TYPE_BOTHSIDES);
  for (const Case& c : cases) {
    e.SetDigit(c.digits);
    e.SetInputString(c.text);
    ClickAt(c.up ? kW - 5 : 5, kH / 2);
    EXPECT_EQ(Text(), std::wstring(c.result)) << c.text;
  }
}

TEST_F(StepEditTest, EveryButtonDownPostsTheTextBeforeTheStepForTheReceiverToFree) {
  CComEditEx& e = Make(CComEditEx::COMEDITEX_TYPE_BOTHSIDES);
  e.SetInputString(L"3.20");
  ClickAt(kW - 5, kH / 2);
  ClickAt(kW / 2, kH / 2);  // no step, still told
  ClickAt(5, kH / 2);
  EXPECT_EQ(before, (std::vector<std::wstring>{L"3.20", L"3.21", L"3.21"}));
  EXPECT_EQ(indexes, (std::vector<LPARAM>(3, static_cast<LPARAM>(kId) + 5)));
  EXPECT_EQ(Text(), std::wstring(L"3.20"));
  EXPECT_EQ(spy->Last(WM_EDITEX_CLICK).wParam, kId);  // the edit's own click follows
}

TEST_F(StepEditTest, TextsNeverHandledAreFreedByTheDiscardHookOrByTheEditItself) {
  parent.onMessage = nullptr;
  ASSERT_TRUE(zt::win::SetPostDiscardHook(parent.m_hWnd, &CComEditEx::FreeQueuedText));
  Make(CComEditEx::COMEDITEX_TYPE_BOTHSIDES).SetInputString(L"1.00");
  // Posted, and never handled:
  edit->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kW - 5, kH / 2));
  edit.reset();
  parent.DestroyWindow();  // the hook frees it with the queue
  EXPECT_EQ(spy->Count(WM_SPINVALUE_CHANGED), 0);

  // A step edit without a parent keeps its text and frees it.
  CComEditEx alone;
  ASSERT_TRUE(alone.CreateEx(0, L"EDIT", nullptr, WS_POPUP | WS_VISIBLE, CRect(600, 600, 760, 624), nullptr, 0));
  alone.SetDigit(2);
  alone.SetInputString(L"1.00");
  Press(OnScreen(alone, 155, 12));
  Release(OnScreen(alone, 155, 12));
  EXPECT_EQ(TextOf(alone), std::wstring(L"1.01"));
}

// The edit installs the hook on its parent itself: a receiver that sets
// none leaks nothing (the leak check of the sanitizer build sees it).
TEST_F(StepEditTest, TextsQueuedAtAParentWithoutAHookOfItsOwnAreFreedWithIt) {
  parent.onMessage = nullptr;
  Make(CComEditEx::COMEDITEX_TYPE_RIGHT).SetInputString(L"2.00");
  for (int i = 0; i < 2; ++i) edit->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kW - 5, 2));
  MSG queued;
  ASSERT_TRUE(::PeekMessage(&queued, parent.m_hWnd, WM_SPINVALUE_CHANGED, WM_SPINVALUE_CHANGED, PM_NOREMOVE));
  edit.reset();
  parent.DestroyWindow();
  EXPECT_FALSE(::PeekMessage(&queued, nullptr, WM_SPINVALUE_CHANGED, WM_SPINVALUE_CHANGED, PM_NOREMOVE));
  EXPECT_EQ(spy->Count(WM_SPINVALUE_CHANGED), 0);
}

TEST_F(StepEditTest, WithoutTheBorderNoStripIsPaintedButTheStripsStillStep) {
  constexpr COLORREF kFather = RGB(30, 40, 50);
  auto stripPlain = [this](CComEditEx& e) {
    e.SetFatherBackColor(kFather);
    e.SetInputString(L"1.00");
    for (int y = 1; y < kH - 1; ++y) {
      for (int x = 1; x < 19; ++x) {
        if (PixelOf(e, x, y) != kFather) return false;
      }
    }
    return true;
  };
  EXPECT_FALSE(stripPlain(Make(CComEditEx::COMEDITEX_TYPE_BOTHSIDES)));
  CComEditEx& e = Make(CComEditEx::COMEDITEX_TYPE_BOTHSIDES);
  e.SetDrawBorder(false);
  EXPECT_TRUE(stripPlain(e));
  ClickAt(5, kH / 2);
  EXPECT_EQ(Text(), std::wstring(L"0.99"));
}

TEST_F(StepEditTest, TheInfoEditKeepsItsWholeWindowWhereTheSkinnedEditIsCut) {
  UseFakeText();
  const DWORD style = WS_CHILD | WS_VISIBLE | ES_MULTILINE;
  CInfoMationEdit info;
  ASSERT_TRUE(info.Create(style, CRect(20, 60, 180, 90), &parent, kId + 1));
  CEditEx plain;
  ASSERT_TRUE(plain.Create(style, CRect(20, 100, 180, 130), &parent, kId + 2));
  info.SetInputString(L"");
  plain.SetInputString(L"");
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(info.m_hWnd, region), ERROR);
  EXPECT_NE(GetWindowRgn(plain.m_hWnd, region), ERROR);
  DeleteObject(region);
}
