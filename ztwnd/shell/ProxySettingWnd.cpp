/*
 * Runs the modal proxy form on one working record, m_info. Creation loads the stored record,
 * builds the controls from it at empty rectangles, then sizes them. Clicks on the boxes change
 * m_info straight away, while the edits are read when OK is pressed, just before the record is
 * written back. ComputeLayout serves both control placement and painting, so the painted labels
 * stay in line with the edits. A control whose creation failed is a null pointer, which the later
 * steps skip.
 */
#include "ztwnd/shell/ProxySettingWnd.h"

#include <cstdlib>
#include <cwctype>
#include <limits>
#include <string>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/button/ButtonFace.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/Resource.h"
#include "ztwnd/ZtWndModule.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/trade/TradeSkin.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kDisabled = RGB(204, 204, 204);
constexpr COLORREF kLabel = RGB(47, 47, 47);

constexpr const wchar_t* kProtocolTexts[CProxySettingWnd::kProtocols] = {L"HTTP协议", L"SOCK4协议", L"SOCKET4A协议",
                                                                         L"SOCK5协议"};

// The size is in dialog units, as in other dialog templates, so the pixel size depends on the
// dialog font. ComputeLayout therefore works from the real client size and not from these numbers.
DLGTEMPLATEEX ProxyTemplate() {
  DLGTEMPLATEEX t;
  t.style = WS_POPUP | WS_SYSMENU | DS_SETFONT | DS_CENTER;
  t.cx = 341;
  t.cy = 164;
  return t;
}

// Registered under the id that the constructor passes to CPopupWindow; change the two together.
const zt::wnd::DialogResource kProxyTemplate(IDD_PROXY_SETTING, ProxyTemplate());

// A null control gives an empty string, so Store can pass an edit that was not created.
std::wstring Text(CWnd* wnd) {
  CString text;
  if (wnd != nullptr) wnd->GetWindowText(text);
  return text.GetString();
}

// The leading digits as a number, capped so that no digit string overflows.
int ParsePort(const std::wstring& text) {
  // "8080abc" gives 8080, and "" or "abc" gives 0. The cap is applied after each digit, so value
  // is at most 2147483647 before the next multiplication, which a long long holds easily;
  // "99999999999" ends at 2147483647.
  long long value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') break;
    value = std::min<long long>(value * 10 + (c - L'0'), std::numeric_limits<int>::max());
  }
  return static_cast<int>(value);
}

// The four images of a box, taken from the cache for the box to hold.
void GiveImages(CCheckEx& box, const char* unchecked, const char* checked, const char* uncheckedDisabled,
                const char* checkedDisabled) {
  box.SetImageEx(CImageOpt::AddImage(std::string(unchecked)), CImageOpt::AddImage(std::string(checked)),
                 CImageOpt::AddImage(std::string(uncheckedDisabled)),
                 CImageOpt::AddImage(std::string(checkedDisabled)));
}

}  // namespace

IMPLEMENT_DYNAMIC(CProxySettingWnd, CPopupWindow)

BEGIN_MESSAGE_MAP(CProxySettingWnd, CPopupWindow)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_MESSAGE(WM_CHECKEX_CHANGED, &CProxySettingWnd::OnCheckBoxChange)
  ON_MESSAGE(WM_ZTBUTTON_UP, &CProxySettingWnd::OnButtonUp)
  ON_MESSAGE(WM_ZTBUTTON_MOVE, &CProxySettingWnd::OnButtonMove)
  ON_MESSAGE(WM_ZTBUTTON_LEAVE, &CProxySettingWnd::OnButtonLeave)
END_MESSAGE_MAP()

int CProxySettingWnd::CIpChecker::IsAcceptChar(UINT ch) { return (ch >= L'0' && ch <= L'9') || ch == L'.'; }

// Reads nothing but its arguments and the trade skin, so it gives the same rectangles whenever it
// is called with the same client size. The rows hang from the title and the left margin; the two
// buttons hang from the bottom right corner, so a larger client moves the buttons alone.
CProxySettingWnd::Layout CProxySettingWnd::ComputeLayout(int width, int height, int title) {
  const TTradeSkin& s = TradeSkin;
  const int L = s.ProxyCheckerLeftMargin;
  const int G = s.ProxyCheckerGap;
  const int top = title + s.ProxyCheckerTopMargin;
  // 21 is the lower edge of the use-proxy box relative to top, so the skin's interval is the clear
  // space under that box. The next two rows do the same with 16, the height of a radio, and 25,
  // the height of an edit.
  const int y1 = top + s.ProxyCheckerLeftInterval + 21;
  const int y2 = y1 + 16 + s.ProcxyInterval2;
  const int y3 = y2 + 25 + s.ProcxyInterval3;
  const int right = width - s.ProcxyBtnRightMargin;
  const int bottom = height - s.ProcxyBtnBttomMargin;
  Layout l;
  l.useProxy = CRect(L, top + 5, L + 110, top + 21);
  // The widths are 80, 90, 120 and 90, with G between neighbours. With L = 20 and G = 10 the boxes
  // span 20-100, 110-200, 210-330 and 340-430. Changing one width means shifting the offsets of
  // the boxes after it.
  l.protocols = {CRect(L, y1, L + 80, y1 + 16), CRect(L + G + 80, y1, L + G + 170, y1 + 16),
                 CRect(L + 2 * G + 170, y1, L + 2 * G + 290, y1 + 16),
                 CRect(L + 3 * G + 290, y1, L + 3 * G + 380, y1 + 16)};
  l.addressLabel = CRect(L, y2, L + 60, y2 + 25);
  l.address = CRect(L + 60, y2, L + 251, y2 + 25);
  l.colonLabel = CRect(L + 251, y2, L + 272, y2 + 25);
  l.port = CRect(L + 272, y2, L + 403, y2 + 25);
  l.userLabel = CRect(L, y3, L + 60, y3 + 25);
  l.user = CRect(L + 60, y3, L + 214, y3 + 25);
  l.passwordLabel = CRect(L + 218, y3, L + 278, y3 + 25);
  l.password = CRect(L + 283, y3, L + 404, y3 + 25);
  // The buttons are laid from the right edge leftwards, 10 pixels apart: with right = 400 and
  // BtnWidth = 80, cancel spans 320-400 and OK 230-310.
  l.ok = CRect(right - 2 * s.BtnWidth - 10, bottom - s.BtnHight, right - s.BtnWidth - 10, bottom);
  l.cancel = CRect(right - s.BtnWidth, bottom - s.BtnHight, right, bottom);
  return l;
}

CProxySettingWnd::CProxySettingWnd(UINT, CWnd* parent) : CPopupWindow(IDD_PROXY_SETTING, parent) {}

// The window is destroyed here, while the object is still a CProxySettingWnd, so that OnDestroy
// runs with its members alive. In the base destructor this class's message map would no longer
// apply.
CProxySettingWnd::~CProxySettingWnd() { DestroyWindow(); }

INT_PTR CProxySettingWnd::DoModal() {
  // The macro leaves a guard object in this scope that puts the caller's module state back on
  // return, so it has to cover the whole modal loop.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CPopupWindow::DoModal();
}

int CProxySettingWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CPopupWindow::OnCreate(cs) == -1) return -1;
  m_clrBack = kWhite;
  // Opened from the quote login, before any trade window read the skin.
  if (TradeSkin.BtnWidth == 0) LoadTradeSkinIni();
  // Clears what an earlier run of the same object left. The record must be loaded before the
  // controls are made, because they take their first values from it.
  m_info = TProxyInfo{};
  ZtCfg().GetProxyInfo(m_info);
  CreateButtons();
  CreateBoxes();
  CreateEdits();
  EnableProxyControls(m_info.bproxy);
  // A size message that comes before the OK button exists is ignored by PlaceControls, so the new
  // controls need this explicit call to get their rectangles.
  PlaceControls();
  return 0;
}

void CProxySettingWnd::CreateButtons() {
  const TTradeSkin& s = TradeSkin;
  m_pOk = zt_controls::MakeFacedButton(this, kOkId, L"确定", zt_controls::BlueFace(kWhite), &s.ConfirmBtnFont);
  const zt_controls::ButtonFace cancel{
      {s.CancelBtnBkNormal, s.CancelBtnBkHover, s.CancelBtnBkHover, kDisabled},
      {s.CancelBtnTxtNormal, s.CancelBtnTxtNormal, s.CancelBtnTxtNormal, s.CancelBtnDisableTxt},
      s.CancelBtnBkNormal,
      true,
      s.CancelBtnHoverBorder};
  m_pCancel = zt_controls::MakeFacedButton(this, kCancelId, L"取消", cancel, &s.ConfirmBtnFont);
}

void CProxySettingWnd::CreateBoxes() {
  LOGFONTW font = TradeSkin.ConfirmBtnFont;
  // The unique_ptr takes over the returned control; null means it could not be made, and the form
  // goes on without it.
  m_pUseProxy.reset(CCheckEx::GetCheckExCtrl(m_info.bproxy ? 1 : 0, L"使用代理", kWhite, kUseProxyId, this));
  if (m_pUseProxy) {
    GiveImages(*m_pUseProxy, "img0\\UserLogin\\checkbox_unselected.png", "img0\\UserLogin\\checkbox_selected.png",
               "img\\checkbox_disable.PNG", "img\\checkbox_selected_disabled.png");
    m_pUseProxy->SetFont(font);
  }
  for (int i = 0; i < kProtocols; ++i) {
    auto& box = m_pProtocols[static_cast<size_t>(i)];
    // A stored protocol outside 0 to 3 ticks no radio, and the value stays in m_info until the
    // user clicks one.
    box.reset(CCheckEx::GetCheckExCtrl(m_info.protocol == i ? 1 : 0, kProtocolTexts[i], kWhite,
                                       kFirstProtocolId + static_cast<UINT>(i), this));
    if (!box) continue;
    GiveImages(*box, "img\\radiobox_normalex.png", "img\\radiobox_selectedex.png", "img\\Radio_Disabled.png",
               "img\\Radio_click_Disable.png");
    box->SetFont(font);
  }
}

void CProxySettingWnd::CreateEdits() {
  LOGFONTW font = TradeSkin.ConfirmBtnFont;
  // One-line edits: a multi-line edit's region ends at its last whole line,
  // which in a box taller than one line cuts off the bottom of its border.
  auto make = [&](UINT id) {
    auto edit = std::make_unique<CEditEx>();
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | ES_AUTOHSCROLL;
    // On failure the local pointer frees the edit object and the caller gets null, which it tests
    // before the settings special to that edit.
    if (!edit->CreateEx(0, L"EDIT", nullptr, style, CRect(0, 0, 0, 0), this, id)) return std::unique_ptr<CEditEx>();
    // The control id doubles as the edit's index.
    edit->SetIndex(static_cast<int>(id));
    edit->SetReturnEnable(false);
    edit->SetTextColor(kLabel);
    edit->SetFont(font);
    return edit;
  };
  m_pAddress = make(kAddressId);
  if (m_pAddress) {
    m_pAddress->SetInputChecker(new CIpChecker);
    m_pAddress->SetWindowText(CString(ZtCfg::UTF8toUNICODE(m_info.ip).c_str()));
  }
  m_pPort = make(kPortId);
  if (m_pPort) {
    m_pPort->SetExType(CEditEx::EX_NUMBER);
    m_pPort->SetAllowDot(0);
    m_pPort->SetAllowNegative(0);
    m_pPort->SetWindowText(CString(std::to_wstring(m_info.port).c_str()));
  }
  // The stored user and password are shown, so that "确定" keeps them.
  m_pUser = make(kUserId);
  if (m_pUser) m_pUser->SetWindowText(CString(ZtCfg::UTF8toUNICODE(m_info.testuser).c_str()));
  m_pPassword = make(kPasswordId);
  if (m_pPassword) {
    m_pPassword->SetCornorSize(2, 2);
    m_pPassword->SetExType(CEditEx::EX_PASSWORD);
    m_pPassword->SetPswReplacedChar(L'*');
    // The real password goes in after the password mode and the mask character are set. Store
    // reads it back with GetOriginalPsw, not as window text like the other edits.
    m_pPassword->SetInputString(CString(ZtCfg::UTF8toUNICODE(m_info.testpwd).c_str()));
  }
}

// Used both for the loaded state and for later clicks. Disabling does not clear anything: the
// address, port, user and password stay in their edits and are still written by Store when the
// proxy is off.
void CProxySettingWnd::EnableProxyControls(bool enable) {
  for (auto& box : m_pProtocols) {
    if (box) box->EnableWindow(enable);
  }
  for (CEditEx* edit : {m_pAddress.get(), m_pPort.get(), m_pUser.get(), m_pPassword.get()}) {
    if (edit) edit->EnableWindow(enable);
  }
  // Both buttons stay enabled, so that "no proxy" can be stored too.
  if (m_pCancel) {
    // The cancel button keeps working in both states; just its border colour follows the proxy
    // box.
    m_pCancel->SetBorder(1, enable ? TradeSkin.CancelBtnHoverBorder : TradeSkin.CancelBtnDisableBorder);
    m_pCancel->Invalidate(FALSE);
  }
  Invalidate(FALSE);
}

void CProxySettingWnd::PlaceControls() {
  // The OK button is the first control made, so null here means that creation has not got that far
  // or that OnDestroy has already released it.
  if (!m_pOk) return;
  CRect client;
  GetClientRect(&client);
  const Layout l = ComputeLayout(client.Width(), client.Height(), GetTitleHeight());
  auto place = [](CWnd* wnd, const CRect& rc) {
    if (wnd != nullptr) wnd->MoveWindow(rc);
  };
  place(m_pOk.get(), l.ok);
  place(m_pCancel.get(), l.cancel);
  place(m_pUseProxy.get(), l.useProxy);
  for (int i = 0; i < kProtocols; ++i)
    place(m_pProtocols[static_cast<size_t>(i)].get(), l.protocols[static_cast<size_t>(i)]);
  place(m_pAddress.get(), l.address);
  place(m_pPort.get(), l.port);
  place(m_pUser.get(), l.user);
  place(m_pPassword.get(), l.password);
}

void CProxySettingWnd::OnSize(UINT type, int cx, int cy) {
  CPopupWindow::OnSize(type, cx, cy);
  PlaceControls();
}

// The controls go, but m_info stays, so GetProxyCopy can still be called after DoModal has
// returned.
void CProxySettingWnd::OnDestroy() {
  m_pOk.reset();
  m_pCancel.reset();
  m_pUseProxy.reset();
  for (auto& box : m_pProtocols) box.reset();
  m_pAddress.reset();
  m_pPort.reset();
  m_pUser.reset();
  m_pPassword.reset();
  CPopupWindow::OnDestroy();
}

void CProxySettingWnd::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, kWhite);
  const LOGFONTW font = ZtCfg().GetFontStyle(2);
  // A font height may be negative (character height) or positive (cell height), so the magnitude
  // is taken; 0 means "default" to the font mapper and would give no usable size here, hence 12.
  const int height = font.lfHeight != 0 ? std::abs(font.lfHeight) : 12;
  const CString face = font.lfFaceName;
  const Layout l = ComputeLayout(client.Width(), client.Height(), GetTitleHeight());
  DrawGdipText(&dc, kLabel, L"代理地址:", l.addressLabel, height, face, 0, 1, 400);
  DrawGdipText(&dc, kLabel, L":", l.colonLabel, height, face, 1, 1, 700);
  DrawGdipText(&dc, kLabel, L"验证用户:", l.userLabel, height, face, 0, 1, 400);
  DrawGdipText(&dc, kLabel, L"验证密码:", l.passwordLabel, height, face, 2, 1, 400);
}

// The id of the changed box arrives in lParam. This touches the working copy and the controls; the
// configuration is not written until OK.
LRESULT CProxySettingWnd::OnCheckBoxChange(WPARAM, LPARAM lParam) {
  const UINT id = static_cast<UINT>(lParam);
  if (id == kUseProxyId && m_pUseProxy) {
    m_info.bproxy = m_pUseProxy->GetValue() != 0;
    EnableProxyControls(m_info.bproxy);
    return 0;
  }
  // Lets through 1003 to 1006, the radio ids. Id 1005, for example, matches i = 2 below and sets
  // protocol 2.
  if (id < kFirstProtocolId || id >= kFirstProtocolId + kProtocols) return 0;
  // Radios: the one clicked is on (a click on it again keeps it on), the others off.
  m_info.protocol = 0;
  for (int i = 0; i < kProtocols; ++i) {
    CCheckEx* box = m_pProtocols[static_cast<size_t>(i)].get();
    if (box == nullptr) continue;
    const bool chosen = kFirstProtocolId + static_cast<UINT>(i) == id;
    box->SetValue(chosen ? 1 : 0);
    if (chosen) m_info.protocol = i;
  }
  return 0;
}

// The edits hold UTF-16 and the record UTF-8, so this reverses the conversions made in
// CreateEdits. If the password edit is missing the loaded password is kept, while a missing
// address or user edit gives an empty text and a missing port edit gives 0.
void CProxySettingWnd::Store() {
  m_info.ip = ZtCfg::UNICODEtoUTF8(Text(m_pAddress.get()));
  m_info.port = ParsePort(Text(m_pPort.get()));
  m_info.testuser = ZtCfg::UNICODEtoUTF8(Text(m_pUser.get()));
  if (m_pPassword) m_info.testpwd = ZtCfg::UNICODEtoUTF8(m_pPassword->GetOriginalPsw().GetString());
  ZtCfg().SetProxyInfo(m_info);
}

LRESULT CProxySettingWnd::OnButtonUp(WPARAM, LPARAM lParam) {
  if (lParam == kOkId) {
    // Must come before the dialog ends, since the edits are released in OnDestroy.
    Store();
    EndDialog(IDOK);
  } else if (lParam == kCancelId) {
    // Takes the same route as the title bar's close, so both ways of cancelling share one exit.
    SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  return 1;
}

// While the pointer is over cancel, its caption takes the button's normal background colour. The
// face built in CreateButtons has one text colour for its first three states, so this change
// depends on the handler here and on OnButtonLeave, which must undo it.
LRESULT CProxySettingWnd::OnButtonMove(WPARAM, LPARAM lParam) {
  if (lParam == kCancelId && m_pCancel) {
    const COLORREF c = TradeSkin.CancelBtnBkNormal;
    m_pCancel->SetPureTextColor(c, c, c, kWhite);
  }
  return 0;
}

LRESULT CProxySettingWnd::OnButtonLeave(WPARAM, LPARAM lParam) {
  if (lParam == kCancelId && m_pCancel) {
    const COLORREF c = TradeSkin.CancelBtnTxtNormal;
    m_pCancel->SetPureTextColor(c, c, c, kWhite);
  }
  return 0;
}
