// CDialog: a dialog box from a template built in code (registered with the
// module's resources under an id, or given directly). DoModal disables the
// owner, runs a nested modal loop that keeps dispatching every other
// window's messages, and returns the EndDialog result (IDOK 1, IDCANCEL 2,
// -1 when the template is missing or WM_QUIT ended the loop). Enter and Esc
// reach OnOK and OnCancel through the dialog manager. UI thread only.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Dialog.h"

class ZTPLATFORM_API CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog();
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  // Modeless creation from the template id (or the given template).
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL CreateIndirect(const DLGTEMPLATEEX* tmpl, CWnd* parent = nullptr);
  // Uses this template instead of the registered one.
  void InitModalIndirect(const DLGTEMPLATEEX* tmpl, CWnd* parent = nullptr);
  virtual INT_PTR DoModal();
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;

  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* control);
  void SetDefID(UINT id);
  DWORD GetDefID() const;
  BOOL MapDialogRect(LPRECT rect) const;

  UINT m_nIDHelp = 0;
  UINT m_nIDTemplate = 0;
  CWnd* m_pParentWnd = nullptr;

 protected:
  // The window that the modal dialog disables: the parent's top-level
  // window, else the application's main window.
  HWND PreModal();
  BOOL CreateDlgIndirect(const DLGTEMPLATEEX* tmpl, CWnd* parent);
  afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

  const DLGTEMPLATEEX* m_lpDialogTemplate = nullptr;

  DECLARE_MESSAGE_MAP()
};
