#include "bugreport/BugReportApp.h"

#include <string>

#include "ZTControls/msgbox/ZTMessageBox.h"
#include "bugreport/BugReportConfig.h"
#include "bugreport/DumpUpload.h"
#include "platform/gdi/GdiPlus.h"
#include "ztbase/config/ClientConfigFiles.h"

Cztbugreport::Cztbugreport() : CWinApp(L"ztbugreport") {}

BOOL Cztbugreport::InitInstance() {
  // The client's own configuration: the box draws with its skin.
  zt::LoadClientConfigFiles();
  CWinApp::InitInstance();
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
  const std::wstring prompt = BuildPrompt();
  if (CZTMessageBox(prompt.c_str(), L"错误报告", MB_OK) == IDOK) UploadDumpFiles();
  return FALSE;
}

int Cztbugreport::ExitInstance() {
  Gdiplus::GdiplusShutdown(m_gdiplusToken);
  return CWinApp::ExitInstance();
}
