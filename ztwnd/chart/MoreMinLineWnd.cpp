/*
 * Builds a one-day time-share chart for one contract from three subscriptions that depend on each
 * other. ShowMinLine drops the old requests and asks for the exchange's static codes and
 * information, and the first static reply with a usable session subscribes the minutes.
 * OnQuoteResponse hands each reply to its handler; minute replies fill or merge the day, which
 * lives only in the main context and is replaced there under the cell lock. Layout works from the
 * pane list made in OnCreate, and drawing from those panes and the contexts' m_bUpdated flags.
 */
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
constexpr const auto& kMargins = chart_layout::kMinLine;

// The insets come from the same kMargins that LayoutPanes uses, so a changed margin moves both
// together.
const CMoreChartWnd::Setup kSetup{L"CMoreMinLineWnd",
                                  "quoteMinWnd",
                                  CMoreMinLineWnd::kRedrawMessage,
                                  T::kMinLabel,
                                  T::kMinCross,
                                  CMoreMinLineWnd::kMaxPanes,
                                  kMargins.bottomBand,
                                  {kMargins.plotSide, kMargins.plotTop, kMargins.plotSide, kMargins.timeAxis}};

}  // namespace

BEGIN_MESSAGE_MAP(CMoreMinLineWnd, CMoreChartWnd)
  ON_WM_CREATE()
  ON_MESSAGE(CMoreMinLineWnd::kRedrawMessage, &CMoreMinLineWnd::OnRedraw)
END_MESSAGE_MAP()

CMyRWLock& CMoreMinLineWnd::CellLock() {
  // Built on the first call, so it already exists when the constructor hands it to the base class,
  // before any member of this class is set up.
  static CMyRWLock lock;
  return lock;
}

CMoreMinLineWnd::CMoreMinLineWnd(int initialPeriod, int cellIndex, bool /*unused*/)
    : CMoreChartWnd(kSetup, cellIndex, CellLock()),
      m_pTitles(std::make_unique<CDrawMulti>(kMaxPanes)),
      m_nInitialPeriod(initialPeriod) {
  // The contexts exist from construction on, before there is a window or a request.
  CreateDrawContexts();
}

CMoreMinLineWnd::~CMoreMinLineWnd() {
  // In a destructor the call resolves to this class's own version, so the three ids are cancelled
  // here, while they still exist; the base destructor could no longer reach this override.
  CancelAllReq();
  m_core.DropReplies();
}

// ---- Creation and destruction ---------------------------------------------------------

int CMoreMinLineWnd::OnCreate(LPCREATESTRUCT cs) {
  // MFC sends WM_CREATE only to the most derived handler, so the base's part runs through this
  // call alone. Returning -1 makes the window creation fail.
  if (CMoreChartWnd::OnCreate(cs) == -1) return -1;
  // The main pane must come before the volume pane: LayoutPanes counts the panes already placed,
  // and a volume pane met first would get a strip inside the main plot.
  for (T::DataType type : {T::kMinMain, T::kMinAverage, T::kTimeAxis, T::kMinVolume}) {
    m_pPanes->AddItem(std::make_shared<MultiItem>(type));
  }
  return 0;
}

void CMoreMinLineWnd::CreateDrawContexts() { ResetContexts(m_mapContexts, kMinContextTypes); }

std::shared_ptr<ztproto::QuoteData> CMoreMinLineWnd::GetDay() const {
  // Gives null both for an empty slot and for a series of another type. The caller shares
  // ownership, so its day stays alive even if EmptyDay or a merge replaces the slot meanwhile.
  auto main = GetContext(T::kMinMain);
  return main == nullptr ? nullptr : std::dynamic_pointer_cast<ztproto::QuoteData>(main->GetKline());
}

// ---- Requests -------------------------------------------------------------------------

void CMoreMinLineWnd::ShowMinLine(const std::string& contract) {
  // Cancelling comes first because it needs the old ids, which the new requests overwrite.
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
  m_nStaticReqId = m_pDataCenter->ReqQuote(zt_quote::Subscription(ztproto::ServiceStaticCode, m_strExchange),
                                           m_core.ReplyCallback());
  m_nInfoReqId = m_pDataCenter->ReqQuote(zt_quote::Subscription(ztproto::ServiceInformation, m_strExchange),
                                         m_core.ReplyCallback());
  // Makes the next usable static reply subscribe the minutes again. Replies are queued for the UI
  // thread, so none is handled between the requests above and this line.
  m_bStaticSeen = false;
}

void CMoreMinLineWnd::ReqStaticCodeAgain() {
  if (!m_strExchange.empty()) SendExchangeRequests();
}

void CMoreMinLineWnd::RequestMinData() {
  if (m_pDataCenter == nullptr) return;
  m_nMinReqId =
      m_pDataCenter->ReqQuote(zt_quote::Subscription(ztproto::ServiceMin, m_strContract), m_core.ReplyCallback());
}

void CMoreMinLineWnd::CancelAllReq() {
  // The stored pointer is used only while it is still the current data centre; otherwise the ids
  // are just forgotten.
  if (m_pDataCenter != nullptr && m_pDataCenter == CDataCenter::m_pInstance.load()) {
    if (m_nStaticReqId != -1) m_pDataCenter->ReqCancel(m_nStaticReqId, ztproto::ServiceStaticCode);
    if (m_nMinReqId != -1) m_pDataCenter->ReqCancel(m_nMinReqId, ztproto::ServiceMin);
    if (m_nInfoReqId != -1) m_pDataCenter->ReqCancel(m_nInfoReqId, ztproto::ServiceInformation);
  }
  // With the id at -1, a minute reply still waiting in the queue no longer matches in OnMinReply
  // and is dropped.
  m_nStaticReqId = -1;
  m_nMinReqId = -1;
  m_nInfoReqId = -1;
}

void CMoreMinLineWnd::PublishContract() {
  ZtGlobal* global = ZtGlobal::GetInstance();
  global->Set(zt::gkey::QuoteCurObj, m_strCode, true);
  global->Set(zt::gkey::QuoteCurObjID, m_strContract, true);
  global->Set(zt::gkey::QuoteCurObjName, m_strName, true);
}

void CMoreMinLineWnd::MarkDirty(bool /*keepCross*/) {
  for (auto& [type, context] : m_mapContexts) {
    if (type != T::kMinCross) context->m_bUpdated = 1;
  }
}

// ---- Replies --------------------------------------------------------------------------

void CMoreMinLineWnd::EmptyDay() {
  // Takes the exclusive lock itself; the callers here have no hold of their own open at that
  // point.
  WriteHold hold(CellLock());
  if (auto main = GetContext(T::kMinMain)) main->SetKline(nullptr);
}

void CMoreMinLineWnd::OnQuoteResponse(const ztproto::BaseMsg& msg) {
  // A broken link: no stale line stays on the chart.
  if (IsLinkBroken(msg)) EmptyDay();
  if (msg.head().msgid() != ztproto::Msg_Response) return;
  ztproto::Response rsp;
  if (!ParseServiceReply(msg, rsp)) return;
  // Only minute replies are matched by request id; static codes are matched by exchange instead,
  // and information replies by neither.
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
    // The hold ends with this block, on the early return for an odd session record too, so the
    // repaint request below runs without the lock.
    WriteHold hold(CellLock());
    main->m_StaticCode = *codes;
    main->m_strObj = m_strContract;
    for (const ztproto::InstrumentInfo& instrument : codes->instruments()) {
      if (!IsDescribedInstrument(instrument) || instrument.instrumentid() != m_strCode) continue;
      m_strName = instrument.instrumentname();
      PublishContract();
      // Session times come in pairs: an odd record is not a session.
      if (codes->tradetime().duration_size() % 2 != 0) return;
      // Without a valid session, or when the code is not among the instruments, times stays empty
      // and no minutes are requested below.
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
  // Static codes may be answered more than once; only the first usable answer after
  // SendExchangeRequests subscribes. An answer that returned earlier leaves the flag false, so a
  // later good one still does.
  if (!m_bStaticSeen) RequestMinData();
  m_bStaticSeen = true;
  RequestRepaint();
}

void CMoreMinLineWnd::OnInformationReply(const ztproto::Response& rsp) {
  if (rsp.data_size() == 0) return;
  // Only the newest entry counts: with three entries and IFClear in the second, the day is kept.
  const ztproto::QuoteData& last = rsp.data(rsp.data_size() - 1);
  if (!last.has_infos() || last.infos().iftype() != ztproto::IFClear) return;
  EmptyDay();
  RequestRepaint();
}

void CMoreMinLineWnd::OnMinReply(std::int64_t reqId, const ztproto::Response& rsp) {
  // Late answers to an earlier subscription would mix another contract's minutes into this day.
  if (reqId != m_nMinReqId) return;
  // The first reply of a new subscription: the previous one's minutes go.
  if (m_nMinReqId != m_nLastMinReply) EmptyDay();
  auto main = GetContext(T::kMinMain);
  if (main != nullptr && rsp.data_size() > 0) {
    const ztproto::QuoteData& incoming = rsp.data(0);
    auto held = GetDay();
    WriteHold hold(CellLock());
    if (held == nullptr) {
      // A first reply without minutes leaves the slot empty but its id is recorded below, so the
      // next reply comes through this branch again and can still fill it.
      if (incoming.has_mins()) main->SetKline(std::make_shared<ztproto::QuoteData>(incoming));
      ViewState& view = main->m_View;
      view.m_nStartTime = m_nStartTime;
      view.m_dTopPrice = 0.0;
      view.m_dBottomPrice = 0.0;
      // One day only, whatever the cell started as.
      view.m_nDayMode = 0;
      main->m_bUpdated = 1;
      // Marks this subscription as begun. With request 7 and -1 stored, the first reply empties
      // the old day and stores 7; the next reply with 7 finds them equal and merges.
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

void CMoreMinLineWnd::LayoutPanes() {
  const RECT r = LayoutArea();
  const int n = m_pPanes->GetCount();
  if (n < 2 || !NeedsLayout(r)) return;
  // k becomes the number of panes with a strip of their own: the average shares the main plot and
  // the axis has a fixed height. The four panes of OnCreate give k = 2.
  int k = n;
  int at = 0;
  if (m_pPanes->FindByType(T::kMinAverage, at)) --k;
  if (m_pPanes->FindByType(T::kTimeAxis, at)) --k;
  const int L = r.left + kMargins.plotSide, top = r.top, Rt = r.right - kMargins.plotSide, B = r.bottom;
  const int axis = kMargins.timeAxis;
  // The height left after the titles is cut into k + 1 shares, so that the main plot gets about
  // two. With k = 2 and 300 pixels left, h is 100.
  const int h = (B - kMargins.paneTitle * k - top - kMargins.plotTop) / (k + 1);
  // A fresh list on each layout, or titles of the previous size would pile up beside the new ones.
  m_pTitles = std::make_unique<CDrawMulti>(kMaxPanes);
  int s = 0;
  for (int i = 0; i < n; ++i) {
    MultiItemPtr pane = m_pPanes->GetItem(i);
    switch (pane->type) {
      case T::kMinMain: {
        pane->rect = RECT{L, top + kMargins.plotTop, Rt, B - axis - (k - 1) * h};
        auto title = std::make_shared<MultiItem>(T::kMinMain);
        title->rect = RECT{L, top + kMargins.titleTop, Rt, top + kMargins.plotTop};
        m_pTitles->AddItem(title);
        break;
      }
      case T::kMinAverage: pane->rect = RECT{L, top + kMargins.plotTop, Rt, B - axis - (k - 1) * h}; break;
      case T::kTimeAxis: pane->rect = RECT{L, top + B - axis, Rt, B}; break;
      default: {
        // Strips are measured up from the bottom, s being the panes already placed. For the volume
        // pane k = 2 and s = 1: it starts one share above the bottom, and its lower edge is just
        // above the axis.
        const int t = B + kMargins.paneTop - (k - s) * h;
        pane->rect = RECT{L, t, Rt, B - axis - (k - 1 - s) * h};
        auto title = std::make_shared<MultiItem>(pane->type);
        title->rect = RECT{L, t - kMargins.paneTitle, Rt, t};
        m_pTitles->AddItem(title);
        break;
      }
    }
    if (pane->type != T::kMinAverage && pane->type != T::kTimeAxis) ++s;
  }
  MarkLaidOut(r);
}

void CMoreMinLineWnd::DrawPaneData(CDC* ground) {
  for (auto& [type, context] : m_mapContexts) {
    // Contexts whose flag is 0 are left out, so new data shows only after its context has been
    // marked.
    if (context->m_bUpdated == 0) continue;
    if (type == T::kMinAverage && !IsCurObjOutsideCondition0()) continue;
    for (RECT rect : m_pPanes->GetRectsOfType(type)) m_tools.DrawByDataType(&m_mapContexts, &rect, type, ground);
  }
}

void CMoreMinLineWnd::DrawHiddenCross(CDC* layer, CDC* surface) {
  RECT main = MainArea();
  // The hidden cross-hair stands at the chart's right end, so the title
  // line names the contract and reads the newest minute; left of the chart
  // it would read nothing.
  if (auto cross = GetContext(T::kMinCross)) {
    // The right edge of a RECT lies outside it: with right at 300, the last column is 299.
    cross->m_CrossX = static_cast<float>(main.right - 1);
    cross->m_CrossY = static_cast<float>(main.top);
  }
  DrawMinLineCrossHair(m_tools, &m_mapContexts, &main, layer, false, m_pTitles.get(), surface, false);
}

void CMoreMinLineWnd::DrawHoverLabels(CDC* layer, const RECT& main) {
  DrawMinLineCrossHairLabels(&m_mapContexts, &main, layer, false);
}
