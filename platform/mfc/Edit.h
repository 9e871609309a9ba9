// CEdit and CStatic: thin wrappers over the "EDIT" and "STATIC" system
// classes. The skinned edits and the grid's in-place editor derive from
// CEdit and rely on the edit's default processing for typing, the caret,
// selection, the clipboard and painting; a CStatic is a label that paints
// its text in the colours its parent's WM_CTLCOLORSTATIC answer gives.
// UI thread only.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/mfc/Wnd.h"

class ZTPLATFORM_API CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // ---- Selection and text ----
  // Start in the low word, end in the high word (both capped at 0xFFFF).
  DWORD GetSel() const;
  void GetSel(int& start, int& end) const;
  // The caret goes to `end`; (0, -1) selects everything, a start of -1
  // drops the selection. Scrolls the caret into view unless told not to.
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void SetSel(DWORD selection, BOOL noScroll = FALSE);
  void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);
  void Clear();
  void Copy();
  void Cut();
  void Paste();
  BOOL Undo();
  BOOL CanUndo() const;
  void EmptyUndoBuffer();
  BOOL GetModify() const;
  void SetModify(BOOL modified = TRUE);
  // 0 restores the largest limit.
  void LimitText(int chars = 0);
  void SetLimitText(UINT chars);
  UINT GetLimitText() const;
  BOOL SetReadOnly(BOOL readOnly = TRUE);

  // ---- Layout ----
  void SetMargins(UINT left, UINT right);
  DWORD GetMargins() const;
  // The formatting rectangle, where the text is laid out.
  void GetRect(LPRECT rect) const;
  void SetRect(LPCRECT rect);
  void SetRectNP(LPCRECT rect);
  int GetLineCount() const;
  int GetFirstVisibleLine() const;
  int LineIndex(int line = -1) const;
  int LineLength(int index = -1) const;
  int LineFromChar(int index = -1) const;
  CPoint PosFromChar(UINT index) const;
  // The character nearest to a client point in the low word, its line in the high word.
  int CharFromPos(CPoint point) const;
};

class ZTPLATFORM_API CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)

 public:
  BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
};
