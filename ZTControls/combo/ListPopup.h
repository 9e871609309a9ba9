// CListPopup: what the combo box's drop list (CComboxList) and the drop
// list panel (CDropListPanel) share. Both are borderless top-most popups of
// the class "ComboxExListClass" that paint rows of text, scroll them with a
// skinned bar (child 1001, shown with more than five rows, a page of five)
// and, while shown, are steered by a keyboard hook of the UI thread and an
// in-process low-level mouse hook: arrows, Tab, Enter, Esc and Alt are
// posted to the list as WM_KEYDOWN and swallowed, and every left button
// down is first sent to the list, which swallows it by answering 1. Each
// kind keeps one shown list and one pair of hooks; showing again or closing
// removes the pair first. UI thread only.
#pragma once

#include <memory>

#include "ZTControls/ZTControlsExport.h"
#include "ZTControls/scroll/SkinScrollBar.h"
#include "platform/mfc/Gdi.h"
#include "platform/mfc/Wnd.h"

// The colours of the rows.
struct ListLook {
  COLORREF back;
  COLORREF border;
  COLORREF rowNormal, rowHot;
  COLORREF textNormal, textHot;
  COLORREF topNormal, topHot;
  COLORREF bottomNormal, bottomHot;
};

class ZTCONTROLS_API CListPopup : public CWnd {
 public:
  static constexpr UINT kScrollBarId = 1001;
  static constexpr int kPageRows = 5;
  static const wchar_t kClassName[];  // "ComboxExListClass"

  // Registers the class once (double clicks, redraw on size, arrow, no brush).
  static BOOL RegisterWindowClass();
  // The same kind of class under another name (the combo's own).
  static BOOL RegisterPlainClass(const wchar_t* name);

  int GetHotRow() const { return m_nHot; }
  int GetFirstRow() const { return m_nFirst; }
  int GetRowHeight() const { return m_nRowHeight; }
  CSkinScrollBar* GetScrollBar() { return m_pScroll.get(); }

 protected:
  // Where a kind of list keeps its shown window and its hooks.
  struct HookSlots {
    HHOOK* keyboard;
    HHOOK* mouse;
    HWND* shown;
    UINT mouseMessage;  // what the mouse hook sends the shown list
  };

  explicit CListPopup(int rowHeight);
  ~CListPopup() override;

  virtual int ItemCount() const = 0;
  virtual CString ItemText(int row) const = 0;
  // The slots of this kind of list.
  virtual HookSlots Hooks() const = 0;
  // Enter on the shown list.
  virtual void ChooseByKey() = 0;
  // Esc (`toParent` false), Tab or Alt (true) on the shown list.
  virtual void CloseByKey(bool toParent) = 0;
  // A left button up over the rows of the shown list.
  virtual void ChooseByClick() = 0;
  // The mouse moved the highlight away from `previous`.
  virtual void HotMoved(int previous) { (void)previous; }

  // The hidden top-most popup, owned by `owner` (may be null).
  BOOL CreateList(CWnd* owner);

  // The client area less the scroll bar when it shows.
  CRect RowsArea() const;
  // The item under a client point of the rows area; -1 outside the rows
  // and below the last item.
  int RowAt(CPoint point) const;
  CRect GetRowRect(int row) const;
  // Moves the highlight by one row (not past either end) and into view.
  void MoveHot(int delta);
  // The row at the top when above the view, at the bottom when below;
  // no row means the top.
  void EnsureVisible(int row);
  void UpdateScrollBar();
  // Arms one leave notification.
  void TrackLeave();
  void PaintRows(CDC& dc, const ListLook& look, CFont* font);
  // Whether the screen point of a low-level mouse event lies in the list.
  BOOL HitsList(LPARAM hookEvent) const;

  // Installs the hooks for `list`, removing an earlier pair first.
  static void InstallHooks(const HookSlots& slots, HWND list, HOOKPROC keyboard, HOOKPROC mouse);
  static void RemoveHooks(const HookSlots& slots);
  static LRESULT KeyboardHook(const HookSlots& slots, int code, WPARAM wParam, LPARAM lParam);
  static LRESULT MouseHook(const HookSlots& slots, int code, WPARAM wParam, LPARAM lParam);

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  afx_msg void OnMouseLeave();
  // Over the rows: the row under the mouse is highlighted and the list
  // takes the focus and a leave notification.
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  // While shown: arrows move the highlight; Enter, Esc, Tab and Alt go to
  // ChooseByKey and CloseByKey.
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()

  int m_nHot = -1;   // the highlighted row
  int m_nFirst = 0;  // the first row shown
  int m_nRowHeight;
  int m_bTracking = 0;
  std::unique_ptr<CSkinScrollBar> m_pScroll;
};
