// The message box on the headless backend, driven by input injected into
// its own modal loop: the buttons and the focus of each type, the results
// of each button, the close button and Escape, Enter that never closes,
// the layout by the text (fake text measurer), nested boxes, the window
// styles of WM_SYSCOMMAND and boxes asked for by another thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "ZTControls/msgbox/MsgBoxDlgEx.h"
#include "ZTControls/msgbox/ZTMessageBox.h"
#include "ZTControls/tests/BoxScript.h"
#include "ZTControls/tests/ControlTest.h"

using namespace zt::headless;
using zt_controls_test::BoxScript;
using zt_controls_test::ControlTest;

namespace {

using Box = CMsgBoxDlgEx;
constexpr UINT kDefButton2 = 0x100;  // MB_DEFBUTTON2

// The shown buttons of a box, left to right.
std::vector<UINT> ShownButtons(Box& box) {
  std::vector<std::pair<int, UINT>> shown;
  for (UINT id = Box::kAbortId; id <= Box::kYesId; ++id) {
    CWnd* button = box.GetDlgItem(static_cast<int>(id));
    if (button == nullptr || !button->IsWindowVisible()) continue;
    EXPECT_TRUE(button->IsWindowEnabled()) << id;
    CRect rc;
    button->GetWindowRect(&rc);
    shown.emplace_back(rc.left, id);
  }
  std::sort(shown.begin(), shown.end());
  std::vector<UINT> ids;
  for (const auto& s : shown) ids.push_back(s.second);
  return ids;
}

// A rectangle of a child in the box's window coordinates.
CRect InBox(Box& box, UINT id) {
  CRect outer, rc;
  box.GetWindowRect(&outer);
  box.GetDlgItem(static_cast<int>(id))->GetWindowRect(&rc);
  rc.OffsetRect(-outer.left, -outer.top);
  return rc;
}

class MessageBoxTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    script = std::make_unique<BoxScript>();
  }
  void TearDown() override {
    EXPECT_TRUE(script->Done()) << "a box that should have been shown was not";
    script.reset();
    ControlTest::TearDown();
  }
  std::unique_ptr<BoxScript> script;
};

}  // namespace

TEST_F(MessageBoxTest, EachTypeShowsItsButtonsAndFocusesTheLast) {
  struct Case {
    UINT type;
    std::vector<UINT> buttons;
  } cases[] = {
      {MB_OK, {Box::kOkId}},
      {MB_OKCANCEL, {Box::kOkId, Box::kCancelId}},
      {MB_ABORTRETRYIGNORE, {Box::kAbortId, Box::kRetryId, Box::kIgnoreId}},
      {MB_YESNOCANCEL, {Box::kYesId, Box::kNoId, Box::kCancelId}},
      {MB_YESNO, {Box::kYesId, Box::kNoId}},
      {MB_RETRYCANCEL, {Box::kRetryId, Box::kCancelId}},
      // Icon and default-button bits change nothing.
      {MB_YESNO | MB_ICONWARNING | kDefButton2, {Box::kYesId, Box::kNoId}},
      {MB_OK | MB_ICONINFORMATION, {Box::kOkId}},
      {6, {}},
      {15, {}},
      {0x16, {}},
  };
  for (const Case& c : cases) {
    std::vector<UINT> shown;
    UINT focus = 0;
    script->Then([&](Box& box) {
      shown = ShownButtons(box);
      CWnd* focused = CWnd::GetFocus();
      focus = focused != nullptr && focused != &box ? static_cast<UINT>(focused->GetDlgCtrlID()) : 0;
      PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(CZTMessageBox(L"内容", L"提示", c.type), IDCANCEL) << c.type;
    EXPECT_EQ(shown, c.buttons) << c.type;
    EXPECT_EQ(focus, c.buttons.empty() ? 0u : c.buttons.back()) << c.type;
  }
}

TEST_F(MessageBoxTest, EachButtonGivesItsCodeOnThePressEvenReleasedElsewhere) {
  struct Case {
    UINT type;
    UINT button;
    int result;
  } cases[] = {
      {MB_OK, Box::kOkId, IDOK},
      {MB_OKCANCEL, Box::kCancelId, IDCANCEL},
      {MB_YESNO, Box::kYesId, IDYES},
      {MB_YESNO, Box::kNoId, IDNO},
      {MB_ABORTRETRYIGNORE, Box::kAbortId, IDABORT},
      {MB_ABORTRETRYIGNORE, Box::kRetryId, IDRETRY},
      {MB_ABORTRETRYIGNORE, Box::kIgnoreId, IDIGNORE},
      {MB_YESNOCANCEL, Box::kNoId, IDNO},
      {MB_RETRYCANCEL, Box::kRetryId, IDRETRY},
  };
  for (const Case& c : cases) {
    script->Then([&](Box& box) {
      POINT on = BoxScript::CentreOf(box, c.button);
      MouseDown(on.x, on.y);
      MouseUp(5, 5);  // far from the box
    });
    EXPECT_EQ(CZTMessageBox(L"内容", L"提示", c.type), c.result) << c.type << " " << c.button;
  }
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MessageBoxTest, TheTextOnlyFormShowsOkWithNoTitle) {
  CString title = L"unset";
  script->Then([&](Box& box) {
    title = box.GetTitleBar()->GetTitleText();
    EXPECT_EQ(ShownButtons(box), std::vector<UINT>{Box::kOkId});
    BoxScript::PressOn(box, Box::kOkId);
  });
  EXPECT_EQ(CZTMessageBox(L"已保存"), IDOK);
  EXPECT_EQ(title, CString(L""));
  script->Then([&](Box& box) {
    title = box.GetTitleBar()->GetTitleText();
    BoxScript::PressOn(box, Box::kCancelId);
  });
  EXPECT_EQ(CZTMessageBox(reinterpret_cast<HWND>(&host), L"继续？", L"提示", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(title, CString(L"提示"));
}

TEST_F(MessageBoxTest, TheCloseButtonAndEscapeCancelAndEnterNeverCloses) {
  script->Then([](Box& box) {
    CZTButton* close = box.GetTitleBar()->GetSysBtn(CTitleBar::kClose);
    ASSERT_NE(close, nullptr);
    CRect rc;
    close->GetWindowRect(&rc);
    BoxScript::Click(rc.CenterPoint());
  });
  EXPECT_EQ(CZTMessageBox(L"内容", L"提示", MB_YESNO), IDCANCEL);

  script->Then([](Box&) { PressKey(VK_ESCAPE); });
  EXPECT_EQ(CZTMessageBox(L"内容", L"提示", MB_YESNO), IDCANCEL);

  // Enter goes to the box as a command of the focused button and closes
  // nothing: the click after it still lands on "确定".
  HWND boxWindow = nullptr;
  script->Then([&](Box& box) {
    boxWindow = box.m_hWnd;
    spy->Watch(box.m_hWnd);
    spy->Only({WM_COMMAND});
    PressKey(VK_RETURN);
    BoxScript::PressOn(box, Box::kOkId);
  });
  EXPECT_EQ(CZTMessageBox(L"内容", L"提示", MB_OK), IDOK);
  SpiedMessage command = spy->Last(WM_COMMAND, boxWindow);
  EXPECT_EQ(command.wParam, static_cast<WPARAM>(Box::kOkId));
  EXPECT_EQ(spy->Count(WM_COMMAND, boxWindow), 1);
}

TEST_F(MessageBoxTest, TheBoxIsSizedByItsTextAndButtons) {
  UseFakeText();  // a character half the font height wide, lines as high as the font
  // The text font is 12 pixels high: lines of 20 (at least), CJK characters 12 wide.
  struct Case {
    const wchar_t* text;
    UINT type;
    CSize label;
    CSize box;
  } cases[] = {
      {L"已保存", MB_OKCANCEL, {150, 20}, {216, 180}},
      {L"一\n二\n三", MB_OKCANCEL, {150, 60}, {216, 220}},
      {L"", MB_OK, {150, 0}, {216, 172}},
      {L"\n", MB_OKCANCEL, {150, 40}, {216, 200}},
      {L"第一行\n第二行很长很长很长很长很长很长很长很长很长很长很长", MB_YESNOCANCEL, {300, 40}, {340, 200}},
      // Three buttons do not fit the narrowest box: it is as wide as they need.
      {L"已保存", MB_YESNOCANCEL, {150, 20}, {252, 180}},
      {L"已保存", MB_ABORTRETRYIGNORE, {150, 20}, {252, 180}},
  };
  for (const Case& c : cases) {
    script->Then([&](Box& box) {
      CRect outer;
      box.GetWindowRect(&outer);
      EXPECT_EQ(outer.Size(), c.box) << c.type;
      CRect label = InBox(box, Box::kLabelId);
      EXPECT_EQ(label.Size(), c.label);
      EXPECT_EQ(label.TopLeft(), CPoint(1 + 20, 1 + 35 + 35));  // inside the border, below the title
      const int w = outer.Width();
      const int h = outer.Height();
      // From the right edge leftwards: 20 to the last button, 10 between them.
      const std::vector<UINT> shown = ShownButtons(box);
      const int n = static_cast<int>(shown.size());
      for (int i = 0; i < n; ++i) {
        const int left = w - 84 - (n - 1 - i) * 74;
        EXPECT_EQ(InBox(box, shown[i]), CRect(left, h - 50, left + 64, h - 20)) << c.type << " " << i;
      }
      if (n > 0) {
        EXPECT_GE(InBox(box, shown[0]).left, 20);
      }
      CRect title;
      box.GetTitleBar()->GetWindowRect(&title);
      EXPECT_EQ(title.Size(), CSize(w - 2, 35));
      PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(CZTMessageBox(c.text, L"提示", c.type), IDCANCEL);
  }
}

TEST_F(MessageBoxTest, AHugeTextKeepsTheBoxAndItsButtonsOnTheWorkArea) {
  UseFakeText();
  std::wstring wide(2000, L'宽');
  std::wstring tall;
  for (int i = 0; i < 400; ++i) tall += L"行\n";
  for (const std::wstring& text : {wide, tall, wide + L"\n" + tall}) {
    script->Then([](Box& box) {
      CRect outer;
      box.GetWindowRect(&outer);
      EXPECT_LE(outer.Width(), 1920);
      EXPECT_LE(outer.Height(), 1040);
      CRect label = InBox(box, Box::kLabelId);
      EXPECT_LE(label.right, outer.Width() - 19);  // as every box: 20 from the client's edge
      CRect ok = InBox(box, Box::kOkId);
      EXPECT_LE(label.bottom, ok.top);
      EXPECT_EQ(ok.bottom, outer.Height() - 20);
      BoxScript::PressOn(box, Box::kOkId);
    });
    EXPECT_EQ(CZTMessageBox(text.c_str(), L"提示", MB_OK), IDOK);
  }
}

TEST_F(MessageBoxTest, ABoxOpenedInsideAnotherNestsAndReturnsInOrder) {
  std::vector<std::string> events;
  script->Then([&](Box& outer) {
    const int inner = CZTMessageBox(L"第二个", L"提示", MB_YESNO);
    events.push_back("inner " + std::to_string(inner));
    EXPECT_TRUE(outer.IsWindowVisible());
    BoxScript::PressOn(outer, Box::kOkId);
  });
  script->Then([&](Box& inner) {
    events.push_back("inner shown");
    BoxScript::PressOn(inner, Box::kYesId);
  });
  const int outer = CZTMessageBox(L"第一个", L"提示", MB_OK);
  events.push_back("outer " + std::to_string(outer));
  EXPECT_EQ(events, (std::vector<std::string>{"inner shown", "inner 6", "outer 1"}));
}

TEST_F(MessageBoxTest, SystemCommandsSwitchTheTaskbarStyle) {
  std::vector<bool> appWindow;
  script->Then([&](Box& box) {
    auto after = [&](UINT command) {
      box.SendMessage(WM_SYSCOMMAND, command, 0);
      appWindow.push_back((box.GetExStyle() & WS_EX_APPWINDOW) != 0);
    };
    after(SC_MAXIMIZE);  // the first command seen: remembered
    EXPECT_TRUE(box.IsZoomed());
    after(SC_RESTORE);   // from maximised: on
    after(SC_RESTORE);   // not maximised, SC_MAXIMIZE remembered: off
    after(SC_MINIMIZE);  // remembers SC_RESTORE
    after(SC_RESTORE);   // SC_RESTORE remembered: on
    PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(CZTMessageBox(L"内容", L"提示", MB_OK), IDCANCEL);
  EXPECT_EQ(appWindow, (std::vector<bool>{false, true, false, false, true}));
}

TEST_F(MessageBoxTest, AWorkerThreadsBoxIsShownOnTheUiThread) {
  constexpr UINT WM_SHOW_BOX = WM_APP + 41;
  const DWORD uiThread = GetCurrentThreadId();
  DWORD shownOn = 0;
  int result = 0;
  host.onMessage = [&](UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_SHOW_BOX) result = ShowPostedZTMessageBox(lParam);
  };
  CString caption, text;
  script->Then([&](Box& box) {
    shownOn = GetCurrentThreadId();
    caption = box.GetTitleBar()->GetTitleText();
    box.GetDlgItem(static_cast<int>(Box::kLabelId))->GetWindowText(text);
    BoxScript::PressOn(box, Box::kOkId);
  });
  HWND target = host.m_hWnd;
  std::thread worker(
      [target] { EXPECT_TRUE(PostZTMessageBox(target, WM_SHOW_BOX, L"委托失败", L"提示", MB_OKCANCEL)); });
  worker.join();
  ASSERT_TRUE(RunUntil([&] { return result != 0; }));
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(shownOn, uiThread);
  EXPECT_EQ(caption, CString(L"提示"));
  EXPECT_EQ(text, CString(L"委托失败"));

  // A message without a posted box shows nothing; a window that is gone takes nothing.
  host.SendMessage(WM_SHOW_BOX, 0, 12345);
  EXPECT_EQ(result, -1);
  HWND gone = zt_test::MakePopup(RECT{0, 0, 10, 10});
  DestroyWindow(gone);
  EXPECT_FALSE(PostZTMessageBox(gone, WM_SHOW_BOX, L"x", L"", MB_OK));
}
