// The combo gallery: a dialog-like top-level window with a closed combo
// box, a combo of eight contracts of the shipped warning list (to be
// opened), an account box with a drop list panel of remembered accounts
// under it, and a plain window beside them that says when it is clicked.
// The picture test draws it headless; the gallery program opens it under
// Xvfb. It needs the skin's configuration loaded and its pictures beside
// the program. UI thread only.
#pragma once

#include <functional>
#include <memory>

#include "ZTControls/combo/ComBoxEx.h"
#include "ZTControls/droplist/DropListPanel.h"
#include "platform/mfc/Wnd.h"

namespace controls_gallery {

constexpr RECT kComboWindow{60, 40, 60 + 460, 40 + 300};  // screen
constexpr UINT kClosedCombo = 401;
constexpr UINT kContractCombo = 402;
constexpr RECT kAccountBox{250, 50, 430, 76};  // client: the panel drops below it

// A window that reports the left button downs it receives.
class CClickTarget : public CWnd {
 public:
  std::function<void()> onClick;

 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

class CComboGallery : public CWnd {
 public:
  CComboGallery();
  ~CComboGallery() override;

  // Creates the window at kComboWindow with every control, shown; the
  // panel stays hidden until ShowAccounts.
  BOOL Build();
  CComBoxEx& Closed() { return *closed_; }
  CComBoxEx& Contracts() { return *contracts_; }
  CDropListPanel& Accounts() { return accounts_; }
  CClickTarget& Target() { return target_; }
  void ShowAccounts();
  // Every combo and drop list message the gallery receives.
  std::function<void(UINT message, WPARAM wParam, LPARAM lParam)> onNotify;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CComBoxEx> closed_;
  std::unique_ptr<CComBoxEx> contracts_;
  CDropListPanel accounts_;
  CClickTarget target_;
};

}  // namespace controls_gallery
