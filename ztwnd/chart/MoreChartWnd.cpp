/*
 * Drives a cell chart from queued replies, mouse and focus messages, and bus commands. A subclass
 * with new data calls RequestRepaint, whose posted message runs Refresh: layout, drawing under the
 * shared lock, then composition. Mouse moves take a shorter road: only the label layer is redrawn
 * before the picture is composed again, and the panes are left alone. Hiding a label or cross-hair
 * means lowering its context's m_bUpdated first and drawing its layer afterwards, so those two
 * steps must keep their order.
 */
#include "ztwnd/chart/MoreChartWnd.h"

#include "ztbase/cmd/CmdCenter.h"
#include "ztwnd/chart/ChartContexts.h"
#include "ztwnd/chart/KLineWnd.h"
#include "ztwnd/chart/RWHold.h"

// The page is the chart's grandparent. Posting lets the chart's own mouse handler finish before
// the page reacts, perhaps by changing the cells.
void PostMoreChartClicked(CWnd& chart, int period, int cellIndex) {
  if (CWnd* host = chart.GetParent()) {
    if (CWnd* page = host->GetParent()) page->PostMessage(WM_MORECHART_CLICKED, period, cellIndex);
  }
}

void PostMoreChartFocus(CWnd& chart, bool focused, int cellIndex) {
  if (CWnd* host = chart.GetParent()) host->PostMessage(WM_MORECHART_FOCUS, focused ? 1 : 0, cellIndex);
}

BEGIN_MESSAGE_MAP(CMoreChartWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_MESSAGE(WM_KLINE_QUOTE_RSP, &CMoreChartWnd::OnQuoteQueued)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_SHOWWINDOW()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CMoreChartWnd::CMoreChartWnd(const Setup& setup, int cellIndex, CMyRWLock& cellLock)
    : m_pPanes(std::make_unique<CDrawMulti>(setup.maxPanes)),
      m_nCellIndex(cellIndex),
      m_core(setup.redrawMessage, WM_KLINE_QUOTE_RSP, true),
      m_setup(setup),
      m_lock(cellLock) {}

CMoreChartWnd::~CMoreChartWnd() { m_core.DropReplies(); }

// ---- Creation and destruction ---------------------------------------------------------

int CMoreChartWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  SetWindowText(m_setup.name);
  m_pDataCenter = CDataCenter::getInstance();
  // Three layers: the ground for the panes, layer 1 for hover labels and layer 2 for the
  // cross-hair, so each can be redrawn without the others.
  m_core.Open(m_hWnd, 3);
  // The full chart window usually holds the name: the cell then takes no commands.
  m_core.Register(m_setup.busTarget,
                  [this](std::string target, std::string params) { return OnBusCommand(target, params); });
  return 0;
}

void CMoreChartWnd::OnDestroy() {
  // The bus must not call a window that is gone.
  m_core.Close();
  m_tools.Release();
  CWnd::OnDestroy();
}

std::shared_ptr<DrawContext> CMoreChartWnd::GetContext(DrawContext::DataType type) const {
  return FindContext(m_mapContexts, type);
}

// ---- Requests and repaints ------------------------------------------------------------

void CMoreChartWnd::StopChart() {
  if (auto cross = GetContext(m_setup.crossKind)) cross->m_bUpdated = 0;
  if (m_core.Canvas() != nullptr && m_hWnd != nullptr) {
    CRect client;
    GetClientRect(&client);
    if (CDC* labels = m_core.Layer(1, client)) {
      // Lowered before DrawHoverLabels runs, so that the call clears the label instead of drawing
      // it again.
      if (auto hover = GetContext(m_setup.hoverKind)) hover->m_bUpdated = 0;
      const RECT main = MainArea();
      ReadHold hold(m_lock);
      DrawHoverLabels(labels, main);
    }
  }
  CancelAllReq();
}

void CMoreChartWnd::RequestRepaint() {
  // A request made while hidden is dropped, not kept for later.
  if (m_hWnd == nullptr || !IsWindowVisible()) return;
  if (!m_core.TakeRedrawRequest()) return;
  MarkDirty(false);
  m_core.PostRedraw();
}

LRESULT CMoreChartWnd::OnQuoteQueued(WPARAM, LPARAM) {
  // One message drains the whole queue, so a later message may find it empty; that is harmless.
  for (const MsgQueue::MsgPtr& msg : m_core.TakeReplies()) OnQuoteResponse(*msg);
  return 0;
}

// ---- Layout and drawing ---------------------------------------------------------------

RECT CMoreChartWnd::LayoutArea() const {
  CRect client;
  GetClientRect(&client);
  client.bottom -= m_setup.bottomBand;
  return client;
}

RECT CMoreChartWnd::MainArea() const {
  const RECT r = LayoutArea();
  const RECT& m = m_setup.mainMargins;
  return RECT{r.left + m.left, r.top + m.top, r.right - m.right, r.bottom - m.bottom};
}

bool CMoreChartWnd::NeedsLayout(const RECT& area) const {
  // A change of pane type alone does not count here, so code that changes a type must also update
  // what the last layout derived from it.
  return m_pPanes->GetCount() != m_nLaidOutCount || !EqualRect(&area, &m_rcLaidOut);
}

void CMoreChartWnd::MarkLaidOut(const RECT& area) {
  m_nLaidOutCount = m_pPanes->GetCount();
  m_rcLaidOut = area;
}

void CMoreChartWnd::DrawPanes() {
  const RECT client = m_core.Client();
  CDC* ground = m_core.Ground(client);
  if (ground == nullptr) return;
  // The hold spans both the panes and the cross-hair, so the two are drawn from the same state of
  // the contexts.
  ReadHold hold(m_lock);
  DrawPaneData(ground);
  if (CDC* cross = m_core.Layer(2, client)) DrawHiddenCross(cross, ground);
}

void CMoreChartWnd::Refresh(const RECT& composeRect) {
  // Layout comes first because drawing uses the pane rectangles, and composition last because it
  // shows the finished layers.
  LayoutPanes();
  DrawPanes();
  Compose(composeRect);
}

LRESULT CMoreChartWnd::OnRedraw(WPARAM, LPARAM) {
  // Composes without the bottom band, which OnPaint includes because Windows may have uncovered
  // any part of the client area.
  m_core.Redraw([this] { Refresh(LayoutArea()); });
  return 0;
}

void CMoreChartWnd::OnPaint() {
  m_core.Paint(this, [this] {
    CRect client;
    GetClientRect(&client);
    Refresh(client);
  });
}

// Claims the erase as done, so Windows does not blank the window before the composed picture
// arrives, which would flicker.
BOOL CMoreChartWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CMoreChartWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  MarkDirty(true);
}

// ---- Input ----------------------------------------------------------------------------

void CMoreChartWnd::UpdateHover(CPoint point) {
  auto hover = GetContext(m_setup.hoverKind);
  if (hover == nullptr) return;
  const RECT main = MainArea();
  // All four edges count as inside, unlike PtInRect, which leaves out the right and bottom ones.
  if (point.x >= main.left && point.x <= main.right && point.y >= main.top && point.y <= main.bottom) {
    hover->m_LabelType = m_pPanes->GetTypeAt(point);
    hover->m_LabelX = static_cast<float>(point.x);
    hover->m_LabelY = static_cast<float>(point.y);
    hover->m_LabelRect = m_pPanes->GetRectAt(point);
    hover->m_bUpdated = 1;
    if (m_core.Canvas() == nullptr) return;
    CRect client;
    GetClientRect(&client);
    if (CDC* labels = m_core.Layer(1, client)) {
      ReadHold hold(m_lock);
      DrawHoverLabels(labels, main);
    }
  } else {
    hover->m_bUpdated = 0;
  }
}

void CMoreChartWnd::OnMouseMove(UINT flags, CPoint point) {
  m_ptMouse = point;
  UpdateHover(point);
  Compose(LayoutArea());
  CWnd::OnMouseMove(flags, point);
}

void CMoreChartWnd::OnLButtonDown(UINT flags, CPoint point) {
  m_ptLastClick = point;
  // Posted before SetFocus, whose OnSetFocus posts to the host, so the click is queued ahead of
  // the focus change.
  PostMoreChartClicked(*this, ClickedPeriod(), m_nCellIndex);
  SetFocus();
  CWnd::OnLButtonDown(flags, point);
}

void CMoreChartWnd::OnShowWindow(BOOL show, UINT status) {
  CWnd::OnShowWindow(show, status);
  if (show) SetFocus();
}

void CMoreChartWnd::OnSetFocus(CWnd* old) {
  CWnd::OnSetFocus(old);
  PostMoreChartFocus(*this, true, m_nCellIndex);
}

void CMoreChartWnd::OnKillFocus(CWnd* next) {
  CWnd::OnKillFocus(next);
  PostMoreChartFocus(*this, false, m_nCellIndex);
}

// ---- Commands -------------------------------------------------------------------------

bool CMoreChartWnd::OnBusCommand(const std::string& target, const std::string& params) {
  if (target != m_setup.busTarget) return false;
  CUrlParameter args(params, true, false);
  std::string event;
  // A missing event and any event other than the hide both go on to the subclass as a menu
  // command.
  if (!args.GetString("Event", event) || event != "tracecrossHide") return OnBusMenuCommand(args);
  if (auto cross = GetContext(m_setup.crossKind)) cross->m_bUpdated = 0;
  if (m_core.Canvas() != nullptr) {
    CRect client;
    GetClientRect(&client);
    if (CDC* cross = m_core.Layer(2, client)) {
      ReadHold hold(m_lock);
      // The layer serves as its own legend surface here, so the ground with the panes stays
      // untouched; DrawPanes passes the ground instead.
      DrawHiddenCross(cross, cross);
    }
  }
  UpdateHover(HoverPointAfterHide());
  Compose(LayoutArea());
  return true;
}
