/*
 * Sets up controls, configuration, GDI+ and the browser runtime, then spends the program's whole
 * life in one modal dialog inside InitInstance.
 */
#include "browser/ZtBrowserApp.h"

#include "browser/ZtBrowserDlg.h"
#include "platform/base/CommCtrl.h"
#include "platform/base/Process.h"
#include "platform/gdi/GdiPlus.h"
#include "ztbase/config/ClientConfigFiles.h"
#include "ztbase/text/Encoding.h"
#include "ztcef/ZtCefBrowser.h"

CztbrowserApp::CztbrowserApp() : CWinApp(L"ztbrowser") {}

BOOL CztbrowserApp::InitInstance() {
  INITCOMMONCONTROLSEX controls;
  controls.dwSize = 8;
  controls.dwICC = 0xFF;
  ::InitCommonControlsEx(&controls);
  // The client's image catalogue and skin, so the buttons show images.
  zt::LoadClientConfigFiles();

  CWinApp::InitInstance();
  Gdiplus::GdiplusStartupInput gdiplus;
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &gdiplus, nullptr);
  CZtCefBrowser::GlobInit();

  // The dialog is found by template id, so the templates must be registered before DoModal.
  RegisterBrowserResources();
  CztbrowserDlg dlg(zt::WideToGbk(std::wstring(::GetCommandLineW())));
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}

int CztbrowserApp::ExitInstance() {
  // The dialog was local to InitInstance, so its GDI+ images are already released here.
  Gdiplus::GdiplusShutdown(m_gdiplusToken);
  return CWinApp::ExitInstance();
}
