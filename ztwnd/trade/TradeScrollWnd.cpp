#include "ztwnd/trade/TradeScrollWnd.h"

#include "ZTControls/drawing/MemDC.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/trade/TradeHelpers.h"

TradeScrollLayout TradeScrollLayoutValues;

void SetDefaultTradeScrollLayout() {
  TradeScrollLayoutValues = TradeScrollLayout();
  TradeScrollLayoutValues.TitleFont = ZtCfg().GetFontStyle(3);
}

std::vector<BracketRow>& BracketRows() {
  static std::vector<BracketRow> rows;
  return rows;
}

// ---- Title strip ------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTradeScrollWndTitle, CWnd)

BEGIN_MESSAGE_MAP(CTradeScrollWndTitle, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CTradeScrollWndTitle::CTradeScrollWndTitle() = default;
CTradeScrollWndTitle::~CTradeScrollWndTitle() = default;

std::vector<CRect> CTradeScrollWndTitle::TitleRects(const CRect& client) const {
  std::vector<CRect> rects;
  int x = 0;
  const size_t n = std::min(m_vecTitles.size(), m_vecWidths.size());
  for (size_t i = 0; i < n; ++i) {
    CRect r(x, client.top, x + m_vecWidths[i], client.bottom);
    // The last column's caption sits over its buttons.
    if (i == 4) r.OffsetRect(10, 0);
    rects.push_back(r);
    x += m_vecWidths[i];
  }
  return rects;
}

void CTradeScrollWndTitle::DrawTitles(CDC* pDC, const CRect& client) const {
  const TradeScrollLayout& layout = TradeScrollLayoutValues;
  const std::vector<CRect> rects = TitleRects(client);
  for (size_t i = 0; i < rects.size(); ++i) {
    DrawGdipText(pDC, layout.TitleColor, m_vecTitles[i], rects[i], layout.TitleFont.lfHeight,
                 layout.TitleFont.lfFaceName, 0, 1, 400);
  }
}

void CTradeScrollWndTitle::OnPaint() {
  CPaintDC dc(this);
  XXXMS_MEMDC mem(&dc);
  CRect rc;
  GetClientRect(&rc);
  DrawTitles(&mem, rc);
}

// ---- List ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTradeScrollWnd, CScrollPanel)

BEGIN_MESSAGE_MAP(CTradeScrollWnd, CScrollPanel)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

BEGIN_ZT_MSGMAP(CTradeScrollWnd, CZtCmdTarget)
  ON_ZT_MSG(ZTM_DYNA_UPDATED, &CTradeScrollWnd::OnDynaUpdated)
END_ZT_MSGMAP()

CTradeScrollWnd::CTradeScrollWnd() : m_pTitle(std::make_unique<CTradeScrollWndTitle>()) {}
CTradeScrollWnd::~CTradeScrollWnd() = default;

void CTradeScrollWnd::SetTitles(const std::vector<CString>& titles) {
  m_vecTitles = titles;
  if (m_pTitle) m_pTitle->SetTitles(titles);
}

void CTradeScrollWnd::SetColumnWidths(const std::vector<int>& widths) {
  m_vecWidths = widths;
  if (m_pTitle) m_pTitle->SetColumnWidths(widths);
}

void CTradeScrollWnd::SetPosition(const CString& contract, const CString& direction, int lots,
                                  const StopOrderGroups& stored) {
  m_strContract = contract;
  m_strDirection = direction;
  m_nLots = lots;
  m_mapStored = stored;
}

int CTradeScrollWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CScrollPanel::OnCreate(cs) == -1) return -1;
  // The previous list destroyed the controls; its records go now.
  BracketRows().clear();
  if (m_pTitle) {
    m_pTitle->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this, kTitleId);
    m_pTitle->ShowWindow(SW_SHOW);
  }
  return 0;
}

void CTradeScrollWnd::OnSize(UINT type, int cx, int cy) {
  CScrollPanel::OnSize(type, cx, cy);
  m_rcTitle = CRect(0, 0, cx, TradeScrollLayoutValues.TitleHeight);
  if (m_pTitle && m_pTitle->GetSafeHwnd() != nullptr) {
    m_pTitle->MoveWindow(&m_rcTitle, TRUE);
    m_pTitle->Invalidate(TRUE);
  }
}

BOOL CTradeScrollWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CTradeScrollWnd::OnDestroy() {
  CScrollPanel::OnDestroy();
  auto drop = [](auto& control) {
    if (!control) return;
    if (control->GetSafeHwnd() != nullptr) control->DestroyWindow();
    control.reset();
  };
  for (BracketRow& row : BracketRows()) {
    drop(row.lotsEdit);
    drop(row.stopLossEdit);
    drop(row.takeProfitEdit);
    drop(row.deleteButton);
  }
  drop(m_pTitle);
}

bool CTradeScrollWnd::OnDynaUpdated(int) {
  if (GetSafeHwnd() == nullptr) return false;
  const std::string code = UnicodeToAnsi(m_strContract);
  const auto& contracts = CDataStorage::GetInstance()->GetContractsMap();
  auto it = contracts.find(code + "." + GetExchangeId(code));
  if (it != contracts.end()) it->second->GetDyna();
  return true;
}
