// The pictures of the popup window and of the message box as a person sees
// them, with the real fonts and the shipped skin:
// build/snapshots/controls-popup.png and controls-msgbox.png, compared with
// the references in pictures/.
#include <gtest/gtest.h>

#include "ZTControls/msgbox/ZTMessageBox.h"
#include "ZTControls/tests/BoxScript.h"
#include "ZTControls/tests/ControlTest.h"
#include "ZTControls/tests/PopupGallery.h"
#include "platform/base/testing/Picture.h"

using namespace zt::headless;
using zt_controls_test::BoxScript;
using zt_controls_test::ControlTest;

namespace {

class PopupPicture : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    host.ShowWindow(SW_HIDE);
  }
};

}  // namespace

TEST_F(PopupPicture, APopupWithLogoTitleLineButtonPictureAndTabs) {
  controls_gallery::CPopupGallery popup;
  ASSERT_TRUE(popup.Build(&host));
  RunUntilIdle();
  const RECT& hover = popup.Tabs().GetTab(controls_gallery::kHoverTab).rc;
  MoveTo(OnScreen(popup.Tabs(), hover.left + 10, hover.top + 10));
  EXPECT_EQ(popup.Tabs().GetTab(controls_gallery::kHoverTab).state, TsTabItemInfo::kHover);
  RunUntilIdle();
  EXPECT_TRUE(zt_test::MatchesPicture(popup.m_hWnd, "controls-popup", {2, 0}));
}

TEST_F(PopupPicture, AYesNoCancelBoxWithTwoLines) {
  BoxScript script;
  script.Then([](CMsgBoxDlgEx& box) {
    box.UpdateWindow();
    RunUntilIdle();
    EXPECT_TRUE(zt_test::MatchesPicture(box.m_hWnd, "controls-msgbox", {2, 0}));
    PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(CZTMessageBox(L"委托已提交，成交后将通知您。\n是否继续下单？", L"提示", MB_YESNOCANCEL), IDCANCEL);
  EXPECT_TRUE(script.Done());
}
