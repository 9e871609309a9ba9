/*
 * Runs a two-level navigation tree built from child button windows, and draws a separate button
 * with two lines of text. Creation turns the rows of a shared table into items and buttons keyed
 * by type. A click goes through SelectItem, which moves the marks, shows the chosen group's
 * children and lays the rows out again; the parent window is then told the resulting type. The
 * marked flag is the state that layout, line painting and the child's dot all read. The item map
 * owns the items, while the vector and the groups only point into it, so the three are filled and
 * cleared together.
 */
#include "ztwnd/trade/TabTreeBar.h"

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/MemDC.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/framework/tables/TradeTables.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradeSkin.h"

namespace {

// No RGB() result can equal this value, because its top byte is set.
constexpr COLORREF kDefault = static_cast<COLORREF>(-1);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kTopMargin = 20;
constexpr int kChildMargin = 35;
// The tree type whose item follows the stop-loss switch of the deal settings.
constexpr int kStopLossType = 10;

// COLORREF keeps red in its lowest byte while Gdiplus::Color takes alpha, red, green, blue, so the
// channels are passed one by one.
Gdiplus::Color Opaque(COLORREF c) { return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

// ---- Item button -------------------------------------------------------------------

void CCustomButton::CustomDraw(CDC* pDC) {
  // The button's index is its item's type, set in OnCreate. Top-level items get no dot, since
  // their selection shows in the button colours.
  const TreeItem* item = m_pBar != nullptr ? m_pBar->FindItem(GetIndex()) : nullptr;
  if (item == nullptr || item->parentType == -1 || !item->marked) return;
  CRect rc;
  GetClientRect(&rc);
  Gdiplus::Graphics graphics(pDC->GetSafeHdc());
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  Gdiplus::SolidBrush brush(Gdiplus::Color(255, 30, 145, 245));
  // The dot spans 22 to 28 pixels from the left, which stays clear of kChildMargin.
  const int cx = rc.left + 25;
  const int cy = (rc.top + rc.bottom) / 2;
  graphics.FillEllipse(&brush, cx - 3, cy - 3, 6, 6);
}

// ---- Tree bar ----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTabTreeBar, CWnd)

BEGIN_MESSAGE_MAP(CTabTreeBar, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CTabTreeBar::OnButtonDown)
END_MESSAGE_MAP()

CTabTreeBar::CTabTreeBar()
    : m_clrBackground(ZtCfg().GetLightColor("bg2")),
      m_clrSelectedBk(ZtCfg().GetLightColor("bg6")),
      m_clrNormalBk(ZtCfg().GetLightColor("bg2")) {}

CTabTreeBar::~CTabTreeBar() = default;

BOOL CTabTreeBar::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style &= ~WS_BORDER;
  return CWnd::PreCreateWindow(cs);
}

const TreeItem* CTabTreeBar::FindItem(int type) const {
  auto it = m_mapItems.find(type);
  return it == m_mapItems.end() ? nullptr : &it->second;
}

// Sets the button colours only; the caller keeps item.marked in step. Children get kChild once, at
// creation, and their selection is shown by the dot alone.
void CTabTreeBar::ApplyState(TreeItem& item, State state) {
  CCustomButton* b = item.button.get();
  if (b == nullptr) return;
  const TTradeSkin& s = TradeSkin;
  switch (state) {
    case State::kSelected:
      b->SetPureButton(TRUE, m_clrSelectedBk, m_clrSelectedBk, m_clrSelectedBk, s.AppBarSecondLevelItemBk);
      b->SetPureTextColor(s.AppbarSelectTxtClr, s.AppbarSelectTxtClr, kDefault, s.AppBarSecondLevelItemBkHot);
      break;
    case State::kNormal:
    // These two states differ only in the third background colour.
    case State::kDeselected:
      b->SetPureButton(TRUE, m_clrNormalBk, s.AppBarSecondLevelItemBkHot,
                       state == State::kNormal ? s.AppBarSecondLevelItemBkHot : s.AppBarSecondLevelItemBkPres,
                       s.AppBarSecondLevelItemBk);
      b->SetPureTextColor(kBlack, s.AppbarTxtHot, kDefault, s.AppBarSecondLevelItemBkHot);
      break;
    case State::kChild:
      b->SetPureButton(TRUE, s.AppBarSecondLevelItemBk, s.AppBarSecondLevelItemBkHot, s.AppBarSecondLevelItemBkHot,
                       s.AppBarSecondLevelItemBk);
      b->SetPureTextColor(kBlack, s.AppbarTxtHot, kDefault, s.AppBarSecondLevelItemBkHot);
      break;
  }
  // A disabled button keeps its disabled look.
  if (!item.enabled) b->EnableButton(FALSE);
  b->Invalidate(FALSE);
}

int CTabTreeBar::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  TDealInfo deal;
  ZtCfg().GetDealInfo(deal);
  for (int i = 0; i < ztwnd_tables::kTradeTreeItemCount; ++i) {
    // A reference, because the button's address is written back into the shared table below.
    ztwnd_tables::TradeTreeItem& row = ztwnd_tables::TradeTreeItems[i];
    TreeItem item;
    item.text = row.caption;
    item.type = row.viewType;
    item.parentType = row.parentType;
    item.marked = row.selected;
    item.enabled = item.type == kStopLossType ? deal.StopLoss : row.enabled;

    auto button = std::make_shared<CCustomButton>(this);
    button->CreateEx(WS_CHILD | WS_VISIBLE, this, static_cast<UINT>(1000 + i));
    button->SetIndex(item.type);
    button->SetButtonText(item.text);
    button->SetDefAlign(FALSE, item.parentType == -1 ? kTopMargin : kChildMargin, -1);
    button->EnableCustomDarw(TRUE);
    button->SetFont(TradeSkin.AppBarTxtFont);
    item.button = button;
    row.pButton = button.get();

    // The local item is moved from here, so later code must use stored. Its address goes into the
    // vector and the groups, so each type may occur only once in the table.
    TreeItem& stored = m_mapItems[item.type] = std::move(item);
    if (stored.parentType == -1) {
      ApplyState(stored, stored.marked ? State::kSelected : State::kNormal);
      // This is a top-level type even when the group has children, whereas SelectItem stores the
      // child's type. TopGroup accepts both.
      if (stored.marked) m_nSelectedType = stored.type;
    } else {
      ApplyState(stored, State::kChild);
    }
    button->EnableButton(stored.enabled);
    m_vecItems.push_back(&stored);
    m_mapGroups[stored.type].item = &stored;
    // This may create the parent's group before the parent's own row is reached; its item stays
    // null until then.
    if (stored.parentType != -1) m_mapGroups[stored.parentType].children.push_back(&stored);
  }
  // Only the selected group's children show.
  for (TreeItem* item : m_vecItems) {
    if (item->parentType == -1) continue;
    const TreeItem* parent = FindItem(item->parentType);
    if (parent == nullptr || !parent->marked) item->button->ShowWindow(SW_HIDE);
  }
  return 0;
}

// Maps a top-level or child type to its top-level group. Returns null for an unknown type, or when
// a parent was named by its children but has no row itself.
CTabTreeBar::Group* CTabTreeBar::TopGroup(int type) {
  auto node = m_mapGroups.find(type);
  if (node == m_mapGroups.end() || node->second.item == nullptr) return nullptr;
  const int top = node->second.item->parentType == -1 ? type : node->second.item->parentType;
  auto group = m_mapGroups.find(top);
  return group == m_mapGroups.end() || group->second.item == nullptr ? nullptr : &group->second;
}

void CTabTreeBar::SelectItem(int type) {
  if (Group* current = TopGroup(m_nSelectedType)) {
    // Only the group's mark is cleared. The hidden children keep theirs, so the group reopens on
    // the child last chosen.
    current->item->marked = 0;
    ApplyState(*current->item, State::kDeselected);
    for (TreeItem* child : current->children) child->button->ShowWindow(SW_HIDE);
  }
  if (Group* group = TopGroup(type)) {
    const bool isChild = group->item->type != type;
    group->item->marked = 1;
    ApplyState(*group->item, State::kSelected);
    // A group without children is chosen itself; otherwise -1 means that no child has been found
    // yet.
    int chosen = group->children.empty() ? type : -1;
    for (TreeItem* child : group->children) {
      // A click on a child rewrites all the marks, while a click on the group leaves them. With
      // children 3, 4, 5 and 4 marked, clicking the group chooses 4, and clicking 5 leaves only 5
      // marked.
      if (isChild) child->marked = child->type == type;
      if (child->marked && chosen == -1) {
        chosen = child->type;
      } else {
        child->marked = 0;
      }
      child->button->ShowWindow(SW_SHOW);
      child->button->Invalidate(FALSE);
    }
    // Reached only with at least one child and none marked, so front() exists.
    if (chosen == -1) {
      group->children.front()->marked = 1;
      chosen = group->children.front()->type;
    }
    m_nSelectedType = chosen;
  }
  LayoutItems();
}

// Applies to the kStopLossType item alone. The flag is stored too, so that ApplyState keeps the
// disabled look at later selections.
void CTabTreeBar::SetItemEnabled(int enabled) {
  auto it = m_mapItems.find(kStopLossType);
  if (it == m_mapItems.end()) return;
  it->second.enabled = enabled;
  if (it->second.button) it->second.button->EnableButton(enabled);
}

void CTabTreeBar::LayoutItems() {
  if (GetSafeHwnd() == nullptr) return;
  CRect r;
  GetClientRect(&r);
  int y = r.top + 1;
  bool first = true;
  for (TreeItem* item : m_vecItems) {
    if (item->parentType != -1) continue;
    // The first button starts one pixel higher and is one pixel taller, so it covers the top edge
    // and the second still starts at kRowHeight + 1.
    const int top = first ? y - 1 : y;
    item->button->MoveWindow(r.left, top, r.Width(), kRowHeight + (first ? 1 : 0));
    first = false;
    y += kRowHeight;
    if (!item->marked) continue;
    for (TreeItem* child : m_mapGroups[item->type].children) {
      child->button->MoveWindow(r.left, y, r.Width(), kRowHeight);
      y += kRowHeight;
    }
  }
  for (TreeItem* item : m_vecItems) item->button->Invalidate(FALSE);
  Invalidate(FALSE);
}

void CTabTreeBar::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  LayoutItems();
}

// OnPaint fills the whole client area, so erasing first would only add flicker.
BOOL CTabTreeBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CTabTreeBar::OnPaint() {
  CPaintDC paint(this);
  CRect r;
  GetClientRect(&r);
  paint.FillSolidRect(r, m_clrBackground);
  XXXMS_MEMDC dc(&paint, r);
  dc.FillSolidRect(r, m_clrBackground);
  Gdiplus::Graphics graphics(dc.GetSafeHdc());
  Gdiplus::Pen line(Opaque(ZtCfg().GetLightColor("L2")), 1.0f);
  int y = r.top;
  for (TreeItem* item : m_vecItems) {
    if (item->parentType != -1) continue;
    graphics.DrawLine(&line, r.left, y, r.right - 1, y);
    y += kRowHeight;
    // Must advance exactly as LayoutItems does, with child rows counted only for a marked group,
    // or the lines drift from the buttons.
    if (item->marked) y += kRowHeight * static_cast<int>(m_mapGroups[item->type].children.size());
  }
  graphics.DrawLine(&line, r.left, y, r.right - 1, y);
  Gdiplus::Pen border(Opaque(TradeSkin.AppBarBorder), 1.0f);
  graphics.DrawLine(&border, r.right - 1, r.top, r.right - 1, r.bottom);
}

void CTabTreeBar::OnDestroy() {
  CWnd::OnDestroy();
  // The table outlives this window, so its raw pointers are cleared before the buttons are
  // released.
  for (ztwnd_tables::TradeTreeItem& row : ztwnd_tables::TradeTreeItems) row.pButton = nullptr;
  for (auto& [type, item] : m_mapItems) {
    if (item.button && item.button->GetSafeHwnd() != nullptr) item.button->DestroyWindow();
    item.button.reset();
  }
  // The pointers into the item map go before the map itself.
  m_vecItems.clear();
  m_mapGroups.clear();
  m_mapItems.clear();
}

LRESULT CTabTreeBar::OnButtonDown(WPARAM, LPARAM lParam) {
  SelectItem(static_cast<int>(lParam));
  // Sends the resolved type, not the clicked one: a click on a group with children reports the
  // chosen child.
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_TRADE_TREE_CHANGE, static_cast<WPARAM>(m_nSelectedType), 0);
  return 0;
}

// ---- Order-panel button ------------------------------------------------------------

void CTabVeneerBtn::SetTexts(const CString& first, const CString& second) {
  m_strFirst = first;
  m_strSecond = second;
  Repaint();
}

// These colours are picked by the enabled state; they don't belong to the first and second text.
void CTabVeneerBtn::SetTextColors(COLORREF enabled, COLORREF disabled) {
  m_clrFirst = enabled;
  m_clrSecond = disabled;
  Repaint();
}

void CTabVeneerBtn::CustomDraw(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  r.top += 6;
  r.bottom -= 3;
  const float W = static_cast<float>(r.Width());
  const float H = static_cast<float>(r.Height());
  Gdiplus::Graphics graphics(pDC->GetSafeHdc());
  Gdiplus::SolidBrush brush(Opaque(m_bEnabled ? m_clrFirst : m_clrSecond));
  Gdiplus::Font font(pDC->GetSafeHdc(), &m_font);
  const Gdiplus::SizeF s1 = MeasureGdipText(&font, nullptr, m_strFirst);
  const Gdiplus::SizeF s2 = MeasureGdipText(&font, nullptr, m_strSecond);
  // Relative to the trimmed area: with H 40 and two lines of height 14, top is (40 - 28 - 3) / 2 =
  // 4.5.
  const float top = (H - s1.Height - s2.Height - 3) / 2;
  graphics.DrawString(m_strFirst.GetString(), m_strFirst.GetLength(), &font,
                      Gdiplus::PointF((W - s1.Width) / 2, top + static_cast<float>(r.top)), &brush);
  graphics.DrawString(m_strSecond.GetString(), m_strSecond.GetLength(), &font,
                      Gdiplus::PointF((W - s2.Width) / 2, top + s1.Height + 5), &brush);
}
