// CZTWndApp: the application object of the ztwnd library, made when the
// library loads and gone when it unloads. It belongs to the ztwnd module
// (zt::wnd::ModuleApp); AfxGetApp keeps returning the program's.
#pragma once

#include "platform/mfc/WinApp.h"
#include "ztwnd/ZtWndExport.h"

class ZTWND_API CZTWndApp : public CWinApp {
  DECLARE_DYNAMIC(CZTWndApp)

 public:
  CZTWndApp();
  BOOL InitInstance() override;
};
