// The scroll gallery: a top-level window with a scroll panel whose content
// (the shipped warning contracts in a table) is wider and taller than it,
// so both skinned bars show, and four free bars whose thumbs take the
// normal, hover and pressed looks (the last two with the pointer) and lie
// horizontally. The picture test draws it headless. It needs the skin's
// configuration loaded and its pictures beside the program. UI thread only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ZTControls/scroll/ScrollPanel.h"
#include "ZTControls/scroll/SkinScrollBar.h"
#include "platform/mfc/Wnd.h"

namespace controls_gallery {

constexpr RECT kScrollWindow{60, 40, 60 + 460, 40 + 300};  // screen

// The free bars: normal, to be hovered, to be pressed, horizontal.
enum : int { kBarNormal = 0, kBarHover = 1, kBarPressed = 2, kBarHorizontal = 3 };

// Rows of contracts with a few columns, drawn at the scroll offsets.
class CContractPanel : public CScrollPanel {
 public:
  CContractPanel();
  void DrawMain(CDC* pDC, int xOffset, int yOffset) override;

 private:
  std::vector<std::string> contracts_;
};

class CScrollGallery : public CWnd {
 public:
  CScrollGallery();
  ~CScrollGallery() override;

  // Creates the window at kScrollWindow with every control, shown.
  BOOL Build();
  CContractPanel& Panel() { return panel_; }
  CSkinScrollBar& Bar(int which) { return *bars_[which]; }

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()

 private:
  CContractPanel panel_;
  std::array<std::unique_ptr<CSkinScrollBar>, 4> bars_;
};

}  // namespace controls_gallery
