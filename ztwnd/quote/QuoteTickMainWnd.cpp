/*
 * Feeds the tick grids and their title from asynchronous replies. A step change or a bus command
 * only stores the contract id and asks for its exchange's static codes; that reply gives the grids
 * the contract and starts the tick request, whose replies then append rows. Both services share
 * one queue that the timer drains, and the stored request ids decide which replies still count.
 * Handing over a contract empties the grids, so its ticks have to be requested afterwards.
 */
#include "ztwnd/quote/QuoteTickMainWnd.h"

#include <strings.h>

#include <cstdio>
#include <filesystem>

#include "protocol/quote.pb.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/format/DataFormatter.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/log/Log.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/quote/detail/QuoteReplies.h"
#include "ztwnd/quote/detail/StripText.h"

namespace {

constexpr const char* kBusTarget = "tickmainWnd";
constexpr const char* kLogCategory = "ztwnd";
constexpr int kTitleFont = 5;
constexpr int kTextInset = 10;

bool SameId(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// A contract id is a file name only when it cannot leave the folder or
// name a device or stream.
bool IsPlainFileName(const std::string& name) {
  // Two dots in a row are refused anywhere, so "a..b" fails as well as "..", while the single dot
  // that joins code and exchange passes.
  if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
  for (unsigned char c : name) {
    if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

IMPLEMENT_DYNAMIC(CQuoteTickMainWnd, CWnd)

BEGIN_MESSAGE_MAP(CQuoteTickMainWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_SHOWWINDOW()
  ON_MESSAGE(WM_STEP_MANAGER, &CQuoteTickMainWnd::OnStepManager)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CQuoteTickMainWnd::CQuoteTickMainWnd() : m_spQueue(std::make_shared<MsgQueue>()) {
  ZtCfg cfg;
  m_clrBack = cfg.GetColor("bg8");
  m_clrBorder = cfg.GetColor("L1");
  m_clrTitleBack = cfg.GetColor("bg5");
  m_clrTitleText = cfg.GetColor("T1");
  m_strExportDir = cfg.GetCurDirectory() + "dataout/";
  std::error_code ec;
  // The error code overload keeps a folder that cannot be created from throwing in the
  // constructor; Export then fails to open its file and writes nothing.
  std::filesystem::create_directories(m_strExportDir, ec);
}

CQuoteTickMainWnd::~CQuoteTickMainWnd() = default;

int CQuoteTickMainWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_pTickWnd = std::make_unique<CQuoteTickWnd>(kGridCount, CQuoteTickWnd::EmTickAlignPaged);
  m_pTickWnd->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this, kTickWndId);
  m_pTickWnd->SetDataAlignment(CQuoteTickWnd::EmTickAlignPaged);
  m_pTickWnd->EnableKeyDown(true);
  TDbgInfo debug;
  if (ZtCfg().GetDbgInfo(debug)) m_bExport = debug.outputtick;
  CCmdCenter::getInstance()->Register(
      kBusTarget, [this](std::string target, std::string params) { return GetMsgFromCenter(target, params); });
  AfxGetStepManager().AddHwnd(m_hWnd);
  SetTimer(kApplyTimer, kApplyMs);
  return 0;
}

void CQuoteTickMainWnd::OnDestroy() {
  zt_quote_detail::Cancel(m_nTickReq, ztproto::ServiceTick);
  zt_quote_detail::Cancel(m_nStaticReq, ztproto::ServiceStaticCode);
  // The child window goes before its object, since its own OnDestroy frees the grids. With the
  // pointer cleared, ApplyReply and OnSize do nothing.
  if (m_pTickWnd && m_pTickWnd->m_hWnd) m_pTickWnd->DestroyWindow();
  m_pTickWnd.reset();
  CCmdCenter::getInstance()->UnRegister(kBusTarget);
  KillTimer(kApplyTimer);
  CWnd::OnDestroy();
}

// ---- Choosing the contract -------------------------------------------------------------

LRESULT CQuoteTickMainWnd::OnStepManager(WPARAM, LPARAM) {
  const STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  if (step.m_PageType != STEP_PAGE_DEAL_DETAIL) return 0;
  const std::string obj = ZtCfg::UNICODEtoGBK(step.m_strContract.GetString());
  // A step to the contract already current is ignored; a new request would empty the grids and
  // lose the page the user is on.
  if (!SameId(obj, m_strCurObj)) SwitchTo(obj);
  return 0;
}

bool CQuoteTickMainWnd::GetMsgFromCenter(const std::string& target, const std::string&) {
  if (target != kBusTarget) return false;
  // Unlike a step, the bus command asks again even when the contract is unchanged, which reloads
  // its rows.
  const std::string obj = ZtGlobal::GetInstance()->GetStr(zt::gkey::QuoteCurObjID);
  if (!obj.empty()) SwitchTo(obj);
  return false;
}

void CQuoteTickMainWnd::SwitchTo(const std::string& obj) {
  m_strCurObj = obj;
  std::string code;
  std::string exchange;
  ZtCfg::SplitObj(m_strCurObj, code, exchange);
  ReqStatic(exchange);
}

int CQuoteTickMainWnd::Req(const std::string& id, ztproto::ServiceType service) {
  // No window message: the timer drains the queue.
  return zt_quote_detail::Subscribe(id, service, nullptr, m_spQueue, nullptr, 0);
}

void CQuoteTickMainWnd::ReqStatic(const std::string& exchange) {
  if (exchange.empty()) return;
  // The stored id is replaced right after the cancel, so replies of the old request still waiting
  // in the queue fail the IsReplyOf check in ApplyReply.
  zt_quote_detail::Cancel(m_nStaticReq, ztproto::ServiceStaticCode);
  m_nStaticReq = Req(exchange, ztproto::ServiceStaticCode);
}

void CQuoteTickMainWnd::ReqQuote(const std::string& obj) {
  if (obj.empty()) return;
  zt_quote_detail::Cancel(m_nTickReq, ztproto::ServiceTick);
  m_nTickReq = Req(obj, ztproto::ServiceTick);
}

// ---- Replies ---------------------------------------------------------------------------

void CQuoteTickMainWnd::OnTimer(UINT_PTR id) {
  if (id == kApplyTimer) UpdateData();
  CWnd::OnTimer(id);
}

void CQuoteTickMainWnd::UpdateData() {
  for (const MsgQueue::MsgPtr& msg : m_spQueue->TakeAll()) ApplyReply(*msg);
}

void CQuoteTickMainWnd::ApplyReply(const ztproto::BaseMsg& msg) {
  ztproto::Response rsp;
  if (!zt_quote_detail::ResponseOf(msg, rsp) || !m_pTickWnd) return;
  const ztproto::ServiceType service = rsp.service();
  if (service != ztproto::ServiceStaticCode && service != ztproto::ServiceTick) return;
  // Replies of a request renewed since they were queued would add the
  // day's ticks twice.
  if (!zt_quote_detail::IsReplyOf(msg, service == ztproto::ServiceTick ? m_nTickReq : m_nStaticReq)) return;
  for (const ztproto::QuoteData& data : rsp.data()) {
    if (service == ztproto::ServiceStaticCode) {
      CQuoteTickWnd::tagGVStatic info;
      if (data.has_staticcodes()) {
        for (const ztproto::InstrumentInfo& inst : data.staticcodes().instruments()) {
          // The instrument id carries no exchange, so it is joined with the entry's object id:
          // code "ab12" under "XY" matches the contract "AB12.XY".
          if (!SameId(inst.instrumentid() + "." + data.obj(), m_strCurObj)) continue;
          info.strExchange = data.obj();
          info.strCode = inst.instrumentid();
          info.strName = inst.instrumentname();
          // A price the server leaves out stays 0, which the grids do not accept as a reference
          // for colouring.
          if (inst.has_presettlementprice()) info.dPreSettle = inst.presettlementprice();
          if (inst.has_precloseprice()) info.dPreClose = inst.precloseprice();
          m_strName = ZtCfg::UTF8toUNICODE(info.strName);
          Invalidate();
          break;
        }
        m_pTickWnd->SetStatic(info);
      }
      // Each static-code entry renews the tick request, because SetStatic has just emptied the
      // grids and they have to be filled again.
      ReqQuote(m_strCurObj);
    }
    const std::vector<CQuoteTickWnd::tagGVTick> ticks =
        data.has_ticks() ? zt_quote_detail::TicksOf(data.ticks()) : std::vector<CQuoteTickWnd::tagGVTick>();
    if (ticks.empty()) continue;
    // The formatter is one shared instance and works for the contract last selected. Export relies
    // on this selection, while the grids select their own when they format a row.
    CDataFormatter::GetInstance()->SelectFmtObj(m_strCurObj);
    if (m_bExport) Export(ticks);
    m_pTickWnd->SetTicks(ticks);
  }
}

std::string CQuoteTickMainWnd::ExportPath(const std::string& obj) const {
  return IsPlainFileName(obj) ? m_strExportDir + obj : std::string();
}

void CQuoteTickMainWnd::Export(const std::vector<CQuoteTickWnd::tagGVTick>& ticks) {
  const std::string path = ExportPath(m_strCurObj);
  if (path.empty()) {
    // A refused id would come back with every batch, so it is logged once until a different id is
    // refused.
    if (m_strRefusedExport != m_strCurObj) {
      m_strRefusedExport = m_strCurObj;
      zt_log::CLog::GetInstance().OutputA(PRI_WARN, kLogCategory, "tick export refused for contract id \"%s\"",
                                          m_strCurObj.c_str());
    }
    return;
  }
  CDataFormatter& fmt = *CDataFormatter::GetInstance();
  // Line ends as a text-mode file on the target writes them.
  std::string block;
  for (const CQuoteTickWnd::tagGVTick& tick : ticks) {
    // Breaks go between the lines and one more closes the batch, so the next append starts on a
    // fresh line.
    if (!block.empty()) block += "\r\n";
    block += fmt.Format("fmt_time", tick.Time) + "\t" + fmt.Format("fmt_price", tick.Price) + "\t" +
             fmt.Format("fmt_volume", tick.Volume);
  }
  block += "\r\n";
  // Binary append keeps the line ends as written; text mode on Windows would add another carriage
  // return to each. A file that cannot be opened costs only the export, as ApplyReply still shows
  // the ticks.
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr) return;
  std::fwrite(block.data(), 1, block.size(), file);
  std::fclose(file);
}

// ---- Layout and painting ---------------------------------------------------------------

void CQuoteTickMainWnd::GetClientRect(LPRECT rect) const {
  CWnd::GetClientRect(rect);
  ::InflateRect(rect, -1, -1);
}

void CQuoteTickMainWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (!m_pTickWnd || !m_pTickWnd->m_hWnd) return;
  CRect rc;
  GetClientRect(&rc);
  // GetClientRect here is the inset version: a 400 by 300 client gives 1,1 to 399,299, so the
  // title covers y 1 to 30 and the grids start at 31.
  rc.top += kTitleHeight;
  m_rcTickWnd = rc;
  m_pTickWnd->MoveWindow(&m_rcTickWnd, TRUE);
}

void CQuoteTickMainWnd::OnShowWindow(BOOL show, UINT status) {
  CWnd::OnShowWindow(show, status);
  // The tick window handles the paging keys, so it takes the focus whenever the page is shown.
  if (show && m_pTickWnd && m_pTickWnd->m_hWnd) m_pTickWnd->SetFocus();
}

void CQuoteTickMainWnd::OnPaint() {
  CPaintDC paint(this);
  CRect whole;
  // The base method is named outright to get the full client area; the inset fill below then
  // leaves a one-pixel frame in the border colour.
  CWnd::GetClientRect(&whole);
  // Straight onto the window: the page itself shows only its border and
  // title around the grids, and a frame reaches the screen whole.
  paint.FillSolidRect(&whole, m_clrBorder);
  CRect inner;
  GetClientRect(&inner);
  paint.FillSolidRect(&inner, m_clrBack);
  DrawTitle(&paint);
}

void CQuoteTickMainWnd::DrawTitle(CDC* dc) {
  CRect strip;
  GetClientRect(&strip);
  strip.bottom = strip.top + kTitleHeight;
  dc->FillSolidRect(&strip, m_clrTitleBack);
  zt_quote_detail::DrawStripText(dc, strip, kTitleFont, m_clrTitleText, m_strName,
                                 static_cast<float>(strip.left + kTextInset));
  zt_quote_detail::DrawStripText(dc, strip, kTitleFont, m_clrTitleText, m_strHint,
                                 static_cast<float>(strip.right - kTextInset), true);
}
