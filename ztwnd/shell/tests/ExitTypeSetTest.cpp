// The exit-behaviour dialog on the headless backend with the shipped skin:
// what a fresh installation shows, the two exit choices as one group, and
// what "确定" and "取消" leave in the global store and in "global.json".
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/tests/ControlTest.h"
#include "platform/base/testing/Picture.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/Resource.h"
#include "ztwnd/framework/tests/ShownScript.h"
#include "ztwnd/shell/ExitTypeSet.h"

namespace {

using ShownDialogs = zt_test::ShownScript<CExitTypeSet>;

// Each test passes Run a step that acts on the open dialog and must end it, since DoModal returns
// only then. The helpers read choices, click them with the mouse and look at what was stored.
class ExitTypeSetTest : public zt_controls_test::ControlTest {
 protected:
  // Runs the dialog with `step` inside its modal loop; its result.
  int Run(const std::function<void(CExitTypeSet&)>& step) {
    // The step is queued before DoModal, which blocks until the dialog ends.
    script.Then(step);
    CExitTypeSet dialog(IDD_EXIT_TYPE_SET, &host);
    return static_cast<int>(dialog.DoModal());
  }
  static int Value(CExitTypeSet& dialog, UINT id) { return dialog.GetChoice(id)->GetValue(); }
  static void ClickOn(CExitTypeSet& dialog, UINT id) {
    CRect rc;
    dialog.GetChoice(id)->GetWindowRect(&rc);
    // The point lies four pixels inside the left edge at half height, in screen coordinates, so
    // the click takes the mouse path instead of setting the value directly.
    const POINT p{rc.left + 4, rc.top + rc.Height() / 2};
    Press(p);
    Release(p);
  }
  static std::string GlobalFile() { return zt_test::ReadFile(ZtCfg().GetConfigFile("global.json")); }
  // The result tells whether the key exists at all; the value comes back through the reference.
  // This separates a stored false from nothing stored.
  static bool Stored(const char* key, bool& value) { return ZtGlobal::GetInstance()->GetBool(key, value); }

  ShownDialogs script;
};

TEST_F(ExitTypeSetTest, AFreshRunShowsExitTickedCentredAndOkStoresTheChoices) {
  const std::string before = GlobalFile();
  const int result = Run([&](CExitTypeSet& dialog) {
    CRect window;
    dialog.GetWindowRect(&window);
    const int title = dialog.GetTitleHeight();
    EXPECT_EQ(window.Size(), CSize(330, title + 206));
    // Centring is worked out from the screen size: on a screen 1920 wide the left edge is (1920 -
    // 330) / 2 = 795.
    EXPECT_EQ(window.left, (::GetSystemMetrics(SM_CXSCREEN) - 330) / 2);
    EXPECT_EQ(window.top, (::GetSystemMetrics(SM_CYSCREEN) - title - 206) / 2);
    EXPECT_EQ(dialog.GetTitleBar()->GetTitleText(), CString(L"退出方式设置"));
    EXPECT_EQ(Value(dialog, CExitTypeSet::kExitId), 1);
    EXPECT_EQ(Value(dialog, CExitTypeSet::kMinimiseId), 0);
    EXPECT_EQ(Value(dialog, CExitTypeSet::kNoAlertId), 1);
    // Paints the dialog and its children at once, so that the picture comparison does not meet a
    // pending repaint.
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(zt_test::MatchesPicture(dialog.m_hWnd, "exit_settings"));
    // Sends the button's own notification with its id in lParam, which ends the modal loop without
    // a mouse click.
    dialog.SendMessage(WM_ZTBUTTON_UP, 0, CExitTypeSet::kOkId);
  });
  EXPECT_EQ(result, IDOK);
  // Both start as the opposite of what is expected, so a read that left them untouched would fail
  // the checks below.
  bool toMin = true, noAlert = false;
  ASSERT_TRUE(Stored(CExitTypeSet::kExitToMinKey, toMin));
  ASSERT_TRUE(Stored(CExitTypeSet::kExitNoAlertKey, noAlert));
  EXPECT_FALSE(toMin);
  EXPECT_TRUE(noAlert);
  const std::string after = GlobalFile();
  EXPECT_NE(after, before);
  // The store was checked above; the text search shows that the choices reached the file as well.
  EXPECT_NE(after.find("\"bExitToMin\": false"), std::string::npos) << after;
  EXPECT_NE(after.find("\"bExitNoAlert\": true"), std::string::npos) << after;
}

TEST_F(ExitTypeSetTest, OneExitChoiceStaysChosenAndCancelStoresNothing) {
  const std::string before = GlobalFile();
  const int result = Run([&](CExitTypeSet& dialog) {
    // A click on the chosen line keeps it chosen.
    ClickOn(dialog, CExitTypeSet::kExitId);
    EXPECT_EQ(Value(dialog, CExitTypeSet::kExitId), 1);
    EXPECT_EQ(Value(dialog, CExitTypeSet::kMinimiseId), 0);
    // The other line takes the choice over; the check changes only itself.
    ClickOn(dialog, CExitTypeSet::kMinimiseId);
    EXPECT_EQ(Value(dialog, CExitTypeSet::kExitId), 0);
    EXPECT_EQ(Value(dialog, CExitTypeSet::kMinimiseId), 1);
    // A second click on the line just chosen must not untick it: the pair acts as a group, not as
    // two switches.
    ClickOn(dialog, CExitTypeSet::kMinimiseId);
    EXPECT_EQ(Value(dialog, CExitTypeSet::kMinimiseId), 1);
    ClickOn(dialog, CExitTypeSet::kNoAlertId);
    EXPECT_EQ(Value(dialog, CExitTypeSet::kNoAlertId), 0);
    EXPECT_EQ(Value(dialog, CExitTypeSet::kMinimiseId), 1);
    dialog.SendMessage(WM_ZTBUTTON_UP, 0, CExitTypeSet::kCancelId);
  });
  EXPECT_EQ(result, IDCANCEL);
  bool value = false;
  // Cancel must leave the keys absent, not merely false, and the file text unchanged, even though
  // all three choices were altered in the dialog.
  EXPECT_FALSE(Stored(CExitTypeSet::kExitToMinKey, value));
  EXPECT_FALSE(Stored(CExitTypeSet::kExitNoAlertKey, value));
  EXPECT_EQ(GlobalFile(), before);

  // Stored choices are shown the next time; "确定" keeps them.
  ZtGlobal::GetInstance()->Set(CExitTypeSet::kExitToMinKey, true, true);
  // Together these are the reverse of what a fresh run shows, so the next dialog can pass only by
  // reading the store.
  ZtGlobal::GetInstance()->Set(CExitTypeSet::kExitNoAlertKey, false, true);
  EXPECT_EQ(Run([&](CExitTypeSet& dialog) {
              EXPECT_EQ(Value(dialog, CExitTypeSet::kExitId), 0);
              EXPECT_EQ(Value(dialog, CExitTypeSet::kMinimiseId), 1);
              EXPECT_EQ(Value(dialog, CExitTypeSet::kNoAlertId), 0);
              dialog.SendMessage(WM_ZTBUTTON_UP, 0, CExitTypeSet::kOkId);
            }),
            IDOK);
  // The dialog closed with nothing clicked but the OK notification, so the stored true must come
  // through unchanged. The variable still holds false from above, which makes the read count.
  ASSERT_TRUE(Stored(CExitTypeSet::kExitToMinKey, value));
  EXPECT_TRUE(value);
  EXPECT_NE(GlobalFile().find("\"bExitToMin\": true"), std::string::npos);
}

}  // namespace
