// Cztbugreport: the crash-report program's application object. Started by
// the client's crash filter (or by hand), it loads the configuration as the
// client does, ends the indicator service of its own folder (the crashed
// client's), shows the prompt of "cfg/bugreport.json" in a box captioned
// "错误报告" with 发送 and 取消, and on 发送 uploads every dump of the dump
// folder, removing each one sent (DumpUpload.h). InitInstance returns FALSE
// so that the program ends with exit code 0. UI thread only.
#pragma once

#include "platform/mfc/WinApp.h"

// The indicator service the client starts from the same folder.
inline constexpr const char* kDataServiceProgram = "ztdataservice";

class Cztbugreport : public CWinApp {
 public:
  Cztbugreport();

  BOOL InitInstance() override;
  int ExitInstance() override;

 private:
  ULONG_PTR m_gdiplusToken = 0;
};
