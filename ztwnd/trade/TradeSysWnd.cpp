/*
 * Runs the trade window: a title strip with account figures, a tree bar and one page at a time
 * beside it. Queries go out with callbacks that hold just the window handle; the static reply
 * functions parse the answer and post the result, and the message handlers then update the fund
 * map or the stored brackets on the window's own thread. A one-second timer and the refresh
 * messages drive the account queries, and a fund answer is passed on to the open pages. OnDestroy
 * withdraws the callbacks before it frees the pages, and PostNcDestroy deletes the object.
 */
#include "ztwnd/trade/TradeSysWnd.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/msgbox/ZTMessageBox.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Message.h"
#include "platform/win/Metrics.h"
#include "platform/win/PostedPayload.h"
#include "protocol/config.pb.h"
#include "protocol/msgid.pb.h"
#include "protocol/trade.pb.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/tradecfg/TradeCfgApi.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/MsgDipatch.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/framework/http/HttpClient.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/trade/TradeKey.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradeSkin.h"
#include "ztwnd/trade/TradeSysHandle.h"
#include "ztwnd/trade/Trader.h"

// Stored brackets by contract code plus side letter, then by idNum, then the records of that
// group. OnStopOrders replaces the content, UpdateStopOrderList drops one side of a contract and
// OnDestroy empties it.
TStopOrderMap StopOrderMap;
TPositionTable PositionTable;

CString CTradeSysWnd::m_cstrToken;
// Milliseconds between account polls; 0 turns the regular poll off but not the delayed second
// query.
DWORD CTradeSysWnd::s_dwAccountPollMs = CTradeSysWnd::kAccountPollMs;
CString CTradeSysWnd::m_cstrAccount;
CTradePassword CTradeSysWnd::m_cstrPwd;

namespace {

constexpr const char* kBusTarget = "TradeSysWnd";
constexpr COLORREF kClientBack = RGB(216, 220, 230);
constexpr COLORREF kSeparator = RGB(196, 199, 204);
constexpr int kStopLossType = 10;
// Tall enough for the order book's five levels each side and both price
// limits under the title.
constexpr int kWindowWidth = 1280, kWindowHeight = 430;
// Least wait, in milliseconds, before the follow-up query that OnRefreshMoney schedules. The timer
// ticks once a second, so the real wait can be nearly a second longer.
constexpr DWORD kSecondQueryDelay = 1000;
constexpr int kRefreshSize = 15;
// The key service must answer well within what a user waits at a notice.
constexpr std::chrono::milliseconds kKeyTimeout{5000};

const wchar_t kKeyFailed[] = L"秘钥获取失败，先登录行情在登录交易";

// The page class names by tree type; types not listed have no page.
const std::map<int, const char*>& PageNames() {
  // The names must match the runtime class names, since PageClassOf looks them up as text. Two
  // types may share a class, as 3 and 16 do, and still get separate page objects, because the
  // pages are stored by type.
  static const std::map<int, const char*> names = {
      {0, "CTrade"},
      {1, "CInOutGold"},
      {2, "CEntrustedOrderView"},
      {3, "CHistoryTradeQueryWnd"},
      {8, "CTradeSettingsWnd"},
      {9, "CTradeSettingsWnd"},
      {10, "CAutoTradeSellWnd"},
      {12, "CExchModifyPwdWnd"},
      {13, "CExchModifyPwdWnd"},
      {14, "CFundModifyPwdWnd"},
      {15, "CHistoryOrderQueryWnd"},
      {16, "CHistoryTradeQueryWnd"},
      {17, "CHistoryInOutMoneyWnd"},
      {18, "CEntrustedOrderView"},
      {19, "CDetailTransactionView"},
      {20, "CDetailPositionView"},
      {21, "CDetailFundView"},
      {22, "CAnnouncementQuery"},
      {23, "CHistoryMoneyChangeWnd"},
  };
  return names;
}

// An id of -1 stands for no registered callback and is dropped; the kept ids are what OnDestroy
// withdraws.
void Keep(std::vector<std::uint64_t>& ids, std::uint64_t id) {
  if (id != static_cast<std::uint64_t>(-1)) ids.push_back(id);
}

// Two decimals without grouping: 1234.5 becomes "1234.50".
CString Amount(double value) {
  CString text;
  text.Format(L"%.2f", value);
  return text;
}

}  // namespace

// The stored brackets as the configuration thread parsed them.
struct CTradeSysWnd::StopOrders {
  bool failed = false;  // a reply with an error: the map is only emptied
  std::vector<StopOrderRecord> records;
};

IMPLEMENT_DYNAMIC(CTradeSysWnd, CPopupWindow)

BEGIN_MESSAGE_MAP(CTradeSysWnd, CPopupWindow)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_GETMINMAXINFO()
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_MESSAGE(WM_TRADE_TREE_CHANGE, &CTradeSysWnd::OnTabTreeChange)
  ON_MESSAGE(WM_TRADE_BUTTON_STATUS, &CTradeSysWnd::OnChangeButtonStatus)
  ON_MESSAGE(WM_TITLEBAR_BUTTONUP, &CTradeSysWnd::OnRefresh)
  ON_MESSAGE(WM_TRADE_SETTINGS_CHANGED, &CTradeSysWnd::OnUpdate)
  ON_MESSAGE(WM_TRADE_NOTIFY_ERROR, &CTradeSysWnd::OnNotifyTradeSystemWnd)
  ON_MESSAGE(WM_TRADE_RECHECK_LISTS, &CTradeSysWnd::OnRecheckLists)
  ON_MESSAGE(WM_TRADE_REFRESH_MONEY, &CTradeSysWnd::OnRefreshMoney)
  ON_MESSAGE(WM_TRADE_QUERY_AUTO_STOP_ORDER, &CTradeSysWnd::OnReqQueryAutoStopOrder)
  ON_MESSAGE(WM_TRADE_QUERY_STOP_ORDER, &CTradeSysWnd::OnReqQueryStopOrder)
  ON_MESSAGE(WM_TRADE_CLOSE_CLEAR_STOP_ORDER, &CTradeSysWnd::OnCloseOrderClearStopOrder)
  ON_MESSAGE(WM_TRADE_RISK_RESPONSE, &CTradeSysWnd::OnRiskQueryCallBack)
  ON_MESSAGE(CTradeSysWnd::WM_TRADESYS_FUND_REPLY, &CTradeSysWnd::OnFundReply)
  ON_MESSAGE(CTradeSysWnd::WM_TRADESYS_STOP_ORDERS, &CTradeSysWnd::OnStopOrders)
END_MESSAGE_MAP()

BEGIN_ZT_MSGMAP(CTradeSysWnd, CZtCmdTarget)
  ON_ZT_MSG(ZTM_TRADE_SETTING_UPDATED, &CTradeSysWnd::OnTradeSettingUpdated)
END_ZT_MSGMAP()

void CTradeSysWnd::SetQuoteToken(const CString& token) { m_cstrToken = token; }

void CTradeSysWnd::SetTradeAccount(const CString& account) { m_cstrAccount = account; }

CTradeSysWnd::CTradeSysWnd() { Init(); }

CTradeSysWnd::CTradeSysWnd(UINT templateId, CWnd* parent) : CPopupWindow(templateId, parent) { Init(); }

// The registered handler captures this, so the registration must not outlive the object; the
// destructor removes it.
void CTradeSysWnd::Init() {
  CCmdCenter::getInstance()->Register(
      kBusTarget, [this](std::string target, std::string params) { return GetMessageFromCenter(target, params); });
}

CTradeSysWnd::~CTradeSysWnd() {
  CTradeApi::DeleteTradeApi();
  CTradeCfgApi::DestoryInstance();
  // The trade login ends with the window.
  CTrader::GetInstance()->UnInit();
  // The password is a static member and would otherwise stay in memory after the window is gone.
  m_cstrPwd.Clear();
  CMsgDipatch::GetInstance()->Dispatch(ZTM_TRADE_WND_CLOSED);
  CCmdCenter::getInstance()->UnRegister(kBusTarget);
}

// Null for a type without a page, for a name that no runtime class bears and for a class not
// derived from CTradeView. Callers can therefore cast the created object to CTradeView.
CRuntimeClass* CTradeSysWnd::PageClassOf(int type) {
  auto it = PageNames().find(type);
  if (it == PageNames().end()) return nullptr;
  CRuntimeClass* cls = CRuntimeClass::FromName(it->second);
  return cls != nullptr && cls->IsDerivedFrom(RUNTIME_CLASS(CTradeView)) ? cls : nullptr;
}

// ---- Creation and layout ----------------------------------------------------------

int CTradeSysWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CPopupWindow::OnCreate(cs) == -1) return -1;
  CDataStorage::GetInstance()->ReqActiveContracts();
  // The account's own switches (confirmations, the fund strip) from the
  // login on, not only once the settings page is opened.
  CDataStorage::GetInstance()->ReqTradeSetting();
  bTradeFundsKnown = false;
  if (CTitleBar* title = GetTitleBar()) title->ModifyStyle(0, WS_CLIPCHILDREN);
  // Set before the first page is made, so that errors from requests a page starts while it is
  // created already find their target.
  pTradeSysWnd = m_hWnd;
  // Lends out a pointer to the static password; OnDestroy takes it back by passing null.
  SetTradeLoginPassword(&m_cstrPwd);

  m_pTreeBar = std::make_unique<CTabTreeBar>();
  m_pTreeBar->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP, CRect(0, 0, 0, 0), this,
                     kTreeId);
  // The page is created with an empty rectangle here and gets its real place in Resize.
  SetTradeWndType(PageClassOf(0));
  // Has to run before the title buttons are made and the title is laid out: both use the images,
  // colours, font and positions it loads.
  LoadTradeSysWndLayout();
  SetTitleHeight(kTitleHeight);
  // The window draws its own logo in the title; the popup's would lie beside it.
  CancleMxtLogo(true);
  SetTitleIcon();
  // One tick a second; OnTimer decides at each tick whether a query is due.
  SetTimer(kTimerId, 1000);

  CTitleBar* title = GetTitleBar();
  m_pRefreshBtn = std::make_unique<CZTButton>();
  m_pRefreshBtn->CreateEx(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, title, kRefreshBtn);
  m_pRefreshBtn->SetImageList(m_pRefreshImages[0], m_pRefreshImages[1], m_pRefreshImages[2], m_pRefreshImages[3]);
  m_pRefreshBtn->SetBackColor(m_clrButtonBack);
  title->AddBtn(kRefreshBtn, m_pRefreshBtn.get());

  m_pHelpBtn = std::make_unique<CZTButton>();
  m_pHelpBtn->CreateEx(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, title, kHelpBtn);
  m_pHelpBtn->SetImageList(m_pHelpImage, m_pHelpImage, m_pHelpImage, m_pHelpImage);
  m_pHelpBtn->SetBackColor(m_clrButtonBack);
  // Without the image the size stays as it was, and the button is placed with that.
  if (m_pHelpImage != nullptr) {
    m_szHelp = CSize(static_cast<int>(m_pHelpImage->GetWidth()), static_cast<int>(m_pHelpImage->GetHeight()));
  }
  title->AddBtn(kHelpBtn, m_pHelpBtn.get());
  title->SetBtnToolTip(kHelpBtn, zt::Utf8ToWide(m_layTooltip.text).c_str());
  LayoutTitle();
  return 0;
}

void CTradeSysWnd::LoadTradeSysWndLayout() {
  ZtCfg cfg;
  m_lfTitle = cfg.GetFontStyle(2);
  m_clrTitleText = ZtCfg().GetLightColor("T1");
  m_clrButtonBack = ZtCfg().GetLightColor("bg5");
  const char* refresh[] = {"img0\\TradeRefresh\\Refresh_nor.png", "img0\\TradeRefresh\\Refresh_hover.png",
                           "img0\\TradeRefresh\\Refresh_click.png", "img0\\TradeRefresh\\Refresh_disable.png"};
  for (int i = 0; i < 4; ++i) m_pRefreshImages[i] = CSkinImage(std::string(refresh[i]));
  m_pHelpImage = CSkinImage(std::string("img0\\Trade_help.png"));
  ZtCfg::GetTradeTitleLayOut("drawItemLogo", m_layLogo);
  ZtCfg::GetTradeTitleLayOut("drawItemKT", m_layFirst);
  ZtCfg::GetTradeTitleLayOut("drawItemSeparator", m_laySeparator);
  ZtCfg::GetTradeTitleLayOut("drawItemBrushBtn", m_layRefresh);
  ZtCfg::GetTradeTitleLayOut("drawItemTOOLTIP", m_layTooltip);
}

void CTradeSysWnd::SetTitleIcon() {
  const CSkinImage image{std::string("img0\\Trade_logo.png")};
  if (image != nullptr) {
    m_pLogo = std::make_unique<CZTPicture>();
    const CRect own(0, 0, static_cast<int>(image->GetWidth()), static_cast<int>(image->GetHeight()));
    // A picture that fails to load is dropped, so a non-null m_pLogo means there is something to
    // draw and measure.
    if (!m_pLogo->Load(image, own)) m_pLogo.reset();
  }
}

BOOL CTradeSysWnd::OnInitDialog() {
  CPopupWindow::OnInitDialog();
  ModifyStyleEx(0, WS_EX_APPWINDOW);
  // Centred on the screen: at its top-left corner it would lie over the
  // main window's title bar and menus.
  const int x = std::max(0, (::GetSystemMetrics(SM_CXSCREEN) - kWindowWidth) / 2);
  // On a 1920 by 1080 screen the window lands at 320, 325. On a screen smaller than the window the
  // clamp to 0 keeps the top-left corner visible.
  const int y = std::max(0, (::GetSystemMetrics(SM_CYSCREEN) - kWindowHeight) / 2);
  MoveWindow(x, y, kWindowWidth, kWindowHeight);
  // The login counts as active from here; OnDestroy and the login question set it back to false.
  ZtGlobal::GetInstance()->Set(zt::gkey::TradeisLogin, true, false);
  ReqQueryAccount();
  return TRUE;
}

void CTradeSysWnd::OnSize(UINT type, int cx, int cy) {
  CPopupWindow::OnSize(type, cx, cy);
  LayoutTitle();
}

// Places the tree bar, the current page and the title buttons. It can run before any of them
// exists, through an early size message, hence the tests for null and for a live window.
void CTradeSysWnd::Resize() {
  CRect r;
  GetClientRect(&r);
  // The extra pixel leaves a line of the window's background between title and content.
  const int top = r.top + GetTitleHeight() + 1;
  const int width = TradeSkin.AppBarWidth;
  if (m_pTreeBar && m_pTreeBar->GetSafeHwnd() != nullptr) {
    m_pTreeBar->MoveWindow(r.left, top, width, r.bottom - top);
  }
  // Kept in a member because pages made or shown later are moved to the same rectangle.
  m_rcPage = CRect(width, top, r.right, r.bottom);
  if (m_pCurrentPage != nullptr && m_pCurrentPage->GetSafeHwnd() != nullptr) m_pCurrentPage->MoveWindow(m_rcPage);
  CTitleBar* title = GetTitleBar();
  if (title == nullptr || title->GetSafeHwnd() == nullptr) return;
  CRect bar;
  title->GetClientRect(&bar);
  if (m_pRefreshBtn) {
    // The layout's place in a bar of the window's default width, kept as far
    // from the right edge in a wider one (maximised, it stays beside the
    // system buttons), and never under them in a narrower one.
    int sysLeft = bar.right;
    // A hidden system button takes no room; only visible ones push the limit to the left.
    for (int index : {CTitleBar::kMinimize, CTitleBar::kMaximize, CTitleBar::kClose}) {
      const CZTButton* sys = title->GetSysBtn(index);
      if (sys != nullptr && (sys->GetStyle() & WS_VISIBLE)) sysLeft -= CTitleBar::kSysBtnSize;
    }
    // In a bar 1600 wide the button moves 1600 - 1280 = 320 to the right of its configured place;
    // in a bar of 1000 the difference is negative and the configured place stands. The minimum
    // below then keeps it clear of the system buttons.
    const int anchored = m_layRefresh.left + std::max(0, bar.Width() - kWindowWidth);
    const int left = std::min(anchored, sysLeft - kTitleGap - kRefreshSize);
    title->SetBtnRc(kRefreshBtn, CRect(left, m_layRefresh.top, left + kRefreshSize, m_layRefresh.top + kRefreshSize));
  }
  if (m_pHelpBtn) {
    // Until figures are painted the button follows the logo instead of covering it.
    int left = m_nFiguresEnd;
    if (left == 0) left = m_layLogo.left + (m_pLogo ? m_pLogo->GetImageSize().cx : 0) + kTitleGap;
    const int y = bar.top + (bar.Height() - m_szHelp.cy) / 2;
    title->SetBtnRc(kHelpBtn, CRect(left, y, left + m_szHelp.cx, y + m_szHelp.cy));
  }
}

// Allows the window to cover the full primary screen, the taskbar's area included.
void CTradeSysWnd::OnGetMinMaxInfo(MINMAXINFO* info) {
  const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
  info->ptMaxSize = CPoint(w, h);
  info->ptMaxTrackSize = CPoint(w, h);
}

void CTradeSysWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(client, kClientBack);
}

BOOL CTradeSysWnd::PreTranslateMessage(MSG* msg) {
  // Enter and Esc in a page must not end the window.
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return TRUE;
  return CPopupWindow::PreTranslateMessage(msg);
}

// Also reached through the cancel command that AskLoginAgain posts. Destroying the window leads to
// PostNcDestroy, which frees the object.
void CTradeSysWnd::OnCancel() { DestroyWindow(); }

void CTradeSysWnd::PostNcDestroy() {
  CPopupWindow::PostNcDestroy();
  // The object must come from new, and nothing may touch a member after this.
  delete this;
}

// ---- Title strip --------------------------------------------------------------------

CString CTradeSysWnd::FigureValue(const CString& label, const FundSummary* s) const {
  // Before the first fund answer the labels stand with empty values. An unknown label from the
  // layout file also gives an empty value.
  if (s == nullptr) return CString();
  // The first label comes from the layout file, so it may be any of these.
  static const std::map<std::wstring, CString (*)(const FundSummary&)> kValues = {
      {L"余额", [](const FundSummary& f) { return Amount(f.CurrBal); }},
      {L"可用保证金", [](const FundSummary& f) { return Amount(f.CurrCanUse); }},
      {L"可用资金", [](const FundSummary& f) { return Amount(f.CurrCanUse); }},
      {L"可提资金", [](const FundSummary& f) { return Amount(f.CurrCanGet); }},
      {L"交易冻结资金", [](const FundSummary& f) { return Amount(f.ExchFrozBal); }},
      {L"持仓保证金", [](const FundSummary& f) { return Amount(f.PosiMargin); }},
      {L"仓储费保证金", [](const FundSummary& f) { return Amount(f.StorMargin); }},
      {L"交易手续费", [](const FundSummary& f) { return Amount(f.ExchFare); }},
      {L"动态权益", [](const FundSummary& f) { return Amount(f.CurrBal + f.FloatSurplus); }},
      {L"浮动盈亏", [](const FundSummary& f) { return Amount(f.FloatSurplus); }},
      {L"风险度",
       [](const FundSummary& f) {
         // No equity before the floating profit: a ratio would mean nothing.
         const double base = f.CurrBal - f.FloatSurplus;
         // Compared with a small tolerance because the difference of two doubles is rarely exactly
         // 0. A balance of 500 with a floating profit of 500 shows "-".
         if (base >= -1e-7 && base <= 1e-7) return CString(L"-");
         CString text;
         // RiskDegree is already a percentage at this point: 12.34 shows as "12.34%".
         text.Format(L"%.2f%%", f.RiskDegree);
         return text;
       }},
  };
  auto it = kValues.find(label.GetString());
  return it == kValues.end() ? CString() : it->second(*s);
}

// Pairs of label and value in display order, taken from the fund entry with currency id "1". The
// first label is configurable, the other three are fixed.
std::vector<std::pair<CString, CString>> CTradeSysWnd::TitleFigures() const {
  auto it = m_mapFunds.find("1");
  const FundSummary* summary = it == m_mapFunds.end() ? nullptr : &it->second;
  std::vector<std::pair<CString, CString>> figures;
  for (const CString& label : {CString(zt::Utf8ToWide(m_layFirst.text).c_str()), CString(L"动态权益"),
                               CString(L"浮动盈亏"), CString(L"风险度")}) {
    figures.emplace_back(label, FigureValue(label, summary));
  }
  return figures;
}

// Measures the title texts and stores their places for DrawTitle, then runs Resize. Call it after
// anything that changes the funds, the risk degree or the switch that shows the figures, since
// painting works from the stored result.
void CTradeSysWnd::LayoutTitle() {
  CTitleBar* title = GetTitleBar();
  if (title == nullptr || title->GetSafeHwnd() == nullptr) {
    Resize();
    return;
  }
  TDealInfo deal;
  ZtCfg().GetDealInfo(deal);
  // Read from the configuration at each layout, so a changed switch takes effect with the next
  // call.
  m_title.showFigures = deal.ShowMonInfo;
  m_title.figures.clear();
  if (m_title.showFigures) {
    CRect bar;
    title->GetClientRect(&bar);
    auto width = [&](const CString& text) {
      return GdipTextWidth(text, m_lfTitle.lfHeight, m_lfTitle.lfFaceName, 400);
    };

    auto it = m_mapFunds.find("1");
    const FundSummary* summary = it == m_mapFunds.end() ? nullptr : &it->second;
    int x = kFiguresLeft;
    for (const auto& [label, value] : TitleFigures()) {
      TitleLayout::Figure figure;
      figure.label = label + L" :";
      figure.value = L" " + value;
      // The rectangles run to the bar's right edge; just their left edges matter for placing the
      // texts.
      figure.labelRect = CRect(x, bar.top, bar.right, bar.bottom);
      // Figures are chained from left to right. With x at 200, a label 60 wide and a value 50
      // wide, the value starts at 260 + kLabelValueGap, and the next label starts 50 + kFigureGap
      // after that.
      const int valueLeft = x + width(figure.label) + kLabelValueGap;
      figure.valueRect = CRect(valueLeft, bar.top, bar.right, bar.bottom);
      figure.valueColor = m_clrTitleText;
      // Red for a gain (a zero one too), green for a loss.
      if (label == L"浮动盈亏" && summary != nullptr) {
        figure.valueColor = ZtCfg().GetLightColor(summary->FloatSurplus >= 0 ? "T3" : "T2");
      }
      const int valueRight = valueLeft + width(figure.value);
      m_title.figures.push_back(std::move(figure));
      m_nFiguresEnd = valueRight + kTitleGap;
      x = valueRight + kFigureGap;
    }
  }
  // Must follow the loop: Resize places the help button at m_nFiguresEnd, which the loop has just
  // moved.
  Resize();
  title->Invalidate(FALSE);
}

// Draws from the stored layout without measuring. The logo appears whenever it was loaded; the
// figures and the separator depend on the stored switch.
void CTradeSysWnd::DrawTitle(CTitleBar* title, CDC* pDC) {
  CRect bar;
  title->GetClientRect(&bar);
  if (m_pLogo) {
    const CSize size = m_pLogo->GetImageSize();
    const int y = bar.top + (bar.Height() - size.cy) / 2;
    m_pLogo->Render(pDC, CRect(m_layLogo.left, y, m_layLogo.left + size.cx, y + size.cy), false);
  }
  if (!m_title.showFigures) return;
  for (const TitleLayout::Figure& figure : m_title.figures) {
    DrawGdipText(pDC, m_clrTitleText, figure.label, figure.labelRect, m_lfTitle.lfHeight, m_lfTitle.lfFaceName, 0, 1,
                 400);
    DrawGdipText(pDC, figure.valueColor, figure.value, figure.valueRect, m_lfTitle.lfHeight, m_lfTitle.lfFaceName, 0, 1,
                 400);
  }
  // The line keeps the same distance from the bottom of the bar as from the top: with a top of 8
  // in a bar 40 high it runs from 8 to 32.
  DrawGdipLine(pDC, kSeparator, CPoint(m_laySeparator.left, m_laySeparator.top),
               CPoint(m_laySeparator.left, bar.Height() - m_laySeparator.top));
}

// ---- Account queries ---------------------------------------------------------------

void CTradeSysWnd::ReqQueryAccount() {
  CTradeApi* api = AfxGetTradeApi();
  if (api == nullptr) return;
  // Noted after the test for the api, so without one a due poll is tried again at the next tick.
  // Any query, a manual one too, restarts the poll interval.
  m_dwLastQuery = ::GetTickCount();
  // The callbacks capture the handle and not the object. An answer that comes after the window has
  // gone then fails at the post instead of reaching freed memory.
  const HWND window = m_hWnd;
  auto callback = [window](std::shared_ptr<ztproto::BaseMsg> reply) { OnRespone(window, reply); };
  Keep(m_vecTradeIds, api->FundQuery(callback));
  Keep(m_vecTradeIds, api->RiskQuery(callback));
}

// Shared callback of the fund, risk and bracket-set requests, told apart by message id. It touches
// no member and passes results on by posting. An error in the message head becomes a notice, and
// the body is then not parsed.
void CTradeSysWnd::OnRespone(HWND window, const std::shared_ptr<ztproto::BaseMsg>& reply) {
  if (!reply) return;
  const auto& head = reply->head();
  if (head.has_error() && head.error().code() != 0) {
    PostTradeNotifyError(static_cast<int>(head.error().code()), head.error().message());
    return;
  }
  switch (head.msgid()) {
    case ztproto::Msg_RspFundQuery: {
      auto funds = std::make_unique<ztproto::TradeRspFundQuery>();
      // The partial parse accepts a message with required fields missing; the window judges the
      // answer by its response code.
      funds->ParsePartialFromString(reply->body().msgdata());
      zt::win::PostOwned(window, WM_TRADESYS_FUND_REPLY, 0, std::move(funds));
      break;
    }
    case ztproto::Msg_RspRiskQuery: {
      ztproto::TradeRspRiskQuery risk;
      risk.ParsePartialFromString(reply->body().msgdata());
      // A refusal or an empty answer posts nothing, so the degree shown last stays.
      if (risk.head().hrspcode() != 0 || risk.riskquery_size() == 0) break;
      // The degree is a fraction; it travels in lParam as an integer of
      // ten-thousandths, which the window turns into a percent with two
      // decimals (0.123456 shows as 12.34%).
      const double degree = std::atof(risk.riskquery(risk.riskquery_size() - 1).riskdegree().c_str());
      ::PostMessage(window, WM_TRADE_RISK_RESPONSE, 0, static_cast<LPARAM>(static_cast<long long>(degree * 10000)));
      break;
    }
    case ztproto::Config_RspTradeRspBracketsOrderSet: {
      ztproto::TradeRspBracketsOrderSet set;
      set.ParsePartialFromString(reply->body().msgdata());
      // Any answer the server gave (success is 1, not 0) may have changed
      // the stored brackets: ask for them again.
      if (set.head().hrspcode() != 0) ::PostMessage(window, WM_TRADE_QUERY_STOP_ORDER, 0, 0);
      break;
    }
    default: break;
  }
}

LRESULT CTradeSysWnd::OnFundReply(WPARAM, LPARAM lParam) {
  auto funds = zt::win::TakeOwned<ztproto::TradeRspFundQuery>(lParam);
  // Without a payload there is nothing to apply, and a pending recheck request stays pending.
  if (!funds) return 0;
  if (funds->head().hrspcode() == kTradeSessionUnknown) {
    ::PostMessage(m_hWnd, WM_TRADE_NOTIFY_ERROR, kTradeSessionUnknown, 0);
    return 0;
  }
  // An answer at all: the link is back, and what an action whose answer
  // was lost did shows in the lists.
  bool filled = std::exchange(m_bRecheckLists, false);
  for (const auto& entry : funds->fundquery()) {
    // A currency seen for the first time is inserted with added true and does not count as a fill,
    // so the first answer alone does not reload the lists.
    auto [it, added] = m_mapFunds.try_emplace(entry.currencyid());
    FundSummary& s = it->second;
    // Only a fill (or a transfer) moves these; the floating profit moves
    // with every price.
    filled = filled || (!added && (s.CurrBal != entry.currbal() || s.CurrCanUse != entry.currcanuse() ||
                                   s.ExchFrozBal != entry.exchfrozbal() || s.PosiMargin != entry.posimargin() ||
                                   s.ExchFare != entry.exchfare()));
    // Written after the comparison above, which needs the old amounts. RiskDegree is left alone,
    // as it comes with the risk answer.
    s.CurrencyId = entry.currencyid();
    s.CurrBal = entry.currbal();
    s.CurrCanUse = entry.currcanuse();
    s.CurrCanGet = entry.currcanget();
    s.ExchFrozBal = entry.exchfrozbal();
    s.PosiMargin = entry.posimargin();
    s.StorMargin = entry.stormargin();
    s.ExchFare = entry.exchfare();
    s.FloatSurplus = entry.floatsurplus();
    ZtGlobal::GetInstance()->Set("CurrCanUse", s.CurrCanUse, false);
    bTradeFundsKnown = true;
  }
  LayoutTitle();
  if (auto it = m_mapFunds.find("1"); it != m_mapFunds.end()) {
    // The pages get a pointer into the map. SendMessage returns after the page has handled it, so
    // the entry is still there while it is read; a posted message would give no such assurance.
    for (auto& [type, page] : m_mapPages) {
      if (page->GetSafeHwnd() != nullptr)
        page->SendMessage(WM_TRADE_FUNDS_UPDATED, 0, reinterpret_cast<LPARAM>(&it->second));
    }
  }
  // What filled on the server (or an action whose answer was lost) shows
  // in the lists too.
  if (filled) {
    // Just the page of type 0 is told, and by a posted message, so its reload starts after this
    // handler has returned.
    if (auto it = m_mapPages.find(0); it != m_mapPages.end() && it->second->GetSafeHwnd() != nullptr) {
      it->second->PostMessage(WM_TRADE_REFRESH_LISTS, 0, 0);
    }
  }
  return 0;
}

LRESULT CTradeSysWnd::OnRiskQueryCallBack(WPARAM, LPARAM lParam) {
  // Ten-thousandths of the fraction, shown as a percent.
  m_dRiskDegree = static_cast<double>(lParam) / 100.0;
  // With no fund entry yet the degree goes into m_dRiskDegree alone.
  if (auto it = m_mapFunds.find("1"); it != m_mapFunds.end()) it->second.RiskDegree = m_dRiskDegree;
  LayoutTitle();
  return 0;
}

// Asks at once and notes the time for a second query. A further call within the wait moves that
// time on, so several calls in a row share one follow-up.
LRESULT CTradeSysWnd::OnRefreshMoney(WPARAM, LPARAM) {
  m_dwPendingQuery = ::GetTickCount();
  ReqQueryAccount();
  return 0;
}

void CTradeSysWnd::OnTimer(UINT_PTR id) {
  if (id != kTimerId) return;
  // The differences are unsigned and stay right when the tick count wraps: from 0xFFFFFF00 to
  // 0x00000100 is 0x200, or 512 milliseconds.
  const DWORD now = ::GetTickCount();
  // Pending -1 (just made) is always due.
  if (m_dwPendingQuery != 0 && now - m_dwPendingQuery >= kSecondQueryDelay) {
    // Cleared before the query so that it goes out once. With a refresh at tick 50000, a timer at
    // 50600 finds 600 and waits, and one at 51600 finds 1600 and asks. The else branch limits a
    // tick to one query.
    m_dwPendingQuery = 0;
    ReqQueryAccount();
  } else if (s_dwAccountPollMs != 0 && now - m_dwLastQuery >= s_dwAccountPollMs) {
    ReqQueryAccount();
  }
}

LRESULT CTradeSysWnd::OnRefresh(WPARAM, LPARAM lParam) {
  // The title bar reports its buttons by id through this message; ids other than the refresh
  // button's are ignored here.
  if (static_cast<int>(lParam) != kRefreshBtn) return 0;
  ReqQueryAccount();
  CDataStorage::GetInstance()->ReqActiveContracts();
  if (m_pCurrentPage != nullptr) m_pCurrentPage->RefreshView();
  return 0;
}

// The dispatcher's way into OnUpdate. It returns false when the window no longer exists.
bool CTradeSysWnd::OnTradeSettingUpdated(int) {
  if (GetSafeHwnd() == nullptr) return false;
  OnUpdate(0, 0);
  return true;
}

// Applies the switches as the configuration holds them, so whoever sends this message must have
// written them first. The tree items follow StopLoss; the help button and the figures follow
// ShowMonInfo.
LRESULT CTradeSysWnd::OnUpdate(WPARAM, LPARAM) {
  TDealInfo deal;
  ZtCfg().GetDealInfo(deal);
  if (m_pTreeBar) m_pTreeBar->SetItemEnabled(deal.StopLoss);
  if (m_pHelpBtn) m_pHelpBtn->ShowWindow(deal.ShowMonInfo ? SW_SHOW : SW_HIDE);
  LayoutTitle();
  return 0;
}

// ---- Pages -------------------------------------------------------------------------

LRESULT CTradeSysWnd::OnTabTreeChange(WPARAM wParam, LPARAM) {
  const int type = static_cast<int>(wParam);
  // Picking the type already shown does nothing, not even a refresh.
  if (type == m_nTreeType) return 0;
  if (m_pCurrentPage != nullptr && m_pCurrentPage->GetSafeHwnd() != nullptr) {
    // Tells the outgoing page that it loses the focus while it is still visible.
    m_pCurrentPage->SendMessage(WM_KILLFOCUS, 0, 0);
  }
  // Must be set before SetTradeWndType, which uses it as the key of the page. A type without a
  // page leaves the previous page on show, and that page is then refreshed.
  m_nTreeType = type;
  if (CRuntimeClass* cls = PageClassOf(type)) SetTradeWndType(cls);
  Resize();
  if (m_pCurrentPage != nullptr) m_pCurrentPage->RefreshView();
  return 0;
}

LRESULT CTradeSysWnd::OnChangeButtonStatus(WPARAM wParam, LPARAM) {
  if (m_pTreeBar) m_pTreeBar->SelectItem(static_cast<int>(wParam));
  return 0;
}

// Shows the page stored under m_nTreeType and creates it on first use. Pages are hidden on a
// change rather than destroyed, so they keep their state until OnDestroy. A null class or one that
// is no trade page leaves everything as it is.
void CTradeSysWnd::SetTradeWndType(CRuntimeClass* pageClass) {
  if (pageClass == nullptr || !pageClass->IsDerivedFrom(RUNTIME_CLASS(CTradeView))) return;
  for (auto& [type, page] : m_mapPages) page->ShowWindow(SW_HIDE);
  auto it = m_mapPages.find(m_nTreeType);
  if (it == m_mapPages.end()) {
    std::unique_ptr<CTradeView> page(static_cast<CTradeView*>(pageClass->CreateObject()));
    // CreateObject gives null for a class that does not support dynamic creation or when memory
    // runs out. The other pages are hidden by then.
    if (page == nullptr) return;
    page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this, kPageId);
    it = m_mapPages.emplace(m_nTreeType, std::move(page)).first;
  }
  m_pCurrentPage = it->second.get();
  m_pCurrentPage->ShowWindow(SW_SHOW);
}

// Passes a command from the command centre on to the window named by "Wnd". For "Wnd=trade" the
// sent command is "trade?Wnd=trade", with the parameters kept; any other name is sent alone. The
// result is false on every path, a forwarded command included.
bool CTradeSysWnd::GetMessageFromCenter(std::string target, std::string params) {
  if (target != kBusTarget) return false;
  CUrlParameter parameters(params, true, false);
  std::string wnd;
  if (!parameters.GetString("Wnd", wnd)) return false;
  CCmdCenter::getInstance()->SendCmdToWnd(wnd == "trade" ? "trade?" + params : wnd);
  return false;
}

// Sums CanUse over the positions with this code and direction: entries of 3 and 2 lots give 5, and
// no match gives 0. The loop stops at the table's capacity even if count is larger.
int CTradeSysWnd::CalculateCanUse(const std::string& code, const std::string& direction) const {
  int lots = 0;
  for (int i = 0; i < PositionTable.count && i < TPositionTable::kCapacity; ++i) {
    const TPositionInfo& p = PositionTable.entries[i];
    if (p.ProdCode == code && p.LongOrShort == direction) lots += p.CanUse;
  }
  return lots;
}

// ---- Notices --------------------------------------------------------------------------

LRESULT CTradeSysWnd::OnNotifyTradeSystemWnd(WPARAM wParam, LPARAM lParam) {
  // The text is ours on every path.
  std::unique_ptr<std::wstring> text = zt::win::TakeOwned<std::wstring>(lParam);
  // Once the login question has been asked, later notices end here; their text is freed with the
  // pointer.
  if (!m_bNotices) return 0;
  const int code = static_cast<int>(wParam);
  // Three codes lead to an action. Other codes pass without a box.
  if (code == kErrUserNotLogin) {
    AskLoginAgain(L"用户异地登录，是否重新登录?");
  } else if (code == kTradeSessionUnknown) {
    // The server restarted: its lists would only be empty.
    AskLoginAgain(L"交易服务器已不认得本次登录（服务器可能已重启），是否重新登录?");
  } else if (code == kErrNoSecurityKey) {
    RefetchTradeKey();
  }
  return 0;
}

void CTradeSysWnd::AskLoginAgain(const wchar_t* question) {
  // One question per login: every later answer says the same.
  m_bNotices = false;
  if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->GetSafeHwnd() != nullptr) {
    const HWND mainWnd = main->GetSafeHwnd();
    // Both handles are copied before the box opens. The box runs its own message loop, in which
    // this window may be destroyed, so no member is touched after it.
    const HWND self = m_hWnd;
    if (CZTMessageBox(m_hWnd, question, L"提示", MB_OKCANCEL) == IDOK) {
      ::PostMessage(mainWnd, WM_TRADE_RELOGIN, 0, 0);
    } else {
      ::PostMessage(self, WM_COMMAND, IDCANCEL, 0);
    }
  }
  // The login counts as ended whichever button was chosen.
  ZtGlobal::GetInstance()->Set(zt::gkey::TradeisLogin, false, false);
}

LRESULT CTradeSysWnd::OnRecheckLists(WPARAM, LPARAM) {
  // Remembered until the next accepted fund answer, which clears it and reloads the lists even if
  // no amount has changed.
  m_bRecheckLists = true;
  return 0;
}

// Fetches the trade key again with the quote token and hands it to the api. An empty token means
// there is nothing to ask with, so the call ends at once.
void CTradeSysWnd::RefetchTradeKey() {
  // Every query of a client without a key says so; while one re-fetch (and
  // its box) runs, the others would only stack boxes.
  if (m_cstrToken.IsEmpty() || m_bRefetching) return;
  // Stays set while a result box is open, because the box's message loop can deliver further
  // notices that lead back here.
  m_bRefetching = true;
  CHttpClient http;
  http.SetTimeouts(kKeyTimeout, kKeyTimeout);
  const TradeKeyReply reply = FetchTradeKey(http, ZtCfg().GetKeyUrl(), m_cstrToken.GetString());
  switch (reply.status) {
    case TradeKeyReply::kOk:
      // The api is looked up after the fetch and may be null; the key is then discarded.
      if (CTradeApi* api = AfxGetTradeApi()) api->SetKeyAndIvparameter(reply.key, reply.iv);
      break;
    // A refusal shows the service's own message; other failures have none to show and get the
    // fixed text.
    case TradeKeyReply::kRefused: CZTMessageBox(m_hWnd, reply.message.c_str(), L"提示", MB_OK); break;
    default: CZTMessageBox(m_hWnd, kKeyFailed, L"提示", MB_OK); break;
  }
  m_bRefetching = false;
}

// ---- Stored brackets -------------------------------------------------------------------

LRESULT CTradeSysWnd::OnReqQueryAutoStopOrder(WPARAM, LPARAM) { return 0; }

LRESULT CTradeSysWnd::OnReqQueryStopOrder(WPARAM, LPARAM) {
  ReqAllInstrumentStop();
  return 0;
}

// Asks for the stored brackets of the whole account, not of one contract. The answer therefore
// replaces the entire map, and one request is enough after any change.
void CTradeSysWnd::ReqAllInstrumentStop() {
  CTradeCfgApi* cfg = CTradeCfgApi::GetInstance();
  if (cfg == nullptr) return;
  const HWND window = m_hWnd;
  Keep(m_vecCfgIds, cfg->TradeReqBracketsOrderGet(
                        UnicodeToAnsi(m_cstrAccount), UnicodeToAnsi(m_cstrToken),
                        [window](std::shared_ptr<ztproto::BaseMsg> reply) { RspAllInstrumentStop(window, reply); }));
}

// Turns milliseconds since the epoch, given as text, into local time. "60000" is 60 seconds and in
// UTC reads "1970-1-1  0:1:0": the parts are not padded with zeros, two spaces separate date and
// time, and a line break ends the text.
std::string CTradeSysWnd::StopOrderTime(const std::string& millis) {
  char* end = nullptr;
  const long long value = std::strtoll(millis.c_str(), &end, 10);
  std::tm parts{};
  const std::time_t seconds = static_cast<std::time_t>(value / 1000);
  // Empty text, trailing characters as in "12x" and a time that cannot be converted give the fixed
  // date.
  if (millis.empty() || end == nullptr || *end != '\0' || localtime_r(&seconds, &parts) == nullptr) {
    return "1900-01-01 12:59:59";
  }
  char text[64];
  std::snprintf(text, sizeof text, "%d-%d-%d  %d:%d:%d\r\n", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

// Parses the stored brackets in the callback and hands the finished records to the window, so the
// map itself is changed just in OnStopOrders.
void CTradeSysWnd::RspAllInstrumentStop(HWND window, const std::shared_ptr<ztproto::BaseMsg>& reply) {
  auto orders = std::make_unique<StopOrders>();
  if (!reply || (reply->head().has_error() && reply->head().error().code() != 0)) {
    // A lost or failed answer is still posted with no records, which empties the map instead of
    // leaving old brackets in it.
    orders->failed = true;
  } else if (reply->head().msgid() == ztproto::Config_RspTradeRspBracketsOrderGet) {
    ztproto::TradeRspBracketsOrderGet rsp;
    rsp.ParsePartialFromString(reply->body().msgdata());
    // Success is 1, not 0: the rows are read for any non-zero code (a
    // refusal carries none), and a code of 0 empties the map.
    if (rsp.head().hrspcode() != 0) {
      for (const auto& b : rsp.bracketsget()) {
        StopOrderRecord r;
        r.ContractCode = b.contractcode();
        r.OrderId = b.orderid();
        r.OnEventPrice = b.oneventprice();
        r.BracketSet = b.bracketsetenum();
        r.CountNumber = static_cast<int>(b.countnumber());
        r.BracketFlag = b.bracketflagsetenum();
        r.idNum = b.idnum();
        r.BracketAction = b.bracketactionsetenum();
        r.LastUpdateTime = StopOrderTime(b.lastupdatetime());
        r.OrderPrice = b.orderprice();
        r.isActive = b.isactive();
        orders->records.push_back(std::move(r));
      }
    }
  } else {
    // An answer of another kind posts nothing and leaves the map as it is.
    return;
  }
  zt::win::PostOwned(window, WM_TRADESYS_STOP_ORDERS, 0, std::move(orders));
}

LRESULT CTradeSysWnd::OnStopOrders(WPARAM, LPARAM lParam) {
  auto orders = zt::win::TakeOwned<StopOrders>(lParam);
  if (!orders) return 0;
  // The new set replaces the old one whole, so brackets that are no longer in the answer
  // disappear.
  StopOrderMap.clear();
  for (StopOrderRecord& r : orders->records) {
    // Side 1 gives the suffix "b" and any other value "s": contract X is stored under "Xb" or
    // "Xs". The key is built before the record is moved into the map.
    const std::string key = r.ContractCode + (r.BracketSet == 1 ? "b" : "s");
    StopOrderMap[key][r.idNum].push_back(std::move(r));
  }
  return 0;
}

LRESULT CTradeSysWnd::OnCloseOrderClearStopOrder(WPARAM, LPARAM lParam) {
  auto pick = zt::win::TakeOwned<OrderPick>(lParam);
  // The side picked must be the same letter as the key's suffix, or no brackets are found.
  if (pick) UpdateStopOrderList(pick->code, pick->closeSide);
  return 0;
}

// Cancels the stored brackets of one contract and side. Nothing is sent when the map has no such
// entry.
void CTradeSysWnd::UpdateStopOrderList(const std::string& code, const std::string& side) {
  auto it = StopOrderMap.find(code + side);
  if (it == StopOrderMap.end()) return;
  CTradeCfgApi::BracketOrderRows rows;
  for (const auto& [group, records] : it->second) {
    // One cancel row per record: a group with both a stop-loss and a take-profit record yields two
    // rows with the same idNum.
    for (const StopOrderRecord& r : records) {
      ztproto::TradeReqBracketsOrderSet_ReqBracketsOrderSet row;
      row.set_contractcode(r.ContractCode);
      row.set_orderid("-1");
      row.set_oneventprice(r.OnEventPrice);
      row.set_bracketsetenum(static_cast<ztproto::BracketSetEnum>(r.BracketSet));
      row.set_countnumber(r.CountNumber);
      row.set_bracketflagsetenum(static_cast<ztproto::BracketFlagSetEnum>(r.BracketFlag));
      row.set_idnum(r.idNum);
      row.set_bracketactionsetenum(ztproto::BRACKETACTION_CANCEL);
      row.set_orderprice(r.OrderPrice);
      // Together with the cancel action the row is marked inactive; the remaining values repeat
      // the stored record.
      row.set_isactive(false);
      rows.push_back(std::move(row));
    }
  }
  if (!rows.empty()) {
    if (CTradeCfgApi* cfg = CTradeCfgApi::GetInstance()) {
      const HWND window = m_hWnd;
      // The answer comes back through OnRespone, which has the stored brackets queried again, so
      // the map ends up with what the server holds.
      Keep(m_vecCfgIds, cfg->TradeReqBracketsOrderSet(
                            UnicodeToAnsi(m_cstrAccount), UnicodeToAnsi(m_cstrToken), rows,
                            [window](std::shared_ptr<ztproto::BaseMsg> reply) { OnRespone(window, reply); }));
    }
  }
  // Dropped at once, without waiting for the answer. The iterator stays valid up to here because
  // nothing above changes the map.
  StopOrderMap.erase(it);
}

// ---- Teardown -------------------------------------------------------------------------

void CTradeSysWnd::OnDestroy() {
  StopOrderMap.clear();
  // Callbacks are withdrawn first, while both apis still exist; the destructor removes the apis
  // later. Either pointer may be null.
  if (CTradeApi* api = AfxGetTradeApi()) {
    for (std::uint64_t id : m_vecTradeIds) api->DelCallback(id);
  }
  if (CTradeCfgApi* cfg = CTradeCfgApi::GetInstance()) {
    for (std::uint64_t id : m_vecCfgIds) cfg->DelCallback(id);
  }
  m_vecTradeIds.clear();
  m_vecCfgIds.clear();
  for (auto& [type, page] : m_mapPages) {
    // The child windows are destroyed while their objects still exist; clearing the map then frees
    // the objects.
    if (page->GetSafeHwnd() != nullptr) page->DestroyWindow();
  }
  m_mapPages.clear();
  // A plain pointer into the map just cleared; handlers that run later test it for null.
  m_pCurrentPage = nullptr;
  CPopupWindow::OnDestroy();
  KillTimer(kTimerId);
  if (m_pTreeBar && m_pTreeBar->GetSafeHwnd() != nullptr) m_pTreeBar->DestroyWindow();
  m_pTreeBar.reset();
  for (CSkinImage& image : m_pRefreshImages) image.Reset();
  m_pHelpImage.Reset();
  ZtGlobal::GetInstance()->Set(zt::gkey::TradeisLogin, false, false);
  // Withdraws the pointer that OnCreate handed out, before the destructor clears the password.
  SetTradeLoginPassword(nullptr);
  bTradeFundsKnown = false;
  // From here PostTradeNotifyError finds no target and returns false, and PostTradeRecheck does
  // nothing.
  pTradeSysWnd = nullptr;
}
