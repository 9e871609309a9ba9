/*
 * Draws three market indicators and hosts a search box, a news strip, a clock and a link-state
 * button. Creation requests the static data of two exchanges; the replies arrive as window
 * messages, supply the base prices and start a live-price subscription for the instruments shown.
 * Both kinds of reply update m_mapMarket and post a repaint while the bar is open, and painting
 * works out change and ratio from that map. A one-second timer refreshes the clock and the link
 * state. Request ids are kept so that OnDestroy can cancel them.
 */
#include "ztwnd/shell/Statusbar.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <strings.h>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "platform/base/SysTime.h"
#include "protocol/base.pb.h"
#include "protocol/msgid.pb.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/style/ZtStyle.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/Subscriptions.h"
#include "ztwnd/framework/WindowRoad.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/shell/RollNews.h"

namespace {

constexpr COLORREF kBack = RGB(233, 235, 238);

// The search box of the bar: the skinned edit with the search picture at its right.
class CSearchEdit final : public CEditEx {
 public:
  void SetIcon(Gdiplus::Image* icon) { m_pIcon = icon; }

 protected:
  // The picture is added just after the base call has changed m_nLastState. Without that test,
  // repeated calls would draw the icon again over a bitmap that already carries it, thickening its
  // half-transparent edges.
  void CreateBrush() override {
    const int before = m_nLastState;
    CEditEx::CreateBrush();
    if (m_nLastState == before || m_pIcon == nullptr || m_bmpBack.GetSafeHandle() == nullptr) return;
    CRect rc;
    GetClientRect(&rc);
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* old = memory.SelectObject(&m_bmpBack);
    {
      // The inner scope ends the Graphics object before the bitmap is selected out of the DC it
      // draws on.
      Gdiplus::Graphics graphics(memory.m_hDC);
      const int w = static_cast<int>(m_pIcon->GetWidth());
      const int h = static_cast<int>(m_pIcon->GetHeight());
      // Four pixels from the right edge and centred vertically: in an edit 122 wide, a 16-pixel
      // icon starts at x = 102.
      graphics.DrawImage(m_pIcon, rc.right - w - 4, (rc.Height() - h) / 2, w, h);
    }
    memory.SelectObject(old);
    // A pattern brush keeps the pixels it was created from, so the brush made before the icon was
    // drawn has to be replaced.
    m_brushBack.DeleteObject();
    m_brushBack.CreatePatternBrush(&m_bmpBack);
  }

 private:
  // Borrowed, not deleted here; null leaves the edit without a picture.
  Gdiplus::Image* m_pIcon = nullptr;
};

COLORREF ToColorRef(const Gdiplus::Color& c) { return RGB(c.GetR(), c.GetG(), c.GetB()); }

// The format must consume exactly one double, because the float is widened before the call.
std::wstring Format(const wchar_t* format, float value) {
  wchar_t text[64];
  std::swprintf(text, 64, format, static_cast<double>(value));
  return text;
}

}  // namespace

// The order here is the drawing order from left to right. The code is also the key looked up in
// m_mapMarket. "%+" prints the sign for rises too, so a change of 1.5 shows as "+1.50", or as a
// whole number in the second row.
const CStatusbar::Indicator CStatusbar::kIndicators[3] = {
    {"Au(T+D)", L"黄金延期", L"%.2f", L"%+.2f"},
    {"Ag(T+D)", L"白银延期", L"%.0f", L"%+.0f"},
    {"USD", L"美元指数", L"%.2f", L"%+.2f"},
};

IMPLEMENT_DYNAMIC(CStatusbar, CWnd)

BEGIN_MESSAGE_MAP(CStatusbar, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(kMsgUpdate, &CStatusbar::OnUpdateData)
  ON_MESSAGE(kMsgReply, &CStatusbar::OnReply)
END_MESSAGE_MAP()

CStatusbar::CStatusbar(CWnd* popupManager) : m_pPopupManager(popupManager) { LoadImages(); }

// Destroying the window here lets OnDestroy cancel the requests while the members still exist.
CStatusbar::~CStatusbar() { DestroyWindow(); }

BOOL CStatusbar::Create(CWnd* parent, UINT id) {
  // WS_CLIPCHILDREN keeps the bar's own painting from covering its child windows.
  return CWnd::Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), parent, id);
}

// Called from the constructor, so the pointers are set before OnCreate hands them to the search
// box and the buttons.
void CStatusbar::LoadImages() {
  m_pLinkUp = CSkinImage(std::string("img0\\youwang.png"));
  m_pLinkDown = CSkinImage(std::string("img0\\wuwang.png"));
  m_pSearchIcon = CSkinImage(std::string("img0\\sousuo.png"));
  m_pRise = CSkinImage(std::string("img0\\upanddown\\zhang2.png"));
  m_pFall = CSkinImage(std::string("img0\\upanddown\\die2.png"));
  m_pBackground = CSkinImage(std::string("img0\\statusbar.png"));
}

int CStatusbar::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_font = ZtCfg().GetFontStyle(5);

  auto search = std::make_unique<CSearchEdit>();
  // Read-only, because the box takes no typing itself: a click on it is caught in
  // PreTranslateMessage and opens the wizard.
  const DWORD editStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | ES_AUTOHSCROLL | ES_READONLY;
  if (search->CreateEx(0, L"EDIT", nullptr, editStyle, CRect(0, 0, 0, 0), this, m_nNextId++)) {
    // The id was advanced in the call above, so the one this edit received is m_nNextId - 1.
    search->SetIndex(m_nNextId - 1);
    search->SetIcon(m_pSearchIcon);
    search->SetBkGndColor(RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255));
    search->SetDefaultString(L"代码/拼音/名称");
    search->SetDefaultTextFont(m_font, RGB(140, 140, 140));
    search->SetFont(m_font);
    search->SetReadOnly(TRUE);
    search->SetBorderColor(RGB(220, 224, 230), RGB(6, 99, 187));
    search->SetFatherBackColor(kBack);
    m_pSearch = std::move(search);
  }

  auto makeButton = [&](int index, int centred, int dx, int dy) {
    auto button = std::make_unique<CZTButton>();
    button->CreateEx(WS_CHILD | WS_VISIBLE, this, m_nNextId++);
    button->SetIndex(index);
    button->SetBackColor(kBack);
    button->SetButtonText(L"");
    button->SetImageList(m_pBackground, m_pBackground, m_pBackground, nullptr);
    button->SetFont(m_font);
    button->SetDefAlign(centred, dx, dy);
    return button;
  };
  m_pClock = makeButton(kClockIndex, 0, 10, -1);
  // Centred: a caption starting at x = -1 puts its first stroke on the
  // button frame's dark edge.
  m_pState = makeButton(kStateIndex, 1, 0, -1);

  m_pRollNews = std::make_unique<CRollNews>(m_pPopupManager);
  if (!m_pRollNews->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, m_nNextId++)) {
    m_pRollNews.reset();
  }

  // Must be set before the first request: KeepRequest cancels a request at once while this is
  // false.
  m_bOpen = true;
  // The clock and state captions stay empty until the first tick, one second later.
  SetTimer(kClockTimer, 1000, nullptr);
  for (const char* exchange : {"SGE", "FOREX"}) KeepRequest(ReqStaticStatus(exchange), ztproto::ServiceStaticCode);
  return 0;
}

// ---- Requests and replies -------------------------------------------------------

int CStatusbar::Subscribe(ztproto::ServiceType service, const std::string& obj) {
  ztproto::Request req = zt_quote::Subscription(service, obj);
  CDataCenter* center = CDataCenter::getInstance();
  if (center == nullptr) return -1;
  // The reply comes back to this window as kMsgReply and is handled in OnReply, so the window has
  // to exist before a request is made. The -1 above stands for "no data centre".
  return center->ReqQuote(req, PostReplyTo(m_hWnd, kMsgReply));
}

int CStatusbar::ReqStaticStatus(const std::string& exchange) { return Subscribe(ztproto::ServiceStaticCode, exchange); }

// Keeps the id together with its service, since cancelling needs both. If the bar has closed in
// the meantime, OnDestroy has already emptied the list, so the request is cancelled right here.
void CStatusbar::KeepRequest(int reqId, ztproto::ServiceType service) {
  if (m_bOpen) {
    // A failed request (-1) is kept too; cancelling it does nothing.
    m_requests.emplace_back(reqId, service);
    return;
  }
  if (CDataCenter* center = CDataCenter::getInstance()) center->ReqCancel(reqId, service);
}

void CStatusbar::SubscribeDyna(const std::string& instrumentId) {
  // One subscription per instrument, whatever the number of static replies.
  if (!m_bOpen || !m_subscribed.insert(instrumentId).second) return;
  const int id = Subscribe(ztproto::ServiceDyna, instrumentId);
  KeepRequest(id, ztproto::ServiceDyna);
}

// The message is nested: the envelope's body holds a serialized Response, which is parsed
// separately. Messages of another kind, unparsable bodies and empty responses are dropped. Of
// several data items just the last one is used.
void CStatusbar::UpdateStatus(int, google::protobuf::Message* msg) {
  const auto* envelope = dynamic_cast<const ztproto::BaseMsg*>(msg);
  if (envelope == nullptr || !envelope->has_head() || !envelope->has_body() ||
      envelope->head().msgid() != ztproto::Msg_Response) {
    return;
  }
  ztproto::Response rsp;
  if (!rsp.ParseFromString(envelope->body().msgdata()) || rsp.data_size() == 0) return;
  const ztproto::QuoteData& data = rsp.data(rsp.data_size() - 1);

  if (rsp.service() == ztproto::ServiceDyna && data.has_dynas() && data.dynas().lastprice_size() > 0) {
    std::string code, exchange;
    ZtCfg::SplitObj(data.obj(), code, exchange);
    tagMarketInfo info;
    // Starts from the stored entry so that a new price does not wipe the base prices received
    // earlier. The static branch below does the same to keep the last price.
    if (auto it = m_mapMarket.find(code); it != m_mapMarket.end()) info = it->second;
    info.code = code;
    info.lastPrice = static_cast<float>(data.dynas().lastprice(data.dynas().lastprice_size() - 1));
    InsertMarketInfo(info);
    return;
  }

  if (rsp.service() != ztproto::ServiceStaticCode || !data.has_staticcodes()) return;
  for (const ztproto::InstrumentInfo& instrument : data.staticcodes().instruments()) {
    const std::string& id = instrument.instrumentid();
    bool wanted = false;
    for (const Indicator& indicator : kIndicators) wanted = wanted || strcasecmp(id.c_str(), indicator.code) == 0;
    if (!wanted) continue;
    tagMarketInfo info;
    if (auto it = m_mapMarket.find(id); it != m_mapMarket.end()) info = it->second;
    info.code = id;
    // A field absent from the reply leaves the earlier value in place.
    if (instrument.has_presettlementprice()) info.preSettlement = static_cast<float>(instrument.presettlementprice());
    if (instrument.has_precloseprice()) info.preClose = static_cast<float>(instrument.precloseprice());
    InsertMarketInfo(info);
    // Joins instrument and exchange: id "Au(T+D)" with obj "SGE" subscribes to "Au(T+D).SGE". The
    // price reply's obj is split again to find the same map key.
    SubscribeDyna(id + "." + data.obj());
  }
}

void CStatusbar::InsertMarketInfo(const tagMarketInfo& info) {
  m_mapMarket[info.code] = info;
  // Posting leaves the repaint to the message loop; once the bar is closed there is no window to
  // post to.
  if (m_bOpen) PostMessage(kMsgUpdate, 0, 0);
}

// The title is filled in even when no data has come, and the other fields then keep their
// defaults.
tagStatusBarInfo CStatusbar::GetStatusBarInfo(const std::string& code) {
  tagStatusBarInfo out;
  for (const Indicator& indicator : kIndicators) {
    if (code == indicator.code) out.title = indicator.title;
  }
  if (code.empty()) return out;
  auto it = m_mapMarket.find(code);
  if (it == m_mapMarket.end()) return out;
  const tagMarketInfo& info = it->second;
  out.price = info.lastPrice;
  // The previous settlement is preferred, then the previous close; with neither positive, change,
  // ratio and direction stay at their defaults, which also avoids a division by zero. With a price
  // of 505 and a settlement of 500 the change is 5 and the ratio 1 percent.
  const float base = info.preSettlement > 0 ? info.preSettlement : info.preClose > 0 ? info.preClose : 0;
  if (base > 0) {
    out.change = out.price - base;
    out.ratio = (out.price - base) * 100 / base;
    out.direction = out.change;
  }
  return out;
}

std::vector<std::pair<int, int>> CStatusbar::GetRequests() const {
  std::vector<std::pair<int, int>> out;
  for (const auto& [id, service] : m_requests) out.emplace_back(id, static_cast<int>(service));
  return out;
}

LRESULT CStatusbar::OnUpdateData(WPARAM, LPARAM) {
  Invalidate(FALSE);
  return 0;
}

LRESULT CStatusbar::OnReply(WPARAM wParam, LPARAM lParam) {
  // TakeReply hands over ownership, so the message is freed after UpdateStatus whether or not it
  // was used.
  if (std::unique_ptr<ztproto::BaseMsg> reply = TakeReply(lParam)) UpdateStatus(static_cast<int>(wParam), reply.get());
  return 0;
}

// ---- Link state and the wizard ----------------------------------------------------

void CStatusbar::OnTimer(UINT_PTR id) {
  if (id != kClockTimer) return;
  CDataCenter* center = CDataCenter::getInstance();
  // Status 0 counts as connected; a missing data centre shows as disconnected.
  ChgConnectStatus(center != nullptr && center->GetConStatus() == 0);
}

void CStatusbar::ChgConnectStatus(bool connected) {
  // Needs both buttons and both icons; if one is missing the clock text is not updated either.
  if (!m_pClock || !m_pState || m_pLinkUp == nullptr || m_pLinkDown == nullptr) return;
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  wchar_t clock[16];
  std::swprintf(clock, 16, L"%02u:%02u:%02u", now.wHour, now.wMinute, now.wSecond);
  m_pClock->SetButtonText(clock);
  m_pState->SetButtonText(connected ? L"已连接" : L"已断开");
  Gdiplus::Image* icon = connected ? m_pLinkUp : m_pLinkDown;
  CRect rc;
  m_pClock->GetClientRect(&rc);
  const int w = static_cast<int>(icon->GetWidth());
  const int h = static_cast<int>(icon->GetHeight());
  // Puts the icon at the clock's right end: in a button 90 wide, a 16-pixel icon starts at x = 71.
  m_pClock->SetIconImg(icon, 0, rc.Width() - w - 3, rc.Height() / 2 - h / 2, nullptr);
  m_pClock->Invalidate(FALSE);
  m_pState->Invalidate(FALSE);
}

void CStatusbar::NotifyWizard() {
  CUrlParameter params("", false, false);
  params.SetString("Status", "show");
  CCmdCenter::getInstance()->SendCmdToWnd("wizardWnd?" + params.GetUrlParameter());
}

BOOL CStatusbar::PreTranslateMessage(MSG* msg) {
  // The click is addressed to the edit's own window, so it is picked up here before dispatch. The
  // message still goes on to the base class and the edit.
  if (msg->message == WM_LBUTTONUP && m_pSearch && msg->hwnd == m_pSearch->GetSafeHwnd()) NotifyWizard();
  return CWnd::PreTranslateMessage(msg);
}

// ---- Layout and painting ----------------------------------------------------------

void CStatusbar::ReSize() {
  CRect rc;
  GetClientRect(&rc);
  if (m_pRollNews) {
    const int width = rc.right - kNewsMargin;
    // The width is clamped because a narrow bar makes it negative; at 100 pixels or less the strip
    // is hidden as well.
    m_pRollNews->MoveWindow(kNewsLeft, rc.top, std::max(width, 0), rc.Height());
    m_pRollNews->ShowWindow(width <= 100 ? SW_HIDE : SW_SHOW);
  }
  // The state button is wide enough for "已连接" in the bar's font; the
  // clock, the search box and the news make room for it.
  if (m_pSearch) m_pSearch->MoveWindow(rc.right - 271, rc.top + 5, 122, rc.Height() - 10);
  // Spans right - 146 to right - 56; the search box ends at right - 149, three pixels before it.
  if (m_pClock) m_pClock->MoveWindow(rc.right - 146, rc.top, 90, rc.Height());
  if (m_pState) m_pState->MoveWindow(rc.right - kStateWidth, rc.top, kStateWidth, rc.Height());
}

void CStatusbar::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  ReSize();
}

// Reports the background as erased, since OnPaint covers the whole client area and a separate
// erase would flicker.
BOOL CStatusbar::OnEraseBkgnd(CDC*) { return TRUE; }

void CStatusbar::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect rc;
  GetClientRect(&rc);
  if (m_pBackground != nullptr) {
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    graphics.DrawImage(m_pBackground, rc.left, rc.top, rc.Width(), rc.Height());
  } else {
    dc.FillSolidRect(&rc, m_clrBack);
  }
  DrawStatusBarInfo(&dc);
}

std::wstring CStatusbar::FormatPrice(const Indicator& indicator, float price) {
  // A negative price stands for "no price" and shows as dashes.
  return price < 0 ? L"--" : Format(indicator.priceFormat, price);
}

std::wstring CStatusbar::FormatChange(const Indicator& indicator, float change) {
  return Format(indicator.changeFormat, change);
}

// "%%" prints a single percent sign, so 1 becomes "+1.00%".
std::wstring CStatusbar::FormatRatio(float ratio) { return Format(L"%+.2f%%", ratio); }

void CStatusbar::DrawStatusBarInfo(CDC* dc) {
  CRect rc;
  GetClientRect(&rc);
  const LOGFONTW font = ZtCfg().GetFontStyle(5);
  const int height = std::abs(font.lfHeight);
  const int weight = font.lfWeight != 0 ? font.lfWeight : 400;
  const COLORREF name = ToColorRef(ZtStyle::getInstance().GetColor("LST_COLNAME"));
  ZtCfg cfg;
  const COLORREF rise = cfg.GetColor("T3");
  const COLORREF fall = cfg.GetColor("T2");
  int x = rc.left + 10;
  // Draws at the current x, captured by reference, and returns the value by which the callers move
  // x on. The 400 pixels are room for the text, not the advance.
  auto text = [&](const std::wstring& s, COLORREF colour) {
    const RECT box{x, rc.top, x + 400, rc.bottom};
    return DrawGdipText(dc, colour, CString(s.c_str()), box, height, font.lfFaceName, 0, 1, weight);
  };
  for (const Indicator& indicator : kIndicators) {
    const tagStatusBarInfo info = GetStatusBarInfo(indicator.code);
    x += text(indicator.title, name) + 3;
    // With no change, or no base price to compare with, the numbers keep the title's colour and no
    // arrow is drawn.
    COLORREF colour = name;
    Gdiplus::Image* arrow = nullptr;
    if (info.direction > 0) {
      colour = rise;
      arrow = m_pRise;
    } else if (info.direction < 0) {
      colour = fall;
      arrow = m_pFall;
    }
    x += text(FormatPrice(indicator, info.price), colour);
    int arrowWidth = 0;
    if (arrow != nullptr) {
      arrowWidth = static_cast<int>(arrow->GetWidth());
      const int h = static_cast<int>(arrow->GetHeight());
      Gdiplus::Graphics graphics(dc->GetSafeHdc());
      graphics.DrawImage(arrow, x, rc.top + (rc.Height() - h) / 2, arrowWidth, h);
    }
    x += arrowWidth + 3;
    x += text(FormatChange(indicator, info.change), colour) + 3;
    x += text(FormatRatio(info.ratio), colour) + 10;
  }
}

void CStatusbar::OnDestroy() {
  std::vector<std::pair<int, ztproto::ServiceType>> requests;
  // Cleared first, so that a request finishing late is cancelled by KeepRequest and no update is
  // posted to the dying window. The list is then swapped out, so the loop below runs over a local
  // copy.
  m_bOpen = false;
  requests.swap(m_requests);
  KillTimer(kClockTimer);
  CDataCenter* center = requests.empty() ? nullptr : CDataCenter::getInstance();
  if (center != nullptr) {
    for (const auto& [id, service] : requests) center->ReqCancel(id, service);
  }
  // The child windows are destroyed before the objects behind them are released, and both before
  // the base handler runs.
  for (CWnd* child : {static_cast<CWnd*>(m_pSearch.get()), static_cast<CWnd*>(m_pRollNews.get()),
                      static_cast<CWnd*>(m_pClock.get()), static_cast<CWnd*>(m_pState.get())}) {
    if (child != nullptr) child->DestroyWindow();
  }
  m_pSearch.reset();
  m_pRollNews.reset();
  m_pClock.reset();
  m_pState.reset();
  CWnd::OnDestroy();
}
