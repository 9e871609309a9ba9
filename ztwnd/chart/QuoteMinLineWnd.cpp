/*
 * Runs a minute chart window from request to screen. ShowMinLine clears the old series and asks
 * for the exchange's static codes; their reply fixes the session and starts the minute request,
 * which on a two-day chart asks for the previous day first and for today once that has answered.
 * HandleReply passes replies to their handlers, which fill the main context's slots under the
 * write side of ClassLock, while the drawing methods hold the read side. Repaints are posted at
 * once or left to the refresh thread, and Refresh then lays out the panes, draws the layers and
 * composes them.
 */
#include "ztwnd/chart/QuoteMinLineWnd.h"

#include <utility>

#include "protocol/information.pb.h"
#include "protocol/msgid.pb.h"
#include "protocol/service.pb.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/log/Log.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztwnd/chart/ChartContexts.h"
#include "ztwnd/chart/ChartRequests.h"
#include "ztwnd/chart/ChartSeries.h"
#include "ztwnd/chart/QuoteMinSession.h"
#include "ztwnd/chart/RWHold.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/MinCrossHair.h"
#include "ztwnd/chartdraw/MinLineCrossHairLabels.h"
#include "ztwnd/chartdraw/MinLineMainPane.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/framework/WindowRoad.h"

namespace {

constexpr const char* kBusTarget = "quoteMinWnd";
// OnCreate adds one pane per entry. The order counts: LayoutPanes stacks the panes from top to
// bottom as they come, the average and the time axis not counted.
constexpr DrawContext::DataType kPaneKinds[] = {DrawContext::kMinMain, DrawContext::kMinAverage, DrawContext::kTimeAxis,
                                                DrawContext::kMinVolume};

// Both callers hold the write lock, which this function needs but does not take.
void SetMinuteView(DrawContext& main, std::int64_t start, int dayMode) {
  main.m_View.m_nStartTime = start;
  main.m_View.m_dTopPrice = 0;
  main.m_View.m_dBottomPrice = 0;
  main.m_View.m_nDayMode = dayMode;
  main.m_View.m_nFirstSlot = 0;
  main.m_bUpdated = 1;
}

// Null for an empty slot and for a message of another type, so OnMin treats both as nothing
// stored.
std::shared_ptr<ztproto::QuoteData> StoredDay(const std::shared_ptr<google::protobuf::Message>& slot) {
  return std::dynamic_pointer_cast<ztproto::QuoteData>(slot);
}

}  // namespace

BEGIN_MESSAGE_MAP(CQuoteMinLineWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_WM_SHOWWINDOW()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_CONTEXTMENU()
  ON_MESSAGE(WM_MINLINE_REDRAW, &CQuoteMinLineWnd::OnRedraw)
  ON_MESSAGE(WM_MINLINE_QUOTE_RSP, &CQuoteMinLineWnd::OnQuoteRsp)
END_MESSAGE_MAP()

// ---- Construction ------------------------------------------------------------------------------

CQuoteMinLineWnd::CQuoteMinLineWnd() { ResetContexts(m_mapContexts, kMinContextTypes); }

CQuoteMinLineWnd::~CQuoteMinLineWnd() {
  // Destroyed here, while the object is still a CQuoteMinLineWnd; from a base destructor OnDestroy
  // would no longer be reached.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  CancelAndReset();
  m_core.DropReplies();
  // The refresh thread, a member, stops at once and is joined last.
}

// One lock for all windows of the class, so a writer in one also holds up drawing in the others.
// It is built at the first call.
CMyRWLock& CQuoteMinLineWnd::ClassLock() {
  static CMyRWLock lock;
  return lock;
}

std::shared_ptr<DrawContext> CQuoteMinLineWnd::Main() const {
  return FindContext(m_mapContexts, DrawContext::kMinMain);
}

// Spans the stacked panes from the top of the main pane to the bottom of the lowest one.
// LayoutPanes uses the same margins, so change them in both places.
RECT CQuoteMinLineWnd::PlotRect() const {
  CRect client;
  if (GetSafeHwnd() != nullptr) GetClientRect(&client);
  return {client.left + kPlotSide, client.top + kPlotTop, client.right - kPlotSide,
          client.bottom - kBottomBand - kPlotBottom};
}

int CQuoteMinLineWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  SetWindowText(L"CQuoteMinLineWnd");
  m_refresh.SetWindow(m_hWnd);
  m_pDataCenter = CDataCenter::getInstance();
  m_core.Open(m_hWnd, 3);
  for (DrawContext::DataType kind : kPaneKinds) m_panes.AddItem(std::make_shared<MultiItem>(kind));
  m_core.Register(kBusTarget,
                  [this](std::string target, std::string params) { return GetMessageFromCenter(target, params); });
  return 0;
}

void CQuoteMinLineWnd::OnDestroy() {
  m_core.Close();
  // The refresh thread loses the handle before the window is gone.
  m_refresh.SetWindow(nullptr);
  CWnd::OnDestroy();
}

void CQuoteMinLineWnd::OnShowWindow(BOOL show, UINT status) {
  CWnd::OnShowWindow(show, status);
  if (show) {
    SetFocus();
    return;
  }
  if (m_bCrossHair) HideCrossHair();
  // Hiding cancels the requests and empties the chart. Showing the window asks for nothing, so a
  // new ShowMinLine or RequestStaticCode is needed to fill it again.
  CancelAndReset();
}

// ---- Requests ----------------------------------------------------------------------------------

int CQuoteMinLineWnd::Request(ztproto::ServiceType service, const std::string& obj) {
  CDataCenter* center = m_pDataCenter != nullptr ? m_pDataCenter : CDataCenter::getInstance();
  // -1 stands for no open request; CancelAndReset passes over it, and OnMin and OnPredayMin accept
  // no reply for it.
  if (center == nullptr) return -1;
  return center->ReqQuote(zt_quote::Subscription(service, obj), m_core.ReplyCallback());
}

void CQuoteMinLineWnd::QuoteCallback(int reqId, google::protobuf::Message* msg) {
  QueueReply(m_core.Queue(), m_hWnd, WM_MINLINE_QUOTE_RSP, 0, reqId, msg);
}

// Both go by the exchange, not the contract. The minutes wait, since OnStaticCode first has to
// find the session length.
void CQuoteMinLineWnd::SendRequests() {
  m_nStaticReqId = Request(ztproto::ServiceStaticCode, m_strExchange);
  m_nInfoReqId = Request(ztproto::ServiceInformation, m_strExchange);
}

void CQuoteMinLineWnd::ShowMinLine(const std::string& contract, int dayMode) {
  CancelAndReset();
  LeaveSeries();
  m_strContract = contract;
  m_nDayMode = dayMode;
  // An id without an exchange part leaves the chart empty, with nothing requested.
  if (!SplitContractId(contract, m_strCode, m_strExchange) || m_strExchange.empty()) return;
  SendRequests();
}

void CQuoteMinLineWnd::RequestStaticCode() {
  CancelAndReset();
  LeaveSeries();
  if (!m_strExchange.empty()) SendRequests();
}

void CQuoteMinLineWnd::RequestMinData(int dayMode) {
  if (dayMode == 0) {
    m_nMinReqId = Request(ztproto::ServiceMin, m_strContract);
  } else if (dayMode == 1) {
    // Today's minutes are not asked for here: OnPredayMin does so after the previous day has
    // answered.
    m_nPredayReqId = Request(ztproto::ServicePredayMin, m_strContract);
  }
}

// Ends the current series: cancels the open requests, empties the main context and puts the
// per-series flags back. A second call in a row finds the ids at -1 and cancels nothing.
void CQuoteMinLineWnd::CancelAndReset() {
  CDataCenter* center = m_pDataCenter;
  if (center != nullptr) {
    const std::pair<int, ztproto::ServiceType> open[] = {{m_nStaticReqId, ztproto::ServiceStaticCode},
                                                         {m_nMinReqId, ztproto::ServiceMin},
                                                         {m_nPredayReqId, ztproto::ServicePredayMin},
                                                         {m_nInfoReqId, ztproto::ServiceInformation}};
    for (auto [id, service] : open) {
      if (id != -1) center->ReqCancel(id, service);
    }
  }
  if (std::shared_ptr<DrawContext> main = Main()) {
    WriteHold lock(ClassLock());
    main->SetKline(nullptr);
    main->SetMin(nullptr);
    main->m_strObj.clear();
    main->m_View = ViewState{};
    main->m_MainItem.reset();
    main->m_SubItem.reset();
    main->m_ScaleItem.reset();
  }
  // With the ids at -1, a reply to a cancelled request that is still queued fails the test in
  // OnMin or OnPredayMin.
  m_nStaticReqId = m_nMinReqId = m_nPredayReqId = m_nInfoReqId = -1;
  m_nMinMergedId = m_nPredayMergedId = -1;
  m_bKeyMode = false;
  m_bStaticSeen = false;
  m_bFirstPaint = false;
}

void CQuoteMinLineWnd::PublishContract() {
  ZtGlobal& global = *ZtGlobal::GetInstance();
  global.Set(zt::gkey::QuoteCurObj, m_strCode, true);
  global.Set(zt::gkey::QuoteCurObjID, m_strContract, true);
  global.Set(zt::gkey::QuoteCurObjName, m_strName, true);
  CStepManager& steps = AfxGetStepManager();
  STEP_CONF step = steps.GetCurrentStep();
  step.m_strContract = CString(ZtCfg::UTF8toUNICODE(m_strContract).c_str());
  steps.SetStep(step, 0);
}

void CQuoteMinLineWnd::NotifyRightInfo(const std::string& contract) {
  CUrlParameter params;
  params.SetParseFunc({}, {});  // bus texts are not encoded
  params.SetString("Obj", contract);
  CCmdCenter::getInstance()->SendCmdToWnd("rightinfoWnd?" + params.GetUrlParameter());
  SetFocus();
}

// ---- Replies -----------------------------------------------------------------------------------

LRESULT CQuoteMinLineWnd::OnQuoteRsp(WPARAM, LPARAM) {
  for (const MsgQueue::MsgPtr& msg : m_core.TakeReplies()) HandleReply(*msg);
  return 0;
}

void CQuoteMinLineWnd::HandleReply(const ztproto::BaseMsg& msg) {
  if (IsLinkBroken(msg)) {
    // No stale line stays on the chart.
    if (std::shared_ptr<DrawContext> main = Main()) {
      WriteHold lock(ClassLock());
      // Only today's slot is emptied; a previous day already stored stays.
      main->SetKline(nullptr);
    }
  }
  if (msg.head().msgid() != ztproto::Msg_Response) return;
  ztproto::Response rsp;
  if (!ParseServiceReply(msg, rsp)) return;
  const int reqId = static_cast<int>(static_cast<std::int64_t>(msg.head().reqid()));
  switch (rsp.service()) {
    case ztproto::ServiceStaticCode: OnStaticCode(rsp); break;
    case ztproto::ServiceInformation: OnInformation(rsp); break;
    case ztproto::ServicePredayMin: OnPredayMin(rsp, reqId); break;
    case ztproto::ServiceMin: OnMin(rsp, reqId); break;
    default: break;
  }
}

void CQuoteMinLineWnd::OnStaticCode(const ztproto::Response& rsp) {
  const ztproto::StaticCode* statics = FindExchangeCodes(rsp, m_strExchange);
  std::shared_ptr<DrawContext> main = Main();
  if (statics == nullptr || main == nullptr) return;
  m_nSessionMins = 0;
  std::vector<std::int64_t> times;
  {
    WriteHold lock(ClassLock());
    m_vecInstruments.clear();
    main->m_StaticCode = *statics;
    main->m_strObj = m_strContract;
    m_staticCode = *statics;
    zt_log::CLog::GetInstance().OutputA(PRI_DEBUG, "ztwnd", "CQuoteMinLineWnd receive ServiceStaticCode");
    for (const ztproto::InstrumentInfo& instrument : statics->instruments()) {
      m_vecInstruments.push_back(instrument);
      // Every instrument goes into the list that SwitchContractByWheel steps through; only the
      // contract shown gives its name and the session times.
      if (!IsDescribedInstrument(instrument) || instrument.instrumentid() != m_strCode) continue;
      m_strName = instrument.instrumentname();
      PublishContract();
      // The session times come in pairs, so an odd count is turned down; WriteHold frees the lock
      // on the way out.
      if (statics->tradetime().duration_size() % 2 != 0) return;
      // A trading day that is not a date gives no session.
      times = SessionTimes(*statics).value_or(std::vector<std::int64_t>{});
    }
  }
  m_nSessionMins = SessionLength(m_strExchange, m_strContract, times, m_nDayMode);
  {
    WriteHold lock(ClassLock());
    main->m_View.m_nSessionMins = m_nSessionMins;
    if (!times.empty()) main->m_View.m_nStartTime = times.front();
  }
  // Empty when the contract was not in the list or the trading day was no date: no minutes are
  // requested then.
  if (times.empty()) return;
  m_nFirstStart = times.front();
  // Codes can arrive again within the same series; m_bStaticSeen keeps later ones from requesting
  // the minutes a second time.
  if (!m_bStaticSeen && m_nSessionMins >= 1) RequestMinData(m_nDayMode);
  m_bStaticSeen = true;
  RequestRepaint();
}

void CQuoteMinLineWnd::OnInformation(const ztproto::Response& rsp) {
  if (rsp.data_size() == 0) return;
  const ztproto::QuoteData& last = rsp.data(rsp.data_size() - 1);
  if (!last.has_infos() || last.infos().iftype() != ztproto::IFClear) return;
  std::shared_ptr<DrawContext> main = Main();
  if (main == nullptr) return;
  bool restart = false;
  {
    WriteHold lock(ClassLock());
    main->SetKline(nullptr);
    main->SetMin(nullptr);
    zt_log::CLog::GetInstance().OutputA(PRI_DEBUG, "ztwnd", "CQuoteMinLineWnd receive ServiceInformation");
    restart = main->m_View.m_nDayMode == 1;
  }
  // On a one-day chart the subscription goes on, and the next push finds an empty slot and fills
  // it whole. A two-day chart has also lost its previous day, so it starts over with a new round
  // of requests.
  if (!restart) {
    RequestThrottledRepaint();
    return;
  }
  CancelAndReset();
  SendRequests();
}

void CQuoteMinLineWnd::OnPredayMin(const ztproto::Response& rsp, int reqId) {
  if (reqId == -1 || reqId != m_nPredayReqId) return;
  std::shared_ptr<DrawContext> main = Main();
  // The first reply of a new request clears what an earlier one left; a repeated reply finds the
  // slot filled and skips the block below.
  if (main != nullptr && reqId != m_nPredayMergedId) {
    WriteHold lock(ClassLock());
    main->SetMin(nullptr);
  }
  if (main != nullptr && rsp.data_size() > 0 && main->GetMin() == nullptr) {
    WriteHold lock(ClassLock());
    if (rsp.data(0).has_mins()) main->SetMin(std::make_shared<ztproto::QuoteData>(rsp.data(0)));
    SetMinuteView(*main, m_nFirstStart, m_nDayMode);
    m_nPredayMergedId = reqId;
  }
  // One subscription at a time, should the day before answer again.
  if (m_nMinReqId != -1 && m_pDataCenter != nullptr) m_pDataCenter->ReqCancel(m_nMinReqId, ztproto::ServiceMin);
  m_nMinReqId = Request(ztproto::ServiceMin, m_strContract);
}

void CQuoteMinLineWnd::OnMin(const ztproto::Response& rsp, int reqId) {
  if (reqId == -1 || reqId != m_nMinReqId) return;
  std::shared_ptr<DrawContext> main = Main();
  // Say request 7 answers first: the merged id is not 7, so the slot is emptied, the data is
  // stored whole and the id becomes 7. The next push with id 7 is merged into it.
  if (main != nullptr && reqId != m_nMinMergedId) {
    WriteHold lock(ClassLock());
    main->SetKline(nullptr);
  }
  if (main != nullptr && rsp.data_size() > 0) {
    if (std::shared_ptr<ztproto::QuoteData> stored = StoredDay(main->GetKline())) {
      // The merge works on a copy that replaces the slot at once, so a
      // paint never sees half a push.
      if (std::shared_ptr<ztproto::QuoteData> merged = MergeMinutes(*stored, rsp.data(0))) {
        WriteHold lock(ClassLock());
        main->SetKline(std::move(merged));
        main->m_bUpdated = 1;
      }
    } else {
      WriteHold lock(ClassLock());
      if (rsp.data(0).has_mins()) main->SetKline(std::make_shared<ztproto::QuoteData>(rsp.data(0)));
      SetMinuteView(*main, m_nFirstStart, m_nDayMode);
      m_nMinMergedId = reqId;
    }
  }
  // The first reply of a series asks for a redraw at once; later pushes go through the refresh
  // thread.
  if (!m_bFirstPaint) {
    m_bFirstPaint = true;
    RequestRepaint();
  } else {
    RequestThrottledRepaint();
  }
}

// ---- Repainting --------------------------------------------------------------------------------

// The flags of the cross-hair and pointer-label contexts say whether they
// are shown: the cross-hair's follows its state, the labels' the pointer.
void CQuoteMinLineWnd::MarkDirty() {
  for (auto& [kind, context] : m_mapContexts) {
    if (kind == DrawContext::kMinLabel || (kind == DrawContext::kMinCross && !m_bCrossHair)) continue;
    context->m_bUpdated = 1;
  }
}

void CQuoteMinLineWnd::RequestRepaint() {
  if (GetSafeHwnd() == nullptr || !IsWindowVisible()) return;
  if (!m_core.TakeRedrawRequest()) return;
  MarkDirty();
  m_core.PostRedraw();
}

void CQuoteMinLineWnd::RequestThrottledRepaint() {
  if (GetSafeHwnd() == nullptr || !IsWindowVisible()) return;
  if (!m_core.TakeRedrawRequest()) return;
  MarkDirty();
  // The one difference from RequestRepaint: the refresh thread is woken instead of a redraw being
  // posted here.
  m_refresh.Wake();
}

void CQuoteMinLineWnd::Refresh() {
  // Layout first: drawing reads the pane rectangles and the parked cross-hair position it sets.
  LayoutPanes();
  DrawPanes();
  Compose();
}

LRESULT CQuoteMinLineWnd::OnRedraw(WPARAM, LPARAM) {
  m_core.Redraw([this] { Refresh(); });
  return 0;
}

void CQuoteMinLineWnd::OnPaint() {
  m_core.Paint(this, [this] {
    Refresh();
    // A chart on screen takes the keys, as the K-line chart does.
    SetFocus();
  });
}

// TRUE tells Windows the background is done, so it is not wiped before each paint, which would
// flicker.
BOOL CQuoteMinLineWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CQuoteMinLineWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  MarkDirty();
}

void CQuoteMinLineWnd::LayoutPanes() {
  CRect client;
  GetClientRect(&client);
  const RECT r{client.left, client.top, client.right, client.bottom - kBottomBand};
  const int n = m_panes.GetCount();
  if (n < 2) return;
  if (n == m_nLayoutCount && ::EqualRect(&r, &m_rcLayout)) return;
  int k = n;
  int index = 0;
  if (m_panes.FindByType(DrawContext::kMinAverage, index)) --k;
  if (m_panes.FindByType(DrawContext::kTimeAxis, index)) --k;
  // k counts the stacked panes, without the average and the time axis. With k = 2, a height of 640
  // and titles of 20, h is (640 - 40) / 3 = 200: the lower pane takes 200 from the bottom and the
  // main pane the other 440, margins included.
  const int h = (r.bottom - r.top - chart_layout::kMinLine.paneTitle * k) / (k + 1);
  m_titles = CDrawMulti(4);
  int s = 0;
  for (int i = 0; i < n; ++i) {
    MultiItemPtr pane = m_panes.GetItem(i);
    switch (pane->type) {
      case DrawContext::kMinMain:
      case DrawContext::kMinAverage:
        pane->rect = {r.left + kPlotSide, r.top + kPlotTop, r.right - kPlotSide, r.bottom - kPlotBottom - (k - 1) * h};
        if (pane->type == DrawContext::kMinMain) {
          auto title = std::make_shared<MultiItem>(DrawContext::kMinMain);
          title->rect = {r.left + kPlotSide, r.top + chart_layout::kMinLine.titleTop, r.right - kPlotSide,
                         r.top + kPlotTop};
          m_titles.AddItem(title);
        }
        break;
      case DrawContext::kTimeAxis:
        pane->rect = {r.left + kPlotSide, r.bottom - kPlotBottom, r.right - kPlotSide, r.bottom};
        break;
      default: {
        // s is the pane's place in the stack, so the first pane under the main one has s = 1 and
        // starts about k - 1 heights above the bottom.
        const int top = r.bottom + chart_layout::kMinLine.paneTop - (k - s) * h;
        pane->rect = {r.left + kPlotSide, top, r.right - kPlotSide, r.bottom - kPlotBottom - (k - 1 - s) * h};
        auto title = std::make_shared<MultiItem>(pane->type);
        title->rect = {15, top - chart_layout::kMinLine.paneTitle, r.right - kPlotSide, top};
        m_titles.AddItem(title);
        break;
      }
    }
    // The average lies over the main pane and the axis has its own strip, so neither moves the
    // stack on.
    if (pane->type != DrawContext::kMinAverage && pane->type != DrawContext::kTimeAxis) ++s;
  }
  m_nLayoutCount = n;
  m_rcLayout = r;
  // Left of the plot the readout shows nothing; with the cross-hair off it
  // shows today's newest minute from the plot's right end.
  if (!m_bCrossHair) {
    std::shared_ptr<DrawContext> cross = m_mapContexts[DrawContext::kMinCross];
    cross->m_CrossX = static_cast<float>(r.right - kPlotSide - 1);
    cross->m_CrossY = static_cast<float>(r.top + kPlotTop);
  }
}

void CQuoteMinLineWnd::DrawPanes() {
  CRect client;
  GetClientRect(&client);
  CDC* layer = m_core.Ground(client);
  if (layer == nullptr) return;
  {
    ReadHold lock(ClassLock());
    for (auto& [kind, context] : m_mapContexts) {
      if (context->m_bUpdated == 0) continue;
      if (kind == DrawContext::kMinAverage && !IsCurObjOutsideCondition0()) continue;
      // A context without a pane of its type, such as the cross-hair's, gets no rectangle and
      // draws nothing in this loop.
      for (RECT rect : m_panes.GetRectsOfType(kind)) m_tools.DrawByDataType(&m_mapContexts, &rect, kind, layer);
    }
  }
  // After the panes, since the cross-hair works on the lines and layout the main pane publishes as
  // it is drawn.
  DrawCrossLayer();
  DrawLabelLayer();
}

void CQuoteMinLineWnd::DrawCrossLayer() {
  CRect client;
  GetClientRect(&client);
  CDC* layer = m_core.Layer(1, client);
  std::shared_ptr<DrawContext> cross = m_mapContexts[DrawContext::kMinCross];
  if (layer == nullptr || cross == nullptr) return;
  RECT plot = PlotRect();
  ReadHold lock(ClassLock());
  // Called with the cross-hair off as well, because the painter still shows the readout then; the
  // flag says whether to draw the hair.
  DrawMinLineCrossHair(m_tools, &m_mapContexts, &plot, layer, m_bCrossHair && cross->m_bUpdated != 0, &m_panes, layer,
                       m_bKeyMode);
}

void CQuoteMinLineWnd::DrawLabelLayer() {
  CRect client;
  GetClientRect(&client);
  CDC* layer = m_core.Layer(2, client);
  std::shared_ptr<DrawContext> hover = m_mapContexts[DrawContext::kMinLabel];
  if (layer == nullptr || hover == nullptr || hover->m_bUpdated == 0) return;
  const RECT plot = PlotRect();
  ReadHold lock(ClassLock());
  DrawMinLineCrossHairLabels(&m_mapContexts, &plot, layer, m_bKeyMode);
}

void CQuoteMinLineWnd::Compose() {
  CRect client;
  GetClientRect(&client);
  // Leaves out the bottom band, which LayoutPanes keeps clear of panes too.
  client.bottom -= kBottomBand;
  m_core.Compose(client);
}
