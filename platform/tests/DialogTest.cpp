// Dialogs from templates built in code: the dialog manager's keys, nested
// modal loops that keep every other window's messages flowing, WM_QUIT,
// cross-thread sends during a modal loop, dialog units and placement.
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/mfc/Afx.h"
#include "platform/base/testing/TestWindows.h"

using namespace zt::headless;

namespace {

// The shell and centred templates differ only in DS_CENTER, so the placement tests compare that
// one flag. The plain id is also registered for a second module by one of the tests.
constexpr UINT kTabTemplate = 2101;
constexpr UINT kPlainTemplate = 2102;
constexpr UINT kShellTemplate = 2103;
constexpr UINT kCentredTemplate = 2104;
// WantTabProc posts this same value as a literal WM_APP + 5 when it sees F9, so the two must
// change together.
constexpr UINT kOpenInner = WM_APP + 5;
constexpr UINT kFromWorker = WM_APP + 7;

// One log shared by the dialogs, the recording control and the tests' own handlers. SetUp empties
// it, and the order of its entries is what most expectations compare.
std::vector<std::string> g_events;

// A control that wants Tab (and all keys when asked) and records keys.
LRESULT WantTabProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // The dialog manager asks this before it acts on a key. With only DLGC_WANTTAB and
  // DLGC_WANTCHARS answered, Enter and Esc still go to the dialog.
  if (m == WM_GETDLGCODE) {
    // The style is read afresh on each query, so a test can switch the control between the two
    // behaviours while the dialog is running. ES_WANTRETURN serves here merely as a flag bit of
    // this window class.
    bool allKeys = GetWindowLongPtr(h, GWL_STYLE) & ES_WANTRETURN;
    return DLGC_WANTTAB | DLGC_WANTCHARS | (allKeys ? DLGC_WANTALLKEYS : 0);
  }
  if (m == WM_KEYDOWN) g_events.push_back("key " + std::to_string(wp));
  // Posted, not sent, so the parent's handler runs from the message loop after this key has been
  // dealt with.
  if (m == WM_KEYDOWN && wp == VK_F9) PostMessage(GetParent(h), WM_APP + 5, 0, 0);
  if (m == WM_CHAR) g_events.push_back("char " + std::to_string(wp));
  if (m == WM_LBUTTONDOWN) SetFocus(h);
  return DefWindowProc(h, m, wp, lp);
}

void RegisterTemplates() {
  WNDCLASS wc{};
  wc.lpfnWndProc = WantTabProc;
  wc.lpszClassName = L"ZtWantTab";
  RegisterClass(&wc);
  HMODULE self = GetModuleHandle(nullptr);
  DLGTEMPLATEEX tabs;
  tabs.style = WS_POPUP | DS_SETFONT | DS_FIXEDSYS;
  tabs.cx = 200;
  tabs.cy = 100;
  // Tab order is the order of these items. The label lacks WS_TABSTOP and is skipped, and neither
  // button is a BS_DEFPUSHBUTTON, so Enter falls back to IDOK although no item has that id.
  tabs.items = {
      {L"BUTTON", L"A", 10, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 5, 5, 40, 14},
      {L"STATIC", L"label", 11, WS_CHILD | WS_VISIBLE, 0, 5, 25, 40, 14},
      {L"BUTTON", L"B", 12, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 5, 45, 40, 14},
      {L"ZtWantTab", L"", 13, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 5, 65, 80, 14},
  };
  zt::win::AddDialogTemplate(self, kTabTemplate, tabs);
  DLGTEMPLATEEX plain;
  // No items at all: with nothing inside to take the focus, this template also serves the test
  // where the box must take it itself.
  plain.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
  plain.cx = 100;
  plain.cy = 60;
  zt::win::AddDialogTemplate(self, kPlainTemplate, plain);
  DLGTEMPLATEEX shell;  // the message box's: 253 x 155 units, 8-point shell font
  shell.style = WS_POPUP | DS_SETFONT | DS_FIXEDSYS;
  shell.cx = 253;
  shell.cy = 155;
  zt::win::AddDialogTemplate(self, kShellTemplate, shell);
  DLGTEMPLATEEX centred = shell;
  centred.style |= DS_CENTER;
  zt::win::AddDialogTemplate(self, kCentredTemplate, centred);
}

class DialogTest : public zt_test::WindowTest {
 protected:
  void SetUp() override {
    // The static's initialiser runs a single time per process, so later tests reuse the window
    // class and templates instead of registering them again.
    static const bool once = (RegisterTemplates(), true);
    (void)once;
    g_events.clear();
    // The owner of the dialogs. Its rectangle has its centre at (500, 400), and the placement
    // tests repeat the same numbers, so keep them in step.
    main_.CreateEx(0, nullptr, L"main", WS_POPUP | WS_VISIBLE, CRect(100, 100, 900, 700), nullptr, 0);
  }
  void TearDown() override {
    main_.DestroyWindow();
    zt_test::WindowTest::TearDown();
  }
  CWnd main_;
};

// A dialog that runs a scripted step from OnInitDialog and other hooks.
class CScripted : public CDialog {
 public:
  // Every hook may be left empty; the handler then does its default work and answers 0 where it
  // has an answer to give.
  CScripted(UINT id, CWnd* parent) : CDialog(id, parent) {}
  std::function<void(CScripted&)> onInit;
  std::function<void(CScripted&)> onCreate;
  std::function<void(CScripted&)> onOpenInner;
  std::function<LRESULT(WPARAM)> onWorker;
  std::function<void(CScripted&)> onKickIdle;
  BOOL initResult = TRUE;  // FALSE when onInit places the focus itself

 protected:
  // The base class goes first, so the hook sees an initialised dialog. The result goes back as the
  // answer to WM_INITDIALOG: TRUE lets the dialog manager set the initial focus, FALSE leaves it
  // where the hook put it.
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    g_events.push_back("init");
    if (onInit) onInit(*this);
    return initResult;
  }
  // Runs before OnInitDialog, with the window handle already valid, so a hook can move the window
  // here. Hence "create" precedes "init" in the logs.
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    g_events.push_back("create");
    if (onCreate) onCreate(*this);
    return CDialog::OnCreate(cs);
  }
  afx_msg LRESULT OnOpenInner(WPARAM, LPARAM) {
    if (onOpenInner) onOpenInner(*this);
    return 0;
  }
  afx_msg LRESULT OnWorker(WPARAM wp, LPARAM) { return onWorker ? onWorker(wp) : 0; }
  // The modal loop sends WM_KICKIDLE when its queue runs empty. Returning 0 says that no further
  // idle work is wanted.
  afx_msg LRESULT OnKickIdle(WPARAM, LPARAM) {
    if (onKickIdle) onKickIdle(*this);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CScripted, CDialog)
  ON_WM_CREATE()
  ON_MESSAGE(kOpenInner, &CScripted::OnOpenInner)
  ON_MESSAGE(kFromWorker, &CScripted::OnWorker)
  ON_MESSAGE(WM_KICKIDLE, &CScripted::OnKickIdle)
END_MESSAGE_MAP()

}  // namespace

// The same module name is given to RegisterModule in the test with two templates of one id, which
// then makes this state current with AfxGetStaticModuleState.
ZT_DEFINE_MODULE_STATE(L"ztwnd")

TEST_F(DialogTest, TabMovesAmongTabStopsAndEscCancels) {
  CScripted dlg(kTabTemplate, &main_);
  MessageSpy spy;
  spy.Only({WM_SETFOCUS});
  std::map<HWND, int> ids;
  dlg.onInit = [&ids](CScripted& self) {
    // The handles exist only once the dialog is created, so the map is filled here. It later turns
    // the spied windows back into control ids.
    for (int id : {10, 12, 13}) ids[::GetDlgItem(self.m_hWnd, id)] = id;
    PressKey(VK_TAB);               // A -> B (the label is no tab stop)
    PressKeys({VK_SHIFT, VK_TAB});  // B -> A
    PressKeys({VK_SHIFT, VK_TAB});  // A -> the last one, wrapping
    PressKey(VK_TAB);               // it wants Tab: it gets the key
    PressKey(VK_ESCAPE);
  };
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  std::vector<int> focusIds;
  for (const SpiedMessage& m : spy.Messages()) {
    // Focus changes of windows outside the map, such as the owner, are dropped from the
    // comparison.
    if (ids.count(m.hwnd) != 0) focusIds.push_back(ids[m.hwnd]);
  }
  // The leading 10 is the initial focus given after OnInitDialog returned TRUE: the keys pressed
  // there wait in the queue until the loop runs. The last Tab adds no entry because control 13
  // keeps it.
  EXPECT_EQ(focusIds, (std::vector<int>{10, 12, 10, 13}));
  // 9 is VK_TAB. Both Shift presses happen while a button has the focus, so the recording control
  // never sees them, and Esc is taken by the dialog manager.
  EXPECT_EQ(g_events, (std::vector<std::string>{"create", "init", "key 9", "char 9"}));
}

// A dialog that is the program's main loop, as the client's main window is:
// the temporary wrappers its handlers make go when it is idle, and the
// objects they wrapped stay.
TEST_F(DialogTest, AnIdleModalLoopLetsGoOfTheTemporaryWrappersOfItsHandlers) {
  CScripted dlg(kTabTemplate, &main_);
  std::vector<HPEN> pens;
  size_t during = 0;
  // Posting moves the work into a handler that the modal loop itself dispatches, so the loop is
  // what has to clean up after it.
  dlg.onInit = [](CScripted& self) { ::PostMessage(self.m_hWnd, kFromWorker, 0, 0); };
  dlg.onWorker = [&](WPARAM) -> LRESULT {
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    for (int i = 0; i < 200; ++i) {
      pens.push_back(::CreatePen(PS_SOLID, 1, RGB(i, 0, 0)));
      mem.SelectObject(CPen::FromHandle(pens.back()));  // the old pen comes back wrapped too
    }
    // Takes the last test pen out of the DC, so none is still selected when mem goes away and the
    // pens are deleted at the end.
    mem.SelectStockObject(BLACK_PEN);
    during = AfxTempGdiCount();
    return 0;
  };
  size_t idle = 0;
  dlg.onKickIdle = [&](CScripted& self) {
    // The loop may turn idle before the posted message has been handled. There is nothing to
    // measure until the pens exist.
    if (pens.empty()) return;
    idle = AfxTempGdiCount();
    self.EndDialog(IDOK);
  };
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // At least 200, since other temporary wrappers may be counted along with those of the pens.
  EXPECT_GE(during, 200u);
  EXPECT_EQ(idle, 0u);
  for (HPEN pen : pens) {
    // The handle must still name a pen: dropping a temporary wrapper does not delete the object it
    // wraps. Deleting the pens is therefore left to the test.
    EXPECT_EQ(::GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
    ::DeleteObject(pen);
  }
}

TEST_F(DialogTest, EnterChoosesTheDefaultButtonUnlessTheControlWantsIt) {
  CScripted dlg(kTabTemplate, &main_);
  // The hook sets the focus itself, and TRUE would let the dialog manager move it to the first tab
  // stop.
  dlg.initResult = FALSE;
  dlg.onInit = [](CScripted& self) {
    HWND wants = ::GetDlgItem(self.m_hWnd, 13);
    ::SetWindowLongPtr(wants, GWL_STYLE, ::GetWindowLongPtr(wants, GWL_STYLE) | ES_WANTRETURN);
    ::SetFocus(wants);
    PressKey(VK_RETURN);  // kept by the control
    PressKey(VK_TAB);     // kept too (it wants all keys now)
    PressKey(VK_F9);      // the control then asks for the next step
  };
  // The style is rewritten without ES_WANTRETURN, so the next WM_GETDLGCODE answer leaves out
  // DLGC_WANTALLKEYS and Enter belongs to the dialog again.
  dlg.onOpenInner = [](CScripted& self) {
    ::SetFocus(::GetDlgItem(self.m_hWnd, 12));
    ::SetWindowLongPtr(::GetDlgItem(self.m_hWnd, 13), GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    ::SetFocus(::GetDlgItem(self.m_hWnd, 13));
    PressKey(VK_RETURN);  // now the default button, IDOK
  };
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // 13 is Enter, 9 is Tab and 120 is F9, which makes no character. The second Enter is missing
  // because the dialog manager used it to close the box.
  EXPECT_EQ(g_events, (std::vector<std::string>{"create", "init", "key 13", "char 13", "key 9", "char 9", "key 120"}));
}

TEST_F(DialogTest, NestedModalLoopsKeepOtherWindowsMessagesAndTimersFlowing) {
  // Timers follow this clock instead of real time, so a timer comes due when the test advances it,
  // which keeps the order of events fixed.
  ManualClock clock;
  HWND mainHwnd = main_.m_hWnd;
  CScripted* outerPtr = nullptr;
  CScripted* innerPtr = nullptr;
  HWND other =
      zt_test::MakePopup(RECT{0, 0, 10, 10}, [&](HWND self, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        // Decided when the message arrives: innerPtr is set just while the inner dialog exists, so
        // the log shows which loop delivered the message.
        std::string where = innerPtr != nullptr ? "inner" : "outer";
        if (m == WM_APP) {
          g_events.push_back("post in " + where + (IsWindowEnabled(mainHwnd) ? " owner enabled" : " owner disabled"));
          // Each dialog sets a 10 ms timer next to its post. Advancing by 10 here makes that timer
          // due after the post was logged, never before.
          clock.Advance(10);
        } else if (m == WM_TIMER) {
          KillTimer(self, wp);
          g_events.push_back("timer in " + where);
          // The timer drives the script: in the outer loop it asks for the inner dialog, in the
          // inner loop it ends that dialog.
          if (innerPtr != nullptr) innerPtr->EndDialog(IDOK);
          else outerPtr->PostMessage(kOpenInner);
        } else {
          return std::nullopt;
        }
        return 0;
      });
  main_.SetActiveWindow();
  CScripted outer(kPlainTemplate, &main_);
  outerPtr = &outer;
  outer.onInit = [&](CScripted&) {
    PostMessage(other, WM_APP, 0, 0);
    SetTimer(other, 1, 10, nullptr);
  };
  outer.onOpenInner = [&](CScripted& self) {
    CScripted inner(kPlainTemplate, &self);
    innerPtr = &inner;
    inner.onInit = [&](CScripted&) {
      PostMessage(other, WM_APP, 0, 0);
      SetTimer(other, 2, 10, nullptr);
    };
    // The nested loop runs inside a handler of the outer dialog, so the outer loop is suspended
    // until this returns.
    INT_PTR r = inner.DoModal();
    innerPtr = nullptr;
    // Checked straight after the return: the inner dialog's owner must be enabled again by then.
    // IDOK shows up as 1.
    g_events.push_back(std::string("inner returned ") + std::to_string(r) +
                       (::IsWindowEnabled(self.m_hWnd) ? ", outer enabled" : ", outer disabled"));
    self.EndDialog(IDOK);
  };
  EXPECT_EQ(outer.DoModal(), IDOK);
  std::vector<std::string> expected{"create",
                                    "init",
                                    "post in outer owner disabled",
                                    "timer in outer",
                                    "create",
                                    "init",
                                    "post in inner owner disabled",
                                    "timer in inner",
                                    "inner returned 1, outer enabled"};
  EXPECT_EQ(g_events, expected);
  EXPECT_TRUE(::IsWindowEnabled(mainHwnd));
  EXPECT_EQ(::GetActiveWindow(), mainHwnd);
  DestroyWindow(other);  // its handler refers to this test's locals
}

TEST_F(DialogTest, QuitEndsTheInnermostLoopAndThenTheOuterOnes) {
  CScripted outer(kPlainTemplate, &main_);
  outer.onInit = [](CScripted& self) { self.PostMessage(kOpenInner); };
  outer.onOpenInner = [](CScripted& self) {
    CScripted inner(kPlainTemplate, &self);
    inner.onInit = [](CScripted&) { PostQuitMessage(7); };
    // The inner loop meets WM_QUIT, puts it back in the queue and returns -1, so the outer loop
    // finds it in turn and ends the same way.
    g_events.push_back("inner returned " + std::to_string(inner.DoModal()));
  };
  EXPECT_EQ(outer.DoModal(), -1);
  EXPECT_EQ(g_events.back(), "inner returned -1");
  MSG msg;
  // The quit message has to survive both loops for the program's main loop. Removing it here also
  // keeps it from ending the loop of a later test.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(DialogTest, AWorkersSendIsAnsweredInsideTheModalLoop) {
  DWORD uiThread = GetCurrentThreadId();
  // Atomic because one thread writes these values and another may read them.
  std::atomic<DWORD> handledOn{0};
  std::atomic<LRESULT> answer{0};
  std::thread worker;
  CScripted dlg(kPlainTemplate, &main_);
  dlg.onWorker = [&](WPARAM wp) -> LRESULT {
    handledOn = GetCurrentThreadId();
    return static_cast<LRESULT>(wp) * 3;
  };
  dlg.onInit = [&](CScripted& self) {
    // The worker gets the bare handle by value: this local is gone when the hook returns, and
    // class library wrappers belong to the thread that made them.
    HWND target = self.m_hWnd;
    worker = std::thread([&answer, target] {
      // Blocks the worker until the UI thread answers. IDOK is posted after that, so the dialog
      // cannot close before the answer, 5 * 3 = 15, has come back.
      answer = SendMessage(target, kFromWorker, 5, 0);
      PostMessage(target, WM_COMMAND, IDOK, 0);
    });
  };
  EXPECT_EQ(dlg.DoModal(), IDOK);
  worker.join();
  EXPECT_EQ(answer.load(), 15);
  EXPECT_EQ(handledOn.load(), uiThread);
}

TEST_F(DialogTest, CloseCancelsAndEachLibraryFindsItsOwnTemplateFirst) {
  // Two modules with a template of the same id.
  HMODULE lib = zt::win::RegisterModule(L"ztwnd");
  // A copy, so widening it leaves the program's own template at 100 units.
  DLGTEMPLATEEX wide = *zt::win::FindDialogTemplate(GetModuleHandle(nullptr), kPlainTemplate);
  wide.cx = 200;
  zt::win::AddDialogTemplate(lib, kPlainTemplate, wide);
  CScripted dlg(kPlainTemplate, &main_);
  dlg.onInit = [](CScripted& self) {
    CRect r;
    self.GetClientRect(&r);
    // 200 units x 6 / 4 = 300 pixels proves that the library's template was taken; the program's
    // own would give 150.
    g_events.push_back("width " + std::to_string(r.Width()));
    self.PostMessage(WM_SYSCOMMAND, SC_CLOSE);
  };
  {
    // The library's state stays current until this block ends. The check after the block shows
    // that the program's resource handle is back.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
  EXPECT_EQ(g_events, (std::vector<std::string>{"create", "init", "width 300"}));
  EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandle(nullptr));
}

TEST_F(DialogTest, TemplatesAreSizedInDialogUnitsAndCentredOverTheOwner) {
  CScripted dlg(kShellTemplate, &main_);
  ASSERT_TRUE(dlg.Create(kShellTemplate, &main_));
  CRect client;
  dlg.GetClientRect(&client);
  // 379.5 is rounded up to 380, and the height of 251.875 to 252; cutting off the fraction would
  // fail both checks.
  EXPECT_EQ(client.Width(), 380);   // 253 units x 6 / 4
  EXPECT_EQ(client.Height(), 252);  // 155 units x 13 / 8
  CRect box;
  dlg.GetWindowRect(&box);
  EXPECT_EQ(box.CenterPoint(), CRect(100, 100, 900, 700).CenterPoint());
  EXPECT_EQ(g_events, (std::vector<std::string>{"create", "init"}));
  dlg.DestroyWindow();
  CDialog missing(9999, &main_);
  // No template has this id, so the dialog cannot be created. The owner must not be left disabled
  // after such a failure.
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_TRUE(::IsWindowEnabled(main_.m_hWnd));
}

// After WM_INITDIALOG the class library centres a box over its owner unless
// the box moved during it or its template centres it (DS_CENTER, which takes
// the middle of the work area): a place taken in WM_CREATE is kept only then.
TEST_F(DialogTest, ACentredTemplateTakesTheMiddleOfTheWorkAreaAndKeepsItsOwnPlace) {
  CRect work;
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  struct Case {
    UINT tmpl;
    bool placesItself;
  };
  // The cases are a centred template left alone, one moved in WM_CREATE, and an ordinary template
  // moved in WM_CREATE.
  for (const Case& c : {Case{kCentredTemplate, false}, Case{kCentredTemplate, true}, Case{kShellTemplate, true}}) {
    SCOPED_TRACE(testing::Message() << c.tmpl << (c.placesItself ? " placed on create" : ""));
    CScripted dlg(c.tmpl, &main_);
    dlg.onCreate = [&](CScripted& self) {
      if (c.placesItself) self.SetWindowPos(nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    CRect box;
    // The place is read from a posted message, after WM_INITDIALOG and any centring that follows
    // it are finished.
    dlg.onInit = [](CScripted& self) { self.PostMessage(kOpenInner); };
    dlg.onOpenInner = [&](CScripted& self) {
      self.GetWindowRect(&box);
      self.EndDialog(IDOK);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    if (c.tmpl == kShellTemplate) {
      // The move made in WM_CREATE is lost here, because the box is centred over its owner
      // afterwards.
      EXPECT_EQ(box.CenterPoint(), CRect(100, 100, 900, 700).CenterPoint());
    } else if (c.placesItself) {
      EXPECT_EQ(box.TopLeft(), CPoint(10, 20));
    } else {
      // Half of the spare room goes on each side: a box 380 wide in a work area 1000 wide would
      // start 310 from its left edge.
      EXPECT_EQ(box.TopLeft(),
                CPoint(work.left + (work.Width() - box.Width()) / 2, work.top + (work.Height() - box.Height()) / 2));
    }
  }
}

TEST_F(DialogTest, ABoxWithNothingToFocusTakesTheFocusItselfSoEscCancelsIt) {
  CScripted empty(kPlainTemplate, &main_);
  HWND focused = nullptr;
  empty.onInit = [&](CScripted& self) {
    // Posted ahead of the key press, so the focus is examined before Esc arrives. IDABORT turns a
    // wrong focus into a failed check instead of a loop that never ends.
    self.PostMessage(kOpenInner);
    PressKey(VK_ESCAPE);
  };
  empty.onOpenInner = [&](CScripted& self) {
    focused = ::GetFocus();
    if (focused != self.m_hWnd) self.EndDialog(IDABORT);  // Esc would go elsewhere
  };
  EXPECT_EQ(empty.DoModal(), IDCANCEL);

  // A control its own code focused keeps the focus, tab stop or not.
  CScripted labelled(kTabTemplate, &main_);
  labelled.initResult = FALSE;
  labelled.onInit = [&](CScripted& self) {
    // With the three tab stops disabled only the label is left, which the dialog manager would not
    // choose by itself.
    for (int id : {10, 12, 13}) ::EnableWindow(::GetDlgItem(self.m_hWnd, id), FALSE);
    ::SetFocus(::GetDlgItem(self.m_hWnd, 11));
    self.PostMessage(kOpenInner);
  };
  labelled.onOpenInner = [&](CScripted& self) {
    focused = ::GetFocus();
    EXPECT_EQ(focused, ::GetDlgItem(self.m_hWnd, 11));
    self.EndDialog(IDOK);
  };
  EXPECT_EQ(labelled.DoModal(), IDOK);
}
