/*
 * Hosts the quote panel, a title strip and the tick list for one contract and feeds them from
 * server subscriptions. The contract comes from the first watched entry in OnCreate or from the
 * command bus in GetMsgFromCenter. Replies wait in m_spQueue and are announced by
 * WM_ZT_UPDATEDATA, whose handler drains the queue through ApplyReply and then refreshes the
 * trading status. A static reply renews the snapshot, book and tick subscriptions, so after a
 * switch the quotes are requested once the static data is in. The stored request ids tie replies
 * to the live subscriptions.
 */
#include "ztwnd/quote/RightInfoWnd.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "platform/base/SysTime.h"
#include "protocol/quote.pb.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/infolayout/InfoLayoutConfig.h"
#include "ztwnd/quote/ZXPZ.h"
#include "ztwnd/quote/detail/QuoteReplies.h"
#include "ztwnd/quote/detail/StripText.h"

namespace {

constexpr const char* kBusTarget = "rightinfoWnd";
constexpr int kTitleFont = 3;
constexpr int kDaySeconds = 86400;

using zt_quote_detail::ResponseOf;

bool SameId(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The last element of a column, 0 when it is empty.
template <typename Repeated>
auto LastOf(const Repeated& values) -> typename Repeated::value_type {
  return values.empty() ? typename Repeated::value_type{} : values.Get(values.size() - 1);
}

std::string LocalText(std::int64_t seconds, const char* format) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  char text[64];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

std::int64_t NowSeconds() {
  SYSTEMTIME st;
  GetSystemTime(&st);
  // The clock fields are UTC, so timegm must read them back; mktime would take them as local time
  // and shift the result by the zone offset. tm counts years from 1900 and months from 0.
  // Milliseconds are dropped.
  std::tm utc{};
  utc.tm_year = st.wYear - 1900;
  utc.tm_mon = st.wMonth - 1;
  utc.tm_mday = st.wDay;
  utc.tm_hour = st.wHour;
  utc.tm_min = st.wMinute;
  utc.tm_sec = st.wSecond;
  return timegm(&utc);
}

bool IsTradingDay(const std::string& day) {
  if (day.size() != 8) return false;
  for (char c : day) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

IMPLEMENT_DYNAMIC(CRightInfoWnd, CWnd)

BEGIN_MESSAGE_MAP(CRightInfoWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CRightInfoWnd::OnSswmSsbuttonexButtondown)
  ON_MESSAGE(WM_ZT_UPDATEDATA, &CRightInfoWnd::OnZtUpdatedata)
END_MESSAGE_MAP()

CRightInfoWnd::CRightInfoWnd() : m_spQueue(std::make_shared<MsgQueue>()) {
  ZtCfg cfg;
  m_clrBack = cfg.GetColor("bg8");
  m_clrTitleBack = cfg.GetColor("bg5");
  m_clrTitleText = cfg.GetColor("T1");
  AppendIconStates(m_vecBtnImages, cfg.GetZtNewImgIcon(26));
}

CRightInfoWnd::~CRightInfoWnd() = default;

int CRightInfoWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_pQuoteWnd = std::make_unique<CQuoteWnd>(DrawContext::kQuotePanel);
  m_pQuoteWnd->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this, kQuoteWndId);
  m_pTickWnd = std::make_unique<CQuoteTickWnd>(1, CQuoteTickWnd::EmTickAlignNewest);
  m_pTickWnd->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kTickWndId);
  m_pTickPageBtn = std::make_unique<CZTButton>();
  m_pTickPageBtn->CreateEx(WS_CHILD | WS_VISIBLE, this, kTickPageBtnId);
  m_pTickPageBtn->SetImageList(m_vecBtnImages[0], m_vecBtnImages[1], m_vecBtnImages[2], m_vecBtnImages[3]);
  m_pTickPageBtn->SetBackColor(m_clrTitleBack);

  std::vector<std::string> watched;
  if (CZXPZ::getInstance()->GetZXPZs(watched) > 0) {
    m_strCurObj = watched.front();
    std::string code;
    ZtCfg::SplitObj(m_strCurObj, code, m_strExchange);
    ReqStatic(m_strExchange);
    ReqQuote(m_strCurObj);
    m_pQuoteWnd->SetCurObjID(m_strCurObj);
  }
  CCmdCenter::getInstance()->Register(
      kBusTarget, [this](std::string target, std::string params) { return GetMsgFromCenter(target, params); });
  return 0;
}

void CRightInfoWnd::OnDestroy() {
  // Subscriptions and the bus handler end before the children are freed, so no new work is started
  // for a window half taken down. The bus handler holds this and must be gone before the object
  // is.
  for (ztproto::ServiceType service :
       {ztproto::ServiceDyna, ztproto::ServiceMmp, ztproto::ServiceTick, ztproto::ServiceStaticCode}) {
    CancelRequest(service);
  }
  CCmdCenter::getInstance()->UnRegister(kBusTarget);
  if (m_pQuoteWnd && m_pQuoteWnd->m_hWnd) m_pQuoteWnd->DestroyWindow();
  if (m_pTickWnd && m_pTickWnd->m_hWnd) m_pTickWnd->DestroyWindow();
  if (m_pTickPageBtn && m_pTickPageBtn->m_hWnd) m_pTickPageBtn->DestroyWindow();
  m_pQuoteWnd.reset();
  m_pTickWnd.reset();
  m_pTickPageBtn.reset();
  m_vecBtnImages.clear();
  CWnd::OnDestroy();
}

// ---- Requests --------------------------------------------------------------------------

int& CRightInfoWnd::ReqIdOf(ztproto::ServiceType service) {
  // Returns the field itself, so callers can store a new id through it. Services not listed share
  // m_nNoReq, which gives the reference something to refer to.
  switch (service) {
    case ztproto::ServiceDyna: return m_nDynaReq;
    case ztproto::ServiceMmp: return m_nMmpReq;
    case ztproto::ServiceTick: return m_nTickReq;
    case ztproto::ServiceStaticCode: return m_nStaticReq;
    default: return m_nNoReq;
  }
}

int CRightInfoWnd::GetReqId(ztproto::ServiceType service) const {
  return const_cast<CRightInfoWnd*>(this)->ReqIdOf(service);
}

void CRightInfoWnd::CancelRequest(ztproto::ServiceType service) { zt_quote_detail::Cancel(ReqIdOf(service), service); }

int CRightInfoWnd::Req(const std::string& id, ztproto::ServiceType service) {
  // Only the tick service gets a range; the others pass null. Replies are announced to m_hWnd, so
  // the window must exist before a call.
  const zt_quote_detail::TickRange lastTicks{-1, kTickCount};
  return zt_quote_detail::Subscribe(id, service, service == ztproto::ServiceTick ? &lastTicks : nullptr, m_spQueue,
                                    m_hWnd, WM_ZT_UPDATEDATA);
}

void CRightInfoWnd::ReqStatic(const std::string& exchange) {
  if (exchange.empty()) return;
  // The old subscription is cancelled while its id is still known, since the next line overwrites
  // it. An empty exchange leaves the current one running.
  CancelRequest(ztproto::ServiceStaticCode);
  m_nStaticReq = Req(exchange, ztproto::ServiceStaticCode);
}

void CRightInfoWnd::ReqQuote(const std::string& obj) {
  if (obj.empty()) return;
  for (ztproto::ServiceType service : {ztproto::ServiceDyna, ztproto::ServiceMmp, ztproto::ServiceTick}) {
    CancelRequest(service);
    ReqIdOf(service) = Req(obj, service);
  }
}

// ---- Replies ---------------------------------------------------------------------------

LRESULT CRightInfoWnd::OnZtUpdatedata(WPARAM, LPARAM) {
  // Neither parameter is read. The status is refreshed even when the queue is empty, so a bare
  // post, as in GetMsgFromCenter, still updates it.
  UpdateData();
  RefreshTradeStatus();
  return 0;
}

void CRightInfoWnd::UpdateData() {
  // Waiting replies are taken together but checked one by one: when a static reply renews the
  // quote subscriptions, an older quote reply later in the same batch no longer matches and is
  // dropped.
  for (const MsgQueue::MsgPtr& msg : m_spQueue->TakeAll()) ApplyReply(*msg);
}

void CRightInfoWnd::ApplyReply(const ztproto::BaseMsg& msg) {
  ztproto::Response rsp;
  if (!ResponseOf(msg, rsp) || !m_pQuoteWnd || !m_pTickWnd) return;
  // A reply of a subscription renewed since it was queued would show the
  // ticks twice, or an older contract's values.
  if (!zt_quote_detail::IsReplyOf(msg, ReqIdOf(rsp.service()))) return;
  for (const ztproto::QuoteData& data : rsp.data()) {
    switch (rsp.service()) {
      case ztproto::ServiceDyna: {
        if (!data.has_dynas()) break;
        const ztproto::QuoteDyna& d = data.dynas();
        CQuoteWnd::tagIVDyna dyna;
        // The fields are columns, and the last entry of each is the one shown. An empty column
        // gives 0.
        dyna.nTime = LastOf(d.time());
        dyna.dOpen = LastOf(d.openprice());
        dyna.dHigh = LastOf(d.highestprice());
        dyna.dLow = LastOf(d.lowestprice());
        dyna.dLast = LastOf(d.lastprice());
        dyna.nVolume = LastOf(d.volume());
        dyna.dAmount = LastOf(d.amount());
        m_nLastSnapshot = dyna.nTime;
        m_pQuoteWnd->SetDyna(dyna);
        break;
      }
      case ztproto::ServiceMmp: {
        if (!data.has_mmps()) break;
        const ztproto::QuoteMmp& m = data.mmps();
        const google::protobuf::RepeatedField<double>* buyPrices[] = {&m.buyprice1(), &m.buyprice2(), &m.buyprice3(),
                                                                      &m.buyprice4(), &m.buyprice5()};
        const google::protobuf::RepeatedField<std::int64_t>* buyVolumes[] = {
            &m.buyvolume1(), &m.buyvolume2(), &m.buyvolume3(), &m.buyvolume4(), &m.buyvolume5()};
        const google::protobuf::RepeatedField<double>* sellPrices[] = {
            &m.sellprice1(), &m.sellprice2(), &m.sellprice3(), &m.sellprice4(), &m.sellprice5()};
        const google::protobuf::RepeatedField<std::int64_t>* sellVolumes[] = {
            &m.sellvolume1(), &m.sellvolume2(), &m.sellvolume3(), &m.sellvolume4(), &m.sellvolume5()};
        CQuoteWnd::tagIVMmp mmp;
        mmp.nTime = LastOf(m.time());
        // A level the reply lacks ends its list, so the levels after it
        // never move up a place.
        const auto fill = [](auto& out, const auto& columns) {
          // If the third column is empty the list ends with two entries, and SetMmp then removes
          // levels 3 to 5 of that value.
          for (const auto* column : columns) {
            if (column->empty()) break;
            out.push_back(LastOf(*column));
          }
        };
        fill(mmp.vecBuyPrice, buyPrices);
        fill(mmp.vecBuyVolume, buyVolumes);
        fill(mmp.vecSellPrice, sellPrices);
        fill(mmp.vecSellVolume, sellVolumes);
        m_pQuoteWnd->SetMmp(mmp);
        break;
      }
      case ztproto::ServiceTick: {
        if (!data.has_ticks()) break;
        const std::vector<CQuoteTickWnd::tagGVTick> ticks = zt_quote_detail::TicksOf(data.ticks());
        if (ticks.empty()) break;
        CQuoteWnd::tagIVTick newest;
        newest.nVolume = ticks.back().Volume;
        m_pQuoteWnd->SetTick(newest);
        m_pTickWnd->SetTicks(ticks);
        break;
      }
      case ztproto::ServiceStaticCode: {
        CQuoteWnd::tagIVStatic info;
        CQuoteTickWnd::tagGVStatic tickInfo;
        if (data.has_staticcodes()) {
          const ztproto::StaticCode& codes = data.staticcodes();
          // Trade times and trading day are replaced only if sent, so a reply without them keeps
          // what is known so far.
          if (codes.has_tradetime()) m_TradeTime = codes.tradetime();
          if (codes.has_tradingday()) m_strTradingDay = codes.tradingday();
          for (const ztproto::InstrumentInfo& inst : codes.instruments()) {
            // data.obj() is the exchange here; the instrument id joined to it by a dot gives the
            // form of m_strCurObj.
            if (!SameId(inst.instrumentid() + "." + data.obj(), m_strCurObj)) continue;
            info.strObj = inst.instrumentid() + "." + data.obj();
            info.strCode = inst.instrumentid();
            info.strName = inst.instrumentname();
            info.strExchange = data.obj();
            if (inst.has_precloseprice()) info.dPreClose = inst.precloseprice();
            if (inst.has_presettlementprice()) info.dPreSettle = inst.presettlementprice();
            if (inst.has_upperlimitprice()) info.dUpperLimit = inst.upperlimitprice();
            if (inst.has_lowerlimitprice()) info.dLowerLimit = inst.lowerlimitprice();
            tickInfo.strCode = info.strCode;
            tickInfo.strName = info.strName;
            tickInfo.strExchange = info.strExchange;
            tickInfo.dPreClose = info.dPreClose;
            tickInfo.dPreSettle = info.dPreSettle;
            break;
          }
          // Without a match both panels receive empty names and zero prices, so the previous
          // contract's do not stay on show.
          m_pQuoteWnd->SetStatic(info);
          m_pTickWnd->SetStatic(tickInfo);
        }
        // The quote subscriptions always follow a static reply.
        m_pQuoteWnd->SetCurObjID(m_strCurObj);
        ReqQuote(m_strCurObj);
        break;
      }
      default: break;
    }
  }
}

// ---- Switching contract ----------------------------------------------------------------

bool CRightInfoWnd::GetMsgFromCenter(const std::string& target, const std::string& params) {
  if (target != kBusTarget) return false;
  CUrlParameter parameters(params, false, false);
  std::string obj;
  // False means nothing was changed: another target, no usable Obj, or the current contract again,
  // in any letter case, which would otherwise restart its subscriptions.
  if (!parameters.GetString("Obj", obj) || obj.empty() || SameId(obj, m_strCurObj)) return false;
  m_strCurObj = obj;
  std::string code;
  ZtCfg::SplitObj(m_strCurObj, code, m_strExchange);
  // Only the static data is requested here. When it arrives, ApplyReply tells the quote panel of
  // the new contract and asks for its quotes.
  ReqStatic(m_strExchange);
  PostMessage(WM_ZT_UPDATEDATA, 0, 2);

  CUrlParameter trade;
  trade.SetParseFunc({}, {});  // bus texts are not encoded
  trade.SetString("Wnd", "trade");
  trade.SetString("Event", "tradeUpdtaeQutoItem");
  trade.SetString("Obj", m_strCurObj);
  CCmdCenter::getInstance()->SendCmdToWnd("TradeSysWnd?" + trade.GetUrlParameter());
  // The quote panel's height depends on the contract, so the layout is redone.
  Resize();
  return true;
}

// ---- Layout and painting ---------------------------------------------------------------

void CRightInfoWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  Resize();
}

void CRightInfoWnd::Resize() {
  CRect rc;
  GetClientRect(&rc);
  // The inset leaves room for the one-pixel line that OnPaint leaves at the left, top and bottom;
  // the right edge has none.
  rc.left += 1;
  rc.top += 1;
  rc.bottom -= 1;
  std::shared_ptr<CItemTable> table = GetInfoLayoutConfig().Find(0);
  const int height = table ? table->GetHeight(m_strCurObj) : 0;
  // In a client area 300 by 800 with a table height of 400, the quote panel runs from 1 to 402,
  // the title starts at 402, and the ticks fill the rest down to 799. Without a table the panel is
  // 1 pixel high.
  m_rcQuoteWnd = CRect(rc.left, rc.top, rc.right, rc.top + height + 1);
  m_rcTitle = CRect(rc.left, m_rcQuoteWnd.bottom, rc.right, m_rcQuoteWnd.bottom + kTitleHeight);
  m_rcTickPageBtn = CRect(m_rcTitle.right - 34, m_rcTitle.top + 9, m_rcTitle.right - 10, m_rcTitle.top + 21);
  m_rcTickWnd = CRect(rc.left, m_rcTitle.bottom, rc.right, rc.bottom);
  if (m_pQuoteWnd && m_pQuoteWnd->m_hWnd) m_pQuoteWnd->MoveWindow(&m_rcQuoteWnd);
  if (m_pTickPageBtn && m_pTickPageBtn->m_hWnd) m_pTickPageBtn->MoveWindow(&m_rcTickPageBtn);
  if (m_pTickWnd && m_pTickWnd->m_hWnd) m_pTickWnd->MoveWindow(&m_rcTickWnd);
  Invalidate();
}

void CRightInfoWnd::OnPaint() {
  CPaintDC paint(this);
  CRect rc;
  GetClientRect(&rc);
  XXXMS_MEMDC mem(&paint, rc);
  mem.FillSolidRect(&rc, ZtCfg().GetColor("L1"));
  CRect inner(rc.left + 1, rc.top + 1, rc.right, rc.bottom - 1);
  mem.FillSolidRect(&inner, m_clrBack);
  DrawTitle(&mem);
}

void CRightInfoWnd::DrawTitle(CDC* dc) {
  dc->FillSolidRect(&m_rcTitle, m_clrTitleBack);
  zt_quote_detail::DrawStripText(dc, m_rcTitle, kTitleFont, m_clrTitleText, m_strTitle,
                                 static_cast<float>(m_rcTitle.left + 10));
}

LRESULT CRightInfoWnd::OnSswmSsbuttonexButtondown(WPARAM, LPARAM lParam) {
  if (static_cast<UINT>(lParam) != kTickPageBtnId) return 0;
  CStepManager& steps = AfxGetStepManager();
  // A copy of the current step, so everything but the page and the contract carries over to the
  // new one.
  STEP_CONF step = steps.GetCurrentStep();
  step.m_PageType = STEP_PAGE_DEAL_DETAIL;
  step.m_strContract = CString(ZtCfg::GBKtoUNICODE(m_strCurObj).c_str());
  steps.GoStep(step);
  return 0;
}

// ---- Trading status --------------------------------------------------------------------

void CRightInfoWnd::RefreshTradeStatus() {
  if (!m_pQuoteWnd) return;
  const std::wstring text = GetTradeStatusText(m_TradeTime, m_strTradingDay, m_nLastSnapshot, NowSeconds());
  // SetTradeStatus expects GBK and converts it back, so the wide text has to be encoded here
  // first.
  m_pQuoteWnd->SetTradeStatus(ZtCfg::UNICODEtoGBK(text));
}

// Turns a clock value of hours * 100 + minutes on a trading day into epoch seconds, read as local
// time. A minus sign means the day before: -2100 gives 21:00 of the previous day. 2400 is the
// day's end and becomes 00:00 of the next day.
std::int64_t CRightInfoWnd::GetTimeFromTimeInt(std::int64_t value, const std::string& tradingDay) {
  const long long day = std::atoll(tradingDay.c_str());
  const std::int64_t magnitude = value < 0 ? -value : value;
  std::tm t{};
  t.tm_year = static_cast<int>(day / 10000) - 1900;
  t.tm_mon = static_cast<int>((day % 10000) / 100) - 1;
  t.tm_mday = static_cast<int>(day % 100);
  int hour = static_cast<int>(magnitude / 100);
  const bool midnight = hour == 24;
  if (midnight) hour = 0;
  t.tm_hour = hour;
  t.tm_min = static_cast<int>(magnitude % 100);
  t.tm_isdst = 0;
  std::int64_t seconds = std::mktime(&t);
  if (value < 0) seconds -= kDaySeconds;
  if (midnight) seconds += kDaySeconds;
  return seconds;
}

std::wstring CRightInfoWnd::GetTradeStatusText(const ztproto::TradeTime& times, const std::string& tradingDay,
                                               std::int64_t lastSnapshot, std::int64_t now) {
  const std::wstring stamp = ZtCfg::GBKtoUNICODE(LocalText(lastSnapshot, "\t%m/%d %H:%M:%S"));
  const auto& d = times.duration();
  const int n = d.size();
  // The durations are begin and end pairs, so an odd count cannot be read; it gives a dash, as do
  // an empty list and a malformed day.
  if (n == 0 || n % 2 != 0 || !IsTradingDay(tradingDay)) return L"-" + stamp;

  if (n == 2) {
    // A single period names the session of the day after the trading day.
    const std::int64_t begin = GetTimeFromTimeInt(d.Get(0), tradingDay) + kDaySeconds;
    const std::int64_t end = GetTimeFromTimeInt(d.Get(1), tradingDay) + kDaySeconds;
    return (begin <= now && now <= end ? L"交易中" : L"休市中") + stamp;
  }
  // Both ends belong to the period. With -2100, 230, 900, 1500 the first pair runs from 21:00 of
  // the previous day to 02:30 of the trading day.
  for (int k = 0; k + 1 < n; k += 2) {
    const std::int64_t begin = GetTimeFromTimeInt(d.Get(k), tradingDay);
    const std::int64_t end = GetTimeFromTimeInt(d.Get(k + 1), tradingDay);
    if (begin <= now && now <= end) return L"交易中" + stamp;
  }
  // Between the day's close and the next opening it is about to trade
  // again once past the middle of the pause.
  const int first = static_cast<int>(d.Get(0) < 0 ? -d.Get(0) : d.Get(0));
  const int last = static_cast<int>(d.Get(n - 1) < 0 ? -d.Get(n - 1) : d.Get(n - 1));
  // Signs are dropped because only the time of day matters here. For a first opening of -2100 and
  // a last close of 1500, hours is 15 + 21 = 36 and the minutes left are 3600 - 3600 = 0, so mid
  // becomes 1800.
  const int hours = last / 100 + first / 100;
  char mid[32];
  std::snprintf(mid, sizeof mid, "%02d%02d", hours / 2, (last + first - hours * 100) / 2);
  char start[16];
  std::snprintf(start, sizeof start, "%04d", first);
  const std::string snapshot = LocalText(lastSnapshot, "%H%M");
  // All three texts are four digits with leading zeros, so text order is time order. With mid 1800
  // and start 2100, a last snapshot at 18:30 counts as about to trade and one at 17:00 as closed.
  // The snapshot's time decides, not now. If the first opening is an earlier time of day than mid,
  // such as 900 against 1200, this branch cannot be taken.
  if (std::string(mid) < snapshot && snapshot < std::string(start)) return L"即将交易" + stamp;
  return L"休市中" + stamp;
}
