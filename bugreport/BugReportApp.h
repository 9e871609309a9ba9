// Cztbugreport: the crash-report program's application object. Started by
// the client's crash filter (or by hand), it loads the configuration as the
// client does, shows the prompt of "cfg/bugreport.json" in a box captioned
// "错误报告" with an OK button, and on OK uploads every dump of the dump
// folder (DumpUpload.h). It deletes nothing; InitInstance returns FALSE so
// that the program ends with exit code 0. UI thread only.
#pragma once

#include "platform/mfc/WinApp.h"

class Cztbugreport : public CWinApp {
 public:
  Cztbugreport();

  BOOL InitInstance() override;
  int ExitInstance() override;

 private:
  ULONG_PTR m_gdiplusToken = 0;
};
