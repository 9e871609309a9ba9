/*
 * Builds a popup window that shows edits, step-edits, check boxes and spins side by side in their
 * different states. Build creates the window first and then its children through AddEdit, AddCheck
 * and AddSpin, which each create and style one control, move it into a list that owns it, and
 * return a reference for further settings. A control's id is a base of 100, 200 or 300 plus the
 * length of its list before it is added. OnPaint adds the labels around the controls.
 */
#include "ZTControls/tests/EditsGallery.h"

#include <string>

#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/tests/GalleryPaint.h"
#include "ztbase/config/ZtCfg.h"

namespace controls_gallery {

namespace {

// The dark look of the shipped skin.
constexpr COLORREF kBackground = RGB(0x10, 0x13, 0x17);
constexpr COLORREF kText = RGB(0xB4, 0xBC, 0xC8);
constexpr COLORREF kBright = RGB(0xE6, 0xEA, 0xF0);
constexpr COLORREF kHint = RGB(0x6B, 0x73, 0x80);
constexpr COLORREF kGray = RGB(0x5A, 0x61, 0x6B);

constexpr DWORD kSingleLine = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;

// The positions match the rectangles in Build: row titles stand at x 16, captions 6 to 8 pixels
// below their control. The first edits end at 42 and their captions start at 50, so moving a
// control means moving its label.
constexpr Label kLabels[] = {
    {16, 24, L"输入框"},  {110, 50, L"常态"},      {250, 50, L"焦点"},    {390, 50, L"禁用"},
    {530, 50, L"只读"},   {16, 84, L"提示与密码"}, {110, 110, L"提示"},   {330, 110, L"密码"},
    {16, 144, L"步进"},   {110, 170, L"类型 0"},   {270, 170, L"类型 1"}, {420, 194, L"信息框"},
    {16, 224, L"复选框"}, {16, 284, L"微调"},      {110, 310, L"样式 1"}, {260, 310, L"样式 2"},
};

// The order is that of the four SetImageEx arguments: normal, checked, disabled, checked and
// disabled.
const char* const kBoxes[4] = {"img\\checkbox_normal.png", "img\\checkbox_selected.png", "img\\checkbox_disable.PNG",
                               "img\\checkbox_selected_disabled.png"};

}  // namespace

BEGIN_MESSAGE_MAP(CEditsGallery, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CEditsGallery::CEditsGallery() = default;

CEditsGallery::~CEditsGallery() {
  // The children go before their parent window, and the second picture is released only after the
  // check box that shows it.
  spins_.clear();
  checks_.clear();
  edits_.clear();
  DestroyWindow();
  CImageOpt::DelImage(secondImage_);
}

// Takes a ready object so that callers can pass a derived edit. The returned reference stays valid
// as the list grows, because the list moves pointers and not the edits.
CEditEx& CEditsGallery::AddEdit(std::unique_ptr<CEditEx> edit, const CRect& rc, DWORD style, const wchar_t* text) {
  edit->Create(style, rc, this, static_cast<UINT>(100 + edits_.size()));
  edit->SetEditStyle(CEditEx::EDITSTYLE_0);
  edit->SetTextColor(kBright);
  ZtCfg cfg;
  edit->SetBorderColor(cfg.GetColor("clrBorderEditNor1"), cfg.GetColor("clrBorderEditHot1"));
  edit->SetPswReplacedChar(L'\x25CF');
  edit->SetInputString(text);
  edits_.push_back(std::move(edit));
  return *edits_.back();
}

CCheckEx& CEditsGallery::AddCheck(int x, int y, int checked, bool enabled, const wchar_t* caption) {
  auto check = std::make_unique<CCheckEx>();
  check->Create(this, static_cast<UINT>(200 + checks_.size()));
  Gdiplus::Image* boxes[4] = {};
  for (int i = 0; i < 4; ++i) boxes[i] = CImageOpt::AddImage(std::string(kBoxes[i]));  // the box gives them back
  check->SetImageEx(boxes[0], boxes[1], boxes[2], boxes[3]);
  check->SetValue(checked);
  check->SetString(caption);
  check->SetBkColorEx(kBackground);
  check->SetTextColorEx(kText);
  check->SetGrayColor(kGray);
  check->EnableWindow(enabled);
  check->MoveWindowEx(x, y);
  checks_.push_back(std::move(check));
  return *checks_.back();
}

CZTSpin& CEditsGallery::AddSpin(const CRect& rc, int style, unsigned int decimals, const wchar_t* text) {
  auto spin = std::make_unique<CZTSpin>();
  spin->CreateEx(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, this, static_cast<UINT>(300 + spins_.size()), decimals);
  spin->SetBackColor(kBackground);
  spin->SetStyle(style);
  spin->MoveWindow(&rc);
  spin->SetSpinText(text);
  spins_.push_back(std::move(spin));
  return *spins_.back();
}

BOOL CEditsGallery::Build(CWnd* owner) {
  const RECT& w = kEditsWindow;
  if (!CreateEx(0, nullptr, L"输入控件", WS_POPUP | WS_CLIPCHILDREN, w.left, w.top, w.right - w.left, w.bottom - w.top,
                owner != nullptr ? owner->m_hWnd : nullptr, nullptr)) {
    return FALSE;
  }
  // The four states of an edit.
  AddEdit(std::make_unique<CEditEx>(), CRect(110, 20, 230, 42), kSingleLine, L"1234.50");
  AddEdit(std::make_unique<CEditEx>(), CRect(250, 20, 370, 42), kSingleLine, L"2350.00");
  AddEdit(std::make_unique<CEditEx>(), CRect(390, 20, 510, 42), kSingleLine, L"100").EnableWindow(FALSE);
  AddEdit(std::make_unique<CEditEx>(), CRect(530, 20, 650, 42), kSingleLine, L"只读文本").SetReadOnlyEx(1, 0);

  // A hint while empty, and a password.
  LOGFONTW font = ZtCfg().GetFontStyle(0);
  CEditEx& hinted = AddEdit(std::make_unique<CEditEx>(), CRect(110, 80, 270, 102), kSingleLine, L"");
  // AddEdit has set the text before the hint is known, so the empty text is set again afterwards
  // to rebuild the look.
  hinted.SetDefaultTextFont(font, kHint);
  hinted.SetDefaultString(L"请输入资金账号");
  hinted.SetInputString(L"");
  CEditEx& password = AddEdit(std::make_unique<CEditEx>(), CRect(330, 80, 490, 102), kSingleLine, L"");
  // The type comes before the text, so that the text is taken as a password and shown as
  // replacement characters.
  password.SetExType(CEditEx::EX_PASSWORD);
  password.SetInputString(L"trade123");

  // Both step-edit types and an info edit.
  auto stepped = [this](CComEditEx::COMEDITEX_TYPE type, const CRect& rc, const wchar_t* text) {
    // The type and the digits are set while the object is still a CComEditEx and before its window
    // is created; AddEdit hands back a plain CEditEx.
    auto step = std::make_unique<CComEditEx>();
    step->SetType(type);
    step->SetDigit(2);
    CEditEx& e = AddEdit(std::move(step), rc, kSingleLine, text);
    e.SetFatherBackColor(kBackground);
  };
  stepped(CComEditEx::COMEDITEX_TYPE_BOTHSIDES, CRect(110, 140, 250, 164), L"1.05");
  stepped(CComEditEx::COMEDITEX_TYPE_RIGHT, CRect(270, 140, 390, 164), L"2350.00");
  CEditEx& info = AddEdit(std::make_unique<CInfoMationEdit>(), CRect(420, 140, 650, 188),
                          WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, L"");
  info.SetReadOnlyEx(1, 0);
  info.SetInputString(L"最新价 2350.00  涨跌 +12.50\r\n成交量 1206 手  持仓 8850");

  // Check boxes in four states, and one with a picture instead of a caption.
  AddCheck(110, 220, 0, true, L"记住账号");
  AddCheck(210, 220, 1, true, L"自动登录");
  AddCheck(310, 220, 0, false, L"市价委托");
  AddCheck(420, 220, 1, false, L"条件单");
  secondImage_ = CImageOpt::AddImage(std::string("img0\\icons\\icon_21_normal.png"));
  CCheckEx& pictured = AddCheck(520, 220, 1, true, L"");
  // The gallery keeps this picture and releases it in its destructor, unlike the four box images,
  // which the check box gives back.
  pictured.SetImgCheckFlag(1, secondImage_);
  pictured.MoveWindowEx(520, 218);

  // Spins in both styles.
  AddSpin(CRect(110, 280, 210, 304), 1, 2, L"1.25");
  AddSpin(CRect(260, 280, 380, 304), 2, 0, L"10");

  ShowWindow(SW_SHOW);
  UpdateWindow();
  Focused().SetFocus();
  return TRUE;
}

// Returning TRUE tells Windows that the background is dealt with, so there is no separate erase
// before OnPaint.
BOOL CEditsGallery::OnEraseBkgnd(CDC*) { return TRUE; }

void CEditsGallery::OnPaint() {
  GalleryPaint paint(this, kBackground, kText);
  paint.DrawLabels(kLabels, 120);
}

}  // namespace controls_gallery
