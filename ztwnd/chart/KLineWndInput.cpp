// The user's side of the K-line window: arrow keys, the mouse cross-hair,
// pane selection, the two tab strips, the pane buttons, the operations on
// the set of panes with their memory in the current step, and the bus
// target "klineWnd".
#include <algorithm>
#include <map>

#include "ZTControls/ControlMessages.h"
#include "platform/win/Input.h"
#include "platform/win/Message.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztwnd/chart/ChartLayout.h"
#include "ztwnd/chart/KLineWnd.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/KlineCrossHair.h"
#include "ztwnd/framework/StepManager.h"

namespace {

using T = DrawContext;
constexpr const auto& kMargins = chart_layout::kKline;

constexpr int kFirstPaneButtonId = 2003;
constexpr int kPaneButtons = 5;

// Edges count as inside, so a point exactly on the border of the cross area still moves the
// cross-hair.
bool Inside(const RECT& rc, POINT pt) {
  return pt.x >= rc.left && pt.x <= rc.right && pt.y >= rc.top && pt.y <= rc.bottom;
}

// Edges are excluded, so a point on the line shared by two adjoining panes belongs to neither of
// them.
bool StrictlyInside(const RECT& rc, POINT pt) {
  return pt.x > rc.left && pt.x < rc.right && pt.y > rc.top && pt.y < rc.bottom;
}

// kNone counts as an overlay because SetOverlay(2) keeps the pane in the list and only changes its
// type to kNone. Code that counts panes must still allow for that slot.
bool IsOverlay(T::DataType type) { return type == T::kKlineMa || type == T::kKlineBoll || type == T::kNone; }

bool HasOverlayPane(const CDrawMulti& panes) {
  for (int i = 0; i < panes.GetCount(); ++i) {
    if (IsOverlay(panes.GetItem(i)->type)) return true;
  }
  return false;
}

// The list may refuse the pane. A caller that redraws or stores something afterwards passes
// `appended` and acts only when it comes back true.
void AppendPane(CDrawMulti& panes, int type, bool* appended = nullptr) {
  const bool ok = panes.AddItem(std::make_shared<MultiItem>(static_cast<T::DataType>(type)));
  if (appended != nullptr) *appended = ok;
}

}  // namespace

// The drawing area less the left margin, the legend row, the price axis and the date strip. Mouse
// handling and drawing both take the rectangle from here, so hit tests agree with what is drawn.
RECT CKLineWnd::CrossArea() const {
  const RECT area = DrawingArea();
  return RECT{area.left + kMargins.plotLeft, area.top + kMargins.legend, area.right - kMargins.priceAxis,
              area.bottom - kMargins.dateStrip};
}

// The window keeps ownership of the button. An index out of range gives nullptr, so the result has
// to be checked.
CZTButton* CKLineWnd::GetPaneButton(int index) const {
  if (index < 0 || index >= static_cast<int>(m_vecPaneButtons.size())) return nullptr;
  return m_vecPaneButtons[static_cast<size_t>(index)].get();
}

// Makes the buttons once, with child ids 2003 to 2007. PlacePaneButtons gives them their positions
// later. A second call would append five more with the same ids.
void CKLineWnd::CreatePaneButtons() {
  for (int b = 0; b < kPaneButtons; ++b) {
    auto button = std::make_unique<CZTButton>();
    button->CreateEx(WS_CHILD | WS_VISIBLE, this, static_cast<UINT>(kFirstPaneButtonId + b));
    if (m_vecIcons.size() >= 4) button->SetImageList(m_vecIcons[0], m_vecIcons[1], m_vecIcons[2], m_vecIcons[3]);
    button->SetBackColor(GetColorBg2());
    // This index comes back as lParam in OnPaneButtonUp, where it is turned into a pane position.
    button->SetIndex(b);
    m_vecPaneButtons.push_back(std::move(button));
  }
}

// ---- Cross-hair ------------------------------------------------------------------------

void CKLineWnd::CloseCrossInfoDlg() {
  SendChartCommand("tracecrossinfoDlg", {{"Status", "Close"}});
  m_bCrossShown = 0;
}

// Runs the usual cross-hair drawing with its visible flag false, on layer 3 for the cross and
// layer 1 for the legends. ComposeCanvas is not called here, so putting the result on the canvas
// is left to the caller.
void CKLineWnd::DrawHiddenCross() {
  if (m_core.Canvas() == nullptr) return;
  CRect client;
  GetClientRect(&client);
  CDC* cross = m_core.Layer(3, client);
  CDC* legends = m_core.Layer(1, client);
  if (cross == nullptr || legends == nullptr) return;
  RECT crossArea = CrossArea();
  DrawKlineCrossHair(m_tools, &m_mapContexts, &crossArea, cross, false, m_pLegends.get(), legends, false);
}

// Places the label from the real cursor position instead of a mouse message, for use when no move
// has arrived. Outside all panes the label gets kNone and an empty rectangle. Unlike
// SetMouseLabel, it leaves m_bUpdated as it was.
void CKLineWnd::UpdateMouseLabel() {
  auto label = GetContext(T::kKlineLabel);
  if (label == nullptr || m_hWnd == nullptr) return;
  POINT pt{0, 0};
  ::GetCursorPos(&pt);
  ScreenToClient(&pt);
  label->m_LabelX = static_cast<float>(pt.x);
  label->m_LabelY = static_cast<float>(pt.y);
  MultiItemPtr pane = m_pPanes->HitTestPane(pt);
  label->m_LabelType = pane != nullptr ? pane->type : T::kNone;
  label->m_LabelRect = pane != nullptr ? pane->rect : RECT{0, 0, 0, 0};
}

// Setting m_bUpdated marks the label as current; OnMouseMove clears it again once the pointer
// leaves the cross area.
void CKLineWnd::SetMouseLabel(POINT point) {
  auto label = GetContext(T::kKlineLabel);
  if (label == nullptr) return;
  label->m_LabelType = LabelKindAt(point);
  label->m_LabelX = static_cast<float>(point.x);
  label->m_LabelY = static_cast<float>(point.y);
  label->m_LabelRect = m_pPanes->GetRectAt(point);
  label->m_bUpdated = 1;
}

DrawContext::DataType CKLineWnd::LabelKindAt(POINT point) const {
  // The date strip keeps its own kind, so no price box is drawn over it.
  for (int i = 0; i < m_pPanes->GetCount(); ++i) {
    // The first pane that strictly contains the point decides. A point on a border matches no pane
    // and ends as kNone.
    MultiItemPtr pane = m_pPanes->GetItem(i);
    if (StrictlyInside(pane->rect, point))
      return pane->type == T::kDateStrip ? T::kDateStrip : m_pPanes->GetTypeAt(point);
  }
  return T::kNone;
}

// ---- Keys ------------------------------------------------------------------------------

BOOL CKLineWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return CWnd::PreTranslateMessage(msg);
  const UINT key = static_cast<UINT>(msg->wParam);
  if (key == VK_ESCAPE) {
    // Escape is consumed only while a cross-hair is showing. Otherwise it goes on to the base
    // class, so that it keeps its usual meaning there.
    if (m_bCrossShown == 0) return CWnd::PreTranslateMessage(msg);
    HideCrossHair();
    SetFocus();
    return TRUE;
  }
  if (key != VK_UP && key != VK_DOWN && key != VK_LEFT && key != VK_RIGHT) return CWnd::PreTranslateMessage(msg);
  OnArrowKey(key);
  return TRUE;
}

// Up and Down zoom by halving or doubling the number of bars shown; Left and Right move the
// cross-hair one bar and scroll at the edges. n, i and s are references into the view, so each
// assignment changes it at once. An offset s of 0 means the newest bars, and negative values lie
// further back.
void CKLineWnd::OnArrowKey(UINT key) {
  auto main = GetContext(T::kKlineMain);
  if (main == nullptr) return;
  ViewState& view = main->m_View;
  int& n = view.m_nShowCount;
  int& i = view.m_nCrossIndex;
  int& s = view.m_nOffset;
  switch (key) {
    case VK_UP: {
      m_bMovedByKey = 0;
      // Halving stops below 18 bars, so the smallest count this key can produce is 9.
      if (n < 18) return;
      // d is the distance of the cross-hair from the right end, and zooming keeps it. With n = 60
      // and i = 50, d is 10; n becomes 30 and i becomes 20.
      const int d = n - i;
      n /= 2;
      // Both price limits are zeroed together before every redraw that this method requests, so
      // limits from the previous view are not carried over.
      view.m_dTopPrice = view.m_dBottomPrice = 0.0;
      i = n - d > 0 ? n - d : n;
      m_bZoomed = 1;
      RequestRedraw();
      return;
    }
    case VK_DOWN: {
      m_bMovedByKey = 0;
      // With all bars already in view there is nothing to zoom out to, so the key only takes the
      // focus.
      if (view.m_nTotal <= n) {
        SetFocus();
        return;
      }
      // The same rule as for zooming in: n = 30 and i = 20 give d = 10, then n = 60 and i = 50.
      const int d = n - i;
      n *= 2;
      view.m_dTopPrice = view.m_dBottomPrice = 0.0;
      i = n - d;
      m_bZoomed = 1;
      RequestRedraw();
      return;
    }
    default: break;
  }
  // Left and Right step the keyboard cross-hair over the main pane.
  m_bZoomed = 0;
  // The keyboard cross-hair belongs to the first pane, whichever pane the mouse pointed at before.
  main->m_LabelType = T::kKlineMain;
  main->m_LabelRect = m_pPanes->GetFirstRect();
  if (key == VK_LEFT) {
    view.m_dTopPrice = view.m_dBottomPrice = 0.0;
    if (m_bCrossShown != 0) {
      --i;
    } else {
      m_bCrossShown = 1;
      // The first Left shows the cross-hair on the last visible bar; only the following presses
      // move it.
      i = n - 1;
    }
    // Past the left edge the cross-hair stays on bar 0 and the view scrolls instead. From i = 0
    // and s = 0 the result is i = 0 and s = -1.
    if (i < 0) {
      i = 0;
      --s;
    }
    m_bMovedByKey = 1;
    RequestRedraw();
    return;
  }
  if (m_bCrossShown != 0) {
    ++i;
  } else {
    m_bCrossShown = 1;
    // The first Right starts at the left edge, the mirror image of Left.
    i = 0;
  }
  if (i < n) {
    m_bMovedByKey = 1;
    view.m_dTopPrice = view.m_dBottomPrice = 0.0;
    RequestRedraw();
    return;
  }
  // Past the right edge the view scrolls one bar towards the newest. With s = -3 it becomes -2 and
  // the cross-hair stays on bar n - 1. With s = 0 it would become 1, so it is put back to 0 and
  // nothing is redrawn.
  ++s;
  i = n - 1;
  if (s <= 0) {
    view.m_dTopPrice = view.m_dBottomPrice = 0.0;
    m_bMovedByKey = 1;
    RequestRedraw();
  } else {
    s = 0;  // already at the newest bar
  }
}

// ---- Mouse -----------------------------------------------------------------------------

void CKLineWnd::OnMouseMove(UINT flags, CPoint point) {
  // Windows can send a mouse move although the pointer has not moved. Acting on one would clear
  // m_bMovedByKey and take the cross-hair away from the arrow keys, so a repeated position goes
  // straight to the base class.
  const DWORD pos = ::GetMessagePos();
  if (pos == m_dwLastMsgPos || m_core.Canvas() == nullptr) {
    CWnd::OnMouseMove(flags, point);
    return;
  }
  m_dwLastMsgPos = pos;
  m_bMovedByKey = 0;
  m_bZoomed = 0;
  const RECT area = DrawingArea();
  RECT crossArea = CrossArea();
  CDC* labels = m_core.Layer(3, area);
  auto cross = GetContext(T::kKlineCross);
  if (m_bCrossShown != 0 && cross != nullptr) {
    if (Inside(crossArea, point)) {
      cross->m_CrossX = static_cast<float>(point.x);
      cross->m_CrossY = static_cast<float>(point.y);
      cross->m_bUpdated = 1;
      m_bMouseInPlot = 1;
    } else {
      // Outside the plot the drawing call below still runs, but with its visible flag false.
      // Skipping it would leave the cross-hair at its last place.
      cross->m_bUpdated = 0;
      m_bMouseInPlot = 0;
    }
    CRect client;
    GetClientRect(&client);
    CDC* legends = m_core.Layer(1, client);
    DrawKlineCrossHair(m_tools, &m_mapContexts, &crossArea, labels, m_bMouseInPlot != 0, m_pLegends.get(), legends,
                       false);
  }
  // The axis labels follow the pointer even when the cross-hair is off, so this step does not
  // depend on m_bCrossShown.
  if (auto label = GetContext(T::kKlineLabel)) {
    if (Inside(crossArea, point)) {
      SetMouseLabel(point);
      DrawCrossHairAxisLabels(&m_mapContexts, &crossArea, labels, false);
    } else {
      label->m_bUpdated = 0;
    }
  }
  // The layers have to be finished before they are composed, or the canvas would show the state of
  // the previous move.
  ComposeCanvas();
  CWnd::OnMouseMove(flags, point);
}

void CKLineWnd::OnLButtonDown(UINT flags, CPoint point) {
  // The type test keeps the tab index from going negative for panes that come before kKlineVol.
  // The choice is also stored in the current step, so ApplyStepLayout finds it there.
  if (MultiItemPtr pane = m_pPanes->HitTestIndicatorPane(point); pane != nullptr && pane->type >= T::kKlineVol) {
    if (m_pIndicatorTab != nullptr) m_pIndicatorTab->SetCurrentItem(pane->type - T::kKlineVol);
    StoreIndicatorIndex(pane->type - T::kKlineVol);
  }
  const int frame = m_pFrames->IndexAt(point);
  if (frame >= 0) {
    // Must be set before DrawSelectionFrame, which reads it to find the frame and then copies it
    // to m_nFramedPane.
    m_nSelectedPane = frame;
    if (frame != m_nFramedPane) {
      DrawSelectionFrame(DrawingArea());
      ComposeCanvas();
    }
  }
  CWnd::OnLButtonDown(flags, point);
}

// A double click in the plot switches the cross-hair on or off. Clicks outside the plot are
// dropped without reaching the base class.
void CKLineWnd::OnLButtonDblClk(UINT flags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  const RECT plot{client.left + kMargins.plotLeft, client.top + chart_layout::kKlineDoubleClickTop,
                  client.right - kMargins.priceAxis, client.bottom - kTabBand - kMargins.dateStrip};
  if (point.x < plot.left || point.x > plot.right || point.y < plot.top || point.y > plot.bottom ||
      m_core.Canvas() == nullptr) {
    return;
  }
  if (m_bCrossShown != 0) {
    CloseCrossInfoDlg();
    DropCrossHair();
    CWnd::OnLButtonDblClk(flags, point);
    return;
  }
  RECT crossArea = CrossArea();
  CDC* cross = m_core.Layer(3, client);
  CDC* legends = m_core.Layer(1, client);
  auto context = GetContext(T::kKlineCross);
  m_bCrossShown = 1;
  // The double-click area and the cross area have different bounds, so the point is tested again.
  // If it lies outside, the mode is still on and the next mouse move into the area places the
  // cross-hair.
  if (context != nullptr && Inside(crossArea, point)) {
    context->m_CrossX = static_cast<float>(point.x);
    context->m_CrossY = static_cast<float>(point.y);
    context->m_bUpdated = 1;
    SetMouseLabel(point);
    DrawKlineCrossHair(m_tools, &m_mapContexts, &crossArea, cross, true, m_pLegends.get(), legends, false);
  } else if (context != nullptr) {
    context->m_bUpdated = 0;
  }
  // With the focus here, the arrow keys and Escape reach PreTranslateMessage.
  SetFocus();
  DrawCrossHairAxisLabels(&m_mapContexts, &crossArea, cross, false);
  ComposeCanvas();
  CWnd::OnLButtonDblClk(flags, point);
}

// ---- Tab strips and pane buttons -------------------------------------------------------

LRESULT CKLineWnd::OnTabClick(WPARAM wParam, LPARAM lParam) {
  // lParam tells which strip was clicked, wParam which tab. On the overlay strip, tabs 0 to 2
  // choose the overlay, 3 adds a pane and 4 removes the last one.
  const int tab = static_cast<int>(wParam);
  if (lParam == kOverlayTabIndex) {
    switch (tab) {
      case 0:
      case 1:
      case 2:
        SetOverlay(tab);
        RequestRedraw();
        return 0;
      case 3: {
        const int n = m_pPanes->GetCount();
        if (n >= kMaxPanes) return -1;
        // The new pane's type follows from the count alone: 3 panes give volume, 4 MACD and 5 KDJ.
        // For other counts -2 means that nothing is added.
        const int type = n == 3 ? T::kKlineVol : n == 4 ? T::kKlineMacd : n == 5 ? T::kKlineKdj : -2;
        bool appended = false;
        if (type != -2) AppendPane(*m_pPanes, type, &appended);
        if (appended) RequestRedraw();
        return 0;
      }
      case 4:
        if (m_pPanes->RemoveLastPane()) RequestRedraw();
        return 0;
      default: return 0;
    }
  }
  if (lParam != kIndicatorTabIndex) return -1;
  // With a pane selected, the tab changes the indicator of the pane lying inside that frame.
  if (MultiItemPtr frame = m_pFrames->GetItem(m_nSelectedPane)) {
    if (MultiItemPtr pane = m_pPanes->FindPaneWithin(frame)) {
      StoreIndicatorIndex(tab);
      SetPaneIndicator(pane, tab);
      RequestRedraw();
    }
  } else if (m_nSelectedPane == 0 && m_pFrames->GetCount() == 0) {
    // There are no frames yet, so the tab creates the first indicator pane. The choice is stored
    // only if the list accepted it.
    bool appended = false;
    AppendPane(*m_pPanes, T::kKlineVol + tab, &appended);
    if (appended) {
      StoreIndicatorIndex(tab);
      RequestRedraw();
    }
  }
  return 0;
}

void CKLineWnd::PlacePaneButtons() {
  const int legends = m_pLegends->GetCount();
  // Legend 0 has no button, so legends - 1 buttons are needed. With fewer, none of them is moved.
  if (legends < 1 || static_cast<int>(m_vecPaneButtons.size()) < legends - 1) return;
  for (int b = 0; b < static_cast<int>(m_vecPaneButtons.size()); ++b) {
    CZTButton* button = m_vecPaneButtons[static_cast<size_t>(b)].get();
    if (button->GetSafeHwnd() == nullptr) continue;
    // Button b stands beside legend b + 1. With three legends, buttons 0 and 1 are placed and the
    // others shrink to nothing; they are never hidden or destroyed, so a later layout can bring
    // them back.
    if (MultiItemPtr legend = b + 1 < legends ? m_pLegends->GetItem(b + 1) : nullptr) {
      const RECT& rc = legend->rect;
      button->MoveWindow(rc.right + 48, rc.top, 15, rc.bottom - rc.top, TRUE);
    } else {
      button->MoveWindow(0, 0, 0, 0, TRUE);
    }
  }
}

LRESULT CKLineWnd::OnPaneButtonUp(WPARAM, LPARAM lParam) {
  // The panes before the first indicator number 3 with an overlay pane and 2 without. Button 1
  // therefore removes pane 4 or pane 3.
  const int base = HasOverlayPane(*m_pPanes) ? 3 : 2;
  const int index = static_cast<int>(lParam) + base;
  // The stored count changes only when a pane was really removed, which keeps it in step with the
  // list.
  if (index >= 0 && index < m_pPanes->GetCount() && m_pPanes->RemoveAt(index)) {
    StorePaneCount(m_nPaneCount - 1);
    RequestRedraw();
  }
  return 0;
}

// ---- The set of panes ------------------------------------------------------------------

void CKLineWnd::SetOverlay(int choice) {
  int at = 0;
  const bool present = m_pPanes->FindByType(T::kKlineMa, at) || m_pPanes->FindByType(T::kKlineBoll, at) ||
                       m_pPanes->FindByType(T::kNone, at);
  auto retype = [&](T::DataType type) {
    if (MultiItemPtr pane = m_pPanes->GetItem(1)) pane->type = type;
    if (MultiItemPtr legend = m_pLegends->GetItem(0)) legend->type = type;
  };
  if (choice == 0 || choice == 1) {
    const T::DataType type = choice == 0 ? T::kKlineMa : T::kKlineBoll;
    m_nOverlayChoice = choice;
    if (present) {
      retype(type);
    } else {
      m_pPanes->InsertPane(std::make_shared<MultiItem>(type));
    }
    m_bOverlayShown = 1;
    if (m_pOverlayTab != nullptr) m_pOverlayTab->SetCurrentItem(choice);
  } else if (choice == 2) {
    m_nOverlayChoice = 2;
    if (present) retype(T::kNone);
    m_bOverlayShown = 0;
  }
}

void CKLineWnd::SetPaneCount(int count) {
  m_nPaneCount = count;
  const int n = m_pPanes->GetCount();
  // `count` includes an overlay pane; without one the target is one lower. x is the number of
  // indicator panes already present and so the next type to add. With an overlay, n = 4 and count
  // = 6, x is 1, and the new panes are kKlineVol + 1 and kKlineVol + 2.
  int x = n - 3;
  int a = count;
  if (!HasOverlayPane(*m_pPanes)) {
    x = n - 2;
    --a;
  }
  if (a < n) {
    for (int k = 0; k < n - a; ++k) m_pPanes->RemoveLastPane();
  } else {
    // The list refuses what goes beyond its maximum.
    for (int k = 0; k < a - n; ++k) AppendPane(*m_pPanes, T::kKlineVol + x + k);
  }
  if (m_nFramedPane >= 0) {
    if (MultiItemPtr frame = m_pFrames->GetItem(m_nSelectedPane); frame != nullptr && m_pIndicatorTab != nullptr) {
      m_pIndicatorTab->SetCurrentItem(frame->type - T::kKlineVol);
    }
  }
}

void CKLineWnd::SetPaneIndicator(const MultiItemPtr& pane, int index) {
  // Indexes run from 0 to 12. OnBusCommand passes 13 for an unknown command, and FindPaneWithin
  // may have found no pane; both end here with nothing changed.
  if (index < 0 || index >= 13 || pane == nullptr) return;
  if (m_pIndicatorTab != nullptr) m_pIndicatorTab->SetCurrentItem(index);
  m_nIndicatorChoice = index;
  const auto type = static_cast<T::DataType>(T::kKlineVol + index);
  if (MultiItemPtr legend = m_pLegends->FindPaneAbove(pane)) legend->type = type;
  pane->type = type;
}

// Brings the panes in line with the current step. Each value is compared first, so an unchanged
// step does no work. The pane count goes before the indicator, because the indicator may be meant
// for a pane that has only just been added.
void CKLineWnd::ApplyStepLayout() {
  const STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  const ContractDetailsSC& sc = step.m_ContractDetailsSC;
  if (step.m_PageType == STEP_PAGE_CONTRACT_DETAILS && sc.emKlineMapCount != m_nPaneCount) {
    SetPaneCount(sc.emKlineMapCount);
  }
  if (sc.bIsKLineWnd && sc.emKlineIndex != m_nIndicatorChoice) {
    if (MultiItemPtr frame = m_pFrames->GetItem(m_nSelectedPane)) {
      SetPaneIndicator(m_pPanes->FindPaneWithin(frame), sc.emKlineIndex);
    } else if (m_pFrames->GetCount() == 0 && m_pPanes->GetCount() >= 4) {
      // With no frame to go by, pane 3 is taken, the first indicator pane when an overlay is
      // present.
      SetPaneIndicator(m_pPanes->GetItem(3), sc.emKlineIndex);
    }
  }
  if (sc.emKlineMaOrOther != m_nOverlayChoice) SetOverlay(sc.emKlineMaOrOther);
}

// Limits the count to between 3 and kMaxPanes. The step is a local copy, so the change takes
// effect only through SetStep.
void CKLineWnd::StorePaneCount(int count) {
  m_nPaneCount = std::clamp(count, 3, kMaxPanes);
  STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  step.m_ContractDetailsSC.emKlineMapCount = m_nPaneCount;
  AfxGetStepManager().SetStep(step, 0);
}

void CKLineWnd::StoreIndicatorIndex(int index) {
  STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  step.m_ContractDetailsSC.emKlineIndex = index;
  AfxGetStepManager().SetStep(step, 0);
}

// Draws the frame on its own layer 2, so that moving the selection leaves the chart layers alone.
void CKLineWnd::DrawSelectionFrame(RECT area) {
  if (m_core.Canvas() == nullptr) return;
  MultiItemPtr frame = m_pFrames->GetItem(m_nSelectedPane);
  // The selected frame no longer exists: selection returns to 0, -1 records that nothing is
  // framed, and the strip shows no tab.
  if (frame == nullptr) {
    m_core.Layer(2, area);
    m_nSelectedPane = 0;
    m_nFramedPane = -1;
    if (m_pIndicatorTab != nullptr) m_pIndicatorTab->SetCurrentItem(-1);
    return;
  }
  // The same frame is drawn again only after a new layout, when its rectangle may have moved.
  if (m_nSelectedPane == m_nFramedPane && m_bRelaidOut == 0) return;
  CDC* layer = m_core.Layer(2, area);
  if (m_pIndicatorTab != nullptr) m_pIndicatorTab->SetCurrentItem(frame->type - T::kKlineVol);
  if (layer != nullptr) m_tools.DrawSelectFrame(frame->rect, layer);
  if (m_nSelectedPane == m_nFramedPane) m_bRelaidOut = 0;
  m_nFramedPane = m_nSelectedPane;
}

// ---- Command bus -----------------------------------------------------------------------

bool CKLineWnd::OnBusCommand(std::string target, std::string params) {
  if (target != "klineWnd") return false;
  CUrlParameter url(params, false, false);
  std::string value;
  if (url.GetString("Event", value)) {
    // The data dialog closed: the cross-hair goes with its boxes.
    if (value == "tracecrossHide") DropCrossHair();
    return true;
  }
  std::string command;
  if (!url.GetString("MenuItemCall", command)) return false;
  // "DefaultObjValue" stands for no particular contract, so the current one is kept.
  if (std::string contract; url.GetString("ObjParam", contract) && contract != "DefaultObjValue") {
    m_strContract = contract;
  }
  if (command == "menuitem_tecIndex_ma" || command == "menuitem_tecIndex_boll") {
    SetOverlay(command == "menuitem_tecIndex_ma" ? 0 : 1);
    return true;
  }
  const std::string group = "menuitem_analyze_picGroup";
  if (command.size() == group.size() + 1 && command.compare(0, group.size(), group) == 0 && command.back() >= '1' &&
      command.back() <= '6') {
    // The last digit, 1 to 6, gives 3 to 8 panes: for '4' the sum is 3 + 3 = 6.
    SetPaneCount(command.back() - '1' + 3);
    RequestRedraw();
    return true;
  }
  static const std::map<std::string, int> kIndicators = {
      {"menuitem_tecIndex_vol", 0},  {"menuitem_tecIndex_macd", 1},  {"menuitem_tecIndex_kdj", 2},
      {"menuitem_tecIndex_rsi", 3},  {"menuitem_tecIndex_cr", 4},    {"menuitem_tecIndex_psy", 5},
      {"menuitem_tecIndex_kd", 6},   {"menuitem_tecIndex_dma", 7},   {"menuitem_tecIndex_trix", 8},
      {"menuitem_tecIndex_bias", 9}, {"menuitem_tecIndex_arbr", 10}, {"menuitem_tecIndex_cci", 11},
      {"menuitem_tecIndex_dmi", 12},
  };
  auto it = kIndicators.find(command);
  const int index = it == kIndicators.end() ? 13 : it->second;
  const bool overlay = HasOverlayPane(*m_pPanes);
  const int n = m_pPanes->GetCount();
  // An indicator needs a pane to go into, so a volume pane is added first when only the fixed
  // panes exist: 3 with an overlay, 2 without.
  if ((overlay && n <= 3) || (!overlay && n <= 2)) AppendPane(*m_pPanes, T::kKlineVol);
  if (MultiItemPtr frame = m_pFrames->GetItem(m_nSelectedPane)) {
    SetPaneIndicator(m_pPanes->FindPaneWithin(frame), index);
  }
  RequestRedraw();
  return true;
}
