#include "bugreport/BugReportApp.h"

#include <string>

#include "ZTControls/msgbox/ZTMessageBox.h"
#include "bugreport/BugReportConfig.h"
#include "bugreport/DumpUpload.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/gdi/GdiPlus.h"
#include "ztbase/config/ClientConfigFiles.h"

Cztbugreport::Cztbugreport() : CWinApp(L"ztbugreport") {}

BOOL Cztbugreport::InitInstance() {
  // The client's own configuration: the box draws with its skin.
  zt::LoadClientConfigFiles();
  CWinApp::InitInstance();
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
  // The crashed client's indicator service has no client left to serve.
  zt::EndProcessesOf(zt::GetProgramFolder(), kDataServiceProgram);
  const std::wstring prompt = BuildPrompt();
  if (CZTAskBox(prompt.c_str(), L"错误报告", L"发送") == IDOK) UploadDumpFiles();
  return FALSE;
}

int Cztbugreport::ExitInstance() {
  Gdiplus::GdiplusShutdown(m_gdiplusToken);
  return CWinApp::ExitInstance();
}
