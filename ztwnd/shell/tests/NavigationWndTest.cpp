// The navigation bar on the headless backend with the shipped skin: the
// guest's and a user's geometry, the buttons forwarded to the main window,
// and the user's picture fetched from the simulator's web side into a file
// named after the account made safe.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/tests/ControlTest.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/framework/http/tests/HttpTesting.h"
#include "ztwnd/shell/NavigationWnd.h"

namespace {

using zt::headless::RunUntil;
using zt::headless::RunUntilIdle;

class NavigationWndTest : public zt_controls_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    host.MoveWindow(100, 100, 400, 700);  // room for the whole column
    host.onMessage = [this](UINT message, WPARAM, LPARAM lParam) {
      if (message == WM_ZTBUTTON_DOWN) forwarded.push_back(static_cast<int>(lParam));
    };
  }
  void TearDown() override {
    bar.reset();
    host.onMessage = nullptr;
    ControlTest::TearDown();
  }

  static void StoreUser(const std::string& account, bool tourist, const std::string& iconUrl) {
    TUserInfo user;
    ZtCfg().GetUserInfo(user);
    user.mxtusername = account;
    user.isTourist = tourist;
    user.userIconUrl = iconUrl;
    user.userIcon.clear();
    ZtCfg().SetUserInfo(user);
  }
  static TUserInfo StoredUser() {
    TUserInfo user;
    ZtCfg().GetUserInfo(user);
    return user;
  }
  void Make() {
    bar = std::make_unique<CNavigationWnd>();
    ASSERT_TRUE(bar->Create(&host, 1000));
    bar->MoveWindow(0, 0, CNavigationWnd::kWidth, 600);
    RunUntilIdle();
  }
  CRect Placed(int index) const {
    CRect rc;
    bar->GetButton(index)->GetWindowRect(&rc);
    bar->ScreenToClient(&rc);
    return rc;
  }
  static std::string ExeDir() { return zt::WideToUtf8(GetExeDirectory().Str()); }

  std::unique_ptr<CNavigationWnd> bar;
  std::vector<int> forwarded;
};

TEST_F(NavigationWndTest, AGuestGetsTheLabelAndLowerButtonsAndAUserWithoutAPictureTheDefault) {
  StoreUser("", true, "");
  Make();
  EXPECT_EQ(bar->GetPicture(), CNavigationWnd::Picture::kGuest);
  EXPECT_EQ(bar->GetHeadIconRect(), CRect(15, 20, 55, 60));
  EXPECT_EQ(bar->GetGuestLabelRect(), CRect(0, 60, 70, 90));
  const int guestTop = Placed(0).top;
  EXPECT_EQ(guestTop, 80 + 30);
  // Square buttons down the column; the fifth is never placed.
  int y = guestTop;
  for (int index : {0, 1, 2, 3, 5, 6}) {
    EXPECT_EQ(Placed(index), CRect(2, y, 68, y + 70)) << index;
    y += 72;
  }
  EXPECT_TRUE(Placed(CNavigationWnd::kUnplacedButton).IsRectEmpty());
  // Every press goes on to the main window with its index.
  for (int index : {0, 6}) {
    const CRect rc = Placed(index);
    const POINT p = OnScreen(*bar, rc.CenterPoint().x, rc.CenterPoint().y);
    Press(p);
    Release(p);
  }
  RunUntilIdle();
  EXPECT_EQ(forwarded, (std::vector<int>{0, 6}));
  EXPECT_FALSE(bar->ReqUserIcon());  // a guest has no account to name the file

  // A user without a picture address: the download fails, the default stays.
  bar.reset();
  StoreUser("demo", false, "");
  Make();
  EXPECT_EQ(Placed(0).top, 80);
  EXPECT_TRUE(bar->GetGuestLabelRect().IsRectEmpty());
  RunUntil([&] { return false; }, 300);
  EXPECT_EQ(bar->GetPicture(), CNavigationWnd::Picture::kDefault);
  EXPECT_TRUE(StoredUser().userIcon.empty() || StoredUser().userIcon == "img/custom_user.jpg");
}

TEST_F(NavigationWndTest, TheUsersPictureIsFetchedOnceAtATimeIntoASafeFileAndRemembered) {
  std::string error;
  std::unique_ptr<ztsim::Simulator> sim = zt_http_test::StartWebSimulator(error);
  ASSERT_TRUE(sim) << error;
  // A download that hangs: a second login event meanwhile is refused.
  zt_http_test::SilentListener silent;
  StoreUser("demo", false, zt::WideToUtf8(silent.Url("/img/user/demo.jpg")));
  Make();
  ASSERT_TRUE(RunUntil([&] { return silent.Connected(); }, 5000));
  EXPECT_FALSE(bar->ReqUserIcon());
  EXPECT_TRUE(CCmdCenter::getInstance()->SendCmdToWnd("navigationWnd?Event=QuoteLoginEvent"));
  EXPECT_EQ(bar->GetPicture(), CNavigationWnd::Picture::kDefault);
  silent.Close();
  RunUntil([&] { return false; }, 300);
  EXPECT_EQ(bar->GetPicture(), CNavigationWnd::Picture::kDefault);

  // The demo account's picture, to a file named after the account made safe.
  const std::string picture = sim->WebRoot() + "/img/user/demo.jpg";
  StoreUser("../demo", false, picture);
  EXPECT_TRUE(CCmdCenter::getInstance()->SendCmdToWnd("navigationWnd?Event=QuoteLoginEvent"));
  ASSERT_TRUE(RunUntil([&] { return bar->GetPicture() == CNavigationWnd::Picture::kDownloaded; }, 5000));
  const std::string path = ExeDir() + "___demo.jpg";
  EXPECT_TRUE(zt_test::FileExists(path));
  EXPECT_EQ(StoredUser().userIcon, path);
  EXPECT_FALSE(zt_test::FileExists(ExeDir() + "../demo.jpg"));
  int fetched = 0;
  for (const auto& request : sim->WebRequests()) fetched += request.target == "/img/user/demo.jpg";
  EXPECT_EQ(fetched, 1);

  // Other commands are not the bar's; the guest's login event gives the guest picture.
  EXPECT_FALSE(CCmdCenter::getInstance()->SendCmdToWnd("navigationWnd?Event=other"));
  StoreUser("", true, "");
  EXPECT_TRUE(CCmdCenter::getInstance()->SendCmdToWnd("navigationWnd?Event=QuoteLoginEvent"));
  EXPECT_EQ(bar->GetPicture(), CNavigationWnd::Picture::kGuest);
}

TEST(NavigationFileNameTest, AccountsBecomeFileNamesThatStayInTheFolder) {
  const std::vector<std::pair<std::wstring, std::wstring>> cases = {
      {L"demo", L"demo"},
      {L"13800138000", L"13800138000"},
      {L"a.b@example.com", L"a.b@example.com"},
      {L"../x", L"___x"},
      {L"a/b\\c", L"a_b_c"},
      {L".hidden", L"_hidden"},
      {L"..", L"__"},
      {L"a\nb\x01", L"a_b_"},
      {L"张三", L"张三"},
      {L"", L""},
  };
  for (const auto& [account, name] : cases) EXPECT_EQ(CNavigationWnd::SafeFileName(account), name);
}

}  // namespace
