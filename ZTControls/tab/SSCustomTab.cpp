/*
 * Draws and drives a row of tabs held in one vector, where each entry carries its own rectangle
 * and state. Layout assigns the rectangles, and painting and hit testing both rely on them, so a
 * tab with an empty rectangle is neither drawn nor hit. The selection lives in two places:
 * m_nCurrent and the kClicked state of a tab. SetCurrentItem and OnLButtonUp write both, while
 * some other paths move only the index, which is why OnPaint looks at both. Mouse handlers change
 * states and repaint, and a release on an enabled tab finally calls ClickItem to tell the parent.
 */
#include "ZTControls/tab/SSCustomTab.h"

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/win/Input.h"
#include "ztbase/config/ZtCfg.h"

namespace {

COLORREF ToColor(const TRgbBytes& c) { return RGB(c.r, c.g, c.b); }

}  // namespace

IMPLEMENT_DYNAMIC(CSSCustomTab, CWnd)

BEGIN_MESSAGE_MAP(CSSCustomTab, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CSSCustomTab::CSSCustomTab(CWnd*) {}

// Destroying the window here lets its last messages arrive while the tabs and the other members
// still exist.
CSSCustomTab::~CSSCustomTab() { DestroyWindow(); }

// ---- Tabs ------------------------------------------------------------------------------------

void CSSCustomTab::AddTab(CString text, int enabled, int visible) {
  if (text.IsEmpty()) return;
  TsTabItemInfo tab;
  tab.text = text;
  tab.state = enabled ? TsTabItemInfo::kNormal : TsTabItemInfo::kDisabled;
  tab.visible = visible ? 1 : 0;
  // The new tab's rectangle is still empty, so it stays undrawn and cannot be clicked until Layout
  // runs.
  m_tabs.push_back(tab);
}

void CSSCustomTab::SetCurrentItem(int index) {
  if (m_tabs.empty() || index < -1 || index >= static_cast<int>(m_tabs.size())) return;
  // Disabled tabs keep their state whatever is selected.
  auto setState = [this](int i, int state) {
    // The range test matters because m_nCurrent may be -1, or any number stored through
    // SetCurrentTab.
    if (InRange(i) && m_tabs[i].state != TsTabItemInfo::kDisabled) m_tabs[i].state = state;
  };
  if (index == -1) {
    setState(m_nCurrent, TsTabItemInfo::kNormal);
    m_nCurrent = -1;
    Repaint();
    return;
  }
  // m_nCurrent starts at 0 while no tab is in the clicked state, so selecting tab 0 for the first
  // time must still go on and mark it.
  if (index == m_nCurrent) {
    if (m_tabs[index].state == TsTabItemInfo::kClicked) return;
  } else {
    setState(m_nCurrent, TsTabItemInfo::kNormal);
  }
  setState(index, TsTabItemInfo::kClicked);
  m_nCurrent = index;
  Repaint();
}

int CSSCustomTab::SetTabVisable(int index, int visible) {
  if (!InRange(index)) return FALSE;
  const int shown = visible ? 1 : 0;
  if (m_tabs[index].visible != shown) {
    m_tabs[index].visible = shown;
    if (!shown && index == m_nCurrent) {
      const int count = static_cast<int>(m_tabs.size());
      // Of three tabs, hiding current tab 1 gives 2, hiding current tab 2 gives 1, and hiding a
      // lone tab 0 gives -1. Only the index moves, and the parent is not told.
      m_nCurrent = index + 1 < count ? index + 1 : index - 1;
    }
  }
  Layout();
  Repaint();
  return TRUE;
}

int CSSCustomTab::IsTabVisable(int index) const { return InRange(index) ? m_tabs[index].visible : 0; }

// The reference points into the vector, so a later AddTab may invalidate it; callers should not
// hold on to it.
const TsTabItemInfo& CSSCustomTab::GetTab(int index) const {
  static const TsTabItemInfo none{CString(), RECT{0, 0, 0, 0}, TsTabItemInfo::kNormal, 0};
  return InRange(index) ? m_tabs[index] : none;
}

int CSSCustomTab::WidthOf(int count) const {
  // Three tabs of width 80 with gap 2 give 240 + 4 + 1 = 245. The extra pixel leaves room for the
  // right outline of the last tab, which OnPaint draws just past its rectangle.
  return count == 0 ? 0 : count * m_nTabWidth + (count - 1) * m_nTabGap + 1;
}

int CSSCustomTab::GetAllTabWidth() const { return WidthOf(static_cast<int>(m_tabs.size())); }

int CSSCustomTab::GetVisableTabWidth() const {
  if (m_tabs.empty()) return 0;
  int shown = 0;
  for (const TsTabItemInfo& tab : m_tabs) shown += tab.visible ? 1 : 0;
  return WidthOf(shown);
}

void CSSCustomTab::ClickItem(int index, const TsTabItemInfo&) {
  CWnd* parent = GetParent();
  // SendMessage returns only after the parent has handled the click, so the parent's code runs
  // inside this call.
  if (parent != nullptr) parent->SendMessage(WM_CUSTOMTAB_CLICK, static_cast<WPARAM>(index), m_nIndex);
}

// ---- Look ----------------------------------------------------------------------------------------

void CSSCustomTab::SetTabStyle(EmTabStyle style) {
  if (style == TAB_STYLE_WIDE) {
    m_nTabWidth = 100;
    m_nTabGap = 0;
  } else if (style == TAB_STYLE_NARROW) {
    m_nTabWidth = 50;
    m_nTabGap = 1;
  }
  const TTabStyle colours = ZtCfg().GetTabStyle(style);
  m_clrBack = ToColor(colours.backgroundclr);
  m_clrNormal = ToColor(colours.normalclr);
  m_clrHover = ToColor(colours.hoverclr);
  m_clrTextNormal = ToColor(colours.textnormalclr);
  m_clrClick = ToColor(colours.clickclr);
  m_clrTextClick = ToColor(colours.textclickclr);
}

void CSSCustomTab::SetTabTextFont(int style) {
  if (style < 0) return;
  m_font = ZtCfg().GetFontStyle(style);
}

void CSSCustomTab::SetFont(LOGFONTW font) {
  m_font = font;
  Repaint();
}

// ---- Layout and painting ----------------------------------------------------------------------------

int CSSCustomTab::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // This replaces a font chosen before the window was created, so callers set their font
  // afterwards.
  m_font = ZtCfg().GetFontStyle(1);
  return 0;
}

void CSSCustomTab::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  Layout();
}

void CSSCustomTab::Layout() {
  if (GetSafeHwnd() == nullptr) return;
  CRect client;
  GetClientRect(&client);
  int x = client.left;
  for (TsTabItemInfo& tab : m_tabs) {
    if (!tab.visible) {
      // A hidden tab takes no room: with width 80 and gap 2, hiding the second of three tabs puts
      // the third at 82 to 162.
      tab.rc = RECT{0, 0, 0, 0};
      continue;
    }
    tab.rc = RECT{x, client.top, x + m_nTabWidth, client.bottom};
    x += m_nTabWidth + m_nTabGap;
  }
}

void CSSCustomTab::Repaint() {
  if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

// OnPaint fills the whole client area itself, so skipping the erase avoids flicker.
BOOL CSSCustomTab::OnEraseBkgnd(CDC*) { return TRUE; }

void CSSCustomTab::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  XXXMS_MEMDC dc(&paint, client);
  dc.FillSolidRect(client, m_clrBack);
  CFont font;
  font.CreateFontIndirect(&m_font);
  CFont* oldFont = dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  for (int i = 0; i < static_cast<int>(m_tabs.size()); ++i) {
    const TsTabItemInfo& tab = m_tabs[i];
    CRect rc(tab.rc);
    if (rc.IsRectEmpty()) continue;
    COLORREF text = m_clrTextNormal;
    COLORREF fill = m_clrNormal;
    // The index decides before the state, so the current tab keeps its click colours even when its
    // state is normal or hover. A disabled tab never gets them.
    if (i == m_nCurrent && tab.state != TsTabItemInfo::kDisabled) {
      text = m_clrTextClick;
      fill = m_clrClick;
    } else if (tab.state == TsTabItemInfo::kHover) {
      fill = m_clrHover;
    } else if (tab.state == TsTabItemInfo::kClicked) {
      fill = m_clrClick;
    } else if (tab.state == TsTabItemInfo::kDisabled) {
      fill = m_clrDisabled;
    }
    dc.FillSolidRect(rc, fill);
    if (m_bBorder) {
      const COLORREF outline = tab.state == TsTabItemInfo::kClicked ? m_clrClick
                               : tab.state == TsTabItemInfo::kHover ? m_clrHover
                                                                    : m_clrBorder;
      Gdiplus::Graphics graphics(dc.m_hDC);
      Gdiplus::Pen pen(OpaqueColor(outline), 1);
      // GDI+ draws the far edges at left plus width and top plus height. Reducing the height by
      // one keeps the bottom line inside the tab, while the right line falls one pixel beyond it.
      graphics.DrawRectangle(&pen, rc.left, rc.top, rc.Width(), rc.Height() - 1);
    }
    if (tab.state == TsTabItemInfo::kClicked && m_nClickBorderStyle != CLICK_BORDER_NONE) {
      CPen pen(PS_SOLID, 1, m_clrClickBorder);
      CPen* oldPen = dc.SelectObject(&pen);
      if (m_nClickBorderStyle == CLICK_BORDER_BOTTOM) {
        dc.MoveTo(rc.left, rc.bottom - 1);
        dc.LineTo(rc.right, rc.bottom - 1);
      } else if (m_nClickBorderStyle == CLICK_BORDER_SIDES) {
        dc.MoveTo(rc.left, rc.top);
        // LineTo leaves out its end point, so the line stops at the last row of the tab.
        dc.LineTo(rc.left, rc.bottom);
        dc.MoveTo(rc.right - 1, rc.top);
        dc.LineTo(rc.right - 1, rc.bottom);
      }
      // The pen must be deselected before it is destroyed at the end of this block.
      dc.SelectObject(oldPen);
    }
    dc.SetTextColor(text);
    dc.DrawText(tab.text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // The font is destroyed before the memory DC, being declared later, so it has to be deselected
  // first.
  dc.SelectObject(oldFont);
}

// ---- Mouse -------------------------------------------------------------------------------------------

void CSSCustomTab::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bTracking) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    // A leave request works once, so the flag prevents repeated requests until OnMouseLeave clears
    // it. A failed call leaves it zero and the next move tries again.
    m_bTracking = ::TrackMouseEvent(&track);
  }
  for (TsTabItemInfo& tab : m_tabs) {
    if (tab.state == TsTabItemInfo::kDisabled || tab.state == TsTabItemInfo::kClicked) continue;
    tab.state = ::PtInRect(&tab.rc, point) ? TsTabItemInfo::kHover : TsTabItemInfo::kNormal;
  }
  Repaint();
  CWnd::OnMouseMove(flags, point);
}

void CSSCustomTab::OnMouseLeave() {
  m_bTracking = 0;
  for (int i = 0; i < static_cast<int>(m_tabs.size()); ++i) {
    if (i == m_nCurrent || m_tabs[i].state == TsTabItemInfo::kDisabled) continue;
    m_tabs[i].state = TsTabItemInfo::kNormal;
  }
  Repaint();
  CWnd::OnMouseLeave();
}

void CSSCustomTab::OnLButtonUp(UINT flags, CPoint point) {
  CWnd::OnLButtonUp(flags, point);
  int clicked = -1;
  for (int i = 0; i < static_cast<int>(m_tabs.size()); ++i) {
    TsTabItemInfo& tab = m_tabs[i];
    if (tab.state == TsTabItemInfo::kDisabled) continue;
    // PtInRect excludes the right and bottom edges, so with width 100 and no gap, x 100 hits only
    // the second tab. A release in a gap resets the states but keeps m_nCurrent, and no message is
    // sent.
    if (::PtInRect(&tab.rc, point)) {
      tab.state = TsTabItemInfo::kClicked;
      m_nCurrent = clicked = i;
    } else {
      tab.state = TsTabItemInfo::kNormal;
    }
  }
  Repaint();
  // The parent may destroy the strip here: nothing of it is touched after.
  if (clicked != -1) ClickItem(clicked, m_tabs[clicked]);
}
