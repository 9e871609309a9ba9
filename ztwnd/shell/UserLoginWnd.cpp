/*
 * Shows the login dialog and ends it with IDOK once a user is in by password, as a guest or
 * through an external account. A password request answers with WM_LOGIN_REPLY and an external
 * attempt with WM_THIRD_LOGIN_RESULT; both successes store the user record and post
 * WM_USER_LOGIN_OK, whose handler tells the other windows and closes. Each wait has its own timer,
 * and m_nLoginReqId and m_bThirdRunning say whether an answer is still wanted. Pictures and texts
 * are painted by hand, and the rectangles in m_areas serve both painting and mouse hits.
 */
#include "ztwnd/shell/UserLoginWnd.h"

#include <cstdlib>
#include <ctime>
#include <utility>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "platform/mfc/Afx.h"
#include "platform/win/Input.h"
#include "platform/win/PostedPayload.h"
#include "protocol/base.pb.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/log/Log.h"
#include "ztbase/text/Encoding.h"
#include "ztbase/url/UrlHandle.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztwnd/Resource.h"
#include "ztwnd/ZtWndModule.h"
#include "ztwnd/framework/WindowRoad.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/framework/store/LoginRecord.h"
#include "ztwnd/shell/CefPopupWnd.h"
#include "ztwnd/shell/ProxySettingWnd.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradeSysWnd.h"

namespace {

constexpr char kLogCategory[] = "ztwnd";
constexpr char kTarget[] = "userLoginWnd";
constexpr const wchar_t* kProductName = L"默玄台";
constexpr const wchar_t* kLoggingIn = L"登录中......";

// The window's fixed look.
struct TLoginLayout {
  const char* logo = "img0\\UserLogin\\logo.png";
  const char* weixin = "img0\\UserLogin\\weixin.png";
  const char* weibo = "img0\\UserLogin\\weibo.png";
  const char* proxyButton[4] = {"img\\btn_style_01_n.png", "img\\btn_style_01_h.png", "img\\btn_style_01_p.png",
                                "img\\btn_style_01_d.png"};
  const char* user = "img0\\UserLogin\\user.png";
  const char* lock = "img0\\UserLogin\\lock.png";
  const char* close[3] = {"img0\\UserLogin\\closewindow_nor.png", "img0\\UserLogin\\closewindow_down.png",
                          "img0\\UserLogin\\closewindow_highlight.png"};
  const char* minimise[3] = {"img0\\UserLogin\\Miniwindow_nor.png", "img0\\UserLogin\\miniwindow_down.png",
                             "img0\\UserLogin\\miniwindow_Highlight.png"};
  const char* tip = "img0\\UserLogin\\notice.png";
  const char* divider = "img\\userlogin_divided_line.png";
  const char* background = "img0\\UserLogin\\login_bg.png";
  const char* ticked = "img0\\UserLogin\\checkbox_selected.png";
  const char* unticked = "img0\\checkbox\\Checkbox_nor.png";
  const wchar_t* accountHint = L"请输入手机/邮箱";
  const wchar_t* passwordHint = L"请输入密码";
  wchar_t passwordChar = L'*';
  COLORREF titleButtonBack = RGB(23, 58, 102);
  COLORREF back = RGB(21, 50, 88);
  COLORREF loginHover = RGB(255, 201, 76);
  COLORREF loginPressed = RGB(214, 155, 17);
  COLORREF linkHover = RGB(255, 230, 0);
  COLORREF tipText = RGB(255, 212, 0);
  COLORREF hint = RGB(168, 174, 187);
  COLORREF disabled = RGB(204, 204, 204);
  COLORREF remember = RGB(47, 47, 47);
  LOGFONTW font{};  // font style 2
};

// One layout for the whole process, reset by ReadLayout when a window is created. Creation and
// painting read it directly, so ReadLayout has to come first.
TLoginLayout g_layout;

// A control that was not created reads as empty text, so callers need no null test of their own.
std::wstring TextOf(const CWnd* wnd) {
  CString text;
  if (wnd != nullptr) wnd->GetWindowText(text);
  return text.GetString();
}

// The text goes in as an argument of "%s", so a percent sign in it is never taken as a format.
void LogInfo(const char* utf8) {
  zt_log::CLog::GetInstance().OutputA(PRI_INFO, kLogCategory, "%s", zt::Utf8ToGbk(utf8).c_str());
}

// The external-account result as the poller's thread hands it over.
struct ThirdResult {
  TUserInfo info;
  bool success = false;
  std::wstring message;
};

}  // namespace

IMPLEMENT_DYNAMIC(CUserLoginWnd, CDialog)

BEGIN_MESSAGE_MAP(CUserLoginWnd, CDialog)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSEHOVER()
  ON_WM_TIMER()
  ON_MESSAGE(WM_ZTBUTTON_UP, &CUserLoginWnd::OnCustomButtonUp)
  ON_MESSAGE(WM_CHECKEX_CHANGED, &CUserLoginWnd::OnCheckBoxChange)
  ON_MESSAGE(WM_EDITEX_SETFOCUS, &CUserLoginWnd::OnEditGetFocuse)
  ON_MESSAGE(WM_EDITEX_KILLFOCUS, &CUserLoginWnd::OnEditKillFocuse)
  ON_MESSAGE(WM_USER_LOGIN_OK, &CUserLoginWnd::OnLoginSuccess)
  ON_MESSAGE(WM_LOGIN_REPLY, &CUserLoginWnd::OnLoginReply)
  ON_MESSAGE(WM_THIRD_LOGIN_RESULT, &CUserLoginWnd::OnThirdLoginResult)
END_MESSAGE_MAP()

// ---- Life ---------------------------------------------------------------------------

CUserLoginWnd::CUserLoginWnd(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent),
      m_pLogo(std::make_shared<CZTPicture>()),
      m_pTipIcon(std::make_shared<CZTPicture>()),
      m_pUserIcon(std::make_shared<CZTPicture>()),
      m_pLockIcon(std::make_shared<CZTPicture>()),
      m_pDivider(std::make_shared<CZTPicture>()),
      m_pBackground(std::make_shared<CZTPicture>()),
      m_pWeixin(std::make_shared<CZTPicture>()),
      m_pWeibo(std::make_shared<CZTPicture>()),
      m_pDataCenter(CDataCenter::getInstance()) {
  // The window takes no command; the name tells the bus a login window is up.
  m_bRegistered = CCmdCenter::getInstance()->Register(kTarget, [](std::string, std::string) { return false; });
}

// The window is destroyed here, while the members still exist, because OnDestroy uses them. Left
// to a base destructor, the message would no longer reach this class.
CUserLoginWnd::~CUserLoginWnd() {
  m_thirdLogin.Stop();
  DestroyWindow();
  // A second window at once got no name of its own and takes none away.
  if (m_bRegistered) CCmdCenter::getInstance()->UnRegister(kTarget);
}

INT_PTR CUserLoginWnd::DoModal() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CDialog::DoModal();
}

// The order matters: the layout feeds every control, and ReadUserInfoFromCfg sets m_bRemember
// before the check box is made from it. The controls get their places later, from OnSize.
int CUserLoginWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CDialog::OnCreate(cs) == -1) return -1;
  SetWindowText(kProductName);
  ReadLayout();
  CalcChildElemArea();
  LoadElemImage();
  CreateTitleButtons();
  LOGFONTW font = g_layout.font;
  font.lfHeight = 20;
  font.lfWeight = FW_NORMAL;
  std::wstring user, password;
  // The edits are filled only when a name, a password and the remember mark are all stored;
  // otherwise both stay empty and show their hints.
  const bool fill = ReadUserInfoFromCfg(user, password);
  CreateEdits();
  for (CEditEx* edit : {m_pAccount.get(), m_pPassword.get()}) {
    if (edit) edit->SetFont(font);
  }
  if (fill && m_pAccount) m_pAccount->SetWindowText(user.c_str());
  // The password goes in through SetInputString and is read back with GetOriginalPsw, since the
  // edit itself displays replacement characters.
  if (fill && m_pPassword) m_pPassword->SetInputString(password.c_str());
  m_pRemember.reset(CCheckEx::GetCheckExCtrl(m_bRemember ? 1 : 0, L"", g_layout.back, kRememberId, this));
  if (m_pRemember) {
    m_pRemember->SetImageEx(CImageOpt::AddImage(std::string(g_layout.unticked)),
                            CImageOpt::AddImage(std::string(g_layout.ticked)), nullptr, nullptr);
    m_pRemember->SetTextColorEx(g_layout.remember);
    m_pRemember->SetFont(font);
  }
  CreateButtons();
  ::ImmAssociateContextEx(m_hWnd, nullptr, IACE_CHILDREN);
  return 0;
}

BOOL CUserLoginWnd::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  // FALSE: the account edit keeps the focus given here.
  if (m_pAccount) m_pAccount->SetFocus();
  return FALSE;
}

void CUserLoginWnd::OnDestroy() {
  // Neither a late reply nor a late external result reaches a window that is gone.
  WithdrawLogin();
  StopThirdLogin();
  // From here on the control pointers are null. Methods that can still run, such as
  // EnableAllChildWnd and AccountText, test them for that reason.
  m_pClose.reset();
  m_pMinimise.reset();
  m_pAccount.reset();
  m_pPassword.reset();
  m_pRemember.reset();
  m_pLogin.reset();
  m_pProxy.reset();
  CDialog::OnDestroy();
}

// ---- Layout and pictures ---------------------------------------------------------------

void CUserLoginWnd::ReadLayout() {
  // Assigning a fresh TLoginLayout brings back the defaults, so nothing is left from an earlier
  // window; only the font comes from the configuration.
  g_layout = TLoginLayout{};
  g_layout.font = ZtCfg().GetFontStyle(2);
}

// Fixed client coordinates, independent of the window's size. PtInRect leaves out the right and
// bottom edges, so neighbours may share one: minimise ends at x = 425 and close begins there, and
// a point at 425 belongs to close. Moving a text here moves its clickable place with it.
void CUserLoginWnd::CalcChildElemArea() {
  Areas& a = m_areas;
  a.logo = CRect(0, 0, 460, 170);
  a.minimise = CRect(390, 0, 425, 30);
  a.close = CRect(425, 0, 460, 30);
  a.accountBox = CRect(81, 171, 382, 217);
  a.userIcon = CRect(81, 179, 111, 209);
  a.account = CRect(111, 184, 378, 212);
  a.signUp = CRect(388, 184, 460, 212);
  a.passwordBox = CRect(81, 229, 382, 273);
  a.lockIcon = CRect(81, 237, 111, 267);
  a.password = CRect(111, 241, 378, 269);
  a.forgot = CRect(388, 241, 460, 269);
  a.remember = CRect(80, 300, 94, 314);
  a.rememberText = CRect(99, 300, 199, 314);
  a.tourist = CRect(308, 300, 383, 314);
  a.login = CRect(80, 322, 383, 362);
  a.tip = CRect(80, 378, 383, 398);
  a.others = CRect(10, 417, 90, 445);
  a.weixin = CRect(105, 417, 133, 445);
  a.weibo = CRect(148, 417, 176, 445);
  a.qq = CRect(191, 417, 219, 445);
  a.proxy = CRect(303, 420, 383, 444);
}

void CUserLoginWnd::LoadElemImage() {
  const std::pair<CZTPicture*, const char*> pictures[] = {
      {m_pLogo.get(), g_layout.logo},       {m_pTipIcon.get(), g_layout.tip},
      {m_pUserIcon.get(), g_layout.user},   {m_pLockIcon.get(), g_layout.lock},
      {m_pDivider.get(), g_layout.divider}, {m_pBackground.get(), g_layout.background},
      {m_pWeixin.get(), g_layout.weixin},   {m_pWeibo.get(), g_layout.weibo}};
  for (const auto& [picture, path] : pictures) {
    // The holder keeps a copy of its own; the cache's reference goes back at once.
    const CSkinImage image{std::string(path)};
    // A picture that could not be loaded is skipped and its holder stays as constructed; the
    // window still opens.
    if (image != nullptr) picture->Load(image, CRect(0, 0, 0, 0));
  }
}

// m_pButtonImages is one array for three buttons: 0 to 2 hold the close pictures, 3 to 5 the
// minimise ones, and CreateButtons puts the four proxy pictures in 6 to 9. Within each title
// button the order is normal, down, highlight, and only the normal one is set as the icon.
void CUserLoginWnd::CreateTitleButtons() {
  for (int i = 0; i < 3; ++i) {
    m_pButtonImages[i] = CSkinImage(std::string(g_layout.close[i]));
    m_pButtonImages[3 + i] = CSkinImage(std::string(g_layout.minimise[i]));
  }
  const COLORREF back = g_layout.titleButtonBack;
  m_pClose = std::make_unique<CZTButton>();
  m_pClose->CreateEx(WS_CHILD | WS_VISIBLE, this, kCloseId);
  m_pClose->SetBackColor(back);
  m_pClose->SetPureButton(1, back, RGB(232, 17, 35), RGB(241, 112, 122), g_layout.disabled);
  m_pClose->SetIconImg(m_pButtonImages[0], 1, 0, 0, nullptr);

  m_pMinimise = std::make_unique<CZTButton>();
  m_pMinimise->CreateEx(WS_CHILD | WS_VISIBLE, this, kMinimiseId);
  m_pMinimise->SetBackColor(back);
  m_pMinimise->SetPureButton(1, back, ZtCfg().GetColor("T10"), RGB(130, 200, 255), g_layout.disabled);
  m_pMinimise->SetIconImg(m_pButtonImages[3], 1, 0, 0, nullptr);
}

void CUserLoginWnd::CreateEdits() {
  const COLORREF back = g_layout.back;
  LOGFONTW hintFont = g_layout.font;
  hintFont.lfHeight = 20;
  // Gives both edits the same look. When the control cannot be made the empty pointer is returned,
  // which is why every later use tests m_pAccount and m_pPassword.
  auto make = [&](UINT id, const wchar_t* hint) {
    std::unique_ptr<CEditEx> edit(CEditEx::GetEditExCtrl(id, this));
    if (!edit) return edit;
    // Enter goes to the dialog, which logs in.
    edit->ModifyStyle(ES_WANTRETURN, 0);
    edit->SetReturnEnable(false);
    edit->SetTextColor(ZtCfg().GetColor("T6"));
    edit->SetBkGndColor(back, back, back);
    edit->SetFatherBackColor(back);
    edit->SetDrawBorder(false);
    edit->SetDefaultString(hint);
    edit->SetDefaultTextFont(hintFont, g_layout.hint);
    edit->SetGetFocusSelAllFlag(0);
    return edit;
  };
  m_pAccount = make(kAccountId, g_layout.accountHint);
  m_pPassword = make(kPasswordId, g_layout.passwordHint);
  if (m_pPassword) {
    // Only the password edit is switched to this type and given a replacement character; the
    // account stays readable.
    m_pPassword->SetExType(CEditEx::EX_PASSWORD);
    m_pPassword->SetPswReplacedChar(g_layout.passwordChar);
  }
}

void CUserLoginWnd::CreateButtons() {
  m_pLogin = std::make_unique<CZTButton>();
  m_pLogin->CreateEx(WS_CHILD | WS_VISIBLE, this, kLoginId);
  m_pLogin->SetButtonText(L"登 录");
  m_pLogin->SetBackColor(g_layout.back);
  m_pLogin->SetPureButton(1, ZtCfg().GetColor("B5"), g_layout.loginHover, g_layout.loginPressed, g_layout.disabled);
  m_pLogin->SetPureTextColor(RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0));

  // Slots 0 to 5 already belong to the title buttons, hence the offset of 6.
  for (int i = 0; i < 4; ++i) m_pButtonImages[6 + i] = CSkinImage(std::string(g_layout.proxyButton[i]));
  m_pProxy = std::make_unique<CZTButton>();
  m_pProxy->CreateEx(WS_CHILD | WS_VISIBLE, this, kProxyId);
  m_pProxy->SetButtonText(L"代理设置");
  m_pProxy->SetImageList(m_pButtonImages[6], m_pButtonImages[7], m_pButtonImages[8], m_pButtonImages[9]);
  m_pProxy->SetBackColor(g_layout.back);
  const COLORREF caption = ZtCfg().GetColor("T6");
  m_pProxy->SetPureTextColor(caption, caption, caption, RGB(47, 47, 47));
}

// Places the controls, then gives the window its rounded shape and its fixed size. It can run
// before OnCreate has made the controls, so each one is tested for existence and for a window
// handle.
void CUserLoginWnd::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  CalcChildElemArea();
  const std::pair<CWnd*, const CRect*> placed[] = {
      {m_pClose.get(), &m_areas.close},       {m_pMinimise.get(), &m_areas.minimise},
      {m_pAccount.get(), &m_areas.account},   {m_pPassword.get(), &m_areas.password},
      {m_pRemember.get(), &m_areas.remember}, {m_pLogin.get(), &m_areas.login},
      {m_pProxy.get(), &m_areas.proxy}};
  for (const auto& [wnd, rc] : placed) {
    if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr) wnd->MoveWindow(*rc);
  }
  SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow();
  CRgn region;
  region.CreateRoundRectRgn(0, 0, cx, cy, 3, 3);
  // After SetWindowRgn the system owns the region. Detach keeps the CRgn destructor from deleting
  // a handle that is still in use.
  SetWindowRgn(static_cast<HRGN>(region.Detach()), TRUE);
  // The window keeps its size whatever its template asks for; the second
  // WM_SIZE this makes (same size) makes no third.
  SetWindowPos(nullptr, 0, 0, kSize, kSize, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Painting ---------------------------------------------------------------------------

BOOL CUserLoginWnd::OnEraseBkgnd(CDC*) { return TRUE; }

// OnEraseBkgnd erases nothing, so the whole client area has to be covered here. The background
// comes first because it fills the full rectangle and would hide whatever was drawn before it.
void CUserLoginWnd::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect client;
  GetClientRect(&client);
  DrawMxtLogoAndBk(&dc, client);
  DrawEditArea(&dc);
  DrawAllText(&dc);
  DrawTipInfoImage(&dc);
  // Draws a picture at its own size from the rectangle's top left corner, without stretching it to
  // the rectangle as the two external-account icons below are.
  auto atCorner = [&](CZTPicture& picture, const CRect& rc) {
    const CSize size = picture.GetImageSize();
    picture.Render(&dc, CRect(rc.TopLeft(), size), false);
  };
  atCorner(*m_pUserIcon, m_areas.userIcon);
  atCorner(*m_pLockIcon, m_areas.lockIcon);
  m_pWeixin->Render(&dc, m_areas.weixin, false);
  m_pWeibo->Render(&dc, m_areas.weibo, false);
}

void CUserLoginWnd::DrawMxtLogoAndBk(CDC* pDC, const CRect& client) {
  pDC->FillSolidRect(&client, g_layout.back);
  m_pBackground->Render(pDC, client, false);
  // The band starts at the origin, where centring measures from.
  m_pLogo->Render(pDC, m_areas.logo, true);
}

// Draws the boxes behind the two borderless edits. The focus flags set by OnEditGetFocuse and
// OnEditKillFocuse choose the outline; without focus it takes the fill colour and cannot be seen.
void CUserLoginWnd::DrawEditArea(CDC* pDC) {
  Gdiplus::Graphics graphics(pDC->m_hDC);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  const COLORREF focused = ZtCfg().GetColor("L7");
  for (auto [box, focus] :
       {std::pair{&m_areas.accountBox, m_bAccountFocus}, std::pair{&m_areas.passwordBox, m_bPasswordFocus}}) {
    CImageOpt::FillRoundRectangle(graphics, OpaqueColor(g_layout.back), box->left, box->top, box->Width(),
                                  box->Height(), 3, 3);
    // The outline is one pixel smaller than the fill so that its far edges stay inside the box:
    // the account box is 301 by 46, its outline 300 by 45, which puts the right edge on x = 381,
    // the last column of the box.
    CImageOpt::DrawRoundRectange(graphics, OpaqueColor(focus ? focused : g_layout.back), box->left, box->top,
                                 box->Width() - 1, box->Height() - 1, 3, 3);
  }
}

void CUserLoginWnd::DrawString(CDC* pDC, const std::wstring& text, const CRect& rc, COLORREF color, int hAlign) {
  // A LOGFONT height may be negative, which counts character height instead of cell height; -14 is
  // used as 14 here. A height of 0 means no choice was made and falls back to 12.
  const int height = g_layout.font.lfHeight != 0 ? std::abs(g_layout.font.lfHeight) : 12;
  DrawGdipText(pDC, color, text.c_str(), rc, height, g_layout.font.lfFaceName, hAlign, 1, FW_NORMAL);
}

void CUserLoginWnd::DrawAllText(CDC* pDC) {
  ZtCfg cfg;
  const COLORREF hot = g_layout.linkHover;
  DrawString(pDC, L"注册账号", m_areas.signUp, m_bHoverSignUp ? hot : cfg.GetColor("T9"), 0);
  DrawString(pDC, L"忘记密码", m_areas.forgot, m_bHoverForgot ? hot : cfg.GetColor("T10"), 0);
  DrawString(pDC, L"游客登录", m_areas.tourist, m_bHoverTourist ? hot : cfg.GetColor("T10"), 2);
  DrawString(pDC, L"记住密码", m_areas.rememberText, cfg.GetColor("T6"), 0);
  DrawString(pDC, L"其他账号登录", m_areas.others, cfg.GetColor("T6"), 0);
  if (m_strTip.empty()) return;
  const CRect& line = m_areas.tip;
  // A progress tip is recognised by its wording: every tip that contains these three characters is
  // drawn from the left edge without the icon. The password tip and the external-account tips all
  // contain them, so rewording one changes how it is drawn. DrawTipInfoImage makes the same test.
  if (m_strTip.find(L"登录中") != std::wstring::npos) {
    DrawString(pDC, m_strTip, line, g_layout.tipText, 0);
    return;
  }
  // Icon and text centred together: the text starts 21 pixels after the icon.
  const CSize text = CImageOpt::GetTextSize(pDC, g_layout.font, m_strTip.c_str());
  // With a text 100 pixels wide on the 303 pixel line, left is 80 + (303 - 121) / 2 = 171 and the
  // text starts at 192.
  const int left = line.left + (line.Width() - (21 + text.cx)) / 2;
  DrawString(pDC, m_strTip, CRect(left + 21, line.top, line.right, line.bottom), g_layout.tipText, 0);
}

void CUserLoginWnd::DrawTipInfoImage(CDC* pDC) {
  if (m_strTip.empty() || m_strTip.find(L"登录中") != std::wstring::npos) return;
  const CRect& line = m_areas.tip;
  const CSize text = CImageOpt::GetTextSize(pDC, g_layout.font, m_strTip.c_str());
  // The same sum as in DrawAllText; the two must change together or icon and text drift apart. For
  // the 100 pixel text the icon covers 171 to 187, five pixels before the text.
  const int left = line.left + (line.Width() - (21 + text.cx)) / 2;
  m_pTipIcon->Render(pDC, CRect(left, line.top + 1, left + 16, line.top + 17), false);
}

// ---- Tip and controls --------------------------------------------------------------------

void CUserLoginWnd::SetTip(const std::wstring& tip) {
  m_strTip = tip;
  if (GetSafeHwnd() != nullptr) InvalidateRect(&m_areas.tip, FALSE);
}

// Hiding erases the stored text as well, so a hidden tip cannot be shown again; showing only
// repaints a tip that is already set.
void CUserLoginWnd::ShowTipInfo(bool show) {
  if (!show) m_strTip.clear();
  if (GetSafeHwnd() != nullptr && (!show || !m_strTip.empty())) InvalidateRect(&m_areas.tip, FALSE);
}

// m_bEnabled doubles as the mark that no password login is pending: OnOK, OnLButtonDown and
// OnMouseHover all ask it. The title buttons and the check box are left alone, so the window can
// still be closed during a login.
void CUserLoginWnd::EnableAllChildWnd(bool enable) {
  m_bEnabled = enable;
  for (CWnd* wnd : {static_cast<CWnd*>(m_pAccount.get()), static_cast<CWnd*>(m_pPassword.get())}) {
    if (wnd) wnd->EnableWindow(enable);
  }
  for (CZTButton* button : {m_pLogin.get(), m_pProxy.get()}) {
    if (button) button->EnableButton(enable ? 1 : 0);
  }
}

// Besides filling the two texts this sets m_bRemember and clears the token, whatever it returns.
// The result only says whether the edits may be filled.
bool CUserLoginWnd::ReadUserInfoFromCfg(std::wstring& user, std::wstring& password) {
  TUserInfo info;
  ZtCfg().GetUserInfo(info);
  user = zt::Utf8ToWide(info.mxtusername);
  password = zt::Utf8ToWide(info.mxtpasswad);
  m_strToken.clear();
  m_bRemember = info.remember;
  return !user.empty() && !password.empty() && info.remember;
}

std::wstring CUserLoginWnd::AccountText() const { return TextOf(m_pAccount.get()); }

// Clears the old tip first, so a message from an earlier attempt does not outlive it. A missing
// data centre counts as no connection, and status 0 is the only one accepted.
bool CUserLoginWnd::CheckConStatus() {
  ShowTipInfo(false);
  if (m_pDataCenter == nullptr || m_pDataCenter->GetConStatus() != 0) {
    SetTip(L"行情连接失败！");
    return false;
  }
  return true;
}

std::string CUserLoginWnd::GetCurrTimeStr() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r writes into our own structure, whereas localtime would share one buffer between
  // threads. The formatted text has 19 characters, well within the 32.
  localtime_r(&now, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// Takes a whole record. WriteCfg, ProcessTouristLogin and OnCheckBoxChange therefore start from
// the stored one and change only their own fields, or the rest would be lost.
void CUserLoginWnd::StoreRecord(const TUserInfo& info) { ZtCfg().SetUserInfo(info); }

// ---- Password login ------------------------------------------------------------------------

void CUserLoginWnd::OnOK() {
  // Enter while a login is pending sends no second one.
  if (m_bEnabled) ProcessPcLogin();
}

// Returns true only when a request is on its way. Each early return happens before the controls
// are disabled and the timer is set, so there is nothing to undo and the user can try again at
// once.
bool CUserLoginWnd::ProcessPcLogin() {
  // Only one kind of login may be waiting: an external result arriving later finds m_bThirdRunning
  // false and is dropped.
  StopThirdLogin();
  const std::wstring account = AccountText();
  const std::wstring password = m_pPassword ? std::wstring(m_pPassword->GetOriginalPsw().GetString()) : L"";
  if (account.empty()) {
    SetTip(L"请输入用户名！");
    return false;
  }
  if (password.empty()) {
    SetTip(L"请输入密码！");
    return false;
  }
  if (!CheckConStatus()) return false;
  SetTip(kLoggingIn);
  ztproto::UserLoginReq req;
  req.set_userid(zt::WideToUtf8(account));
  req.set_password(zt::WideToUtf8(password));
  req.set_application("mxt");
  req.set_apptype("1");
  req.set_channel("0");
  req.set_service("");
  // Taken before sending, so the time spent in the call counts towards the limit that OnLoginReply
  // checks.
  m_dwLoginSent = ::GetTickCount();
  m_nLoginReqId = ReqLogin(std::move(req));
  if (m_nLoginReqId == -1) {
    SetTip(L"连接服务器失败！");
    return false;
  }
  // From here until the reply or the timeout the controls stay disabled. RspLogin and
  // LoginTimedOut both enable them again and stop the timer.
  EnableAllChildWnd(false);
  SetTimer(kReplyTimer, kReplyTimeoutMs);
  return true;
}

// Returns the id that the reply will carry in wParam, or -1 when nothing was sent. The same -1 in
// m_nLoginReqId means that no request is pending.
int CUserLoginWnd::ReqLogin(ztproto::UserLoginReq req) {
  if (m_pDataCenter == nullptr) return -1;
  return m_pDataCenter->ReqUserLogin(std::move(req), PostReplyTo(m_hWnd, WM_LOGIN_REPLY));
}

LRESULT CUserLoginWnd::OnLoginReply(WPARAM wParam, LPARAM lParam) {
  // Ownership is taken before any test, so a reply that is dropped below is still freed.
  std::unique_ptr<ztproto::BaseMsg> msg = TakeReply(lParam);
  const int reqId = static_cast<int>(wParam);
  // Only the reply to the current request counts. After a timeout or a withdrawal m_nLoginReqId is
  // -1, so an answer still in the queue matches nothing.
  if (!msg || reqId == -1 || reqId != m_nLoginReqId) return 0;
  // A reply handled after the bound is as late as one that never came.
  if (::GetTickCount() - m_dwLoginSent >= kReplyTimeoutMs) {
    LoginTimedOut();
    return 0;
  }
  // Cleared before the reply is handled, so that OnDestroy does not try to close a request that
  // has been answered.
  m_nLoginReqId = -1;
  RspLogin(reqId, msg.get());
  return 0;
}

// Enables the controls before judging the answer, so after any failure the user can correct the
// input and log in again. A null message, a wrong message id and an unreadable body all end in the
// same general tip; a non-zero code shows the server's own text.
void CUserLoginWnd::RspLogin(int, google::protobuf::Message* msg) {
  EnableAllChildWnd(true);
  KillTimer(kReplyTimer);
  const auto* envelope = dynamic_cast<const ztproto::BaseMsg*>(msg);
  ztproto::UserLoginRsp rsp;
  if (envelope == nullptr || envelope->head().msgid() != ztproto::Msg_UserLoginRsp ||
      !rsp.ParseFromString(envelope->body().msgdata())) {
    SetTip(L"登录失败！");
    return;
  }
  if (rsp.code() != 0) {
    SetTip(zt::Utf8ToWide(rsp.msg()));
    return;
  }
  // The record and the token are in place before WM_USER_LOGIN_OK is posted, because its handler
  // tells other windows that the login has happened.
  WriteCfg(rsp);
  m_strToken = zt::Utf8ToWide(rsp.result().token());
  CTradeSysWnd::SetQuoteToken(m_strToken.c_str());
  LogInfo("账号登录");
  // Posted, not sent: the dialog ends only after this reply has been fully handled.
  PostMessage(WM_USER_LOGIN_OK);
}

void CUserLoginWnd::WriteCfg(const ztproto::UserLoginRsp& rsp) {
  TUserInfo info;
  ZtCfg().GetUserInfo(info);
  // The check box is read now and not when the request went out, since it stays usable meanwhile.
  // m_bRemember stands in when there is no check box.
  info.remember = m_pRemember ? m_pRemember->GetValue() != 0 : m_bRemember;
  info.mxtusername = zt::WideToUtf8(AccountText());
  // The password is kept only for a user who asked for it.
  info.mxtpasswad = info.remember && m_pPassword ? zt::WideToUtf8(m_pPassword->GetOriginalPsw().GetString()) : "";
  ztwnd_data::TakeLoginResult(rsp.result(), GetCurrTimeStr(), info);
  // The record read above may still carry the mark of an earlier guest session.
  info.isTourist = false;
  StoreRecord(info);
}

// May be called at any time and more than once: with -1 there is nothing to close. Resetting the
// id is what makes OnLoginReply ignore an answer already under way.
void CUserLoginWnd::WithdrawLogin() {
  if (m_nLoginReqId != -1 && m_pDataCenter != nullptr) m_pDataCenter->CloseReq(m_nLoginReqId);
  m_nLoginReqId = -1;
}

// Reached from the timer and from a reply that was handled too late. The request is withdrawn
// first, so the freed controls can start a new one without the old answer interfering.
void CUserLoginWnd::LoginTimedOut() {
  WithdrawLogin();
  EnableAllChildWnd(true);
  SetTip(L"连接服务器超时！");
  // A window timer repeats until it is killed; left running, it would cut short the next attempt.
  KillTimer(kReplyTimer);
}

LRESULT CUserLoginWnd::OnLoginSuccess(WPARAM, LPARAM) {
  // The other windows are told before EndDialog, while this window still exists.
  NotifyAll();
  EndDialog(IDOK);
  return 0;
}

// Shared by all ways of logging in. It first asks the store for its static data, then sends the
// same event to three windows by name, each command being the target, a question mark and the
// parameters.
void CUserLoginWnd::NotifyAll() {
  if (CDataStorage* store = CDataStorage::GetInstance()) store->ReqStatic();
  CUrlParameter params;
  params.SetString("Event", "QuoteLoginEvent");
  const std::string text = params.GetUrlParameter();
  for (const char* target : {"ztclientDlg", "navigationWnd", "titleWnd"}) {
    CCmdCenter::getInstance()->SendCmdToWnd(std::string(target) + "?" + text);
  }
}

// ---- Guest, external accounts and pages -----------------------------------------------------

bool CUserLoginWnd::ProcessTouristLogin() {
  // A guest sends no login request and waits for no reply: the record is marked, the others are
  // told and the dialog ends within this call. A failed connection test leaves everything as it
  // was.
  if (!CheckConStatus()) return false;
  TUserInfo info;
  ZtCfg().GetUserInfo(info);
  info.isTourist = true;
  info.lastAcess = GetCurrTimeStr();
  StoreRecord(info);
  // A guest's session has no quote login to send again.
  if (m_pDataCenter != nullptr) m_pDataCenter->ForgetUserLogin();
  NotifyAll();
  LogInfo("游客登录");
  EndDialog(IDOK);
  return true;
}

// Starts an external login and returns without waiting. The controls stay enabled, so a password
// login can still replace the attempt. True means that the attempt was started, not that it
// succeeded.
bool CUserLoginWnd::StartThirdLogin(const wchar_t* key, const wchar_t* tip) {
  if (!CheckConStatus()) return false;
  SetTimer(kThirdTimer, kThirdTimeoutMs);
  // Set before Start, because OnThirdLoginResult drops every result that finds this flag false.
  m_bThirdRunning = true;
  const HWND self = m_hWnd;
  // Set before Start: a refused result address calls back at once.
  SetTip(tip);
  // The callback holds the window handle and not the object, since it runs on the poller's thread.
  // It only packs the result and posts it, so all members are touched by the window's own thread
  // alone.
  m_thirdLogin.Start(key, [self](TUserInfo info, bool success, std::wstring message) {
    auto result = std::make_unique<ThirdResult>();
    result->info = std::move(info);
    result->success = success;
    result->message = std::move(message);
    zt::win::PostOwned(self, WM_THIRD_LOGIN_RESULT, 0, std::move(result));
  });
  return true;
}

bool CUserLoginWnd::ProcessWxLogin() { return StartThirdLogin(L"wx", L"微信第三方登录中......"); }

bool CUserLoginWnd::ProcessWbLogin() { return StartThirdLogin(L"wb", L"微博第三方登录中......"); }

// No control or text leads here: the QQ place shows nothing.
bool CUserLoginWnd::ProcessQqLogin() { return StartThirdLogin(L"qq", L"QQ第三方登录中......"); }

// Harmless when no attempt is running. The timer is killed only if one was set and the window
// still exists; clearing the flag makes a result that is already queued worthless.
void CUserLoginWnd::StopThirdLogin() {
  m_thirdLogin.Stop();
  if (m_bThirdRunning && GetSafeHwnd() != nullptr) KillTimer(kThirdTimer);
  m_bThirdRunning = false;
}

LRESULT CUserLoginWnd::OnThirdLoginResult(WPARAM, LPARAM lParam) {
  // Taken over before the test below, so that a dropped result is freed too.
  std::unique_ptr<ThirdResult> result = zt::win::TakeOwned<ThirdResult>(lParam);
  // A result of an attempt that has ended since (timer 2, a password login) is dropped.
  if (!result || !m_bThirdRunning) return 0;
  RspThirdpartyLogin(std::move(result->info), result->success, std::move(result->message));
  return 0;
}

// Ends the attempt for good or ill: timer and flag go first, so after a failure another login can
// start at once with the reason still on display.
void CUserLoginWnd::RspThirdpartyLogin(TUserInfo info, bool success, std::wstring message) {
  KillTimer(kThirdTimer);
  m_bThirdRunning = false;
  if (!success) {
    SetTip(message);
    return;
  }
  // The remember mark is this window's own choice and replaces whatever the result brought;
  // without it the password is removed before the record is stored.
  info.remember = m_pRemember ? m_pRemember->GetValue() != 0 : m_bRemember;
  info.isTourist = false;
  if (!info.remember) info.mxtpasswad.clear();
  StoreRecord(info);
  // An external account logs in on the web side: the quote link has no
  // login of its own to send again.
  if (m_pDataCenter != nullptr) m_pDataCenter->ForgetUserLogin();
  m_strToken = zt::Utf8ToWide(info.token);
  CTradeSysWnd::SetQuoteToken(m_strToken.c_str());
  LogInfo("第三方登录");
  PostMessage(WM_USER_LOGIN_OK);
}

bool CUserLoginWnd::ProcessSignUp() {
  // The page runs in a modal popup, so the account name is read only after it closes. It arrives
  // as GBK bytes and is converted for the edit.
  CCefPopupWnd popup(IDD_CEF_POPUP_WND, this, CUrlHandle::registeredHq);
  popup.DoModal();
  if (m_pAccount) m_pAccount->SetWindowText(ZtCfg::GBKtoUNICODE(popup.GetUser()).c_str());
  return true;
}

bool CUserLoginWnd::ProcessForgetPsw() {
  CUrlHandle::ShowWebWithDefaultBrowser(CUrlHandle::forgetPassword, "", "");
  return true;
}

bool CUserLoginWnd::ProcessProxySetting() {
  if (!CheckConStatus()) return false;
  CProxySettingWnd dlg(0, this);
  dlg.SetTitleText(L"代理设置");
  dlg.DoModal();
  return true;
}

// ---- Input ---------------------------------------------------------------------------------

void CUserLoginWnd::Drag(CPoint point) {
  ::ReleaseCapture();
  // The caption message expects screen coordinates, while the click came in client ones.
  ClientToScreen(&point);
  // Pretending that the caption was pressed lets the system move the window, which has no title
  // bar of its own to grab. The cast to WORD keeps the low 16 bits, so a negative coordinate on a
  // left-hand monitor survives: -100 travels as 0xFF9C and reads back as a signed -100.
  PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

void CUserLoginWnd::OnLButtonDown(UINT flags, CPoint point) {
  CDialog::OnLButtonDown(flags, point);
  // A click clears an old message, but not the progress tip of a login that is still waiting.
  if (m_bEnabled && !m_bThirdRunning) ShowTipInfo(false);
  // While a password login is pending, the painted links are dead and a click can only move the
  // window.
  if (!m_bEnabled) {
    Drag(point);
    return;
  }
  if (m_areas.tourist.PtInRect(point)) {
    ProcessTouristLogin();
  } else if (m_areas.signUp.PtInRect(point)) {
    ProcessSignUp();
  } else if (m_areas.forgot.PtInRect(point)) {
    ProcessForgetPsw();
  } else if (m_areas.weixin.PtInRect(point)) {
    ProcessWxLogin();
  } else if (m_areas.weibo.PtInRect(point)) {
    // The last test lets a click on the qq rectangle do nothing at all; everywhere else outside
    // the links the window is dragged.
    ProcessWbLogin();
  } else if (!m_areas.qq.PtInRect(point)) {
    Drag(point);
  }
}

void CUserLoginWnd::OnMouseMove(UINT flags, CPoint point) {
  CDialog::OnMouseMove(flags, point);
  // Every move first takes the highlight away. If the pointer is still on the link, OnMouseHover
  // puts it back as soon as the pointer rests. Only a flag that was set causes a repaint.
  for (auto [flag, rc] : {std::pair{&m_bHoverTourist, &m_areas.tourist}, std::pair{&m_bHoverSignUp, &m_areas.signUp},
                          std::pair{&m_bHoverForgot, &m_areas.forgot}}) {
    if (*flag) {
      *flag = false;
      InvalidateRect(rc, FALSE);
    }
  }
  // A hover request is used up once it has fired, so it is made anew on each move; the time of 1
  // ms makes the hover follow almost at once.
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_HOVER | TME_LEAVE;
  track.hwndTrack = m_hWnd;
  track.dwHoverTime = 1;
  ::TrackMouseEvent(&track);
}

// The three link rectangles do not overlap, so at most one flag is set here. OnMouseMove clears it
// again.
void CUserLoginWnd::OnMouseHover(UINT flags, CPoint point) {
  CDialog::OnMouseHover(flags, point);
  if (!m_bEnabled) return;
  for (auto [flag, rc] : {std::pair{&m_bHoverTourist, &m_areas.tourist}, std::pair{&m_bHoverSignUp, &m_areas.signUp},
                          std::pair{&m_bHoverForgot, &m_areas.forgot}}) {
    if (rc->PtInRect(point)) {
      *flag = true;
      InvalidateRect(rc, FALSE);
    }
  }
}

// Both branches kill their own timer: LoginTimedOut directly, StopThirdLogin because
// m_bThirdRunning is true for as long as that timer runs.
void CUserLoginWnd::OnTimer(UINT_PTR id) {
  if (id == kReplyTimer) {
    LoginTimedOut();
  } else if (id == kThirdTimer) {
    StopThirdLogin();
    // The tip is set after stopping, so it replaces the progress text.
    SetTip(L"第三方登录超时！");
  }
}

LRESULT CUserLoginWnd::OnCustomButtonUp(WPARAM, LPARAM lParam) {
  // The button's id comes in lParam. Close and minimise are passed on as system commands, so they
  // take the same path as the window menu.
  switch (static_cast<UINT>(lParam)) {
    case kCloseId: SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case kMinimiseId: SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0); break;
    case kLoginId: ProcessPcLogin(); break;
    case kWeixinCmd: ProcessWxLogin(); break;
    case kWeiboCmd: ProcessWbLogin(); break;
    case kQqCmd: ProcessQqLogin(); break;
    case kProxyId: ProcessProxySetting(); break;
    default: break;
  }
  return 0;
}

// Stores the choice at once, without waiting for a login. Name and other fields are kept, since
// the stored record is read first.
LRESULT CUserLoginWnd::OnCheckBoxChange(WPARAM, LPARAM lParam) {
  if (static_cast<UINT>(lParam) != kRememberId || !m_pRemember) return 0;
  m_bRemember = m_pRemember->GetValue() != 0;
  TUserInfo info;
  ZtCfg().GetUserInfo(info);
  info.remember = m_bRemember;
  // Unticked, no password stays stored.
  if (!m_bRemember) info.mxtpasswad.clear();
  StoreRecord(info);
  m_pRemember->Invalidate(FALSE);
  return 0;
}

// Marks the edit whose box DrawEditArea will outline. The id is in lParam here, whereas
// OnEditKillFocuse recognises the edit by the window handle in wParam.
LRESULT CUserLoginWnd::OnEditGetFocuse(WPARAM, LPARAM lParam) {
  if (static_cast<UINT>(lParam) == kAccountId) m_bAccountFocus = true;
  if (static_cast<UINT>(lParam) == kPasswordId) m_bPasswordFocus = true;
  Invalidate(FALSE);
  return 0;
}

LRESULT CUserLoginWnd::OnEditKillFocuse(WPARAM wParam, LPARAM) {
  const HWND edit = reinterpret_cast<HWND>(wParam);
  // The pointer is tested first because the message can come while the controls are being taken
  // down. Each flag is cleared only by its own edit, so the order of the two focus messages does
  // not matter.
  if (m_pAccount && edit == m_pAccount->GetSafeHwnd()) m_bAccountFocus = false;
  if (m_pPassword && edit == m_pPassword->GetSafeHwnd()) m_bPasswordFocus = false;
  Invalidate(FALSE);
  return 0;
}
