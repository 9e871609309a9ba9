/*
 * Paints a user picture above a column of buttons and keeps it in step with the logged-in user.
 * The guest or default picture comes first; for a logged-in user ReqUserIcon then starts a
 * download, whose result is posted to OnUserIconDone and goes through RspUserIconReq to
 * ChangeUserIcon. A login event on the bus takes the same path again. ChangeUserIcon also posts a
 * WM_SIZE, so OnSize moves the buttons when the guest label appears or goes. The user record is
 * not cached here: ReadUser fetches it at each use.
 */
#include "ztwnd/shell/NavigationWnd.h"

#include <cstdlib>
#include <utility>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "platform/win/PostedPayload.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/style/ZtStyle.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/framework/http/ReqUrlSrc.h"

namespace {

constexpr COLORREF kBack = RGB(38, 64, 101);
constexpr COLORREF kCaption = RGB(202, 204, 208);
constexpr COLORREF kPressed = RGB(30, 50, 82);
constexpr COLORREF kDisabled = RGB(204, 204, 204);

struct NavButtonRow {
  const wchar_t* caption;
  const char* icon;
  COLORREF hover;
};
// The row number is the button's index, which the parent receives, and also the index into
// m_pButtonIcons. Reordering rows therefore changes what the parent is told, and kUnplacedButton
// must move along with its row.
constexpr NavButtonRow kNavButtons[CNavigationWnd::kButtonCount] = {
    {L"自选", "zixuan", kBack}, {L"行情", "hangqing", kBack},           {L"直播", "zhibo", kBack},
    {L"资讯", "zixun", kBack},  {L"特色F10", "zixun", RGB(31, 50, 81)}, {L"特色", "tese", kBack},
    {L"客服", "kefu", kBack},
};

TUserInfo ReadUser() {
  TUserInfo user;
  ZtCfg().GetUserInfo(user);
  return user;
}

}  // namespace

IMPLEMENT_DYNAMIC(CNavigationWnd, CWnd)

BEGIN_MESSAGE_MAP(CNavigationWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CNavigationWnd::OnButtonDown)
  ON_MESSAGE(kMsgUserIconDone, &CNavigationWnd::OnUserIconDone)
END_MESSAGE_MAP()

CNavigationWnd::CNavigationWnd() : m_spDownloader(std::make_shared<CReqUrlSrc>()) {
  m_font = ZtStyle::getInstance().GetFont("NORMAL_FONT");
  m_pDefaultIcon = CSkinImage(std::string("img0\\navigation\\userdefaulttx.png"));
  m_pGuestIcon = CSkinImage(std::string("img0\\navigation\\touxiang.png"));
  for (int i = 0; i < kButtonCount; ++i) {
    const std::string base = std::string("img0\\navigation\\") + kNavButtons[i].icon;
    m_pButtonIcons[i][0] = CSkinImage(base + "_nor.png");
    m_pButtonIcons[i][1] = CSkinImage(base + "_down.png");
  }
  // The handler captures `this`, so the target must be unregistered before the object goes.
  // Registration comes before the window exists, which is one reason why ChangeUserIcon checks for
  // a window.
  m_bRegistered = CCmdCenter::getInstance()->Register(
      kBusTarget, [this](std::string target, std::string params) { return GetMessageFromCenter(target, params); });
}

CNavigationWnd::~CNavigationWnd() {
  // Destroying the window here runs OnDestroy, which unregisters and clears the flag. The next
  // line then serves an object whose window was never created.
  DestroyWindow();
  if (m_bRegistered) CCmdCenter::getInstance()->UnRegister(kBusTarget);
  // A running download ends before the images go: its completion only posts.
  m_spDownloader.reset();
}

BOOL CNavigationWnd::Create(CWnd* parent, UINT id) {
  // WS_CLIPCHILDREN keeps OnPaint, which fills the whole client area, from drawing over the
  // buttons.
  return CWnd::Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), parent, id);
}

std::wstring CNavigationWnd::SafeFileName(const std::wstring& account) {
  std::wstring name = account;
  bool leading = true;
  for (wchar_t& c : name) {
    const bool unsafe = c == L'/' || c == L'\\' || c < 0x20 || c == 0x7F || (leading && c == L'.');
    // Tested on the original character, before it is replaced, so a run of leading dots is
    // replaced as a whole: "..\a.b" becomes "___a.b", while the later dot stays.
    if (c != L'.') leading = false;
    if (unsafe) c = L'_';
  }
  return name;
}

// Searches by index, not by list position: OnCreate leaves out a button whose window could not be
// made, and the positions after it shift.
CZTButton* CNavigationWnd::GetButton(int index) const {
  for (const auto& button : m_buttons) {
    if (button->GetIndex() == index) return button.get();
  }
  return nullptr;
}

// At a width of 70 the picture is 40 x 40 at left (70 - 40) / 2 = 15, top 20. For a guest the
// label takes y 60 to 90; otherwise its height is 0, which OnPaint takes as no label.
void CNavigationWnd::CalcHeadIconRc() {
  CRect client;
  GetClientRect(&client);
  m_nGuestLabelHeight = ReadUser().isTourist ? kGuestLabelHeight : 0;
  const int left = client.left + (client.Width() - 40) / 2;
  m_rcHeadIcon.SetRect(left, client.top + 20, left + 40, client.top + 60);
  m_rcGuestLabel.SetRect(client.left, m_rcHeadIcon.bottom, client.right, m_rcHeadIcon.bottom + m_nGuestLabelHeight);
}

int CNavigationWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  CalcHeadIconRc();
  for (int i = 0; i < kButtonCount; ++i) {
    auto button = std::make_shared<CZTButton>();
    // A failed button uses up its id but keeps its index free, so the other buttons keep their
    // meaning.
    if (!button->CreateEx(WS_CHILD | WS_VISIBLE, this, m_nNextId++)) continue;
    button->SetPureTextColor(kCaption, kCaption, kCaption, kCaption);
    button->SetBackColor(kBack);
    button->SetDefAlign(1, 0, 15);
    button->SetIconImg(m_pButtonIcons[i][0], 1, 0, -8, m_pButtonIcons[i][1]);
    button->SetPureButton(1, kBack, kNavButtons[i].hover, kPressed, kDisabled);
    button->SetFont(m_font);
    button->SetButtonText(kNavButtons[i].caption);
    button->SetIndex(i);
    m_buttons.push_back(std::move(button));
  }
  ChangeUserIcon(L"");
  if (!ReadUser().isTourist) ReqUserIcon();
  return 0;
}

void CNavigationWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  CalcHeadIconRc();
  CRect client;
  // The client area is read here because cx and cy are 0 in the WM_SIZE that ChangeUserIcon posts.
  GetClientRect(&client);
  const int side = client.Width();
  // For a logged-in user at width 70 the buttons start at y 80, 152, 224 and 296, and after the
  // skipped one at 368 and 440. For a guest each starts 30 lower.
  int y = client.top + kHeadHeight + m_nGuestLabelHeight;
  for (const auto& button : m_buttons) {
    if (button->GetIndex() == kUnplacedButton) continue;
    button->MoveWindow(client.left + 2, y, side - 4, side);
    y += side + 2;
  }
  Invalidate(FALSE);
}

// OnPaint fills the whole background itself, so erasing first would only add flicker.
BOOL CNavigationWnd::OnEraseBkgnd(CDC*) { return FALSE; }

Gdiplus::Image* CNavigationWnd::CurrentImage() const {
  switch (m_picture) {
    case Picture::kGuest: return m_pGuestIcon;
    case Picture::kDownloaded: return m_pDownloadedIcon;
    case Picture::kDefault: break;
  }
  return m_pDefaultIcon;
}

void CNavigationWnd::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, m_clrBack);
  // Without an image only the background shows. The picture is stretched to the head rectangle,
  // whatever its own proportions.
  if (Gdiplus::Image* image = CurrentImage()) {
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.DrawImage(image, m_rcHeadIcon.left, m_rcHeadIcon.top, m_rcHeadIcon.Width(), m_rcHeadIcon.Height());
  }
  if (m_nGuestLabelHeight > 0) {
    const LOGFONTW font = ZtCfg().GetFontStyle(5);
    DrawGdipText(&dc, kCaption, L"游客", m_rcGuestLabel, std::abs(font.lfHeight), font.lfFaceName, 1, 2,
                 font.lfWeight != 0 ? font.lfWeight : 400);
  }
}

void CNavigationWnd::OnDestroy() {
  // Unregistered first, so that no bus event finds the window half torn down; clearing the flag
  // keeps the destructor from doing it twice.
  if (m_bRegistered) {
    CCmdCenter::getInstance()->UnRegister(kBusTarget);
    m_bRegistered = false;
  }
  for (const auto& button : m_buttons) button->DestroyWindow();
  m_buttons.clear();
  CWnd::OnDestroy();
}

LRESULT CNavigationWnd::OnButtonDown(WPARAM wParam, LPARAM lParam) {
  // Posted, not sent, so the button's own handling can finish before the parent acts on the press.
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_ZTBUTTON_DOWN, wParam, lParam);
  return 0;
}

void CNavigationWnd::ReleaseDownloaded() { m_pDownloadedIcon.Reset(); }

void CNavigationWnd::ChangeUserIcon(const std::wstring& path) {
  CalcHeadIconRc();
  // A guest gets the guest picture even when a path is given, for instance when a download ends
  // after the user became a guest.
  if (ReadUser().isTourist) {
    m_picture = Picture::kGuest;
  } else if (!path.empty()) {
    ReleaseDownloaded();
    m_pDownloadedIcon = CSkinImage(path.c_str());
    // A file that gives no image falls back to the default picture.
    m_picture = m_pDownloadedIcon != nullptr ? Picture::kDownloaded : Picture::kDefault;
  } else {
    m_picture = Picture::kDefault;
  }
  if (GetSafeHwnd() == nullptr) return;
  Invalidate(FALSE);
  // The guest label may have come or gone, which shifts the buttons. The posted message makes
  // OnSize lay them out again.
  PostMessage(WM_SIZE, SIZE_RESTORED, 0);
}

bool CNavigationWnd::ReqUserIcon() {
  const TUserInfo user = ReadUser();
  // The account names the file, so "a/b" is written as "a_b.jpg", and the same account gets the
  // same path each time. An empty account starts nothing.
  const std::wstring name = SafeFileName(zt::Utf8ToWide(user.mxtusername));
  if (name.empty() || !m_spDownloader) return false;
  ReqParam param;
  const HWND window = m_hWnd;
  // The downloader's thread only posts: the window may be gone by then.
  param.callback = [window](int result, std::wstring& path) {
    zt::win::PostOwned(window, kMsgUserIconDone, static_cast<WPARAM>(result), std::make_unique<std::wstring>(path));
  };
  param.strUrl = zt::Utf8ToWide(user.userIconUrl);
  param.strLocalPath = std::wstring(GetExeDirectory().GetString()) + name + L".jpg";
  return m_spDownloader->AsyncReq(std::move(param)) == CReqUrlSrc::kStarted;
}

LRESULT CNavigationWnd::OnUserIconDone(WPARAM wParam, LPARAM lParam) {
  // Takes ownership of the posted string, which is freed on return. If none is found, the empty
  // path counts as a failed download.
  std::unique_ptr<std::wstring> path = zt::win::TakeOwned<std::wstring>(lParam);
  RspUserIconReq(static_cast<int>(wParam), path ? *path : std::wstring());
  return 0;
}

void CNavigationWnd::RspUserIconReq(int result, const std::wstring& path) {
  if (result != CReqUrlSrc::kWritten || path.empty()) {
    ChangeUserIcon(L"");
    return;
  }
  ChangeUserIcon(path);
  // Read again just before writing, because SetUserInfo gets the whole record and only userIcon is
  // meant to change.
  TUserInfo user = ReadUser();
  user.userIcon = zt::WideToUtf8(path);
  ZtCfg().SetUserInfo(user);
}

bool CNavigationWnd::GetMessageFromCenter(const std::string& target, const std::string& text) {
  if (target != kBusTarget) return false;
  CUrlParameter params(text, true, false);
  std::string event;
  // Other events are reported as not handled and leave the picture alone.
  if (!params.GetString("Event", event) || event != "QuoteLoginEvent") return false;
  // The old user's image is dropped before the new download starts, which may write to the same
  // path. Until it ends the default picture shows, or the guest picture for a guest.
  ReleaseDownloaded();
  ChangeUserIcon(L"");
  if (!ReadUser().isTourist) ReqUserIcon();
  return true;
}
