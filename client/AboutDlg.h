// CAboutDlg: the About box (template 100 of the ztclient module), opened
// modally from the main window's system menu. UI thread only.
#pragma once

#include "platform/mfc/Dialog.h"

class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(CWnd* parent);
  INT_PTR DoModal() override;
};
