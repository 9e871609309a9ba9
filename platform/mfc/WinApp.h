// The application object of the class library: CWinThread (the message
// loop with the pre-translate chain and idle processing) and CWinApp (the
// one application object, started by AfxWinMain: InitInstance, then Run
// while it returns non-zero, then ExitInstance). A library's own application
// object belongs to its module and never becomes the program's. Module
// resources are chosen with AfxSetResourceHandle. UI thread only.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Resource.h"

class ZTPLATFORM_API CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)

 public:
  CWinThread();
  ~CWinThread() override;

  CWnd* m_pMainWnd = nullptr;
  CWnd* m_pActiveWnd = nullptr;
  BOOL m_bAutoDelete = FALSE;

  virtual BOOL InitInstance();
  // Returns the exit code (the WM_QUIT code).
  virtual int ExitInstance();
  virtual int Run();
  // The main window's tree first, then the main window itself.
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual BOOL PumpMessage();
  virtual BOOL OnIdle(LONG count);
  virtual BOOL IsIdleMessage(MSG* msg);
  virtual CWnd* GetMainWnd();

 protected:
  MSG m_msgCur{};
  int m_nQuitCode = 0;
};

struct AFX_MODULE_STATE;

class ZTPLATFORM_API CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)

 public:
  // The program's application object (what AfxGetApp returns).
  explicit CWinApp(LPCTSTR appName = nullptr);
  // The application object of the library whose module state is given; it
  // is that state's m_pCurrentWinApp.
  CWinApp(LPCTSTR appName, AFX_MODULE_STATE* moduleState);
  ~CWinApp() override;

  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszExeName = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPTSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;

  virtual BOOL InitApplication();
  BOOL InitInstance() override;
  int ExitInstance() override;
  // Quits at once when there is no main window.
  int Run() override;

  HCURSOR LoadStandardCursor(LPCTSTR name) const { return ::LoadCursor(nullptr, name); }
  HICON LoadStandardIcon(LPCTSTR name) const { return ::LoadIcon(nullptr, name); }

 private:
  std::wstring m_cmdLine;
  std::wstring m_exeName;
  AFX_MODULE_STATE* m_pModuleState = nullptr;  // a library's object only
  friend int AfxWinMain(int argc, char** argv);
};

// The module state of one library: its resource module and its own
// application object, if it has one. Each library (and program) defines its
// own AfxGetStaticModuleState with ZT_DEFINE_MODULE_STATE(L"ztwnd"); the
// symbol stays inside that library.
struct AFX_MODULE_STATE {
  HMODULE module;
  CWinApp* m_pCurrentWinApp = nullptr;
};
AFX_MODULE_STATE* AfxGetStaticModuleState();
#define ZT_DEFINE_MODULE_STATE(moduleName)                                       \
  AFX_MODULE_STATE* AfxGetStaticModuleState() {                                  \
    static AFX_MODULE_STATE state{zt::win::RegisterModule(moduleName), nullptr}; \
    return &state;                                                               \
  }

// Makes the module's resources the first looked up for the scope.
class ZTPLATFORM_API AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state);
  ~AFX_MAINTAIN_STATE2();
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  HMODULE previous_;
};
#define AFX_MANAGE_STATE(state) AFX_MAINTAIN_STATE2 zt_manage_state_(state)

// The program's application object; null before it is made.
ZTPLATFORM_API CWinApp* AfxGetApp();
ZTPLATFORM_API CWinThread* AfxGetThread();
ZTPLATFORM_API CWnd* AfxGetMainWnd();
ZTPLATFORM_API HINSTANCE AfxGetInstanceHandle();
ZTPLATFORM_API HINSTANCE AfxGetResourceHandle();
ZTPLATFORM_API void AfxSetResourceHandle(HINSTANCE module);
ZTPLATFORM_API void AfxPostQuitMessage(int exitCode);
// Retrieves and processes one message (waiting for it); FALSE for WM_QUIT,
// whose code lands in `quitCode`.
ZTPLATFORM_API BOOL AfxPumpMessage(int* quitCode = nullptr);
// The pre-translate chain of the message loop of this thread.
ZTPLATFORM_API BOOL AfxPreTranslateMessage(MSG* msg);
// The program's entry: runs the application object.
ZTPLATFORM_API int AfxWinMain(int argc, char** argv);
