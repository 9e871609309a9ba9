// CztbrowserApp: the stand-alone browser program's application object. It
// loads the client's configuration (so the title-bar buttons find their
// images), starts GDI+ and the browser runtime and runs CztbrowserDlg over
// its command line as the main window. The runtime is never shut down.
// UI thread only.
#pragma once

#include "platform/mfc/WinApp.h"

class CztbrowserApp : public CWinApp {
 public:
  CztbrowserApp();

  // FALSE once the window has closed, so the program ends.
  BOOL InitInstance() override;
  int ExitInstance() override;

 private:
  ULONG_PTR m_gdiplusToken = 0;
};
