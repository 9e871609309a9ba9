/*
 * Builds a candle chart with an overlay and indicator panes through a chain of requests, each sent
 * from the answer before it: static codes, history, live candles, indicators. ShowObj starts the
 * chain, and the indicator answer normally brings the repaint. Handlers compare request ids to
 * ignore answers of an earlier chart. For drawing, LayoutPanes derives legends and areas from the
 * panes and runs again only when the area or pane count changes, so a change of pane type has to
 * be written to the legend as well.
 */
#include "ztwnd/chart/MoreKlineWnd.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "protocol/msgid.pb.h"
#include "protocol/quote.pb.h"
#include "protocol/service.pb.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/chart/ChartContexts.h"
#include "ztwnd/chart/ChartLayout.h"
#include "ztwnd/chart/ChartRequests.h"
#include "ztwnd/chart/ChartSeries.h"
#include "ztwnd/chart/KLineIndicators.h"
#include "ztwnd/chart/KLineWnd.h"
#include "ztwnd/chart/RWHold.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/KlineCrossHair.h"
#include "ztwnd/chartdraw/MinLineMainPane.h"
#include "ztwnd/chartdraw/PaneDispatch.h"
#include "ztwnd/framework/StepManager.h"

namespace {

using T = DrawContext;
constexpr const auto& kMargins = chart_layout::kCellKline;

const CMoreChartWnd::Setup kSetup{
    L"CMoreKlineWnd",    "klineWnd",
    WM_KLINE_REDRAW,     T::kKlineLabel,
    T::kKlineCross,      CMoreKlineWnd::kMaxPanes,
    kMargins.bottomBand, {kMargins.plotLeft, kMargins.legend, kMargins.priceAxis, kMargins.dateStrip}};

// The menu items of the indicator panes, in index order ("kd" is WR).
const char* const kIndicatorItems[] = {
    "menuitem_tecIndex_vol",  "menuitem_tecIndex_macd", "menuitem_tecIndex_kdj",  "menuitem_tecIndex_rsi",
    "menuitem_tecIndex_cr",   "menuitem_tecIndex_psy",  "menuitem_tecIndex_kd",   "menuitem_tecIndex_dma",
    "menuitem_tecIndex_trix", "menuitem_tecIndex_bias", "menuitem_tecIndex_arbr", "menuitem_tecIndex_cci",
    "menuitem_tecIndex_dmi",
};
constexpr int kIndicatorCount = 13;

// The kinds that share the candles' rectangle and are not counted as rows.
bool IsOverlayOrStrip(T::DataType type) {
  return type == T::kKlineMa || type == T::kKlineBoll || type == T::kNone || type == T::kDateStrip;
}

// kNone counts as an overlay: one that is switched off keeps its slot, so the pane count and the
// positions of the panes after it do not shift.
bool IsOverlay(T::DataType type) { return type == T::kKlineMa || type == T::kKlineBoll || type == T::kNone; }

bool HasOverlay(const CDrawMulti& panes) {
  for (int i = 0; i < panes.GetCount(); ++i) {
    if (IsOverlay(panes.GetItem(i)->type)) return true;
  }
  return false;
}

// Null both when no candles are set and when the slot holds another message type; BarsOf turns
// either case into 0 bars.
std::shared_ptr<ztproto::QuoteKline> KlinesOf(DrawContext& main) {
  return std::dynamic_pointer_cast<ztproto::QuoteKline>(main.GetKline());
}

int BarsOf(DrawContext& main) {
  auto klines = KlinesOf(main);
  return klines == nullptr ? 0 : SeriesRows(*klines);
}

}  // namespace

ztproto::IndiReq BuildMoreKlineIndiReq(int period, const ztproto::QuoteKline& klines) {
  ztproto::IndiReq req = BuildKLineIndiReq(period, klines);
  // Only the first RSI entry is overwritten, or added when the shared builder gave none, so the
  // cell's RSI lines use 6, 12 and 24 whatever the builder chose.
  auto* rsi = req.rsi_size() > 0 ? req.mutable_rsi(0) : req.add_rsi();
  rsi->set_n1(6);
  rsi->set_n2(12);
  rsi->set_n3(24);
  return req;
}

BEGIN_MESSAGE_MAP(CMoreKlineWnd, CMoreChartWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_KLINE_REDRAW, &CMoreKlineWnd::OnRedraw)
  ON_MESSAGE(WM_CUSTOMTAB_CLICK, &CMoreKlineWnd::OnTabClick)
END_MESSAGE_MAP()

CMyRWLock& CMoreKlineWnd::CellLock() {
  // One lock for all K-line cells, created on first use. A write hold in one cell therefore also
  // keeps the others from drawing, so holds should stay short.
  static CMyRWLock lock;
  return lock;
}

CMoreKlineWnd::CMoreKlineWnd(int initialPeriod, int cellIndex, bool /*firstCell*/)
    : CMoreChartWnd(kSetup, cellIndex, CellLock()),
      m_pLegends(std::make_unique<CDrawMulti>(kMaxPanes)),
      m_pAreas(std::make_unique<CDrawMulti>(kMaxPanes)),
      m_nPeriod(initialPeriod) {
  CreateDrawContexts();
}

CMoreKlineWnd::~CMoreKlineWnd() {
  // Has to happen here: CancelAllReq is pure virtual in the base class, whose destructor can no
  // longer reach this override or the request ids.
  CancelAllReq();
  m_core.DropReplies();
}

// ---- Creation and destruction ---------------------------------------------------------

int CMoreKlineWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CMoreChartWnd::OnCreate(cs) == -1) return -1;
  ZtCfg cfg;
  const TMaxMinIcon marks = cfg.GetMaxMinIcon();
  // The order the main pane reads them: lowest Low, then highest High.
  for (const std::string* path : {&marks.rightdown, &marks.leftdown, &marks.leftup, &marks.rightup}) {
    m_vecIcons.emplace_back(*path);
  }
  // Other methods rely on these positions: SetMainOverlay changes the pane at index 1, and
  // FirstIndicatorPane takes index 3 while no layout has run.
  for (T::DataType type : {T::kKlineMain, T::kKlineMa, T::kDateStrip, T::kKlineVol}) {
    m_pPanes->AddItem(std::make_shared<MultiItem>(type));
  }
  return 0;
}

void CMoreKlineWnd::OnDestroy() {
  m_vecIcons.clear();
  // Replaced by empty sets, not null, because GetPanes dereferences the pointer. Forgetting the
  // layout matters if the window is created again: four new panes over the same area would
  // otherwise pass as laid out and keep unset rectangles.
  m_pPanes = std::make_unique<CDrawMulti>(kMaxPanes);
  m_pLegends = std::make_unique<CDrawMulti>(kMaxPanes);
  m_pAreas = std::make_unique<CDrawMulti>(kMaxPanes);
  ForgetLayout();
  CMoreChartWnd::OnDestroy();
}

void CMoreKlineWnd::CreateDrawContexts() { ResetContexts(m_mapContexts, kKlineContextTypes); }

// With keepCross, as on a resize, a cross-hair flag that StopChart or the hide command lowered
// stays lowered.
void CMoreKlineWnd::MarkDirty(bool keepCross) {
  for (auto& [type, context] : m_mapContexts) {
    if (keepCross && type == T::kKlineCross) continue;
    context->m_bUpdated = 1;
  }
}

// ---- Requests -------------------------------------------------------------------------

void CMoreKlineWnd::ShowObj(int period, const std::string& contract) {
  // Runs before the early returns, so the step's indicator and overlay are taken over even when
  // the same chart is shown again and only a repaint follows.
  ApplyStepScene();
  m_strContract = contract;
  std::string code;
  std::string exchange;
  if (!SplitContractId(m_strContract, code, exchange)) return;
  m_strExchange = exchange;
  if (exchange.empty()) return;
  const bool open = m_nStaticReqId != -1 || m_nHistReqId != -1 || m_nKlineReqId != -1;
  // A stopped cell shown again at the same chart must go live again.
  if (code == m_strCode && period == m_nPeriod && open) {
    RequestRepaint();
    return;
  }
  // The new code and period are stored only after the comparison above. The old requests are
  // closed before the new one goes out, because sending overwrites the ids that CancelAllReq
  // needs.
  m_strCode = code;
  m_nPeriod = period;
  CancelAllReq();
  SendStaticCodeReq();
}

void CMoreKlineWnd::SendStaticCodeReq() {
  // Cleared with every static request, so its answer starts the history request, and with it the
  // rest of the chain, once more.
  m_bHistRequested = false;
  if (m_pDataCenter == nullptr) return;
  m_nStaticReqId = m_pDataCenter->ReqQuote(zt_quote::Subscription(ztproto::ServiceStaticCode, m_strExchange),
                                           m_core.ReplyCallback());
}

void CMoreKlineWnd::ReqStaticCodeAgain() {
  if (m_strExchange.empty()) return;
  SendStaticCodeReq();
}

void CMoreKlineWnd::ReqHistKline() {
  if (m_pDataCenter == nullptr) return;
  m_nHistReqId = m_pDataCenter->ReqQuote(SubscribeRequest(ztproto::ServiceHistKline, m_strContract, m_nPeriod),
                                         m_core.ReplyCallback());
}

void CMoreKlineWnd::CancelAllReq() {
  // Only the centre that took the requests, and only while it lives.
  if (m_pDataCenter != nullptr && m_pDataCenter == CDataCenter::m_pInstance.load()) {
    if (m_nStaticReqId != -1) m_pDataCenter->ReqCancel(m_nStaticReqId, ztproto::ServiceStaticCode);
    if (m_nHistReqId != -1) m_pDataCenter->ReqCancel(m_nHistReqId, ztproto::ServiceHistKline);
    if (m_nKlineReqId != -1) m_pDataCenter->ReqCancel(m_nKlineReqId, ztproto::ServiceKline);
  }
  // Reset even when nothing could be cancelled. ShowObj reads three ids of -1 as a stopped chart
  // and starts the requests again, and late answers no longer match the history or live id.
  m_nStaticReqId = -1;
  m_nHistReqId = -1;
  m_nKlineReqId = -1;
}

void CMoreKlineWnd::ApplyStepScene() {
  const ContractDetailsSC scene = AfxGetStepManager().GetCurrentStep().m_ContractDetailsSC;
  // The indicator follows the step only when the step is a K-line one, while the overlay follows
  // it in either case. Both are compared with the last choice made here, so an indicator picked
  // from the tab gives way to the step's at the next ShowObj.
  if (scene.bIsKLineWnd && scene.emKlineIndex != m_nCurIndicator) {
    SetIndicatorPane(FirstIndicatorPane(), scene.emKlineIndex);
  }
  if (scene.emKlineMaOrOther != m_nCurOverlay) SetMainOverlay(scene.emKlineMaOrOther);
}

MultiItemPtr CMoreKlineWnd::FirstIndicatorPane() const {
  // After a layout the first area identifies the pane, wherever it stands in the list. Before one,
  // index 3 stands in, which matches the order set up in OnCreate; with fewer than four panes the
  // result is null.
  if (m_pAreas->GetCount() > 0) return m_pPanes->FindPaneWithin(m_pAreas->GetItem(0));
  if (m_pPanes->GetCount() >= 4) return m_pPanes->GetItem(3);
  return nullptr;
}

int CMoreKlineWnd::ShownIndicator() const {
  const MultiItemPtr pane = FirstIndicatorPane();
  if (pane == nullptr) return -1;
  // The indicator types follow kKlineVol in index order, so VOL gives 0 and MACD 1. The range
  // check turns a pane of another kind into -1.
  const int index = pane->type - T::kKlineVol;
  return index >= 0 && index < kIndicatorCount ? index : -1;
}

void CMoreKlineWnd::RequestRepaintUnlessScrolled() {
  auto main = GetContext(T::kKlineMain);
  // A negative offset means the view has been moved off its starting position, so arriving data
  // does not redraw it. The data is still stored and appears with the next repaint from another
  // cause.
  if (main != nullptr && main->m_View.m_nOffset < 0) return;
  RequestRepaint();
}

// ---- Replies --------------------------------------------------------------------------

void CMoreKlineWnd::OnQuoteResponse(const ztproto::BaseMsg& msg) {
  RouteKlineReply(msg, m_nIndicatorReqId, m_mapContexts, *this);
}

void CMoreKlineWnd::OnStaticCodeReply(const ztproto::Response& rsp) {
  const ztproto::QuoteData* entry = FindReplyEntry(rsp, m_strExchange);
  if (entry == nullptr) return;
  if (const ztproto::InstrumentInfo* instrument = FindContract(entry->staticcodes(), m_strContract)) {
    ZtGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjName(), instrument->instrumentname(), true);
  }
  // Static codes may be answered more than once for one request. Only the first answer that holds
  // the exchange asks for the history; later ones just refresh the instrument name.
  if (!m_bHistRequested) ReqHistKline();
  m_bHistRequested = true;
}

void CMoreKlineWnd::StartView(DrawContext& main, bool crossIndex) {
  ViewState& view = main.m_View;
  view.m_nShowCount = kStartBars;
  view.m_dTopPrice = 0.0;
  view.m_dBottomPrice = 0.0;
  view.m_nOffset = 0;
  view.m_nTotal = 0;
  if (crossIndex) view.m_nCrossIndex = 0;
  view.m_nPeriod = m_nPeriod;
  main.m_bUpdated = 1;
}

void CMoreKlineWnd::OnHistKlineReply(std::int64_t reqId, const ztproto::Response& rsp) {
  if (reqId != m_nHistReqId) return;
  // The id is remembered once data has arrived, so further answers to the same request keep the
  // contexts and the indicators already in them.
  if (reqId != m_nLastHistReply) {
    // A new history: nothing of the previous chart stays, indicators included.
    WriteHold hold(CellLock());
    CreateDrawContexts();
  }
  auto main = GetContext(T::kKlineMain);
  if (rsp.data_size() > 0) {
    // The history is taken only once. Returning here also avoids a second live subscription, whose
    // id would overwrite the first.
    if (BarsOf(*main) > 0) return;
    // This hold ends with the block, so the live request below is sent without the lock.
    WriteHold hold(CellLock());
    if (rsp.data(0).has_klines()) main->SetKline(std::make_shared<ztproto::QuoteKline>(rsp.data(0).klines()));
    StartView(*main, false);
    // The marks are taken only as a complete set, because the main pane reads them by position and
    // a missing image would shift the rest.
    if (m_vecIcons.size() == 4 &&
        std::none_of(m_vecIcons.begin(), m_vecIcons.end(), [](Gdiplus::Image* image) { return image == nullptr; })) {
      main->m_View.m_vecMarkImages.insert(main->m_View.m_vecMarkImages.end(), m_vecIcons.begin(), m_vecIcons.end());
    }
    m_nLastHistReply = static_cast<int>(reqId);
  }
  if (m_pDataCenter == nullptr) return;
  m_nKlineReqId = m_pDataCenter->ReqQuote(SubscribeRequest(ztproto::ServiceKline, m_strContract, m_nPeriod),
                                          m_core.ReplyCallback());
}

void CMoreKlineWnd::OnKlineReply(std::int64_t reqId, const ztproto::Response& rsp) {
  // Answers still queued from a chart that was replaced or stopped carry another id and end here,
  // so they cannot mix into the new candles.
  if (reqId != m_nKlineReqId) return;
  auto main = GetContext(T::kKlineMain);
  bool first = false;
  if (main != nullptr && rsp.data_size() > 0) {
    auto held = KlinesOf(*main);
    // Reached when the history came back empty: the live rows then become the whole series, and
    // the view starts over, cross-hair index included.
    if (held == nullptr || SeriesRows(*held) == 0) {
      if (rsp.data(0).has_klines()) main->SetKline(std::make_shared<ztproto::QuoteKline>(rsp.data(0).klines()));
      StartView(*main, true);
      // The first candles show at once; their indicators follow with the answer.
      first = true;
    } else if (rsp.data(0).has_klines()) {
      // Merged into a copy that replaces the slot at once: a paint never
      // sees half a merge.
      auto merged = std::make_shared<ztproto::QuoteKline>(*held);
      MergeSeriesRows(*merged, rsp.data(0).klines());
      main->SetKline(std::move(merged));
      main->m_View.m_nTotal = 0;
      main->m_bUpdated = 1;
    }
    // Sent after each live answer that leaves bars, since the indicators are computed over the
    // whole merged series and not just its new rows.
    if (BarsOf(*main) > 0) SendIndicatorReq();
  }
  // With indicator panes later repaints wait for their answer.
  if (first || m_pPanes->GetCount() <= 2) RequestRepaintUnlessScrolled();
}

void CMoreKlineWnd::SendIndicatorReq() {
  auto klines = KlinesOf(*GetContext(T::kKlineMain));
  if (klines == nullptr || m_pDataCenter == nullptr) return;
  m_nIndicatorReqId = m_pDataCenter->ReqIndicator(BuildMoreKlineIndiReq(m_nPeriod, *klines), m_core.ReplyCallback());
}

void CMoreKlineWnd::OnIndicatorsAnswered() { RequestRepaintUnlessScrolled(); }

// ---- Panes ----------------------------------------------------------------------------

void CMoreKlineWnd::SetIndicatorPane(const MultiItemPtr& pane, int index) {
  // A null pane returns before the index is stored, so m_nCurIndicator keeps its old value and the
  // next ApplyStepScene tries again.
  if (pane == nullptr || index < 0 || index >= kIndicatorCount) return;
  m_nCurIndicator = index;
  const auto type = static_cast<T::DataType>(T::kKlineVol + index);
  // The legend is changed together with the pane because neither the count nor the area changes,
  // so LayoutPanes would not rebuild it. Before the first layout there is no legend to change.
  if (MultiItemPtr legend = m_pLegends->FindPaneAbove(pane)) legend->type = type;
  pane->type = type;
}

void CMoreKlineWnd::SetPaneCount(int count) {
  // The count includes the main pane, the overlay and the date strip, so 3 means no indicator
  // panes at all and 8 means five.
  if (count < 3 || count > 8) return;
  const int held = m_pPanes->GetCount();
  int indicators = held - 2;
  if (HasOverlay(*m_pPanes)) {
    indicators = held - 3;
  } else {
    // Without an overlay pane the same request needs one pane fewer: a count of 4 becomes 3, still
    // with one indicator.
    --count;
  }
  if (count == held) return;
  for (int i = count; i < held; ++i) m_pPanes->RemoveLastPane();
  for (int i = held; i < count; ++i) {
    // New panes continue the indicator order by position. Going from 4 panes to 6 with an overlay,
    // indicators starts at 1, so indexes 1 and 2 are added, MACD and KDJ; after index 12 the order
    // starts again at VOL.
    const int next = (indicators++) % kIndicatorCount;
    m_pPanes->AddItem(std::make_shared<MultiItem>(static_cast<T::DataType>(T::kKlineVol + next)));
  }
}

void CMoreKlineWnd::SetMainOverlay(int overlay) {
  T::DataType type;
  switch (overlay) {
    case 0: type = T::kKlineMa; break;
    case 1: type = T::kKlineBoll; break;
    case 2: type = T::kNone; break;
    default: return;
  }
  m_nCurOverlay = overlay;
  if (HasOverlay(*m_pPanes)) {
    if (MultiItemPtr second = m_pPanes->GetItem(1)) second->type = type;
    // LayoutPanes adds legends in pane order, and the overlay stands before the indicators, so
    // legend 0 is the overlay's. It is changed here because a type change alone brings no new
    // layout.
    if (MultiItemPtr legend = m_pLegends->GetItem(0)) legend->type = type;
  } else if (overlay != 2) {
    m_pPanes->InsertPane(std::make_shared<MultiItem>(type));
  }
}

// ---- Layout and drawing ---------------------------------------------------------------

void CMoreKlineWnd::LayoutPanes() {
  const RECT r = LayoutArea();
  const int n = m_pPanes->GetCount();
  if (n < 2 || !NeedsLayout(r)) return;
  // Becomes the number of rows, the main pane and the indicators. The usual four panes, main, MA,
  // date strip and VOL, give 4 - 2 = 2.
  int k = n;
  for (T::DataType type : {T::kKlineMa, T::kKlineBoll, T::kNone, T::kDateStrip}) {
    int at = 0;
    if (m_pPanes->FindByType(type, at)) --k;
  }
  const int L = r.left + kMargins.plotLeft, top = r.top, Rt = r.right - kMargins.priceAxis, B = r.bottom;
  const int dates = kMargins.dateStrip;
  // The height is split into k + 1 shares, so the main pane gets about two and each indicator one,
  // after room is set aside for the legends.
  const int h = (B - kMargins.paneLegend * k - top - kMargins.legend) / (k + 1);
  m_pLegends = std::make_unique<CDrawMulti>(kMaxPanes);
  m_pAreas = std::make_unique<CDrawMulti>(kMaxPanes);
  int s = 0;
  for (int i = 0; i < n; ++i) {
    MultiItemPtr pane = m_pPanes->GetItem(i);
    if (pane->type == T::kKlineMain || IsOverlay(pane->type)) {
      // The overlay gets the main pane's rectangle, so its lines fall on the candles. The bottom
      // edge leaves k - 1 shares for the indicators.
      pane->rect = RECT{L, top + kMargins.legend, Rt, B - dates - (k - 1) * h};
      if (pane->type != T::kKlineMain) {
        auto legend = std::make_shared<MultiItem>(pane->type);
        legend->rect = RECT{L, top + kMargins.legendTop, Rt, top + kMargins.legend};
        m_pLegends->AddItem(legend);
      }
    } else if (pane->type == T::kDateStrip) {
      pane->rect = RECT{L, top + B - dates, Rt, B};
    } else {
      // s counts the rows before this one, the main pane included. With k = 3 the first indicator
      // has s = 1 and runs from B - 2h + paneTop to B - dates - h; the second has s = 2 and runs
      // from B - h + paneTop to B - dates.
      const int t = B - (k - s) * h + kMargins.paneTop;
      const int bottom = B - dates - (k - 1 - s) * h;
      pane->rect = RECT{L, t, Rt, bottom};
      auto legend = std::make_shared<MultiItem>(pane->type);
      legend->rect = RECT{L, t - kMargins.paneLegend, Rt, t};
      m_pLegends->AddItem(legend);
      auto area = std::make_shared<MultiItem>(pane->type);
      // Covers the legend strip and the pane together, which is what lets FirstIndicatorPane find
      // the pane inside it.
      area->rect = RECT{L, t - kMargins.paneLegend, Rt, bottom};
      m_pAreas->AddItem(area);
    }
    if (!IsOverlayOrStrip(pane->type)) ++s;
  }
  MarkLaidOut(r);
}

void CMoreKlineWnd::DrawPaneData(CDC* ground) { DrawKlinePanes(m_tools, m_mapContexts, *m_pPanes, ground); }

void CMoreKlineWnd::DrawHiddenCross(CDC* layer, CDC* surface) {
  RECT area = LayoutArea();
  DrawKlineCrossHair(m_tools, &m_mapContexts, &area, layer, false, m_pLegends.get(), surface, false);
}

void CMoreKlineWnd::DrawHoverLabels(CDC* layer, const RECT& main) {
  RECT area = main;
  DrawCrossHairAxisLabels(&m_mapContexts, &area, layer, false);
}

// ---- Input ----------------------------------------------------------------------------

BOOL CMoreKlineWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_UP || msg->wParam == VK_DOWN)) {
    if (auto main = GetContext(T::kKlineMain)) {
      ViewState& view = main->m_View;
      if (msg->wParam == VK_UP) {
        // Up zooms in by halves, never below 9 bars.
        if (view.m_nShowCount < 18) return TRUE;
        view.m_nShowCount /= 2;
      } else {
        // Never more bars than the cell holds (and never past an int).
        const int held = BarsOf(*main);
        const int doubled = view.m_nShowCount > INT_MAX / 2 ? INT_MAX : view.m_nShowCount * 2;
        // The outer max keeps the key from zooming in when few bars are held. With 60 shown and
        // 100 held, 120 is cut to 100; with 60 shown and 40 held, it stays at 60.
        view.m_nShowCount = std::max(view.m_nShowCount, std::min(doubled, held));
      }
      view.m_dTopPrice = 0.0;
      view.m_dBottomPrice = 0.0;
      RequestRepaint();
    }
    // Both arrow keys are consumed even when nothing changed, so they do not reach the default key
    // handling.
    return TRUE;
  }
  return CWnd::PreTranslateMessage(msg);
}

LRESULT CMoreKlineWnd::OnTabClick(WPARAM wParam, LPARAM lParam) {
  // Clicks from any other tab strip are ignored. The tab number is used directly as the indicator
  // index, and SetIndicatorPane rejects one out of range.
  if (static_cast<int>(lParam) != kMoreIndicatorTabIndex) return 0;
  SetIndicatorPane(FirstIndicatorPane(), static_cast<int>(wParam));
  RequestRepaint();
  return 0;
}

// ---- Commands -------------------------------------------------------------------------

bool CMoreKlineWnd::OnBusMenuCommand(CUrlParameter& args) {
  std::string item;
  if (!args.GetString("MenuItemCall", item)) return false;
  std::string obj;
  if (args.GetString("ObjParam", obj) && obj != "DefaultObjValue") m_strContract = obj;
  if (item == "menuitem_tecIndex_ma" || item == "menuitem_tecIndex_boll") {
    SetMainOverlay(item == "menuitem_tecIndex_ma" ? 0 : 1);
    return true;
  }
  for (int groups = 1; groups <= 6; ++groups) {
    if (item == "menuitem_analyze_picGroup" + std::to_string(groups)) {
      // Group n means n rows, and the overlay and the date strip add two panes: group 1 asks for 3
      // panes, the candles alone, and group 6 for 8.
      SetPaneCount(groups + 2);
      RequestRepaint();
      return true;
    }
  }
  for (int i = 0; i < kIndicatorCount; ++i) {
    if (item != kIndicatorItems[i]) continue;
    const int withoutIndicators = HasOverlay(*m_pPanes) ? 3 : 2;
    // With no indicator pane left, one is added first, so that the chosen indicator has a place to
    // go.
    if (m_pPanes->GetCount() <= withoutIndicators) m_pPanes->AddItem(std::make_shared<MultiItem>(T::kKlineVol));
    // The layout runs at once, not with the repaint, because FirstIndicatorPane needs the new
    // pane's area. Without an overlay there are only three panes here, so its fallback to index 3
    // would find nothing.
    ForgetLayout();
    LayoutPanes();
    SetIndicatorPane(FirstIndicatorPane(), i);
    RequestRepaint();
    return true;
  }
  return false;
}
