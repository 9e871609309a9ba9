/*
 * Builds and paints a popup that shows the library's controls together, for the gallery program
 * and the picture test. Build creates the window, and OnCreate makes the title button and the tabs
 * and loads the picture. OnSize places them, and OnPaint reads the picture's rectangle that OnSize
 * stored. OnDestroy frees the controls and gives the two cached icons back.
 */
#include "ZTControls/tests/PopupGallery.h"

#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "platform/base/Paths.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/Encoding.h"

namespace controls_gallery {

namespace {

constexpr UINT kSettingsId = 2001;
constexpr UINT kTabsId = 2002;
constexpr int kMargin = 20;
constexpr int kTabsTop = 55;
constexpr CSize kPicture{160, 200};

}  // namespace

BEGIN_MESSAGE_MAP(CPopupGallery, CPopupWindow)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CPopupGallery::CPopupGallery() {
  template_.style = WS_POPUP | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  template_.cx = 240;  // the system font's units: 480 x 330 pixels
  template_.cy = 165;
}

// Destroyed here, while this class is still whole, so that WM_DESTROY reaches OnDestroy below and
// the icons are returned.
CPopupGallery::~CPopupGallery() { DestroyWindow(); }

BOOL CPopupGallery::Build(CWnd* owner) {
  SetTitleText(L"账户设置");
  if (!CreateIndirect(&template_, owner)) return FALSE;
  // The template's size depends on the font; this sets the exact pixels and sends the size message
  // that lays the children out.
  MoveWindow(&kPopup);
  ShowWindow(SW_SHOW);
  UpdateWindow();
  return TRUE;
}

int CPopupGallery::OnCreate(LPCREATESTRUCT cs) {
  // The base comes first: the title bar used below must already exist.
  if (CPopupWindow::OnCreate(cs) == -1) return -1;
  CTitleBar& bar = *GetTitleBar();
  settingsIcon_ = CImageOpt::AddImage(std::string("img0/icons/icon_06_normal.png"));
  settingsIconPressed_ = CImageOpt::AddImage(std::string("img0/icons/icon_06_press.png"));
  settings_ = std::make_unique<CZTButton>();
  settings_->CreateEx(WS_CHILD | WS_VISIBLE, &bar, kSettingsId);
  settings_->SetIndex(kSettingsIndex);
  settings_->SetBackColor(m_clrBack);
  settings_->SetPureButton(1, m_clrBack, RGB(209, 209, 209), RGB(184, 184, 184), RGB(204, 204, 204));
  settings_->SetIconImg(settingsIcon_, 1, 0, 0, settingsIconPressed_);
  settings_->SetCornorSize(0);
  bar.AddBtn(kSettingsIndex, settings_.get());
  bar.SetBtnToolTip(kSettingsIndex, L"代理设置");

  tabs_ = std::make_unique<CSSCustomTab>(this);
  tabs_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kTabsId);
  for (const wchar_t* text : {L"行情", L"资讯", L"交易", L"公告"}) tabs_->AddTab(text);
  tabs_->AddTab(L"模拟", 0);  // disabled
  tabs_->SetCurrentItem(2);
  tabs_->SetHorverClr(RGB(36, 104, 106));
  tabs_->SetClickTabBorderStyle(CSSCustomTab::CLICK_BORDER_BOTTOM);
  tabs_->SetClickTabBorderColor(RGB(255, 255, 255));

  const std::wstring path = zt::Utf8ToWide(zt::GetProgramFolder() + "img0/pic.png");
  picture_.Load(path.c_str(), CRect(CPoint(0, 0), kPicture));
  return 0;
}

void CPopupGallery::OnSize(UINT type, int cx, int cy) {
  CPopupWindow::OnSize(type, cx, cy);
  // A size message can arrive before OnCreate has made the tabs.
  if (tabs_ == nullptr) return;
  tabs_->MoveWindow(kMargin, kTabsTop, tabs_->GetAllTabWidth(), 30);
  pictureRc_ = CRect(CPoint(kMargin, kTabsTop + 50), kPicture);
  // Left of the three system buttons, centred in the bar.
  const int right = cx - 3 * CTitleBar::kSysBtnSize - 6;
  GetTitleBar()->SetBtnRc(kSettingsIndex, CRect(right - 28, 3, right, 31));
}

void CPopupGallery::OnDestroy() {
  CPopupWindow::OnDestroy();
  // The button was handed the icons as plain pointers, so it goes before they are released.
  tabs_.reset();
  settings_.reset();
  CImageOpt::DelImage(settingsIcon_);
  CImageOpt::DelImage(settingsIconPressed_);
  settingsIcon_ = settingsIconPressed_ = nullptr;
}

void CPopupGallery::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  XXXMS_MEMDC dc(&paint, client);
  dc.FillSolidRect(client, m_clrBack);
  picture_.Render(&dc, pictureRc_, false);
  LOGFONTW lf = ZtCfg().GetFontStyle(2);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(47, 47, 47));
  CRect text(pictureRc_.right + kMargin, pictureRc_.top, client.right - kMargin, pictureRc_.top + 80);
  dc.DrawText(L"黄金 T+D 走势\n最新价 452.36\n涨跌 +1.24", -1, &text, DT_LEFT);
  // The font must leave the context before its destructor deletes it; dc, declared earlier, is
  // destroyed later and then copies the buffer to the window.
  dc.SelectObject(old);
}

}  // namespace controls_gallery
