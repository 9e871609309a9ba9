// The edits gallery: a top-level window with skinned edits in each state
// (normal, focused, disabled, read-only), with a hint and as a password,
// both step-edit types and an info edit, check boxes in their four states
// with a caption and one with a second image, and spins in both styles, in
// the shipped skin. The picture test draws it headless. It needs the
// skin's configuration loaded and its pictures beside the program. UI
// thread only.
#pragma once

#include <memory>
#include <vector>

#include "ZTControls/check/CheckEx.h"
#include "ZTControls/edit/ComEditEx.h"
#include "ZTControls/edit/EditEx.h"
#include "ZTControls/edit/InfoMationEdit.h"
#include "ZTControls/spin/ZTSpin.h"
#include "platform/mfc/Wnd.h"

namespace controls_gallery {

constexpr RECT kEditsWindow{80, 60, 80 + 700, 60 + 330};  // screen

class CEditsGallery : public CWnd {
 public:
  CEditsGallery();
  ~CEditsGallery() override;

  // Creates the window at kEditsWindow with every control, shown, the
  // focused edit holding the focus.
  BOOL Build(CWnd* owner);
  CEditEx& Focused() { return *edits_[1]; }

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()

 private:
  CEditEx& AddEdit(std::unique_ptr<CEditEx> edit, const CRect& rc, DWORD style, const wchar_t* text);
  CCheckEx& AddCheck(int x, int y, int checked, bool enabled, const wchar_t* caption);
  CZTSpin& AddSpin(const CRect& rc, int style, unsigned int decimals, const wchar_t* text);

  std::vector<std::unique_ptr<CEditEx>> edits_;
  std::vector<std::unique_ptr<CCheckEx>> checks_;
  std::vector<std::unique_ptr<CZTSpin>> spins_;
  Gdiplus::Image* secondImage_ = nullptr;  // the gallery's, shown by a check box
};

}  // namespace controls_gallery
