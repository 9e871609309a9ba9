/*
 * Keeps the last price of six contracts in slots and paints four figures worked out from them on
 * one line. Creating the window subscribes each slot's contract and starts a one-second timer.
 * Replies wait in m_spQueue until the timer hands them to UpdateData, which fills the slots, and
 * painting then asks GetValueText for each figure. The request ids stay in m_vecReqIds until the
 * window is destroyed or, failing that, until the destructor runs.
 */
#include "ztwnd/quote/UnivGoldIndiInfoWnd.h"

#include <strings.h>

#include <cmath>
#include <cstdio>

#include "protocol/msgid.pb.h"
#include "protocol/quote.pb.h"
#include "protocol/service.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/Subscriptions.h"
#include "ztwnd/framework/WindowRoad.h"

namespace {

constexpr UINT_PTR kApplyTimer = 0;

// Indexes both kSlotIds and m_slots, so the order here must match the id table below: kDollar is
// 5, and kSlotIds[5] is USDCNY.FOREX.
enum Slot { kGold, kSilver, kPalladium, kPlatinum, kShanghaiSilver, kDollar };

CString Figure(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return CString(text);
}

}  // namespace

const char* const CUnivGoldIndiInfoWnd::kSlotIds[kSlots] = {"XAU.GOLD", "XAG.GOLD",    "XPD.GOLD",
                                                            "XAP.GOLD", "Ag(T+D).SGE", "USDCNY.FOREX"};

BEGIN_MESSAGE_MAP(CUnivGoldIndiInfoWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CUnivGoldIndiInfoWnd::CUnivGoldIndiInfoWnd() : m_spQueue(std::make_shared<MsgQueue>()) {
  ZtCfg cfg;
  m_clrBack = cfg.GetColor("bg8");
  m_clrLine = cfg.GetColor("L4");
  m_clrText = cfg.GetColor("T1");
}

CUnivGoldIndiInfoWnd::~CUnivGoldIndiInfoWnd() {
  // A panel destroyed without its window's end still ends its callbacks.
  CancelRequests();
}

// Clearing the list turns a second call into a no-op, which lets OnDestroy and the destructor both
// come here. A negative id, such as ReqQuote returns without a data centre, has nothing to cancel.
void CUnivGoldIndiInfoWnd::CancelRequests() {
  if (m_vecReqIds.empty()) return;
  if (CDataCenter* center = CDataCenter::getInstance()) {
    for (int id : m_vecReqIds) {
      if (id >= 0) center->ReqCancel(id, ztproto::ServiceDyna);
    }
  }
  m_vecReqIds.clear();
}

int CUnivGoldIndiInfoWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  for (const char* id : kSlotIds) m_vecReqIds.push_back(ReqQuote(id));
  SetTimer(kApplyTimer, 1000);
  return 0;
}

int CUnivGoldIndiInfoWnd::ReqQuote(const std::string& id) {
  if (id.empty()) return 0;
  CDataCenter* center = CDataCenter::getInstance();
  if (center == nullptr) return -1;
  return center->ReqQuote(zt_quote::Subscription(ztproto::ServiceDyna, id),
                          QueueReplyCallback(m_spQueue, nullptr, 0, 0));
}

void CUnivGoldIndiInfoWnd::UpdateData(const google::protobuf::Message& message) {
  const auto* msg = dynamic_cast<const ztproto::BaseMsg*>(&message);
  if (msg == nullptr || !msg->has_head() || !msg->has_body() || msg->head().msgid() != ztproto::Msg_Response) return;
  ztproto::Response rsp;
  // A partial parse accepts a response that lacks required fields, hence the has_ checks on each
  // item below.
  if (!rsp.ParsePartialFromString(msg->body().msgdata())) return;
  for (const ztproto::QuoteData& data : rsp.data()) {
    // An item without a price leaves its slot as it was; only a price that is present but out of
    // range makes the slot invalid.
    if (!data.has_obj() || !data.has_dynas() || data.dynas().lastprice().empty()) continue;
    for (int slot = 0; slot < kSlots; ++slot) {
      if (strcasecmp(data.obj().c_str(), kSlotIds[slot]) != 0) continue;
      const auto& prices = data.dynas().lastprice();
      const double value = prices.Get(prices.size() - 1);
      // A bad price spoils its figures rather than showing an old one.
      m_slots[slot].valid = value > 0 && value < 4294967295.0 && !std::isnan(value);
      m_slots[slot].value = m_slots[slot].valid ? value : 0;
      break;
    }
  }
}

// A valid slot holds a value above zero, so checking validity first also rules out a division by
// zero. With gold at 2400 and silver at 30, group 0 gives "80.00".
CString CUnivGoldIndiInfoWnd::GetValueText(int group) const {
  const auto ok = [this](std::initializer_list<int> slots) {
    for (int s : slots) {
      if (!m_slots[s].valid) return false;
    }
    return true;
  };
  // Inside the class, Slot names the struct with value and valid, not the enum at the top of the
  // file.
  const Slot* v = m_slots;
  switch (group) {
    case 0: return ok({kGold, kSilver}) ? Figure("%.2lf", v[kGold].value / v[kSilver].value) : CString(L"-");
    case 1: return ok({kGold, kPalladium}) ? Figure("%.2lf", v[kGold].value / v[kPalladium].value) : CString(L"-");
    case 2: return ok({kGold, kPlatinum}) ? Figure("%.2lf", v[kGold].value / v[kPlatinum].value) : CString(L"-");
    // With silver at 31.05 dollars, a rate of 7 and the Shanghai contract at 7500, international
    // silver comes to 7000 yuan per kilogram and the text is "500". The figure is negative while
    // Shanghai is the cheaper one.
    case 3:
      // Dollars per ounce to yuan per kilogram, with the traders' 31.05 grams.
      return ok({kShanghaiSilver, kSilver, kDollar})
                 ? Figure("%.0lf", v[kShanghaiSilver].value - v[kSilver].value / 31.05 * v[kDollar].value * 1000)
                 : CString(L"-");
    default: return CString(L"-");
  }
}

void CUnivGoldIndiInfoWnd::OnTimer(UINT_PTR id) {
  if (id == kApplyTimer) {
    // The queue is drained even while the panel is hidden, so replies do not pile up and the
    // prices are current when it is shown again.
    for (const MsgQueue::MsgPtr& msg : m_spQueue->TakeAll()) UpdateData(*msg);
    if (IsWindowVisible()) Invalidate(TRUE);
  }
  CWnd::OnTimer(id);
}

float CUnivGoldIndiInfoWnd::DrawString(Gdiplus::Graphics& graphics, const CString& text, const Gdiplus::Font& font,
                                       const Gdiplus::Brush& brush, const Gdiplus::PointF& point) {
  Gdiplus::RectF bounds;
  graphics.MeasureString(text.GetString(), -1, &font, point, &bounds);
  graphics.DrawString(text.GetString(), -1, &font, point, &brush);
  return bounds.Width;
}

void CUnivGoldIndiInfoWnd::OnPaint() {
  CPaintDC paint(this);
  CRect rc;
  GetClientRect(&rc);
  // The CPaintDC above has already validated the update region, so returning here does not bring
  // the same WM_PAINT back.
  if (rc.IsRectEmpty()) return;
  paint.FillSolidRect(&rc, m_clrBack);

  ZtCfg cfg;
  LOGFONTW labelFont = cfg.GetFontStyle(static_cast<EmFontStyle>(5));
  LOGFONTW valueFont = cfg.GetFontStyle(static_cast<EmFontStyle>(4));
  valueFont.lfHeight += 2;
  Gdiplus::Graphics graphics(paint.m_hDC);
  Gdiplus::Font label(paint.m_hDC, &labelFont);
  Gdiplus::Font value(paint.m_hDC, &valueFont);
  Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(m_clrText), GetGValue(m_clrText), GetBValue(m_clrText)));
  static const wchar_t* const kLabels[] = {L"金银比:", L"金钯比:", L"金铂比:", L"TD银溢价:"};
  // Each piece starts where the measured width of the one before ends. A label 50 wide at 18 puts
  // its value at 70, and a value 40 wide then puts the next label at 135.
  float x = 18;
  for (int group = 0; group < 4; ++group) {
    x += DrawString(graphics, CString(kLabels[group]), label, brush, Gdiplus::PointF(x, 8)) + 2;
    x += DrawString(graphics, GetValueText(group), value, brush, Gdiplus::PointF(x, 4)) + 25;
  }

  // The styles are plain numbers, not bit flags: 3 is the left border, not top plus bottom. Each
  // side therefore lists the styles that include it, and a new style has to be added to these
  // tests.
  const int style = m_emBorderStyle;
  const bool top = style == EmBorderTop || style == EmBorderTopBottom || style == EmBorderAll;
  const bool bottom = style == EmBorderBottom || style == EmBorderTopBottom || style == EmBorderAll;
  const bool left = style == EmBorderLeft || style == EmBorderLeftRight || style == EmBorderAll;
  const bool right = style == EmBorderRight || style == EmBorderLeftRight || style == EmBorderAll;
  if (top) paint.FillSolidRect(rc.left, rc.top, rc.Width(), 1, m_clrLine);
  if (bottom) paint.FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, m_clrLine);
  if (left) paint.FillSolidRect(rc.left, rc.top, 1, rc.Height(), m_clrLine);
  if (right) paint.FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), m_clrLine);
}

void CUnivGoldIndiInfoWnd::OnSize(UINT type, int cx, int cy) { CWnd::OnSize(type, cx, cy); }

// The window handle is still valid during WM_DESTROY, so the timer can be killed here by its id.
void CUnivGoldIndiInfoWnd::OnDestroy() {
  CWnd::OnDestroy();
  CancelRequests();
  KillTimer(kApplyTimer);
}
