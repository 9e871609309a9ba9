/*
 * Lays a transfer form, a customer pane and a fund pane side by side and keeps the latter two up
 * to date. OnCreate makes the panes without a size and OnSize places them. Fund figures reach the
 * fund pane from RefreshView, which shows the trade window's last summary and asks for a new one,
 * and from OnFundsUpdated when a reply arrives.
 */
#include "ztwnd/trade/InOutGold.h"

#include <algorithm>

#include "platform/gdi/GdiPlus.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradeSysHandle.h"
#include "ztwnd/trade/TradeSysWnd.h"

IMPLEMENT_DYNCREATE(CInOutGold, CTradeView)

BEGIN_MESSAGE_MAP(CInOutGold, CTradeView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_TRADE_FUNDS_UPDATED, &CInOutGold::OnFundsUpdated)
END_MESSAGE_MAP()

CInOutGold::CInOutGold() = default;
CInOutGold::~CInOutGold() = default;

int CInOutGold::OnCreate(LPCREATESTRUCT cs) {
  if (CTradeView::OnCreate(cs) == -1) return -1;
  const DWORD style = WS_CHILD | WS_VISIBLE;
  m_pInfo = std::make_unique<CInOutInfo>();
  m_pInfo->Create(nullptr, nullptr, style, CRect(0, 0, 0, 0), this, static_cast<UINT>(m_nNextId++));
  m_pCapital = std::make_unique<CInOutCapitalInfo>();
  m_pCapital->Create(nullptr, nullptr, style, CRect(0, 0, 0, 0), this, static_cast<UINT>(m_nNextId++));
  m_pMoney = std::make_unique<CInOutMoney>();
  m_pMoney->Create(nullptr, nullptr, style, CRect(0, 0, 0, 0), this, static_cast<UINT>(m_nNextId++));
  return 0;
}

void CInOutGold::OnSize(UINT type, int cx, int cy) {
  CTradeView::OnSize(type, cx, cy);
  CRect rc;
  GetClientRect(&rc);
  auto place = [&](CWnd* pane, int x, int width) {
    if (pane != nullptr && pane->GetSafeHwnd() != nullptr) pane->MoveWindow(rc.left + x, rc.top, width, rc.Height());
  };
  // The form covers x 0 to 264, the customer pane 266 to 565, and the fund pane starts at 567,
  // which leaves columns 265 and 566 free for the separators. The last width is clamped: a
  // 500-pixel page gives 0, not -67.
  place(m_pMoney.get(), 0, kFormWidth);
  place(m_pInfo.get(), kInfoX, kInfoWidth);
  place(m_pCapital.get(), kCapitalX, std::max(0, rc.Width() - kCapitalX));
}

// Three-pixel lines on the panes' left edges: the page clips its children,
// so one pixel shows in each gap.
void CInOutGold::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, m_clrBack);
  Gdiplus::Graphics graphics(dc.m_hDC);
  Gdiplus::Pen pen(Gdiplus::Color(0xFFCACCD0), 3);
  for (int x : {kInfoX, kCapitalX}) {
    const auto at = static_cast<Gdiplus::REAL>(rc.left + x);
    graphics.DrawLine(&pen, at, static_cast<Gdiplus::REAL>(rc.top), at, static_cast<Gdiplus::REAL>(rc.bottom));
  }
}

// OnPaint fills the whole client area, so erasing first would only add flicker.
BOOL CInOutGold::OnEraseBkgnd(CDC*) { return TRUE; }

void CInOutGold::OnDestroy() {
  CTradeView::OnDestroy();
  for (CWnd* pane :
       {static_cast<CWnd*>(m_pInfo.get()), static_cast<CWnd*>(m_pCapital.get()), static_cast<CWnd*>(m_pMoney.get())}) {
    if (pane != nullptr && pane->GetSafeHwnd() != nullptr) pane->DestroyWindow();
  }
  m_pInfo.reset();
  m_pCapital.reset();
  m_pMoney.reset();
}

void CInOutGold::RefreshView() {
  if (m_pInfo && m_pInfo->GetSafeHwnd() != nullptr) m_pInfo->ReqAccountInfo();
  if (!m_pCapital || m_pCapital->GetSafeHwnd() == nullptr) return;
  // In the trade window the pane shows the window's fund replies, the same
  // the title strip shows: its last one now, and a fresh query's soon.
  auto* trade = dynamic_cast<CTradeSysWnd*>(CWnd::FromHandlePermanent(pTradeSysWnd.load()));
  // Null when the handle has no permanent window object or belongs to another class; the pane then
  // queries for itself.
  if (trade == nullptr) {
    m_pCapital->ReqFundQuery();
    return;
  }
  const auto& funds = trade->GetFundSummaries();
  if (auto it = funds.find("1"); it != funds.end()) m_pCapital->ShowFunds(it->second);
  // Posted, so RefreshView returns without waiting for the window to handle it.
  trade->PostMessage(WM_TRADE_REFRESH_MONEY, 0, 0);
}

LRESULT CInOutGold::OnFundsUpdated(WPARAM, LPARAM lParam) {
  // Only read here, not freed: the summary must stay alive during the call.
  const auto* funds = reinterpret_cast<const FundSummary*>(lParam);
  if (funds != nullptr && m_pCapital && m_pCapital->GetSafeHwnd() != nullptr) m_pCapital->ShowFunds(*funds);
  return 0;
}
