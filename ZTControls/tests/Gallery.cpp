/*
 * Builds a window of skinned buttons and paints the captions around them. The skin has to be
 * loaded before Build, which creates the window, then the buttons through Add, then the tip.
 * Pictures taken from the image cache are also noted in one list, from which the destructor gives
 * them back. Two hooks watch the messages without consuming them: one feeds the tip, the other
 * reports button messages to onButton.
 */
#include "ZTControls/tests/Gallery.h"

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/tests/GalleryPaint.h"
#include "platform/base/Paths.h"
#include "platform/gdi/Icon.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/Encoding.h"

namespace controls_gallery {

namespace {

// The dark look of the shipped skin.
constexpr COLORREF kBackground = RGB(0x10, 0x13, 0x17);
constexpr COLORREF kText = RGB(0xB4, 0xBC, 0xC8);
constexpr COLORREF kBright = RGB(0xE6, 0xEA, 0xF0);
constexpr COLORREF kPanel = RGB(0x16, 0x19, 0x1F);
constexpr COLORREF kBorder = RGB(0x2C, 0x32, 0x3C);
constexpr COLORREF kAccent = RGB(0x3D, 0x8B, 0xFD);
constexpr COLORREF kAccentHot = RGB(0x5F, 0xA0, 0xFF);
constexpr COLORREF kAccentDown = RGB(0x2A, 0x6F, 0xD6);
// RGB() leaves the top byte zero, so this value can't equal a real colour. It fills the text
// colour slots of states that get none of their own.
constexpr COLORREF kNone = static_cast<COLORREF>(-1);

// Left edges shared by the state captions and the button rows, so both line up. Cells are 96 wide
// at a pitch of 110, which leaves gaps of 14.
constexpr int kColumn[4] = {120, 230, 340, 450};
constexpr const wchar_t* kStates[4] = {L"常态", L"悬停", L"按下", L"禁用"};

constexpr Label kLabels[] = {
    {16, 42, L"九宫格"}, {16, 86, L"纯色"}, {16, 142, L"样式 0-6"}, {16, 186, L"样式 7-12"}, {16, 336, L"图标"},
};

// A tip icon from a skin picture, over the tip's white.
HICON IconFrom(const std::string& relative) {
  std::wstring path = zt::Utf8ToWide(zt::GetProgramFolder() + relative);
  Gdiplus::Bitmap picture(path.c_str());
  HBITMAP color = nullptr;
  // GetHBITMAP blends transparent pixels with the white passed here. A picture that fails to load
  // gives a null icon.
  if (picture.GetLastStatus() != Gdiplus::Ok ||
      picture.GetHBITMAP(Gdiplus::Color(255, 255, 255, 255), &color) != Gdiplus::Ok) {
    return nullptr;
  }
  ICONINFO info{TRUE, 0, 0, nullptr, color};
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect copies the bitmap, so this one is deleted whether or not an icon was made.
  DeleteObject(color);
  return icon;
}

}  // namespace

bool LoadSkin() {
  ZtCfg cfg;
  bool ok = cfg.LoadLayOutFile("layout.json");
  cfg.LoadOtherFile();
  // The load stands left of && so that the button colours are read even when the layout failed.
  return ZtButtonStyle().LoadButtonColorFile("buttoncolor.json") && ok;
}

BEGIN_MESSAGE_MAP(CGalleryWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CGalleryWnd::CGalleryWnd() = default;

// The order matters: the tip and the buttons go before the icon and the images they were given.
// DestroyWindow is called while the object is still a CGalleryWnd, so its own WindowProc sees the
// last messages.
CGalleryWnd::~CGalleryWnd() {
  tip_.DestroyWindow();
  buttons_.clear();
  DestroyWindow();
  for (Gdiplus::Image* image : images_) CImageOpt::DelImage(image);
  if (tipIcon_ != nullptr) DestroyIcon(tipIcon_);
}

CZTButton* CGalleryWnd::Button(UINT id) {
  auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second.get();
}

// The map owns the button, and the returned pointer lasts as long as its entry. Ids must be
// distinct, since adding one again would destroy the earlier button. Callers set the position
// afterwards.
CZTButton* CGalleryWnd::Add(UINT id, const wchar_t* caption) {
  auto button = std::make_unique<CZTButton>();
  button->CreateEx(WS_CHILD | WS_VISIBLE, this, id);
  button->SetButtonText(caption);
  button->SetBackColor(kBackground);
  CZTButton* raw = button.get();
  buttons_[id] = std::move(button);
  return raw;
}

void CGalleryWnd::AddStateRow(UINT first, int top, const wchar_t* caption, bool nineSlice) {
  Gdiplus::Image* look[4] = {};
  if (nineSlice) {
    const char* files[4] = {"img\\btn_style_01_n.png", "img\\btn_style_01_h.png", "img\\btn_style_01_p.png",
                            "img\\btn_style_01_d.png"};
    for (int i = 0; i < 4; ++i) {
      // Loaded once and shared by the row's four buttons, so each picture is listed for return
      // once. One that fails to load stays null and isn't listed.
      look[i] = CImageOpt::AddImage(std::string(files[i]));
      if (look[i] != nullptr) images_.push_back(look[i]);
    }
  }
  for (UINT k = 0; k < 4; ++k) {
    CZTButton* b = Add(first + k, caption);
    if (nineSlice) {
      b->SetImageList(look[0], look[1], look[2], look[3]);
      b->SetCornorSize(4);
    } else {
      b->SetPureButton(1, kAccent, kAccentHot, kAccentDown, kBorder);
      b->SetCornorSize(6);
    }
    b->SetPureTextColor(kBright, kNone, kNone, kNone);
    b->MoveWindow(CRect(kColumn[k], top, kColumn[k] + 96, top + 30));
    // Only the last column is put in its state here; the hovered and pressed looks need mouse
    // input.
    if (k == 3) b->DisableButton(0);
  }
}

BOOL CGalleryWnd::Build() {
  const RECT& w = kWindow;
  // WS_CLIPCHILDREN keeps the fill in OnPaint off the buttons. Without WS_VISIBLE the window stays
  // hidden until everything is in place.
  if (!CreateEx(0, nullptr, L"控件", WS_POPUP | WS_CLIPCHILDREN, w.left, w.top, w.right - w.left, w.bottom - w.top,
                nullptr, nullptr)) {
    return FALSE;
  }
  AddStateRow(kNineSlice, 36, L"确定", true);
  AddStateRow(kFlat, 80, L"买入", false);
  for (int style = 0; style <= 12; ++style) {
    const int row = style < 7 ? 0 : 1;
    const int col = style < 7 ? style : style - 7;
    // Style 9, for example, falls in row 1, column 2, so its button starts at x 288, y 180.
    CRect rc(120 + col * 84, 136 + row * 44, 120 + col * 84 + 76, 136 + row * 44 + 28);
    CString caption;
    caption.Format(L"样式 %d", style);
    CZTButton* b = Add(kStyleFirst + static_cast<UINT>(style), caption.GetString());
    b->SetPureTextColor(kText, kNone, kNone, kNone);  // what the styles without a caption colour keep
    b->SetButtonStyle(style);
    b->MoveWindow(&rc);
  }

  auto image = [this](const char* path) {
    Gdiplus::Image* i = CImageOpt::AddImage(std::string(path));
    if (i != nullptr) images_.push_back(i);
    return i;
  };
  CZTButton* tool = Add(kTipTool, L"");
  tool->SetPureButton(1, kPanel, kBorder, kAccentDown, kPanel);
  tool->SetCornorSize(4);
  tool->SetIconImg(image("img0\\icons\\icon_06_normal.png"), 1, 0, 0, image("img0\\icons\\icon_06_press.png"));
  tool->MoveWindow(CRect(120, 330, 152, 362));

  CZTButton* star = Add(kIconCaption, L"自选");
  star->SetPureButton(1, kPanel, kBorder, kAccentDown, kPanel);
  star->SetPureTextColor(kText, kBright, kNone, kNone);
  star->SetIconImg(image("img0\\icons\\icon_21_normal.png"), 0, 12, 5, nullptr);
  star->SetDefAlign(0, 40, -1);
  star->SetCornorSize(4);
  star->MoveWindow(CRect(170, 331, 266, 361));

  Gdiplus::Image* close = image("img0\\btn\\close_nor.png");
  CZTButton* closer = Add(kClose, L"");
  // The normal picture also serves as the disabled one; it was fetched once and is returned once.
  closer->SetImageList(close, image("img0\\btn\\close_hover.png"), image("img0\\btn\\close_click.png"), close);
  closer->SetCornorSize(0);
  closer->MoveWindow(CRect(290, 334, 314, 358));

  CZTButton* bordered = Add(kBordered, L"取消");
  bordered->SetPureTextColor(kText, kNone, kNone, kNone);
  bordered->SetButtonStyle(11);
  bordered->MoveWindow(CRect(340, 332, 416, 360));

  tip_.Create(this);
  tipIcon_ = IconFrom("img0/Trade_help.png");
  tip_.AddTool(tool, L"刷新行情\n快捷键 F5", tipIcon_);
  ShowWindow(SW_SHOW);
  // Paints at once instead of waiting for the message loop.
  UpdateWindow();
  return TRUE;
}

BOOL CGalleryWnd::PreTranslateMessage(MSG* msg) {
  tip_.RelayEvent(msg);
  return CWnd::PreTranslateMessage(msg);
}

LRESULT CGalleryWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The range test relies on the button messages being numbered contiguously from DOWN to MOVE.
  if (message >= WM_ZTBUTTON_DOWN && message <= WM_ZTBUTTON_MOVE && onButton) onButton(message, lParam);
  return CWnd::WindowProc(message, wParam, lParam);
}

// Claims the erase as done, because OnPaint fills the whole client.
BOOL CGalleryWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CGalleryWnd::OnPaint() {
  GalleryPaint paint(this, kBackground, kText);
  for (int k = 0; k < 4; ++k) {
    CRect cell(kColumn[k], 12, kColumn[k] + 96, 30);
    paint.dc().DrawText(kStates[k], -1, &cell, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  }
  // From x 16, a width of 100 ends at 116, short of the first column at 120.
  paint.DrawLabels(kLabels, 100);
}

}  // namespace controls_gallery
