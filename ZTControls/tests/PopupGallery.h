// The popup gallery: a popup window (CPopupWindow) with the logo, a title,
// the dividing line, a button added to its title bar with a tip, a picture
// and a tab strip whose tabs show the normal, current and disabled looks
// (the hover look comes with the pointer). The picture test draws it
// headless; the gallery program opens it under Xvfb. It needs the skin's
// configuration loaded and its pictures beside the program. UI thread only.
#pragma once

#include <memory>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/picture/ZTPicture.h"
#include "ZTControls/popup/PopupWindow.h"
#include "ZTControls/tab/SSCustomTab.h"

namespace controls_gallery {

constexpr RECT kPopup{400, 200, 400 + 480, 200 + 330};  // screen
constexpr int kSettingsIndex = 3;                       // the added title button
constexpr int kHoverTab = 1;                            // the tab to hover for the picture

class CPopupGallery : public CPopupWindow {
 public:
  CPopupGallery();
  ~CPopupGallery() override;

  // Creates the popup at kPopup (minimise and maximise boxes), shown.
  BOOL Build(CWnd* owner);
  CSSCustomTab& Tabs() { return *tabs_; }
  CZTButton& Settings() { return *settings_; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  DLGTEMPLATEEX template_;
  std::unique_ptr<CZTButton> settings_;
  std::unique_ptr<CSSCustomTab> tabs_;
  Gdiplus::Image* settingsIcon_ = nullptr;
  Gdiplus::Image* settingsIconPressed_ = nullptr;
  CZTPicture picture_;
  CRect pictureRc_;
};

}  // namespace controls_gallery
