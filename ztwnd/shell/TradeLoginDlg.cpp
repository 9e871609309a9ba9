#include "ztwnd/shell/TradeLoginDlg.h"

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <utility>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "platform/win/Input.h"
#include "platform/win/PostedPayload.h"
#include "protocol/msgid.pb.h"
#include "protocol/trade.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/Encoding.h"
#include "ztbase/url/UrlHandle.h"
#include "ztcef/ZtCefBrowser.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztwnd/Resource.h"
#include "ztwnd/ZtWndModule.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/framework/http/HttpClient.h"
#include "ztwnd/shell/ProxySettingWnd.h"
#include "ztwnd/trade/TradeHelpers.h"
#include "ztwnd/trade/TradeKey.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradePassword.h"
#include "ztwnd/trade/TradeSkin.h"
#include "ztwnd/trade/TradeSysWnd.h"
#include "ztwnd/trade/Trader.h"

namespace {

constexpr std::uint64_t kNoRequest = ~std::uint64_t{0};
constexpr COLORREF kBack = RGB(249, 249, 249);
constexpr COLORREF kCaption = RGB(47, 47, 47);
constexpr COLORREF kHint = RGB(170, 170, 170);
constexpr COLORREF kLink = RGB(21, 112, 202);
constexpr COLORREF kLoginDisabled = RGB(204, 204, 204);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kAccountLength = 10;
constexpr int kProxyHeight = 24;
// The user waits on the key service with the dialog frozen.
constexpr std::chrono::milliseconds kKeyTimeout{5000};

const char* const kProxyImages[] = {
    "img0\\TradeProxySetting\\proxysettingNor.png", "img0\\TradeProxySetting\\proxysettingHover.png",
    "img0\\TradeProxySetting\\proxysettingClick.png", "img0\\TradeProxySetting\\proxysettingDisable.png"};
const char kArrowImage[] = "img0\\Down_arrow_TradeLogin.png";

const wchar_t kOpenAccount[] = L"立即开户";
const wchar_t kForgetPassword[] = L"忘记密码";

bool IsOwnScheme(const std::wstring& address) {
  std::wstring head = address.substr(0, 5);
  std::transform(head.begin(), head.end(), head.begin(), [](wchar_t c) { return std::towlower(c); });
  return head == L"qw://" || head == L"qm://";
}

CString Wide(const std::string& utf8) { return CString(zt::Utf8ToWide(utf8).c_str()); }

// A picture of the program folder, fitted to its place.
std::shared_ptr<CZTPicture> LoadPicture(const wchar_t* relative, const CRect& place) {
  auto picture = std::make_shared<CZTPicture>();
  const CString path = GetExeDirectory() + relative;
  picture->Load(path.GetString(), place);
  return picture;
}

// A picture at its own size centred in `place`.
void DrawCentred(CDC& dc, CZTPicture* picture, const CRect& place) {
  if (picture == nullptr) return;
  const CPoint old = dc.OffsetViewportOrg(place.left, place.top);
  picture->Render(&dc, place, true);
  dc.SetViewportOrg(old);
}

void DrawLink(CDC& dc, const CString& text, const CRect& place, bool hot) {
  const LOGFONTW& font = TradeSkin.ForgetTxtFont;
  DrawGdipText(&dc, hot ? TradeSkin.ForgetTxtClrHot : kLink, text, place, std::abs(font.lfHeight), font.lfFaceName, 0,
               1, 400);
}

void DrawBox(Gdiplus::Graphics& graphics, const CRect& box, COLORREF color) {
  CImageOpt::DrawRoundRectange(graphics, OpaqueColor(color), box.left, box.top, box.Width() - 1, box.Height() - 1, 4,
                               4);
}

}  // namespace

IMPLEMENT_DYNAMIC(CTradeLoginDlg, CPopupWindow)

BEGIN_MESSAGE_MAP(CTradeLoginDlg, CPopupWindow)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSEHOVER()
  ON_MESSAGE(WM_ZTBUTTON_UP, &CTradeLoginDlg::OnZTButtonUp)
  ON_MESSAGE(WM_TRADE_LOGIN_OK, &CTradeLoginDlg::OnLoginOk)
  ON_MESSAGE(CTradeLoginDlg::WM_TRADELOGIN_REPLY, &CTradeLoginDlg::OnLoginReply)
  ON_MESSAGE(WM_CHECKEX_CHANGED, &CTradeLoginDlg::OnCheckChanged)
  ON_MESSAGE(WM_CEF_BEFORE_BROWSE, &CTradeLoginDlg::OnBeforeBrowse)
  ON_MESSAGE(WM_BROWSER_RESIZE, &CTradeLoginDlg::OnBrowserResize)
  ON_MESSAGE(WM_EDITEX_KILLFOCUS, &CTradeLoginDlg::OnEditKillFocus)
  ON_MESSAGE(WM_EDITEX_SETFOCUS, &CTradeLoginDlg::OnEditSetFocus)
  ON_MESSAGE(WM_DROPLIST_SELCHANGE, &CTradeLoginDlg::OnDropListSelChange)
  ON_MESSAGE(WM_TITLEBAR_BUTTONUP, &CTradeLoginDlg::OnTitleButtonUp)
  ON_MESSAGE(WM_EDITEX_QUERYPASTE, &CTradeLoginDlg::OnQueryPaste)
END_MESSAGE_MAP()

CTradeLoginDlg::CTradeLoginDlg() : CPopupWindow(IDD_TRACKING_CROSS_INFO_DLG, nullptr) {
  CUrlHandle::GetUrlByType(m_strPageUrl, CUrlHandle::callHtmlTypeDeal, "");
}

CTradeLoginDlg::~CTradeLoginDlg() {
  DestroyWindow();
  DropPendingLogin();
}

void CTradeLoginDlg::InstallLoginOpener() {
  CTrader::GetInstance()->SetLoginDlgOpener([] {
    CTradeLoginDlg dialog;
    return dialog.DoModal();
  });
}

INT_PTR CTradeLoginDlg::DoModal() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CPopupWindow::DoModal();
}

BOOL CTradeLoginDlg::Create(UINT templateId, CWnd* parent) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CPopupWindow::Create(templateId, parent);
}

bool CTradeLoginDlg::PageShown() const {
  return m_pBrowser && m_pBrowser->GetSafeHwnd() != nullptr && m_pBrowser->IsWindowVisible();
}

// ---- Layout ------------------------------------------------------------------------

CTradeLoginDlg::Layout CTradeLoginDlg::ComputeLayout(int T, int a) {
  Layout l;
  l.picture = CRect(30, 30 + T, 123, 122 + T);
  l.accountBox = CRect(134, 31 + T, 342, 71 + T);
  l.userIcon = CRect(134, 36 + T, 164, 66 + T);
  l.accountEdit = CRect(164, 41 + T, 342 - a, 67 + T);
  l.arrowBtn = CRect(342 - a, 32 + T, 342, 71 + T);
  l.historyList = CRect(134, 67 + T, 343, 162 + T);
  l.openAccount = CRect(352, 41 + T, 454, 67 + T);
  l.passwordBox = CRect(134, 83 + T, 342, 121 + T);
  l.lockIcon = CRect(134, 88 + T, 164, 118 + T);
  l.passwordEdit = CRect(164, 93 + T, 342, 117 + T);
  l.forgetPassword = CRect(352, 93 + T, 454, 117 + T);
  l.rememberBox = CRect(134, 142 + T, 254, 160 + T);
  l.loginBtn = CRect(134, 170 + T, 284, 210 + T);
  l.tip = CRect(134, 211 + T, 454, 231 + T);
  const int top = (T - kProxyHeight) / 2;
  l.proxyBtn = CRect(334, top, 404, top + kProxyHeight);
  l.browser = CRect(0, T, kWidth, kHeight);
  return l;
}

// ---- Creation ----------------------------------------------------------------------

int CTradeLoginDlg::OnCreate(LPCREATESTRUCT cs) {
  if (CPopupWindow::OnCreate(cs) == -1) return -1;
  LoadTradeSkinIni();
  m_clrBack = kBack;
  m_clrBorder = ZtCfg().GetColor("clrBorderEditNor1");
  const CSkinImage arrow{std::string(kArrowImage)};
  m_nArrowHeight = arrow != nullptr ? static_cast<int>(arrow->GetHeight()) : 0;
  m_layout = ComputeLayout(GetTitleHeight(), m_nArrowHeight);
  m_pUserIcon = LoadPicture(L"img0/user.png", m_layout.userIcon);
  m_pLockIcon = LoadPicture(L"img0/lock.png", m_layout.lockIcon);
  m_pPicture = LoadPicture(L"img0/pic.png", m_layout.picture);
  LoadHistory();
  CreateControls();

  SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetTitleText(L"交易端登录");
  FillHistoryList();
  ::ImmAssociateContextEx(m_hWnd, nullptr, IACE_CHILDREN);
  return 0;
}

void CTradeLoginDlg::LoadHistory() {
  TradeUserInfo user;
  ZtCfg().GetTradeUserInfo(user);
  m_vecHistory.clear();
  for (auto it = user.HistoryNameList.rbegin(); it != user.HistoryNameList.rend(); ++it) {
    m_vecHistory.push_back(Wide(*it));
  }
}

void CTradeLoginDlg::CreateControls() {
  const TTradeSkin& skin = TradeSkin;
  m_pHistoryList = std::make_unique<CDropListPanel>();
  m_pHistoryList->Create(this);
  m_pHistoryList->SetBorderClr(skin.DropDownListBorder);
  m_pHistoryList->SetItemClr(skin.DropDownListNormal, skin.DropDownListSel);
  m_pHistoryList->SetTextClr(skin.DropDownListTxtNormal, skin.DropDownListTxtSel);
  m_pHistoryList->SetItemHight(skin.DropDownListItemHight);

  m_pBrowser = std::make_unique<CZtCefBrowser>();
  m_pBrowser->SetMainURL(Wide(m_strPageUrl));
  m_pBrowser->Create(nullptr, L"", WS_CHILD, CRect(0, 0, 0, 0), this, kBrowserId);

  LOGFONTW hint = ZtCfg().GetFontStyle(2);
  hint.lfWeight = 400;
  LOGFONTW normal = skin.NormalFont;
  const auto makeEdit = [&](UINT id, const wchar_t* hintText) {
    auto edit = std::make_unique<CEditEx>();
    edit->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this, id);
    edit->SetIndex(static_cast<int>(id));
    edit->SetTextColor(kCaption);
    edit->SetDrawBorder(false);
    edit->SetBkGndColor(kBack, kBack, kBack);
    edit->SetFatherBackColor(kBack);
    edit->SetFont(normal);
    edit->SetDefaultString(hintText);
    edit->SetDefaultTextFont(hint, kHint);
    edit->SetGetFocusSelAllFlag(0);
    return edit;
  };
  m_pAccountEdit = makeEdit(kAccountEdit, L"请输入交易账户");
  m_pAccountEdit->SetExType(CEditEx::EX_NUMBER);
  m_pAccountEdit->SetAllowNegative(0);
  // Trading passwords may hold letters: the password edit masks, it does not filter.
  m_pPasswordEdit = makeEdit(kPasswordEdit, L"请输入交易密码");
  m_pPasswordEdit->SetExType(CEditEx::EX_PASSWORD);
  m_pPasswordEdit->SetPswReplacedChar(L'*');

  TradeUserInfo user;
  ZtCfg().GetTradeUserInfo(user);
  m_pRememberBox = std::make_unique<CCheckEx>();
  m_pRememberBox->Create(this, kRememberBox);
  m_pRememberBox->SetIndex(static_cast<int>(kRememberBox));
  m_pRememberBox->SetBkColorEx(kBack);
  m_pRememberBox->SetImageEx(CImageOpt::AddImage(std::string("img0\\checkbox\\Checkbox_nor.png")),
                             CImageOpt::AddImage(std::string("img0\\checkbox\\Checkbox_down.png")), nullptr, nullptr);
  m_pRememberBox->SetString(L"记住账号");
  LOGFONTW forget = skin.ForgetTxtFont;
  m_pRememberBox->SetFont(forget);
  m_pRememberBox->SetTextColorEx(kCaption);
  m_pRememberBox->SetValue(user.IsRemember ? 1 : 0);

  m_pLoginBtn = std::make_unique<CZTButton>();
  m_pLoginBtn->CreateEx(WS_CHILD | WS_VISIBLE, this, kLoginBtn);
  m_pLoginBtn->SetPureButton(1, skin.LoginBtnBkNomal, skin.LoginBtnBkHover, skin.LoginBtnBkPress, kLoginDisabled);
  m_pLoginBtn->SetBackColor(kBack);
  m_pLoginBtn->SetPureTextColor(skin.LoginBtnTxt, skin.LoginBtnTxt, skin.LoginBtnTxt, skin.LoginBtnTxt);
  m_pLoginBtn->SetButtonText(L"登 录");
  m_pLoginBtn->SetFont(skin.LoginFont);

  for (const char* path : kProxyImages) m_vecImages.emplace_back(std::string(path));
  CTitleBar* title = GetTitleBar();
  m_pProxyBtn = std::make_unique<CZTButton>();
  m_pProxyBtn->CreateEx(WS_CHILD | WS_VISIBLE, title, kProxyBtn);
  m_pProxyBtn->SetImageList(m_vecImages[0], m_vecImages[1], m_vecImages[2], m_vecImages[3]);
  m_pProxyBtn->SetBackColor(kBack);
  m_pProxyBtn->SetPureTextColor(kCaption, kCaption, kCaption, kCaption);
  m_pProxyBtn->SetButtonText(L"");
  if (title != nullptr) title->AddBtn(kProxyBtn, m_pProxyBtn.get());

  Gdiplus::Image* arrow = m_vecImages.emplace_back(std::string(kArrowImage));
  m_pArrowBtn = std::make_unique<CZTButton>();
  m_pArrowBtn->CreateEx(WS_CHILD | WS_VISIBLE, this, kArrowBtn);
  // At its own size: the button is much taller than the arrow.
  m_pArrowBtn->SetPureButton(1, kWhite, kWhite, kWhite, kWhite);
  m_pArrowBtn->SetIconImg(arrow, 1, 0, 0, arrow);
  m_pArrowBtn->SetBackColor(kWhite);
  m_pArrowBtn->SetPureTextColor(kCaption, kCaption, kCaption, kCaption);
}

void CTradeLoginDlg::FillHistoryList() {
  if (!m_pHistoryList) return;
  m_pHistoryList->DeleteAll();
  for (const CString& name : m_vecHistory) {
    if (!name.IsEmpty()) m_pHistoryList->AddItem({name, name});
  }
  if (m_pHistoryList->GetCount() > 0) m_pHistoryList->SetCurSel(0);
}

// ---- Placement and painting -------------------------------------------------------------

void CTradeLoginDlg::OnSize(UINT type, int cx, int cy) {
  m_layout = ComputeLayout(GetTitleHeight(), m_nArrowHeight);
  PlaceControls();
  CPopupWindow::OnSize(type, cx, cy);
}

void CTradeLoginDlg::PlaceControls() {
  const auto place = [](CWnd* wnd, const CRect& rc) {
    if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr) wnd->MoveWindow(&rc);
  };
  place(m_pAccountEdit.get(), m_layout.accountEdit);
  place(m_pPasswordEdit.get(), m_layout.passwordEdit);
  place(m_pRememberBox.get(), m_layout.rememberBox);
  place(m_pLoginBtn.get(), m_layout.loginBtn);
  place(m_pArrowBtn.get(), m_layout.arrowBtn);
  place(m_pBrowser.get(), m_layout.browser);
  if (CTitleBar* title = GetTitleBar(); title != nullptr && m_pProxyBtn) title->SetBtnRc(kProxyBtn, m_layout.proxyBtn);
}

void CTradeLoginDlg::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, kBack);
  if (m_pPicture) m_pPicture->Render(&dc, m_layout.picture, false);
  {
    Gdiplus::Graphics graphics(dc.m_hDC);
    const COLORREF hot = ZtCfg().GetColor("clrBorderEditHot1");
    DrawBox(graphics, m_layout.accountBox, m_bAccountFocus ? hot : m_clrBorder);
    DrawBox(graphics, m_layout.passwordBox, m_bPasswordFocus ? hot : m_clrBorder);
  }
  DrawLink(dc, kOpenAccount, m_layout.openAccount, m_bHoverOpen);
  DrawLink(dc, kForgetPassword, m_layout.forgetPassword, m_bHoverForget);
  if (!m_strTip.IsEmpty()) {
    const LOGFONTW& font = TradeSkin.LoginToolTipTxtFont;
    DrawGdipText(&dc, TradeSkin.LoginToolTipTxt, m_strTip, m_layout.tip, std::abs(font.lfHeight), font.lfFaceName, 0, 1,
                 font.lfWeight != 0 ? font.lfWeight : 400);
  }
  DrawCentred(dc, m_pUserIcon.get(), m_layout.userIcon);
  DrawCentred(dc, m_pLockIcon.get(), m_layout.lockIcon);
}

void CTradeLoginDlg::OnDestroy() {
  DropPendingLogin();
  CPopupWindow::OnDestroy();
  if (m_pHistoryList && m_pHistoryList->GetSafeHwnd() != nullptr) {
    if (m_pHistoryList->IsWindowVisible()) m_pHistoryList->HideListWnd();
    m_pHistoryList->DestroyWindow();
  }
  for (CWnd* child :
       std::initializer_list<CWnd*>{m_pAccountEdit.get(), m_pPasswordEdit.get(), m_pRememberBox.get(),
                                    m_pLoginBtn.get(), m_pArrowBtn.get(), m_pProxyBtn.get(), m_pBrowser.get()}) {
    if (child != nullptr && child->GetSafeHwnd() != nullptr) child->DestroyWindow();
  }
  m_pHistoryList.reset();
  m_pAccountEdit.reset();
  m_pPasswordEdit.reset();
  m_pRememberBox.reset();
  m_pLoginBtn.reset();
  m_pArrowBtn.reset();
  m_pProxyBtn.reset();
  m_pBrowser.reset();
  m_vecImages.clear();
}

void CTradeLoginDlg::DropPendingLogin() {
  if (m_nLoginReqId == kNoRequest) return;
  if (CTradeApi* api = AfxGetTradeApi()) api->DelCallback(m_nLoginReqId);
  m_nLoginReqId = kNoRequest;
}

// ---- Mouse -------------------------------------------------------------------------

void CTradeLoginDlg::OnLButtonUp(UINT flags, CPoint point) {
  SetTip(L"");
  if (m_layout.forgetPassword.PtInRect(point)) {
    ShowForm(false);
  } else if (m_layout.openAccount.PtInRect(point)) {
    CUrlHandle::ShowWebWithDefaultBrowser(CUrlHandle::openCardMxtFromMoxuantai, "", "");
  }
  CPopupWindow::OnLButtonUp(flags, point);
}

void CTradeLoginDlg::OnMouseMove(UINT flags, CPoint point) {
  if (m_bHoverForget || m_bHoverOpen) {
    m_bHoverForget = m_bHoverOpen = false;
    Invalidate(FALSE);
  }
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_HOVER | TME_LEAVE;
  track.hwndTrack = m_hWnd;
  track.dwHoverTime = 1;
  ::TrackMouseEvent(&track);
  CPopupWindow::OnMouseMove(flags, point);
}

void CTradeLoginDlg::OnMouseHover(UINT flags, CPoint point) {
  if (m_bEnabled) {
    if (m_layout.forgetPassword.PtInRect(point)) {
      m_bHoverForget = true;
      Invalidate(FALSE);
    } else if (m_layout.openAccount.PtInRect(point)) {
      m_bHoverOpen = true;
      Invalidate(FALSE);
    }
  }
  if (m_pHistoryList && m_pHistoryList->IsWindowVisible()) m_pHistoryList->HideListWnd();
  CPopupWindow::OnMouseHover(flags, point);
}

// ---- Controls' messages ------------------------------------------------------------------

LRESULT CTradeLoginDlg::OnZTButtonUp(WPARAM, LPARAM lParam) {
  if (lParam == kLoginBtn) {
    OnOK();
  } else if (lParam == kArrowBtn && m_pHistoryList && !m_pHistoryList->IsWindowVisible()) {
    m_pHistoryList->ShowListWnd(m_layout.historyList);
  }
  return 0;
}

LRESULT CTradeLoginDlg::OnCheckChanged(WPARAM, LPARAM lParam) {
  if (lParam != kRememberBox || !m_pRememberBox) return 0;
  TradeUserInfo user;
  ZtCfg().GetTradeUserInfo(user);
  user.IsRemember = m_pRememberBox->GetValue() != 0;
  ZtCfg().SetTradeUserInfo(user);
  return 0;
}

LRESULT CTradeLoginDlg::OnEditKillFocus(WPARAM wParam, LPARAM) {
  const HWND edit = reinterpret_cast<HWND>(wParam);
  if (m_pAccountEdit && edit == m_pAccountEdit->GetSafeHwnd()) m_bAccountFocus = false;
  if (m_pPasswordEdit && edit == m_pPasswordEdit->GetSafeHwnd()) m_bPasswordFocus = false;
  Invalidate(FALSE);
  return 0;
}

LRESULT CTradeLoginDlg::OnEditSetFocus(WPARAM, LPARAM lParam) {
  if (lParam == kAccountEdit) m_bAccountFocus = true;
  if (lParam == kPasswordEdit) m_bPasswordFocus = true;
  Invalidate(FALSE);
  return 0;
}

LRESULT CTradeLoginDlg::OnDropListSelChange(WPARAM wParam, LPARAM) {
  tagListItemData item;
  if (m_pHistoryList && m_pAccountEdit && m_pHistoryList->GetItem(static_cast<int>(wParam), item)) {
    m_pAccountEdit->SetInputString(item.strText);
  }
  return 0;
}

LRESULT CTradeLoginDlg::OnTitleButtonUp(WPARAM, LPARAM lParam) {
  if (lParam == kProxyBtn) RunProxySetting();
  return 0;
}

void CTradeLoginDlg::RunProxySetting() {
  CProxySettingWnd proxy(0, this);
  proxy.SetTitleText(L"代理设置");
  proxy.DoModal();
}

LRESULT CTradeLoginDlg::OnQueryPaste(WPARAM, LPARAM) {
  std::string text;
  if (!ReadClipboardText(m_hWnd, text)) return 1;
  return IsNumericText(2, text) ? 0 : 1;
}

// ---- The page ------------------------------------------------------------------------

void CTradeLoginDlg::ShowForm(bool form) {
  const int show = form ? SW_SHOW : SW_HIDE;
  for (CWnd* wnd : std::initializer_list<CWnd*>{m_pAccountEdit.get(), m_pPasswordEdit.get(), m_pRememberBox.get(),
                                                m_pLoginBtn.get(), m_pArrowBtn.get()}) {
    if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr) wnd->ShowWindow(show);
  }
  if (m_pBrowser && m_pBrowser->GetSafeHwnd() != nullptr) m_pBrowser->ShowWindow(form ? SW_HIDE : SW_SHOW);
}

LRESULT CTradeLoginDlg::OnBeforeBrowse(WPARAM wParam, LPARAM) {
  const wchar_t* text = reinterpret_cast<const wchar_t*>(wParam);
  const std::wstring address = text != nullptr ? text : L"";
  if (!IsOwnScheme(address)) return 0;
  auto link = std::make_unique<URL_HANDLE_RESULT>();
  CUrlHandle().GetParam(zt::WideToGbk(address), *link);
  if (std::wstring(link->cmd) != L"dealLogin") return 0;
  ShowForm(true);
  return 1;
}

LRESULT CTradeLoginDlg::OnBrowserResize(WPARAM, LPARAM) {
  if (m_pBrowser && m_pBrowser->GetSafeHwnd() != nullptr) m_pBrowser->MoveWindow(&m_layout.browser);
  return 0;
}

// ---- The login ------------------------------------------------------------------------

void CTradeLoginDlg::EnableControls(bool enabled) {
  m_bEnabled = enabled;
  for (CWnd* wnd : std::initializer_list<CWnd*>{m_pAccountEdit.get(), m_pPasswordEdit.get()}) {
    if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr) wnd->EnableWindow(enabled);
  }
  for (CZTButton* button : {m_pLoginBtn.get(), m_pProxyBtn.get()}) {
    if (button != nullptr && button->GetSafeHwnd() != nullptr) button->EnableButton(enabled ? 1 : 0);
  }
}

void CTradeLoginDlg::SetTip(const CString& tip) {
  if (m_strTip == tip) return;
  m_strTip = tip;
  if (GetSafeHwnd() != nullptr) InvalidateRect(&m_layout.tip, FALSE);
}

bool CTradeLoginDlg::FetchKey() {
  TUserInfo quoteUser;
  ZtCfg().GetUserInfo(quoteUser);
  const CString token = Wide(quoteUser.token);
  if (token.IsEmpty()) {
    SetTip(L"行情用户信息中token为空!");
    return false;
  }
  CHttpClient http;
  http.SetTimeouts(kKeyTimeout, kKeyTimeout);
  TradeKeyReply reply = FetchTradeKey(http, ZtCfg().GetKeyUrl(), token.GetString());
  switch (reply.status) {
    case TradeKeyReply::kOk: break;
    case TradeKeyReply::kRefused: SetTip(reply.message.c_str()); return false;
    case TradeKeyReply::kNoKey: SetTip(L"密钥获取失败!"); return false;
    case TradeKeyReply::kNoIv: SetTip(L"向量获取失败!"); return false;
    default: SetTip(L"密钥协议返回错误!"); return false;
  }
  AfxGetTradeApi()->SetKeyAndIvparameter(std::move(reply.key), std::move(reply.iv));
  return true;
}

void CTradeLoginDlg::OnOK() {
  // Enter while an attempt runs would send a second login.
  if (!m_bEnabled || !m_pAccountEdit || !m_pPasswordEdit) return;
  EnableControls(false);
  SetTip(L"获取密钥....");
  if (!FetchKey()) {
    EnableControls(true);
    return;
  }
  CString account;
  m_pAccountEdit->GetWindowText(account);
  if (account.IsEmpty()) {
    SetTip(L"请输入用户名！");
    EnableControls(true);
    return;
  }
  if (account.GetLength() != kAccountLength) {
    SetTip(L"登录名超过10位数字，请确认！");
    EnableControls(true);
    return;
  }
  CString typed = m_pPasswordEdit->GetOriginalPsw();
  if (typed.IsEmpty()) {
    SetTip(L"请输入密码！");
    EnableControls(true);
    return;
  }
  const std::string accountUtf8 = zt::WideToUtf8(account.GetString());
  std::string password = zt::WideToUtf8(typed.GetString());
  WipeSecret(typed);
  CTradeSysWnd::m_cstrAccount = AnsiToUnicode(accountUtf8);
  CString echo = AnsiToUnicode(password);
  CTradeSysWnd::m_cstrPwd.Set(echo);
  SetTip(L"登录中....");
  const HWND self = m_hWnd;
  m_nLoginReqId = AfxGetTradeApi()->Login(accountUtf8, password, [self](std::shared_ptr<ztproto::BaseMsg> reply) {
    // A dialog that is gone drops the reply with the failed post.
    zt::win::PostOwned(self, WM_TRADELOGIN_REPLY, 0, std::make_unique<std::shared_ptr<ztproto::BaseMsg>>(reply));
  });
  WipeSecret(password);
  if (m_nLoginReqId == kNoRequest) {
    // No trading engine: no reply will come.
    SetTip(L"交易服务连接失败!");
    EnableControls(true);
  }
}

LRESULT CTradeLoginDlg::OnLoginReply(WPARAM, LPARAM lParam) {
  std::unique_ptr<std::shared_ptr<ztproto::BaseMsg>> reply =
      zt::win::TakeOwned<std::shared_ptr<ztproto::BaseMsg>>(lParam);
  m_nLoginReqId = kNoRequest;
  SetTip(L"");
  EnableControls(true);
  if (reply && *reply) ApplyLoginReply(**reply);
  return 0;
}

void CTradeLoginDlg::ApplyLoginReply(const ztproto::BaseMsg& reply) {
  const ztproto::BaseHead& head = reply.head();
  if (head.has_error() && head.error().code() != 0) {
    SetTip(Wide(head.error().message()));
    return;
  }
  if (head.msgid() != ztproto::Msg_LoginRsp) return;
  ztproto::TradeRspLogin rsp;
  if (!reply.has_body() || !rsp.ParsePartialFromString(reply.body().msgdata())) return;
  if (rsp.head().hrspcode() != 0) {
    SetTip(Wide(rsp.head().hrspmsg()));
    return;
  }
  const ztproto::TradeRspLogin::RspLogin& login = rsp.login();
  TradeUserInfo user;
  ZtCfg().GetTradeUserInfo(user);
  user.UserName = login.username();
  user.AcctType = login.accttype();
  user.MemberId = login.memberid();
  user.MemberName = login.membername();
  user.BranchId = login.branchid();
  user.BranchName = login.branchname();
  user.MSysStat = login.msysstat();
  user.BSysStat = login.bsysstat();
  user.ExchDate = login.exchdate();
  user.SysDate = login.sysdate();
  user.ExchTime = login.exchtime();
  user.LastExchDate = login.lastexchdate();
  user.Account = login.account();
  CString account;
  if (m_pAccountEdit) m_pAccountEdit->GetWindowText(account);
  const std::string typed = zt::WideToUtf8(account.GetString());
  user.UserId = typed;
  const bool remember = m_pRememberBox && m_pRememberBox->GetValue() != 0;
  user.IsRemember = remember;
  if (remember) {
    std::vector<std::string>& names = user.HistoryNameList;
    // A file written by hand may hold more: trim it to the limit once.
    while (names.size() >= kHistoryLimit) names.erase(names.begin());
    if (!typed.empty()) {
      const auto same = std::find(names.begin(), names.end(), typed);
      if (same != names.end()) names.erase(same);
      names.push_back(typed);
    }
  }
  ZtCfg().SetTradeUserInfo(user);
  CTrader::GetInstance()->Init();
  PostMessage(WM_TRADE_LOGIN_OK, 0, 0);
}

LRESULT CTradeLoginDlg::OnLoginOk(WPARAM, LPARAM) {
  EndDialog(IDOK);
  return 0;
}
