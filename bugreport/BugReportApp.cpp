#include "bugreport/BugReportApp.h"

#include <string>

#include "ZTControls/msgbox/ZTMessageBox.h"
#include "bugreport/BugReportConfig.h"
#include "bugreport/DumpUpload.h"
#include "platform/gdi/GdiPlus.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/style/StyleFiles.h"

namespace {

// The client's own configuration loads, each on a fresh object; the box
// draws with the loaded skin. Results are not looked at.
void LoadClientConfig() {
  ZtCfg().LoadConfigFile("config.json");
  ZtCfg().LoadLayOutFile("layout.json");
  ZtCfg().LoadOtherFile();
  ZtButtonStyle().LoadButtonColorFile("buttoncolor.json");
  ZtGlobal::GetInstance()->LoadGlobalFile();
}

}  // namespace

Cztbugreport::Cztbugreport() : CWinApp(L"ztbugreport") {}

BOOL Cztbugreport::InitInstance() {
  LoadClientConfig();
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
