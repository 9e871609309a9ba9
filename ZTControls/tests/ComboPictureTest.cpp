// The picture of the combo boxes and the drop list panel as a person sees
// them, with the real fonts and the shipped skin: build/snapshots/
// controls-combo.png, compared with pictures/controls-combo.png. The open
// list and the panel are windows of their own, put over the gallery where
// they show.
#include <gtest/gtest.h>

#include "ZTControls/tests/ComboGallery.h"
#include "ZTControls/tests/ControlTest.h"
#include "platform/base/testing/Picture.h"
#include "platform/gdi/tests/Canvas.h"

using namespace zt::headless;
using namespace controls_gallery;
using zt_controls_test::ControlTest;
using zt_controls_test::CopyWindow;

namespace {

class ComboPicture : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    host.ShowWindow(SW_HIDE);
  }
};

}  // namespace

TEST_F(ComboPicture, AClosedComboAnOpenOneOfEightContractsAndADropListPanel) {
  MoveTo(POINT{5, 5});
  CComboGallery gallery;
  ASSERT_TRUE(gallery.Build());
  RunUntilIdle();
  const POINT combo = OnScreen(gallery.Contracts(), 40, 12);
  Press(combo);
  Release(combo);
  ASSERT_TRUE(gallery.Contracts().IsListVisible());
  ASSERT_EQ(gallery.Contracts().GetCount(), 8);
  gallery.ShowAccounts();
  MoveTo(POINT{5, 5});
  RunUntilIdle();

  CRect client;
  gallery.GetClientRect(&client);
  zt_test::Canvas picture(client.Width(), client.Height());
  CopyWindow(gallery.m_hWnd, client, picture, CPoint(0, 0));
  for (CWnd* popup : {static_cast<CWnd*>(gallery.Contracts().GetList()), static_cast<CWnd*>(&gallery.Accounts())}) {
    CRect rc;
    popup->GetWindowRect(&rc);
    gallery.ScreenToClient(&rc);
    CopyWindow(popup->m_hWnd, CRect(0, 0, rc.Width(), rc.Height()), picture, rc.TopLeft());
  }
  EXPECT_TRUE(zt_test::MatchesPicture(picture.dc(), "controls-combo", {2, 0}));
  gallery.Contracts().HideDropList(false);
  gallery.Accounts().HideListWnd();
}
