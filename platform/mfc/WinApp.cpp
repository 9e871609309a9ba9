/*
 * Runs the application object and its message loop. AfxWinMain finds the object through g_app,
 * which the CWinApp constructor sets, so that object must exist first; it then fills in the
 * command line, initialises the object and enters Run. Run alternates idle work with PumpMessage,
 * which offers each message to the PreTranslateMessage chain before it is dispatched. The hooks
 * lead the window manager's own pumps into the same chain.
 */
#include "platform/mfc/WinApp.h"

#include <cstdlib>

#include "platform/base/Process.h"
#include "platform/base/SysTime.h"
#include "platform/win/Layer.h"
#include "platform/win/Resource.h"
#include "platform/win/detail/Text.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

// Not owned. The constant initial value is in place before any constructor runs, so an application
// object built early in another source file is not overwritten.
CWinApp* g_app = nullptr;

BOOL PreTranslateHook(MSG* msg) { return AfxPreTranslateMessage(msg); }

// The window manager's own pumps use the class library's chain and idle.
struct Hooks {
  // Runs during static initialisation through g_hooks, so no start-up code has to install the
  // hooks.
  Hooks() {
    zt::win::SetPreTranslateHook(&PreTranslateHook);
    zt::win::SetIdleHook(&AfxUnlockTempMaps);
  }
} g_hooks;

// The windows from the message's target up to the main window are asked first. If none takes the
// message and the target belongs to another top-level window, the main window gets a turn as well.
BOOL InternalPreTranslate(MSG* msg) {
  CWnd* main = AfxGetMainWnd();
  if (CWnd::WalkPreTranslateTree(AfxSafeHwnd(main), msg)) return TRUE;
  if (main != nullptr && msg->hwnd != nullptr) {
    CWnd* wnd = CWnd::FromHandle(msg->hwnd);
    if (wnd != nullptr && wnd->GetTopLevelParent() != main) return main->PreTranslateMessage(msg);
  }
  return FALSE;
}

}  // namespace

// ---- CWinThread --------------------------------------------------------------

CWinThread::CWinThread() = default;

CWinThread::~CWinThread() = default;

// CWinApp's version returns TRUE instead; AfxWinMain enters Run only on TRUE.
BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::ExitInstance() { return m_nQuitCode; }

BOOL CWinThread::PreTranslateMessage(MSG* msg) {
  // A message without a window has no parent chain to walk.
  if (msg->hwnd == nullptr) return FALSE;
  return InternalPreTranslate(msg);
}

BOOL CWinThread::PumpMessage() {
  // GetMessage returns zero for WM_QUIT, whose wParam carries the exit code that ExitInstance
  // later returns.
  if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) {
    m_nQuitCode = static_cast<int>(m_msgCur.wParam);
    return FALSE;
  }
  // WM_KICKIDLE is not dispatched, but still returns TRUE, so Run sees it and starts a new idle
  // round.
  if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessage(&m_msgCur);
  }
  return TRUE;
}

// FALSE means no more idle work. An override that returns TRUE is called again with a higher count
// while the queue stays empty.
BOOL CWinThread::OnIdle(LONG count) {
  if (count == 0) AfxUnlockTempMaps();
  return FALSE;
}

// These messages come often by themselves; if they restarted idle work, a timer would trigger it
// on each tick.
BOOL CWinThread::IsIdleMessage(MSG* msg) {
  return msg->message != WM_PAINT && msg->message != WM_TIMER && msg->message != WM_MOUSEMOVE &&
         msg->message != WM_NCMOUSEMOVE;
}

CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }

int CWinThread::Run() {
  bool idle = true;
  LONG idleCount = 0;
  MSG peek;
  while (true) {
    // PM_NOREMOVE leaves the message for PumpMessage. Once OnIdle returns FALSE, the loop goes on
    // to PumpMessage and waits in GetMessage.
    while (idle && !::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = false;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        idle = true;
        idleCount = 0;
      }
    } while (::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE));
  }
}

// ---- CWinApp -----------------------------------------------------------------

CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName) {
  g_app = this;
  m_hInstance = ::GetModuleHandle(nullptr);
}

// Registers with the module state and leaves g_app alone, so AfxGetApp keeps returning the main
// application.
CWinApp::CWinApp(LPCTSTR appName, AFX_MODULE_STATE* moduleState) : m_pszAppName(appName), m_pModuleState(moduleState) {
  if (moduleState != nullptr) {
    moduleState->m_pCurrentWinApp = this;
    m_hInstance = moduleState->module;
  }
}

CWinApp::~CWinApp() {
  // Clears only pointers that still name this object, since a later one may have replaced it.
  if (g_app == this) g_app = nullptr;
  if (m_pModuleState != nullptr && m_pModuleState->m_pCurrentWinApp == this) m_pModuleState->m_pCurrentWinApp = nullptr;
}

BOOL CWinApp::InitApplication() { return TRUE; }

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return CWinThread::ExitInstance(); }

int CWinApp::Run() {
  // Without a main window nothing would close the program, so the loop is told to end.
  if (m_pMainWnd == nullptr) AfxPostQuitMessage(0);
  return CWinThread::Run();
}

// ---- Global functions -----------------------------------------------------------

CWinApp* AfxGetApp() { return g_app; }

CWinThread* AfxGetThread() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app != nullptr ? g_app->GetMainWnd() : nullptr; }

HINSTANCE AfxGetInstanceHandle() { return g_app != nullptr ? g_app->m_hInstance : ::GetModuleHandle(nullptr); }

HINSTANCE AfxGetResourceHandle() { return zt::win::GetResourceModule(); }

void AfxSetResourceHandle(HINSTANCE module) { zt::win::SetResourceModule(module); }

void AfxPostQuitMessage(int exitCode) { ::PostQuitMessage(exitCode); }

// Switches the resource module for the life of this object; the destructor puts the previous one
// back. A null state changes nothing.
AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : previous_(zt::win::GetResourceModule()) {
  if (state != nullptr) zt::win::SetResourceModule(state->module);
}

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() { zt::win::SetResourceModule(previous_); }

BOOL AfxPreTranslateMessage(MSG* msg) {
  if (CWinThread* t = AfxGetThread()) return t->PreTranslateMessage(msg);
  // Without an application object the window chain is still walked.
  return msg->hwnd != nullptr ? InternalPreTranslate(msg) : FALSE;
}

// Pumps one message for nested loops and leaves m_msgCur and m_nQuitCode untouched. WM_QUIT is
// removed from the queue here, so the caller has to act on FALSE.
BOOL AfxPumpMessage(int* quitCode) {
  MSG msg;
  if (!::GetMessage(&msg, nullptr, 0, 0)) {
    if (quitCode != nullptr) *quitCode = static_cast<int>(msg.wParam);
    return FALSE;
  }
  if (msg.message != WM_KICKIDLE && !AfxPreTranslateMessage(&msg)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return TRUE;
}

int AfxWinMain(int argc, char** argv) {
  // Exchange hours, chart axes and dates read the same on a machine in any zone.
  zt::UseExchangeTimeZone();
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return -1;
  if (argc > 0 && argv != nullptr && argv[0] != nullptr) app->m_exeName = zt::win::detail::Utf8ToWide(argv[0]);
  for (int i = 1; i < argc; ++i) {
    if (i > 1) app->m_cmdLine += L' ';
    app->m_cmdLine += zt::win::detail::Utf8ToWide(argv[i]);
  }
  // Taken after the loop, because appending can move the text.
  app->m_lpCmdLine = app->m_cmdLine.data();
  // A parent that started us through CreateProcessW passes its show command here.
  if (const char* show = std::getenv(zt::kShowCommandEnv); show != nullptr && *show != '\0') {
    app->m_nCmdShow = std::atoi(show);
  }
  app->m_pszExeName = app->m_exeName.c_str();
  // If either step fails, Run is skipped, a main window already created is destroyed and
  // ExitInstance supplies the exit code.
  if (!app->InitApplication() || !app->InitInstance()) {
    if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}
