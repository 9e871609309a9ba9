// CInPlaceEdit: the single-line editor a grid cell opens over itself. It
// ends on Enter, Tab, Escape (which restores the text), an arrow or page key
// when opened by typing, or when it loses the focus; it then reports its
// text and the key that ended it to its owner (the grid) with WM_NOTIFY
// LVN_ENDLABELEDITW and a GV_DISPINFO, and closes. It grows to the right as
// text is typed, up to its parent's edge. It deletes itself when its window
// goes. UI thread only.
#pragma once

#include "ZTControls/ZTControlsExport.h"
#include "platform/mfc/Edit.h"

class ZTCONTROLS_API CInPlaceEdit : public CEdit {
 public:
  // Opens the editor; a first character of VK_LBUTTON means a click opened it.
  CInPlaceEdit(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn, CString sInitText,
               UINT nFirstChar);
  ~CInPlaceEdit() override;

  // Reports the text and closes; once, however often it is asked.
  void EndEdit();

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void PostNcDestroy() override;
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg UINT OnGetDlgCode();
  DECLARE_MESSAGE_MAP()

 private:
  // Focus back to the grid: the kill-focus path ends the edit.
  void Leave(UINT nChar);

  int m_nRow;
  int m_nColumn;
  CString m_sInitText;
  UINT m_nLastChar = 0;
  BOOL m_bExitOnArrows;
  CRect m_Rect;
};
