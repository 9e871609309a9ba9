// CSSCustomTab: the flat strip of equally wide text tabs of the quote,
// chart, trade and shell windows, in skin colours, with hover, selected
// and disabled looks and hideable tabs. A click releases on a tab selects
// it and sends the parent WM_CUSTOMTAB_CLICK (ControlMessages.h: wParam the
// tab, lParam the strip's index), also when it was selected already. The
// owner creates the window, adds tabs, and the layout follows each
// WM_SIZE. UI thread only.
#pragma once

#include <vector>

#include "ZTControls/ZTControlsExport.h"
#include "platform/mfc/Wnd.h"

// One tab: its text, where it is (empty while hidden), its state and
// whether it is shown.
struct TsTabItemInfo {
  enum EmState : int { kNormal = 0, kHover = 1, kClicked = 2, kDisabled = 3 };
  CString text;
  RECT rc{0, 0, 0, 0};
  int state = kNormal;
  int visible = 1;
};

class ZTCONTROLS_API CSSCustomTab : public CWnd {
  DECLARE_DYNAMIC(CSSCustomTab)

 public:
  // The colour sets of the skin's tab-style list; 0 and 1 also set the
  // width and gap of the tabs.
  enum EmTabStyle : int { TAB_STYLE_WIDE = 0, TAB_STYLE_NARROW = 1 };
  // How the clicked tab is outlined.
  enum EmClickTabStyle : int { CLICK_BORDER_NONE = 0, CLICK_BORDER_BOTTOM = 1, CLICK_BORDER_SIDES = 2 };

  // The parent is not kept; the caller creates the window.
  explicit CSSCustomTab(CWnd* parent = nullptr);
  ~CSSCustomTab() override;

  // ---- Tabs ----
  // Appends a tab (an empty text is ignored); laid out at the next WM_SIZE.
  void AddTab(CString text, int enabled = 1, int visible = 1);
  // Selects a tab without telling the parent; -1 selects none.
  void SetCurrentItem(int index);
  int GetCurrentTab() const { return m_nCurrent; }
  // Only the index: no state changes and no repaint.
  void SetCurrentTab(int index) { m_nCurrent = index; }
  // FALSE for an index outside the list. Hiding the current tab selects the
  // next one (the previous one after the last, none when alone).
  int SetTabVisable(int index, int visible);
  int IsTabVisable(int index) const;
  int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
  // An empty, hidden tab for an index outside the list.
  const TsTabItemInfo& GetTab(int index) const;
  // Widths of all tabs and of the shown ones, gaps included (0 without tabs).
  int GetAllTabWidth() const;
  int GetVisableTabWidth() const;
  // Sends the parent WM_CUSTOMTAB_CLICK for that tab.
  void ClickItem(int index, const TsTabItemInfo& tab);

  // ---- Look (stored; used at the next layout or paint) ----
  void SetTabWidth(int width) { m_nTabWidth = width; }
  void SetTabGap(int gap) { m_nTabGap = gap; }
  void SetTabStyle(EmTabStyle style);
  // The layout file's font style; a negative style is ignored.
  void SetTabTextFont(int style);
  // Repaints.
  void SetFont(LOGFONTW font);
  void setBackgroundClr(COLORREF color) { m_clrBack = color; }
  void SetWndBKClr(COLORREF color) { m_clrBack = color; }
  void SetNormalClr(COLORREF color) { m_clrNormal = color; }
  void SetHorverClr(COLORREF color) { m_clrHover = color; }
  void SetClickClr(COLORREF color) { m_clrClick = color; }
  void SetEnableClr(COLORREF color) { m_clrDisabled = color; }
  void SetTextNormalClr(COLORREF color) { m_clrTextNormal = color; }
  void SetTextHorverClr(COLORREF color) { m_clrTextHover = color; }
  void SetTextClickClr(COLORREF color) { m_clrTextClick = color; }
  void SetTextEnableClr(COLORREF color) { m_clrTextDisabled = color; }
  void SetBorderClr(COLORREF color) { m_clrBorder = color; }
  void SetBorderVisble(int visible) { m_bBorder = visible; }
  void SetClickTabBorderStyle(EmClickTabStyle style) { m_nClickBorderStyle = style; }
  void SetClickTabBorderColor(COLORREF color) { m_clrClickBorder = color; }
  void SetIndex(int index) { m_nIndex = index; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  DECLARE_MESSAGE_MAP()

  void Layout();
  void Repaint();
  bool InRange(int index) const { return index >= 0 && index < static_cast<int>(m_tabs.size()); }
  int WidthOf(int count) const;

  COLORREF m_clrBack = RGB(200, 200, 200);
  COLORREF m_clrNormal = RGB(24, 68, 69);
  COLORREF m_clrHover = RGB(24, 68, 69);
  COLORREF m_clrClick = RGB(246, 141, 32);
  COLORREF m_clrDisabled = RGB(153, 153, 153);
  COLORREF m_clrTextNormal = RGB(255, 255, 255);
  COLORREF m_clrTextHover = 0;  // kept; the paint does not use it
  COLORREF m_clrTextClick = 0;
  COLORREF m_clrTextDisabled = 0;  // kept; the paint does not use it
  COLORREF m_clrBorder = RGB(246, 141, 32);
  int m_nTabWidth = 80;
  int m_nCurrent = 0;
  LOGFONTW m_font{};
  std::vector<TsTabItemInfo> m_tabs;
  int m_bTracking = 0;
  int m_bBorder = 0;
  int m_nTabGap = 2;
  int m_nIndex = 0;
  EmClickTabStyle m_nClickBorderStyle = CLICK_BORDER_NONE;
  COLORREF m_clrClickBorder = 0;
};
