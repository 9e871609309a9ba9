// CComBoxEx: the skinned drop-down selector of class "ComboxExCtrl". It
// shows the current item's text in a rounded box with an arrow button; a
// click opens its CComboxList (five rows at a time with a skinned bar),
// placed below the combo or, near the bottom of the work area, above it.
// Items are pairs of a display text and a data value. It reports to its
// parent (and itself) with the posted WM_COMBOBOXEX_* messages of
// ControlMessages.h, lParam its index. SetCurSel(int) takes any index
// unchecked, as callers rely on; the text getters answer an empty text for
// an index out of range. UI thread only.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "ZTControls/ZTControlsExport.h"
#include "ZTControls/combo/ListPopup.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/mfc/Gdi.h"
#include "platform/mfc/Wnd.h"

class CComBoxEx;

// One item: what the combo shows and the value it stands for.
struct ComboItem {
  CString text;
  CString value;
};

// The combo's drop list, a top-most popup of class "ComboxExListClass"
// without an owner. It reads the combo's items; one list is open at a time.
class ZTCONTROLS_API CComboxList : public CListPopup {
 public:
  static constexpr int kRowHeight = 25;

  CComboxList();
  ~CComboxList() override;

  BOOL Create(CComBoxEx* combo, const std::vector<ComboItem>* items);
  // Places the list under (or above) the combo and shows it without
  // activating it, with the hooks; a shown list is placed again.
  void Show();
  // Closes the list: hooks removed, hidden, the combo told (SELCHANGE -1,
  // and LISTHIDDEN to itself when `notifyCombo`, to its parent always).
  void Hide(BOOL notifyCombo);
  // Highlight and opening row become `row`, scrolled into view.
  void ResetState(int row);
  int GetListHeight() const { return m_nListHeight; }
  // The open list of the process, or null.
  static HWND ShownList();
  // Whether a hook of the combo lists is installed.
  static bool HooksInstalled();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int ItemCount() const override;
  CString ItemText(int row) const override;
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  HookSlots Hooks() const override { return Slots(); }
  void ChooseByKey() override;
  void CloseByKey(bool toParent) override;
  void ChooseByClick() override;
  static HookSlots Slots();
  static LRESULT CALLBACK KeyboardProc(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK MouseProc(int code, WPARAM wParam, LPARAM lParam);
  bool ComboAlive() const;
  // Closes and focuses the combo (Enter, Esc) or its parent (Tab, Alt).
  void CloseAndFocus(bool parent);

  CComBoxEx* m_pCombo = nullptr;
  const std::vector<ComboItem>* m_pItems = nullptr;
  int m_nHotAtOpen = -1;
  int m_nListHeight = 0;
  CRect m_rcCombo;
  CFont m_font;
};

class ZTCONTROLS_API CComBoxEx : public CWnd {
  DECLARE_DYNAMIC(CComBoxEx)

 public:
  static const wchar_t kClassName[];  // "ComboxExCtrl"
  enum : int { kButtonNormal = 0, kButtonHover = 1, kButtonOpen = 2 };

  CComBoxEx();
  ~CComBoxEx() override;

  int Create(const RECT& rect, CWnd* parent, UINT id);
  // A visible combo with index `id`; the caller owns and deletes it.
  static CComBoxEx* GetCombCtrl(UINT id, CWnd* parent);

  // ---- Items ----
  // Appends an item and widens GetWidth; no repaint.
  void AddString(const CString& text, const CString& value);
  // Removes the first item of that text (case-sensitive); the selection
  // stays on its item (-1 when it is the one removed).
  void DelString(const CString& text);
  void DelAllString();
  void clear() { DelAllString(); }
  // Any index, unchecked and without notifying; repaints on a change.
  void SetCurSel(int index);
  // The first item of that value (case-sensitive); FALSE, selection kept, when none.
  int SetCurSel(const CString& value);
  int GetCurSel() const { return m_nCurSel; }
  int GetCount() const { return static_cast<int>(m_items.size()); }
  int GetIndex() const { return m_nIndex; }
  void SetIndex(int index) { m_nIndex = index; }
  // Valid until that item changes or goes; "" for -1 or out of range.
  const wchar_t* GetDataValue(int index) const;
  const wchar_t* GetDataText(int index) const;

  // ---- Look ----
  void SetFont(LOGFONTW font);
  CFont* GetDrawFont() { return &m_font; }
  const LOGFONTW& GetFontStyle() const { return m_lf; }
  void SetTextColor(COLORREF color) { m_clrText = color; }
  COLORREF GetTextColor() const { return m_clrText; }
  void SetFatherBackColor(COLORREF color) { m_clrParentBk = color; }
  void SetLeftSpace(int space) { m_nLeftSpace = space; }
  void SetMargin(CPoint radii) { SetMargin(radii.x, radii.y); }
  void SetMargin(int rx, int ry);
  void SetIsCenter(int center) { m_bCenter = center; }
  void SetISDrawLine(int line) { m_bDrawLine = line; }
  void SetFlagDftNoSel(bool noDefault) { m_bDftNoSel = noDefault; }
  // The button picture's height, 20 without one.
  int GetHeight() const;
  // The widest text measured in the combo's font plus five indents.
  int GetWidth() const { return m_nMaxWidth; }
  int GetButtonState() const { return m_nBtnState; }

  // ---- The list ----
  // Opens the list, or with `activate` closes an open one (an open list
  // without `activate` is placed again).
  void ShowCombList(bool activate);
  // Closes an open list (with the combo's notification when `notify`),
  // resets the button and focuses the combo.
  void HideDropList(bool notify);
  int IsListVisible() const;
  CComboxList* GetList() { return m_pList.get(); }
  void HiderCalendar();
  void ClickInList();
  // A row was chosen (-1: the list closed); see the notifications.
  virtual void SetListButtonDown(int row, int rowAtOpen);

 protected:
  afx_msg void OnPaint();
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()

 private:
  void Layout();
  void PostToParent(UINT message, WPARAM wParam, LPARAM lParam) const;

  std::vector<ComboItem> m_items;
  int m_nCurSel = -1;
  int m_nMaxWidth = 0;
  int m_nIndex = 0;
  COLORREF m_clrText = RGB(0, 0, 0);
  COLORREF m_clrParentBk = RGB(255, 255, 255);
  COLORREF m_clrBoxFill = RGB(255, 255, 255);
  std::array<CSkinImage, 4> m_btnImages;  // normal, hover, open, no items
  int m_nBtnState = kButtonNormal;
  int m_bPressed = 0;
  int m_bTracking = 0;
  int m_nLeftSpace = 5;
  int m_nRadiusX = 3;
  int m_nRadiusY = 3;
  int m_bCenter = 0;
  int m_bDrawLine = 1;
  bool m_bDftNoSel = false;
  LOGFONTW m_lf{};
  CFont m_font;
  CRect m_rcBack, m_rcText, m_rcButton;
  std::unique_ptr<CComboxList> m_pList;
};
