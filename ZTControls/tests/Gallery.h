// The controls gallery: a top-level window with skinned buttons in each
// look (nine-slice and flat, in four states), the thirteen button styles,
// icon buttons and a tool with a balloon tip, in the shipped skin. The
// picture test draws it headless; the Xvfb test runs it in a program of
// its own under a real X server. It needs the skin's configuration loaded
// and its pictures beside the program. UI thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/tip/ZTInfoTip.h"
#include "platform/mfc/Wnd.h"

namespace controls_gallery {

constexpr RECT kWindow{60, 40, 60 + 720, 40 + 390};  // screen

// Button ids: the four looks of a row are its id + 0 (normal), + 1 (to be
// hovered), + 2 (to be pressed) and + 3 (disabled).
constexpr UINT kNineSlice = 101;
constexpr UINT kFlat = 111;
constexpr UINT kStyleFirst = 200;  // style n is kStyleFirst + n
constexpr UINT kTipTool = 301;
constexpr UINT kIconCaption = 302;
constexpr UINT kClose = 303;
constexpr UINT kBordered = 304;

// Loads the layout, style and button-colour files of the program folder.
bool LoadSkin();

class CGalleryWnd : public CWnd {
 public:
  CGalleryWnd();
  ~CGalleryWnd() override;

  // Creates the window at kWindow with every control, shown.
  BOOL Build();
  CZTButton* Button(UINT id);
  CZTInfoTip& Tip() { return tip_; }
  // Every WM_ZTBUTTON_* message the gallery receives: the id and the index.
  std::function<void(UINT message, LPARAM index)> onButton;

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  CZTButton* Add(UINT id, const wchar_t* caption);
  void AddStateRow(UINT first, int top, const wchar_t* caption, bool nineSlice);

  std::map<UINT, std::unique_ptr<CZTButton>> buttons_;
  std::vector<Gdiplus::Image*> images_;  // taken from the cache, given back on destruction
  CZTInfoTip tip_;
  HICON tipIcon_ = nullptr;
};

}  // namespace controls_gallery
