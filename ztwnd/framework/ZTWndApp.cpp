#include "ztwnd/framework/ZTWndApp.h"

IMPLEMENT_DYNAMIC(CZTWndApp, CWinApp)

CZTWndApp::CZTWndApp() : CWinApp(L"ztwnd", AfxGetStaticModuleState()) {}

BOOL CZTWndApp::InitInstance() {
  CWinApp::InitInstance();
  return TRUE;
}

namespace {

CZTWndApp theApp;
// What the loader does with a library's application object once it is made.
[[maybe_unused]] const BOOL g_appInitialised = theApp.InitInstance();

}  // namespace
