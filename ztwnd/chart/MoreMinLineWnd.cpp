#include "ztwnd/chart/MoreMinLineWnd.h"

#include <utility>

#include "protocol/information.pb.h"
#include "protocol/msgid.pb.h"
#include "protocol/service.pb.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/chart/ChartContexts.h"
#include "ztwnd/chart/ChartLayout.h"
#include "ztwnd/chart/ChartRequests.h"
#include "ztwnd/chart/ChartSeries.h"
#include "ztwnd/chart/KLineWnd.h"
#include "ztwnd/chart/MoreKlineWnd.h"
#include "ztwnd/chart/QuoteMinSession.h"
#include "ztwnd/chart/RWHold.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/MinCrossHair.h"
#include "ztwnd/chartdraw/MinLineCrossHairLabels.h"

namespace {

using T = DrawContext;
namespace margins = chart_layout::min_line;

const char* const kBusTarget = "quoteMinWnd";

}  // namespace

BEGIN_MESSAGE_MAP(CMoreMinLineWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SHOWWINDOW()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_MESSAGE(CMoreMinLineWnd::kRedrawMessage, &CMoreMinLineWnd::OnRedraw)
  ON_MESSAGE(WM_KLINE_QUOTE_RSP, &CMoreMinLineWnd::OnQuoteQueued)
END_MESSAGE_MAP()

CMyRWLock& CMoreMinLineWnd::CellLock() {
  static CMyRWLock lock;
  return lock;
}

CMoreMinLineWnd::CMoreMinLineWnd(int initialPeriod, int cellIndex, bool /*unused*/)
    : m_pPanes(std::make_unique<CDrawMulti>(kMaxPanes)),
      m_pTitles(std::make_unique<CDrawMulti>(kMaxPanes)),
      m_nInitialPeriod(initialPeriod),
      m_nCellIndex(cellIndex),
      m_core(kRedrawMessage, WM_KLINE_QUOTE_RSP, true) {
  CreateDrawContexts();
}

CMoreMinLineWnd::~CMoreMinLineWnd() {
  CancelAllReq();
  m_core.DropReplies();
}

// ---- Creation and destruction ---------------------------------------------------------

int CMoreMinLineWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  SetWindowText(L"CMoreMinLineWnd");
  m_pDataCenter = CDataCenter::getInstance();
  m_core.Open(m_hWnd, 3);
  for (T::DataType type : {T::kMinMain, T::kMinAverage, T::kTimeAxis, T::kMinVolume}) {
    m_pPanes->AddItem(std::make_shared<MultiItem>(type));
  }
  // The full time-share window usually holds the name: the cell then takes no commands.
  m_core.Register(kBusTarget, [this](std::string target, std::string params) { return CmdCenterCallBack(target, params); });
  return 0;
}

void CMoreMinLineWnd::OnDestroy() {
  m_core.Close();
  m_tools.Release();
  CWnd::OnDestroy();
}

void CMoreMinLineWnd::CreateDrawContexts() {
  ResetContexts(m_mapContexts, kMinContextTypes);
}

std::shared_ptr<DrawContext> CMoreMinLineWnd::GetContext(DrawContext::DataType type) const {
  return FindContext(m_mapContexts, type);
}

std::shared_ptr<ztproto::QuoteData> CMoreMinLineWnd::GetDay() const {
  auto main = GetContext(T::kMinMain);
  return main == nullptr ? nullptr : std::dynamic_pointer_cast<ztproto::QuoteData>(main->GetKline());
}

// ---- Requests -------------------------------------------------------------------------

QuoteReplyCallback CMoreMinLineWnd::ReplyCallback() {
  return m_core.ReplyCallback();
}

void CMoreMinLineWnd::ShowMinLine(const std::string& contract) {
  CancelAllReq();
  m_strContract = contract;
  std::string code;
  std::string exchange;
  if (!SplitContractId(m_strContract, code, exchange)) return;
  m_strCode = code;
  m_strExchange = exchange;
  if (exchange.empty()) return;
  SendExchangeRequests();
}

void CMoreMinLineWnd::SendExchangeRequests() {
  if (m_pDataCenter == nullptr) return;
  m_nStaticReqId =
      m_pDataCenter->ReqQuote(zt_quote::Subscription(ztproto::ServiceStaticCode, m_strExchange), ReplyCallback());
  m_nInfoReqId =
      m_pDataCenter->ReqQuote(zt_quote::Subscription(ztproto::ServiceInformation, m_strExchange), ReplyCallback());
  m_bStaticSeen = false;
}

void CMoreMinLineWnd::ReqStaticCodeAgain() {
  if (!m_strExchange.empty()) SendExchangeRequests();
}

void CMoreMinLineWnd::RequestMinData() {
  if (m_pDataCenter == nullptr) return;
  m_nMinReqId = m_pDataCenter->ReqQuote(zt_quote::Subscription(ztproto::ServiceMin, m_strContract), ReplyCallback());
}

void CMoreMinLineWnd::CancelAllReq() {
  if (m_pDataCenter != nullptr && m_pDataCenter == CDataCenter::m_pInstance.load()) {
    if (m_nStaticReqId != -1) m_pDataCenter->ReqCancel(m_nStaticReqId, ztproto::ServiceStaticCode);
    if (m_nMinReqId != -1) m_pDataCenter->ReqCancel(m_nMinReqId, ztproto::ServiceMin);
    if (m_nInfoReqId != -1) m_pDataCenter->ReqCancel(m_nInfoReqId, ztproto::ServiceInformation);
  }
  m_nStaticReqId = -1;
  m_nMinReqId = -1;
  m_nInfoReqId = -1;
}

void CMoreMinLineWnd::StopChart() {
  if (auto cross = GetContext(T::kMinCross)) cross->m_bUpdated = 0;
  if (m_core.Canvas() != nullptr && m_hWnd != nullptr) {
    CRect client;
    GetClientRect(&client);
    if (CDC* labels = m_core.Layer(1, client)) {
      if (auto hover = GetContext(T::kMinLabel)) hover->m_bUpdated = 0;
      const RECT main = MainArea();
      ReadHold hold(CellLock());
      DrawMinLineCrossHairLabels(&m_mapContexts, &main, labels, false);
    }
  }
  CancelAllReq();
}

void CMoreMinLineWnd::PublishContract() {
  ZtGlobal* global = ZtGlobal::GetInstance();
  global->Set(zt::gkey::QuoteCurObj, m_strCode, true);
  global->Set(zt::gkey::QuoteCurObjID, m_strContract, true);
  global->Set(zt::gkey::QuoteCurObjName, m_strName, true);
}

void CMoreMinLineWnd::RequestRepaint() {
  if (m_hWnd == nullptr || !IsWindowVisible()) return;
  if (!m_core.TakeRedrawRequest()) return;
  // The cell never shows its cross-hair: its context stays as it is.
  for (auto& [type, context] : m_mapContexts) {
    if (type != T::kMinCross) context->m_bUpdated = 1;
  }
  m_core.PostRedraw();
}

// ---- Replies --------------------------------------------------------------------------

LRESULT CMoreMinLineWnd::OnQuoteQueued(WPARAM, LPARAM) {
  for (const MsgQueue::MsgPtr& msg : m_core.TakeReplies()) OnQuoteResponse(*msg);
  return 0;
}

void CMoreMinLineWnd::EmptyDay() {
  WriteHold hold(CellLock());
  if (auto main = GetContext(T::kMinMain)) main->SetKline(nullptr);
}

void CMoreMinLineWnd::OnQuoteResponse(const ztproto::BaseMsg& msg) {
  // A broken link: no stale line stays on the chart.
  if (IsLinkBroken(msg)) EmptyDay();
  if (msg.head().msgid() != ztproto::Msg_Response) return;
  ztproto::Response rsp;
  if (!ParseServiceReply(msg, rsp)) return;
  switch (rsp.service()) {
    case ztproto::ServiceStaticCode: OnStaticCodeReply(rsp); break;
    case ztproto::ServiceInformation: OnInformationReply(rsp); break;
    case ztproto::ServiceMin: OnMinReply(static_cast<std::int64_t>(msg.head().reqid()), rsp); break;
    default: break;
  }
}

void CMoreMinLineWnd::OnStaticCodeReply(const ztproto::Response& rsp) {
  const ztproto::StaticCode* codes = FindExchangeCodes(rsp, m_strExchange);
  auto main = GetContext(T::kMinMain);
  if (codes == nullptr || main == nullptr) return;
  std::vector<std::int64_t> times;
  {
    WriteHold hold(CellLock());
    main->m_StaticCode = *codes;
    main->m_strObj = m_strContract;
    for (const ztproto::InstrumentInfo& instrument : codes->instruments()) {
      if (!IsDescribedInstrument(instrument) || instrument.instrumentid() != m_strCode) continue;
      m_strName = instrument.instrumentname();
      PublishContract();
      // Session times come in pairs: an odd record is not a session.
      if (codes->tradetime().duration_size() % 2 != 0) return;
      times = SessionTimes(*codes).value_or(std::vector<std::int64_t>{});
    }
  }
  // The full chart's rules, for one day.
  const int minutes = SessionLength(m_strExchange, m_strContract, times, 0);
  m_nSessionMins = minutes;
  main->m_View.m_nSessionMins = minutes;
  if (times.empty()) return;
  m_nStartTime = times.front();
  main->m_View.m_nStartTime = m_nStartTime;
  if (!m_bStaticSeen) RequestMinData();
  m_bStaticSeen = true;
  RequestRepaint();
}

void CMoreMinLineWnd::OnInformationReply(const ztproto::Response& rsp) {
  if (rsp.data_size() == 0) return;
  const ztproto::QuoteData& last = rsp.data(rsp.data_size() - 1);
  if (!last.has_infos() || last.infos().iftype() != ztproto::IFClear) return;
  EmptyDay();
  RequestRepaint();
}

void CMoreMinLineWnd::OnMinReply(std::int64_t reqId, const ztproto::Response& rsp) {
  if (reqId != m_nMinReqId) return;
  // The first reply of a new subscription: the previous one's minutes go.
  if (m_nMinReqId != m_nLastMinReply) EmptyDay();
  auto main = GetContext(T::kMinMain);
  if (main != nullptr && rsp.data_size() > 0) {
    const ztproto::QuoteData& incoming = rsp.data(0);
    auto held = GetDay();
    WriteHold hold(CellLock());
    if (held == nullptr) {
      if (incoming.has_mins()) main->SetKline(std::make_shared<ztproto::QuoteData>(incoming));
      ViewState& view = main->m_View;
      view.m_nStartTime = m_nStartTime;
      view.m_dTopPrice = 0.0;
      view.m_dBottomPrice = 0.0;
      // One day only, whatever the cell started as.
      view.m_nDayMode = 0;
      main->m_bUpdated = 1;
      m_nLastMinReply = static_cast<int>(reqId);
    } else if (std::shared_ptr<ztproto::QuoteData> merged = MergeMinutes(*held, incoming)) {
      // A copy that replaces the slot at once.
      main->SetKline(std::move(merged));
      main->m_bUpdated = 1;
    }
  }
  RequestRepaint();
}

// ---- Layout and drawing ---------------------------------------------------------------

RECT CMoreMinLineWnd::LayoutArea() const {
  CRect client;
  GetClientRect(&client);
  client.bottom -= margins::kBottomBand;
  return client;
}

RECT CMoreMinLineWnd::MainArea() const {
  const RECT r = LayoutArea();
  return RECT{r.left + margins::kPlotSide, r.top + margins::kPlotTop, r.right - margins::kPlotSide,
              r.bottom - margins::kTimeAxis};
}

void CMoreMinLineWnd::LayoutPanes() {
  const RECT r = LayoutArea();
  const int n = m_pPanes->GetCount();
  if (n < 2) return;
  if (n == m_nLaidOutCount && EqualRect(&r, &m_rcLaidOut)) return;
  int k = n;
  int at = 0;
  if (m_pPanes->FindByType(T::kMinAverage, at)) --k;
  if (m_pPanes->FindByType(T::kTimeAxis, at)) --k;
  const int L = r.left + margins::kPlotSide, top = r.top, Rt = r.right - margins::kPlotSide, B = r.bottom;
  const int axis = margins::kTimeAxis;
  const int h = (B - margins::kPaneTitle * k - top - margins::kPlotTop) / (k + 1);
  m_pTitles = std::make_unique<CDrawMulti>(kMaxPanes);
  int s = 0;
  for (int i = 0; i < n; ++i) {
    MultiItemPtr pane = m_pPanes->GetItem(i);
    switch (pane->type) {
      case T::kMinMain: {
        pane->rect = RECT{L, top + margins::kPlotTop, Rt, B - axis - (k - 1) * h};
        auto title = std::make_shared<MultiItem>(T::kMinMain);
        title->rect = RECT{L, top + margins::kTitleTop, Rt, top + margins::kPlotTop};
        m_pTitles->AddItem(title);
        break;
      }
      case T::kMinAverage: pane->rect = RECT{L, top + margins::kPlotTop, Rt, B - axis - (k - 1) * h}; break;
      case T::kTimeAxis: pane->rect = RECT{L, top + B - axis, Rt, B}; break;
      default: {
        const int t = B + margins::kPaneTop - (k - s) * h;
        pane->rect = RECT{L, t, Rt, B - axis - (k - 1 - s) * h};
        auto title = std::make_shared<MultiItem>(pane->type);
        title->rect = RECT{L, t - margins::kPaneTitle, Rt, t};
        m_pTitles->AddItem(title);
        break;
      }
    }
    if (pane->type != T::kMinAverage && pane->type != T::kTimeAxis) ++s;
  }
  m_nLaidOutCount = n;
  m_rcLaidOut = r;
}

void CMoreMinLineWnd::DrawPanes() {
  if (m_core.Canvas() == nullptr) return;
  CRect client;
  GetClientRect(&client);
  CDC* chart = m_core.Ground(client);
  if (chart == nullptr) return;
  ReadHold hold(CellLock());
  for (auto& [type, context] : m_mapContexts) {
    if (context->m_bUpdated == 0) continue;
    if (type == T::kMinAverage && !IsCurObjOutsideCondition0()) continue;
    for (RECT rect : m_pPanes->GetRectsOfType(type)) m_tools.DrawByDataType(&m_mapContexts, &rect, type, chart);
  }
  if (CDC* cross = m_core.Layer(2, client)) {
    RECT main = MainArea();
    DrawMinLineCrossHair(m_tools, &m_mapContexts, &main, cross, false, m_pTitles.get(), chart, false);
  }
}

void CMoreMinLineWnd::Compose(const RECT& rect) {
  m_core.Compose(rect);
}

LRESULT CMoreMinLineWnd::OnRedraw(WPARAM, LPARAM) {
  m_core.Redraw([this] {
    LayoutPanes();
    DrawPanes();
    Compose(LayoutArea());
  });
  return 0;
}

void CMoreMinLineWnd::OnPaint() {
  CPaintDC dc(this);
  if (!IsWindowVisible()) return;
  LayoutPanes();
  DrawPanes();
  CRect client;
  GetClientRect(&client);
  Compose(client);
}

BOOL CMoreMinLineWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CMoreMinLineWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  for (auto& [kind, context] : m_mapContexts) {
    if (kind != T::kMinCross) context->m_bUpdated = 1;
  }
}

// ---- Input ----------------------------------------------------------------------------

void CMoreMinLineWnd::UpdateHover(CPoint point) {
  auto hover = GetContext(T::kMinLabel);
  if (hover == nullptr) return;
  const RECT main = MainArea();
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
      ReadHold hold(CellLock());
      DrawMinLineCrossHairLabels(&m_mapContexts, &main, labels, false);
    }
  } else {
    hover->m_bUpdated = 0;
  }
}

void CMoreMinLineWnd::OnMouseMove(UINT flags, CPoint point) {
  m_ptLast = point;
  UpdateHover(point);
  Compose(LayoutArea());
  CWnd::OnMouseMove(flags, point);
}

void CMoreMinLineWnd::OnLButtonDown(UINT flags, CPoint point) {
  // A time-share chart: the page reads period 0 whatever the cell started as.
  PostMoreChartClicked(*this, 0, m_nCellIndex);
  SetFocus();
  CWnd::OnLButtonDown(flags, point);
}

void CMoreMinLineWnd::OnShowWindow(BOOL show, UINT status) {
  CWnd::OnShowWindow(show, status);
  if (show) SetFocus();
}

void CMoreMinLineWnd::OnSetFocus(CWnd* old) {
  CWnd::OnSetFocus(old);
  PostMoreChartFocus(*this, true, m_nCellIndex);
}

void CMoreMinLineWnd::OnKillFocus(CWnd* next) {
  CWnd::OnKillFocus(next);
  PostMoreChartFocus(*this, false, m_nCellIndex);
}

BOOL CMoreMinLineWnd::PreTranslateMessage(MSG* msg) { return CWnd::PreTranslateMessage(msg); }

bool CMoreMinLineWnd::CmdCenterCallBack(const std::string& target, const std::string& params) {
  if (target != kBusTarget) return false;
  CUrlParameter args(params, true, false);
  std::string event;
  if (!args.GetString("Event", event) || event != "tracecrossHide") return false;
  if (auto cross = GetContext(T::kMinCross)) cross->m_bUpdated = 0;
  if (m_core.Canvas() != nullptr) {
    CRect client;
    GetClientRect(&client);
    if (CDC* cross = m_core.Layer(2, client)) {
      RECT main = MainArea();
      ReadHold hold(CellLock());
      DrawMinLineCrossHair(m_tools, &m_mapContexts, &main, cross, false, m_pTitles.get(), cross, false);
    }
  }
  UpdateHover(m_ptLast);
  Compose(LayoutArea());
  return true;
}
