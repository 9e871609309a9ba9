/*
 * Runs the About dialog with the ztclient module current, so its template is found there.
 */
#include "client/AboutDlg.h"

#include "client/Resource.h"
#include "platform/mfc/WinApp.h"

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}

INT_PTR CAboutDlg::DoModal() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CDialog::DoModal();
}
