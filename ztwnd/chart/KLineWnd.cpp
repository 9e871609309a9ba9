/*
 * Runs a candlestick chart from quote replies to pixels: the reply handlers store bars in the main
 * K-line context, and painting reads them back from there. Requests form a chain in which each
 * reply starts the next step, from static codes to history to live bars to indicators.
 * CancelRequests has to run before a new chain, because it resets the ids and flags by which the
 * handlers tell a current reply from a stale one. Drawing goes through Refresh, which lays out the
 * panes, fills the canvas layers and composes them. Handlers change the series under an exclusive
 * ChartLock, and DrawLayers paints under a shared one.
 */
#include "ztwnd/chart/KLineWnd.h"

#include <algorithm>
#include <utility>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "protocol/msgid.pb.h"
#include "protocol/quote.pb.h"
#include "protocol/service.pb.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/chart/ChartContexts.h"
#include "ztwnd/chart/ChartLayout.h"
#include "ztwnd/chart/ChartRequests.h"
#include "ztwnd/chart/ChartSeries.h"
#include "ztwnd/chart/ChartTabStrip.h"
#include "ztwnd/chart/KLineIndicators.h"
#include "ztwnd/chart/RWHold.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/KlineCrossHair.h"
#include "ztwnd/chartdraw/MinLineMainPane.h"
#include "ztwnd/chartdraw/PaneDispatch.h"
#include "ztwnd/framework/StepManager.h"

namespace {

using T = DrawContext;
constexpr const auto& kMargins = chart_layout::kKline;

const char* const kBusTarget = "klineWnd";
constexpr int kPaneButtonIcon = 6;  // EmImgIcon of the pane buttons

// kNone counts as a main pane too: it is the overlay slot with no overlay chosen, and LayoutPanes
// gives all four kinds the same rectangle.
bool IsMainPane(T::DataType type) {
  return type == T::kKlineMain || type == T::kKlineMa || type == T::kKlineBoll || type == T::kNone;
}

std::shared_ptr<ztproto::QuoteKline> KlinesOf(DrawContext& main) {
  // Gives null both when the context holds no series and when it holds one of another type, so
  // callers need a single null test.
  return std::dynamic_pointer_cast<ztproto::QuoteKline>(main.GetKline());
}

}  // namespace

BEGIN_MESSAGE_MAP(CKLineWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SHOWWINDOW()
  ON_MESSAGE(WM_KLINE_REDRAW, &CKLineWnd::OnRedraw)
  ON_MESSAGE(WM_KLINE_REFRESH, &CKLineWnd::OnRefreshIndicators)
  ON_MESSAGE(WM_KLINE_QUOTE_RSP, &CKLineWnd::OnQuoteReplyQueued)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_MESSAGE(WM_CUSTOMTAB_CLICK, &CKLineWnd::OnTabClick)
  ON_MESSAGE(WM_ZTBUTTON_UP, &CKLineWnd::OnPaneButtonUp)
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CMyRWLock& CKLineWnd::ChartLock() {
  // A function-local static is built on the first call, and C++ makes that thread-safe. Being
  // static, it is one lock for all windows, so a long exclusive hold in one chart delays painting
  // in the others.
  static CMyRWLock lock;
  return lock;
}

CMyRWLock& CKLineWnd::InstrumentLock() {
  static CMyRWLock lock;
  return lock;
}

CMyRWLock& CKLineWnd::ResetLock() {
  static CMyRWLock lock;
  return lock;
}

CKLineWnd::CKLineWnd()
    : m_pPanes(std::make_unique<CDrawMulti>(kMaxPanes)),
      m_pLegends(std::make_unique<CDrawMulti>(kMaxPanes)),
      m_pFrames(std::make_unique<CDrawMulti>(kMaxPanes)),
      m_pRefresh(std::make_unique<ChartRefreshThread>(WM_KLINE_REFRESH)) {
  // The contexts exist from construction on, so GetContext can be used before the window itself is
  // created.
  ResetDrawContexts();
}

CKLineWnd::~CKLineWnd() {
  // Requests are cancelled before the queue is emptied, so replies that came in up to the cancel
  // are dropped as well.
  CancelRequests();
  m_core.DropReplies();
  m_pRefresh.reset();
}

// ---- Creation and destruction ---------------------------------------------------------

std::unique_ptr<CSSCustomTab> CKLineWnd::MakeTabStrip(UINT id, int index, const std::vector<const wchar_t*>& tabs) {
  auto strip = std::make_unique<CSSCustomTab>(this);
  CreateChartTabStrip(*strip, this, id, tabs, index, 45, 0, 6);
  strip->SetBorderVisble(1);
  strip->SetBorderClr(GetColorVol1());
  return strip;
}

int CKLineWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  SetWindowText(L"CKLineWnd");
  AfxGetStepManager().AddHwnd(m_hWnd);
  m_pDataCenter = CDataCenter::getInstance();
  // The worker was made in the constructor, when there was no window handle yet; only from here on
  // does it have a target for its message.
  m_pRefresh->SetWindow(m_hWnd);

  m_core.Open(m_hWnd, 4);

  // Ids count up from 2001, so the order of creation matters: the overlay strip gets 2001 and the
  // indicator strip 2002, the values of kOverlayTabId and kIndicatorTabId.
  m_pOverlayTab = MakeTabStrip(m_nNextChildId++, kOverlayTabIndex, {L"MA", L"BOLL"});
  m_pIndicatorTab = MakeTabStrip(
      m_nNextChildId++, kIndicatorTabIndex,
      {L"VOL", L"MACD", L"KDJ", L"RSI", L"CR", L"PSY", L"WR", L"DMA", L"TRIX", L"BIAS", L"BRAR", L"CCI", L"DMI"});

  ZtCfg cfg;
  const TImgIcon icon = cfg.GetZtNewImgIcon(kPaneButtonIcon);
  const TMaxMinIcon marks = cfg.GetMaxMinIcon();
  // The marks in the order the main pane reads them: lowest Low, then highest High.
  // A picture that does not load leaves its slot empty.
  for (const std::string* path : {&icon.normal, &icon.light, &icon.press, &icon.disabled, &marks.rightdown,
                                  &marks.leftdown, &marks.leftup, &marks.rightup}) {
    // The slot number carries the meaning: 0 to 3 are the button states and 4 to 7 the price
    // marks, which OnHistKlineReply picks out by position.
    m_vecIcons.emplace_back(*path);
  }

  // Five of the kMaxPanes slots are taken at the start. The MA overlay and the date strip are
  // entries of this list as well, though neither gets a height share of its own in LayoutPanes.
  for (T::DataType type : {T::kKlineMain, T::kKlineMa, T::kDateStrip, T::kKlineVol, T::kKlineMacd}) {
    m_pPanes->AddItem(std::make_shared<MultiItem>(type));
  }

  CreatePaneButtons();
  // The lambda captures this, so the registration must not outlive the window.
  m_core.Register(kBusTarget, [this](std::string target, std::string params) { return OnBusCommand(target, params); });
  return 0;
}

void CKLineWnd::OnDestroy() {
  m_core.Close();
  for (auto& button : m_vecPaneButtons) {
    if (button->GetSafeHwnd() != nullptr) button->DestroyWindow();
  }
  m_vecPaneButtons.clear();
  for (auto* strip : {&m_pOverlayTab, &m_pIndicatorTab}) {
    if (*strip != nullptr && (*strip)->GetSafeHwnd() != nullptr) (*strip)->DestroyWindow();
    strip->reset();
  }
  m_vecIcons.clear();
  // Replaced by empty sets rather than null, because GetPanes, GetLegends and GetFrames
  // dereference these pointers without a test.
  m_pPanes = std::make_unique<CDrawMulti>(kMaxPanes);
  m_pLegends = std::make_unique<CDrawMulti>(kMaxPanes);
  m_pFrames = std::make_unique<CDrawMulti>(kMaxPanes);
  m_tools.Release();
  // Only detaches the worker from the handle that is about to go; the worker object itself lives
  // until the destructor.
  m_pRefresh->SetWindow(nullptr);
  CWnd::OnDestroy();
}

// ---- Contexts -------------------------------------------------------------------------

void CKLineWnd::ResetDrawContexts() { ResetContexts(m_mapContexts, kKlineContextTypes); }

std::shared_ptr<DrawContext> CKLineWnd::GetContext(DrawContext::DataType type) const {
  return FindContext(m_mapContexts, type);
}

void CKLineWnd::MarkContextsUpdated(bool keepHiddenCross) {
  for (auto& [type, context] : m_mapContexts) {
    // The mouse label's flag says whether the pointer is over the chart.
    if (type == T::kKlineLabel) continue;
    // OnSize passes true, so that resizing does not flag a cross-hair that is switched off; the
    // redraw and refresh requests pass false and flag it regardless.
    if (keepHiddenCross && type == T::kKlineCross && m_bCrossShown == 0) continue;
    context->m_bUpdated = 1;
  }
}

void CKLineWnd::StartView(DrawContext& main) {
  ViewState& view = main.m_View;
  view.m_nShowCount = 70;
  view.m_dTopPrice = 0.0;
  view.m_dBottomPrice = 0.0;
  view.m_nOffset = 0;
  const auto held = KlinesOf(main);
  // The total is read from the series already in the context, so SetKline must come before this
  // call. Both callers hold ChartLock exclusively around the pair, and a painter never sees new
  // bars with an old view.
  view.m_nTotal = held != nullptr ? SeriesRows(*held) : 0;
  view.m_nCrossIndex = 0;
  view.m_nPeriod = m_nPeriod;
  view.m_strTradingDay = m_strTradingDay;
  main.m_bUpdated = 1;
}

// ---- Requests -------------------------------------------------------------------------

QuoteReplyCallback CKLineWnd::ReplyCallback() { return m_core.ReplyCallback(); }

void CKLineWnd::ShowContract(int period, std::string instrumentId) {
  ApplyStepLayout();
  m_strContract = std::move(instrumentId);
  std::string code;
  std::string exchange;
  if (!SplitContractId(m_strContract, code, exchange) || exchange.empty()) return;
  m_strExchange = exchange;
  m_strCode = code;
  m_nPeriod = period;
  // Must precede SendStaticCodeRequest: it sets the static request id to -1 and clears
  // m_bHistRequested, without which the static-code reply would not ask for the new history.
  CancelRequests();
  LeaveSeries();
  SendStaticCodeRequest();
  SetFocus();
}

void CKLineWnd::SendStaticCodeRequest() {
  if (m_pDataCenter == nullptr) return;
  // The subscription is for the whole exchange, not the one contract; OnStaticCodeReply looks the
  // contract up in the answer and keeps the full instrument list.
  m_nStaticReqId =
      m_pDataCenter->ReqQuote(zt_quote::Subscription(ztproto::ServiceStaticCode, m_strExchange), ReplyCallback());
}

void CKLineWnd::CancelRequests() {
  // Only the centre that took the requests, and only while it lives.
  if (m_pDataCenter != nullptr && m_pDataCenter == CDataCenter::m_pInstance.load()) {
    m_pDataCenter->ReqCancel(m_nStaticReqId, ztproto::ServiceStaticCode);
    m_pDataCenter->ReqCancel(m_nHistReqId, ztproto::ServiceHistKline);
    m_pDataCenter->ReqCancel(m_nKlineReqId, ztproto::ServiceKline);
  }
  {
    WriteHold hold(ResetLock());
    if (auto main = GetContext(T::kKlineMain)) {
      main->SetKline(nullptr);
      main->SetMin(nullptr);
      main->SetCalculator(nullptr);
      main->m_MainItem.reset();
      main->m_SubItem.reset();
      main->m_ScaleItem.reset();
      main->m_View = ViewState();
      main->m_bUpdated = 0;
    }
  }
  // With the ids back at -1, a history or K-line reply still on its way fails the id test in its
  // handler and cannot fill the emptied context.
  m_nStaticReqId = -1;
  m_nHistReqId = -1;
  m_nKlineReqId = -1;
  m_nIndicatorReqId = -1;
  m_bHistRequested = 0;
  m_bIndicatorPending = 0;
  m_bMovedByKey = 0;
  m_bZoomed = 0;
}

void CKLineWnd::RequestHistKline() {
  if (m_pDataCenter == nullptr) return;
  m_nHistReqId =
      m_pDataCenter->ReqQuote(SubscribeRequest(ztproto::ServiceHistKline, m_strContract, m_nPeriod), ReplyCallback());
}

void CKLineWnd::RequestRedraw() {
  if (!IsWindowVisible()) return;
  // Tested before anything is marked or posted, so a refused call leaves the context flags as they
  // were.
  if (!m_core.TakeRedrawRequest()) return;
  MarkContextsUpdated(false);
  m_core.PostRedraw();
}

void CKLineWnd::RequestRefresh() {
  if (!IsWindowVisible()) return;
  if (!m_core.TakeRedrawRequest()) return;
  auto main = GetContext(T::kKlineMain);
  // A negative offset means the chart is scrolled back to older bars. New bars are still merged by
  // OnKlineReply, but the worker is not woken for them.
  if (main != nullptr && main->m_View.m_nOffset < 0) return;
  MarkContextsUpdated(false);
  m_pRefresh->Wake();
}

// ---- Replies --------------------------------------------------------------------------

LRESULT CKLineWnd::OnQuoteReplyQueued(WPARAM, LPARAM) {
  // Takes the queued replies as one batch and handles them on the UI thread in queue order. A
  // message that finds the queue already drained does nothing.
  for (const MsgQueue::MsgPtr& msg : m_core.TakeReplies()) OnQuoteReply(*msg);
  return 0;
}

void CKLineWnd::OnQuoteReply(const ztproto::BaseMsg& msg) {
  // The window passes itself as the handler. KlineReplyHandler is a private base, so this
  // conversion compiles only inside the class.
  RouteKlineReply(msg, m_nIndicatorReqId, m_mapContexts, *this);
}

void CKLineWnd::OnStaticCodeReply(const ztproto::Response& rsp) {
  if (rsp.data_size() == 0) return;
  const ztproto::QuoteData* entry = FindReplyEntry(rsp, m_strExchange);
  // Without an entry for this exchange the chain stops here: the chart is repainted, but no
  // history is requested.
  if (entry == nullptr) {
    RequestRedraw();
    return;
  }
  const ztproto::StaticCode& codes = entry->staticcodes();
  m_strTradingDay = codes.tradingday();
  if (const ztproto::InstrumentInfo* instrument = FindContract(codes, m_strContract)) {
    m_strName = instrument->instrumentname();
    ZtGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjName(), instrument->instrumentname(), true);
  }
  {
    // The instrument list has its own lock, released before ChartLock is taken below. The two are
    // not held together here, so no lock order arises between them.
    WriteHold hold(InstrumentLock());
    m_vecInstruments.assign(codes.instruments().begin(), codes.instruments().end());
  }
  {
    WriteHold hold(ChartLock());
    if (auto main = GetContext(T::kKlineMain)) {
      main->m_View.m_nPeriod = m_nPeriod;
      // A new trading day (the push after a market reset) dates the newest day bar.
      main->m_View.m_strTradingDay = m_strTradingDay;
    }
  }
  // Static codes can arrive again for the same contract. Later ones refresh the trading day and
  // the instrument list but do not request the history a second time.
  if (m_bHistRequested == 0) {
    RequestHistKline();
    m_bHistRequested = 1;
  }
  RequestRedraw();
}

void CKLineWnd::OnHistKlineReply(std::int64_t reqId, const ztproto::Response& rsp) {
  if (reqId != m_nHistReqId) return;
  if (reqId != m_nLastHistReply) {
    // A new history: nothing of the previous chart stays, indicators included.
    WriteHold hold(ChartLock());
    ResetDrawContexts();
  }
  // Fetched only after the reset above, which rebuilds the contexts; a pointer taken earlier could
  // belong to the old set.
  auto main = GetContext(T::kKlineMain);
  if (main != nullptr && rsp.data_size() > 0) {
    auto held = KlinesOf(*main);
    // A second reply under the same id finds bars in place and ends here, so it neither restarts
    // the view nor subscribes to live bars again.
    if (held != nullptr && held->id_size() > 0) return;
    WriteHold hold(ChartLock());
    if (rsp.data(0).has_klines()) main->SetKline(std::make_shared<ztproto::QuoteKline>(rsp.data(0).klines()));
    StartView(*main);
    // All four marks or none: if one picture failed to load, the view gets no marks at all rather
    // than a null image among them.
    if (m_vecIcons.size() >= 8 && std::none_of(m_vecIcons.begin() + 4, m_vecIcons.begin() + 8,
                                               [](Gdiplus::Image* image) { return image == nullptr; })) {
      main->m_View.m_vecMarkImages.insert(main->m_View.m_vecMarkImages.end(), m_vecIcons.begin() + 4,
                                          m_vecIcons.begin() + 8);
    }
    m_nLastHistReply = reqId;
  }
  UpdateMouseLabel();
  if (m_pDataCenter == nullptr) return;
  // Reached for an empty history too. The first live reply then finds no bars held, and
  // OnKlineReply starts the series from it.
  m_nKlineReqId =
      m_pDataCenter->ReqQuote(SubscribeRequest(ztproto::ServiceKline, m_strContract, m_nPeriod), ReplyCallback());
}

void CKLineWnd::OnKlineReply(std::int64_t reqId, const ztproto::Response& rsp) {
  if (reqId != m_nKlineReqId) return;
  auto main = GetContext(T::kKlineMain);
  if (main == nullptr || rsp.data_size() == 0) return;
  auto held = KlinesOf(*main);
  {
    WriteHold hold(ChartLock());
    if (held != nullptr && held->id_size() > 0) {
      // Merges into a copy and then swaps the pointer, so whoever still holds the previous series
      // sees it unchanged.
      auto merged = std::make_shared<ztproto::QuoteKline>(*held);
      MergeSeriesRows(*merged, rsp.data(0).klines());
      // The count is kept current, not left to the next paint: Down reads
      // it, and a push that is repainted only with its indicators (or not
      // at all while the chart is scrolled back) would refuse it meanwhile.
      main->m_View.m_nTotal = SeriesRows(*merged);
      main->SetKline(std::move(merged));
      main->m_bUpdated = 1;
    } else {
      if (rsp.data(0).has_klines()) main->SetKline(std::make_shared<ztproto::QuoteKline>(rsp.data(0).klines()));
      StartView(*main);
      m_nLastKlineReply = reqId;
    }
  }
  // With two panes or fewer no indicators are requested, and a plain redraw is enough.
  if (m_pPanes->GetCount() <= 2) {
    RequestRedraw();
  } else if (m_bIndicatorPending == 0) {
    // Set by the first push and cleared by CancelRequests, not by the answer: it means that this
    // series has asked for indicators once. Later pushes therefore take the worker's route.
    m_bIndicatorPending = 1;
    PostMessage(WM_KLINE_REFRESH, 0, 0);
    // The first candles show at once; their indicators follow with the answer.
    RequestRedraw();
  } else {
    RequestRefresh();
  }
}

LRESULT CKLineWnd::OnRefreshIndicators(WPARAM, LPARAM) {
  auto main = GetContext(T::kKlineMain);
  if (main == nullptr) return 0;
  auto klines = KlinesOf(*main);
  if (klines == nullptr || klines->id_size() == 0 || m_pDataCenter == nullptr) return 0;
  // The request is built from the series held now, so one request covers all pushes merged since
  // the last. Storing the new id makes answers to earlier requests stale.
  m_nIndicatorReqId = m_pDataCenter->ReqIndicator(BuildKLineIndiReq(m_nPeriod, *klines), ReplyCallback());
  return 0;
}

// Calls the core directly, without the visibility and repaint tests of RequestRedraw, and marks no
// context itself.
void CKLineWnd::OnIndicatorsAnswered() { m_core.PostRedraw(); }

// ---- Layout and drawing ---------------------------------------------------------------

RECT CKLineWnd::DrawingArea() const {
  CRect client;
  GetClientRect(&client);
  client.bottom -= kTabBand;
  return client;
}

void CKLineWnd::LayoutPanes() {
  CRect client;
  GetClientRect(&client);
  // The client area is cut from the bottom up: tab band, date strip, then the plot, which takes
  // what is left.
  const int datesTop = client.bottom - kTabBand - kMargins.dateStrip;
  const RECT plot{client.left + kMargins.plotLeft, client.top, client.right - kMargins.priceAxis, datesTop};
  const RECT dates{client.left + kMargins.plotLeft, datesTop, client.right - kMargins.priceAxis,
                   client.bottom - kTabBand};
  const int count = m_pPanes->GetCount();
  if (count < 2) return;
  // The layout is kept while the pane count and the plot rectangle stay the same; changing only
  // the kind of a pane does not get past this test.
  if (count == m_nLaidOutCount && EqualRect(&plot, &m_rcLaidOut)) return;

  // Counts the panes that need height: overlays share the main pane's rectangle and the date strip
  // has its own band. The starting five (main, MA, dates, VOL, MACD) give e = 3.
  int e = count;
  for (T::DataType type : {T::kKlineMa, T::kKlineBoll, T::kNone, T::kDateStrip}) {
    int at = 0;
    if (m_pPanes->FindByType(type, at)) --e;
  }
  // One share more than there are panes, because the main pane takes two. With e = 3 and a plot
  // 400 high, h is 100. Pixels lost in the division go to the main pane, since everything is
  // measured up from the bottom.
  const int h = e + 1 > 0 ? (plot.bottom - plot.top) / (e + 1) : 0;

  m_pLegends = std::make_unique<CDrawMulti>(kMaxPanes);
  m_pFrames = std::make_unique<CDrawMulti>(kMaxPanes);
  int k = 1;
  for (int i = 0; i < count; ++i) {
    MultiItemPtr pane = m_pPanes->GetItem(i);
    if (IsMainPane(pane->type)) {
      pane->rect = RECT{plot.left, plot.top + kMargins.legend, plot.right, plot.bottom - (e - 1) * h};
      if (pane->type != T::kKlineMain) {
        auto legend = std::make_shared<MultiItem>(pane->type);
        legend->rect = RECT{plot.left, plot.top + kMargins.legendTop, plot.right, plot.top + kMargins.legend};
        m_pLegends->AddItem(legend);
      }
    } else if (pane->type == T::kDateStrip) {
      pane->rect = dates;
    } else {
      // k numbers the indicator panes from 1 downwards. With e = 3, h = 100 and a plot from 0 to
      // 400, the main pane ends at 200, pane 1 spans 200 to 300 and pane 2 spans 300 to 400. The
      // top then moves down by paneTop, and the legend line sits just above it.
      const int top = plot.bottom - (e - k) * h + kMargins.paneTop;
      const int bottom = plot.bottom - (e - 1 - k) * h;
      pane->rect = RECT{plot.left, top, plot.right, bottom};
      auto legend = std::make_shared<MultiItem>(pane->type);
      legend->rect = RECT{plot.left, top - kMargins.paneLegend, plot.right, top};
      m_pLegends->AddItem(legend);
      auto frame = std::make_shared<MultiItem>(pane->type);
      frame->rect = RECT{plot.left, top - kMargins.paneLegend, plot.right, bottom};
      m_pFrames->AddItem(frame);
      ++k;
    }
  }
  m_nLaidOutCount = count;
  m_rcLaidOut = plot;
  m_bRelaidOut = 1;
  PlacePaneButtons();
}

void CKLineWnd::DrawLayers() {
  const RECT client = m_core.Client();
  CDC* chart = m_core.Ground(client);
  if (chart == nullptr) return;
  RECT area = DrawingArea();
  RECT crossArea = CrossArea();
  // Held to the end of the function, so no reply can replace the contexts or the series between
  // two layers. Other windows can paint at the same time, since the hold is shared.
  ReadHold hold(ChartLock());
  DrawKlinePanes(m_tools, m_mapContexts, *m_pPanes, chart);

  CDC* legends = m_core.Layer(1, client);
  CDC* cross = m_core.Layer(3, client);
  const bool shown = m_bCrossShown != 0;
  const bool mouseIn = m_bMouseInPlot != 0;
  // Shown over the cross-hair area on layer 3 with the axis labels; hidden
  // over the drawing area with layer 0 as its surface (only legends drawn).
  auto showCross = [&](bool keyboard) {
    DrawKlineCrossHair(m_tools, &m_mapContexts, &crossArea, cross, true, m_pLegends.get(), legends, keyboard);
    DrawCrossHairAxisLabels(&m_mapContexts, &crossArea, cross, keyboard);
  };
  auto hideCross = [&](bool keyboard) {
    DrawKlineCrossHair(m_tools, &m_mapContexts, &area, chart, false, m_pLegends.get(), legends, keyboard);
  };
  // A zoom or a key step keeps the keys with the chart: the next key
  // steps on from it.
  if (m_bZoomed != 0) {
    if (!shown) {
      hideCross(false);
    } else if (mouseIn) {
      showCross(false);
    }
    SetFocus();
  } else if (m_bMovedByKey != 0) {
    // A key step draws the cross-hair wherever the mouse is; the other branches draw it only while
    // the pointer is in the plot.
    if (shown) {
      showCross(true);
    } else {
      hideCross(true);
    }
    SetFocus();
  } else if (shown && mouseIn) {
    showCross(false);
  } else {
    hideCross(false);
    // The mouse label of context 39, while the pointer is over the chart,
    // where the mouse move put it.
    auto label = GetContext(T::kKlineLabel);
    if (!shown && label != nullptr && label->m_bUpdated != 0) {
      DrawCrossHairAxisLabels(&m_mapContexts, &crossArea, cross, false);
    }
  }
  // After a layout that moved the panes the frame is drawn at its pane's new place.
  DrawSelectionFrame(area);
}

void CKLineWnd::ComposeCanvas() { m_core.Compose(DrawingArea()); }

void CKLineWnd::HideCrossHair() {
  CloseCrossInfoDlg();
  DropCrossHair();
}

void CKLineWnd::DropCrossHair() {
  m_bCrossShown = 0;
  m_bMovedByKey = 0;
  if (auto cross = GetContext(T::kKlineCross)) cross->m_bUpdated = 0;
  if (auto label = GetContext(T::kKlineLabel)) label->m_bUpdated = 0;
  // Without a canvas or a window only the flags change, so this can be called before the window is
  // created.
  if (m_core.Canvas() == nullptr || m_hWnd == nullptr) return;
  {
    // The hold ends with this block, before composing, which only copies finished layers.
    ReadHold hold(ChartLock());
    DrawHiddenCross();
  }
  if (IsWindowVisible()) ComposeCanvas();
}

void CKLineWnd::LeaveSeries() {
  // The flag has to be read first, because DropCrossHair clears it. Unlike HideCrossHair, this
  // tells the dialog only if a cross-hair was shown.
  if (m_bCrossShown != 0) CloseCrossInfoDlg();
  DropCrossHair();
}

void CKLineWnd::Refresh() {
  // The order is fixed: the layers are drawn into the rectangles set by the layout, and composing
  // shows what the layers hold.
  LayoutPanes();
  DrawLayers();
  ComposeCanvas();
}

LRESULT CKLineWnd::OnRedraw(WPARAM, LPARAM) {
  m_core.Redraw([this] { Refresh(); });
  return 0;
}

void CKLineWnd::OnPaint() {
  m_core.Paint(this, [this] {
    Refresh();
    // A chart on screen takes the keys: the arrows move its cross-hair and
    // zoom it without a click first.
    SetFocus();
  });
}

// TRUE tells Windows that the background is dealt with, so it is not filled before each paint and
// the chart does not flicker.
BOOL CKLineWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CKLineWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // A size message can arrive before OnCreate has made the strips, and then there is nothing to
  // place.
  if (m_pOverlayTab != nullptr && m_pIndicatorTab != nullptr) {
    CRect client;
    GetClientRect(&client);
    const int overlay = m_pOverlayTab->GetAllTabWidth();
    const int indicators = m_pIndicatorTab->GetAllTabWidth();
    // Centres both strips as one block. With a client 800 wide and strips of 100 and 500, left is
    // 100: the overlay strip spans 100 to 200 and the indicator strip 201 to 701. The one-pixel
    // gap is not counted in the centring.
    const int left = client.left + (client.Width() - overlay - indicators) / 2;
    m_rcOverlayTab = CRect(left, client.bottom - 23, left + overlay, client.bottom - 5);
    m_rcIndicatorTab =
        CRect(m_rcOverlayTab.right + 1, client.bottom - 23, m_rcOverlayTab.right + 1 + indicators, client.bottom - 5);
    m_pOverlayTab->MoveWindow(&m_rcOverlayTab);
    m_pIndicatorTab->MoveWindow(&m_rcIndicatorTab);
  }
  MarkContextsUpdated(true);
}

void CKLineWnd::OnShowWindow(BOOL show, UINT status) {
  CWnd::OnShowWindow(show, status);
  if (show) {
    SetFocus();
  } else {
    // Hiding ends the subscriptions and empties the series. Showing the window again only takes
    // the focus, so the series must then be requested anew.
    CancelRequests();
    HideCrossHair();
  }
}
