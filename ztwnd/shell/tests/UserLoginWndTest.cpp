// The quote-account login window on the headless backend with injected
// input and the manual clock, against the in-process simulator through the
// real data centre and client store: its tips, the stored account, the
// notices to the main windows, the guest login, the remember box, the
// time-outs and its pictures.
#include "ztwnd/shell/UserLoginWnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/testing/Picture.h"
#include "platform/headless/MessageSpy.h"
#include "protocol/base.pb.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztwnd/Resource.h"
#include "ztwnd/framework/store/tests/DataStorageProbe.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/framework/tests/ShownScript.h"
#include "ztwnd/shell/tests/FakeOpener.h"
#include "ztwnd/trade/tests/TradeTesting.h"

namespace {

// Reaches the reply step, and can hold a login back from the server.
class CTestLoginWnd : public CUserLoginWnd {
 public:
  CTestLoginWnd() : CUserLoginWnd(IDD_SURPLUS_LOSS_WND, nullptr) {}
  using CUserLoginWnd::RspLogin;
  // The login is taken as sent under this id and never answered.
  bool holdLogin = false;
  // Runs right after the login went out.
  std::function<void()> afterSend;

 protected:
  int ReqLogin(ztproto::UserLoginReq req) override {
    if (holdLogin) return 4242;
    const int id = CUserLoginWnd::ReqLogin(req);
    if (afterSend) afterSend();
    return id;
  }
};

using Shown = zt_test::ShownScript<CUserLoginWnd>;

ztproto::BaseMsg Envelope(ztproto::EnumMsgID id, const google::protobuf::Message& body) {
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(1);
  msg.mutable_head()->set_msgid(id);
  msg.mutable_body()->set_msgdata(body.SerializePartialAsString());
  return msg;
}

class UserLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The main windows that hear of a login, in the order they hear it.
    for (const char* target : kTargets) {
      CCmdCenter::getInstance()->Register(target, [this](std::string name, std::string params) {
        told.push_back({name + "?" + params, CDataStorageProbe().StaticRequests().size()});
        return true;
      });
    }
    ASSERT_FALSE(zt_shell_test::InstallFakeOpener().empty());
    zt_trade_test::LoadShippedSkin(session.Program());
  }
  void TearDown() override {
    for (const char* target : kTargets) CCmdCenter::getInstance()->UnRegister(target);
  }

  // Runs a login window; `step` runs inside its modal loop.
  INT_PTR Run(const std::function<void(CTestLoginWnd&)>& step, bool hold = false) {
    CTestLoginWnd wnd;
    wnd.holdLogin = hold;
    script.Then([&](CUserLoginWnd& w) {
      zt::headless::RunUntilIdle();
      step(static_cast<CTestLoginWnd&>(w));
    });
    const INT_PTR result = wnd.DoModal();
    EXPECT_TRUE(script.Done());
    return result;
  }
  static CEditEx& Edit(CUserLoginWnd& w, UINT id) { return *static_cast<CEditEx*>(w.GetDlgItem(id)); }
  static void Type(CUserLoginWnd& w, UINT id, const std::wstring& text) {
    Edit(w, id).SetFocus();
    Edit(w, id).SetWindowText(L"");
    if (id == CUserLoginWnd::kPasswordId) Edit(w, id).SetInputString(L"");
    zt_trade_test::TypeKeys(text);
  }
  // A click as a user makes it: never so soon after the last that the two make a double click.
  void ClickAt(CUserLoginWnd& w, CPoint client) {
    const POINT p = zt::headless::ScreenPoint(w.m_hWnd, client.x, client.y);
    session.Clock().Advance(kApart);
    zt::headless::Click(p.x, p.y);
    zt::headless::RunUntilIdle();
  }
  void ClickOn(CUserLoginWnd& w, UINT id) {
    CRect rc;
    w.GetDlgItem(id)->GetWindowRect(&rc);
    w.ScreenToClient(&rc);
    ClickAt(w, rc.CenterPoint());
  }
  // Pumps until the tip is `tip`.
  static testing::AssertionResult TipBecomes(CUserLoginWnd& w, const std::wstring& tip) {
    if (zt::headless::RunUntil([&] { return w.GetTipText() == tip; }, 10000)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the tip is \"" << zt::WideToUtf8(w.GetTipText()) << "\"";
  }
  static TUserInfo Stored() {
    TUserInfo info;
    ZtCfg().GetUserInfo(info);
    return info;
  }
  int Logged(const char* line) const {
    const std::string log = session.WndLog();
    const std::string gbk = zt::Utf8ToGbk(line);
    int count = 0;
    for (size_t at = log.find(gbk); at != std::string::npos; at = log.find(gbk, at + 1)) ++count;
    return count;
  }

  static constexpr DWORD kApart = 1000;
  static constexpr const char* kTargets[] = {"ztclientDlg", "navigationWnd", "titleWnd"};
  zt_test::StoreSession session;
  Shown script;
  // Each notice with the number of static requests the store had sent by then.
  std::vector<std::pair<std::string, size_t>> told;
};

TEST_F(UserLoginTest, EveryRefusalAndTimeOutShowsItsTipAndStoresNothing) {
  ASSERT_TRUE(session.StartSimulator());
  TUserInfo before;
  before.mxtusername = "someone";
  before.token = "kept";
  before.remember = false;
  ASSERT_TRUE(ZtCfg().SetUserInfo(before));
  const std::string file = zt_test::ReadFile(session.Program().Cfg("config.json"));

  EXPECT_EQ(Run([&](CTestLoginWnd& w) {
              ClickOn(w, CUserLoginWnd::kLoginId);
              EXPECT_EQ(w.GetTipText(), L"请输入用户名！");
              Type(w, CUserLoginWnd::kAccountId, L"demo");
              ClickOn(w, CUserLoginWnd::kLoginId);
              EXPECT_EQ(w.GetTipText(), L"请输入密码！");
              Type(w, CUserLoginWnd::kPasswordId, L"wrong");
              ClickOn(w, CUserLoginWnd::kLoginId);
              EXPECT_TRUE(TipBecomes(w, L"用户名或密码错误！"));
              EXPECT_TRUE(w.GetDlgItem(CUserLoginWnd::kAccountId)->IsWindowEnabled());

              // Replies no server sends: another message, a body that is no
              // login reply, a refusal without text.
              ztproto::UserLoginRsp refused;
              refused.set_code(3);
              const ztproto::BaseMsg fed[] = {Envelope(ztproto::Msg_Response, refused),
                                              Envelope(ztproto::Msg_UserLoginRsp, ztproto::UserLoginReq()),
                                              Envelope(ztproto::Msg_UserLoginRsp, refused)};
              for (const ztproto::BaseMsg& msg : fed) {
                ztproto::BaseMsg copy = msg;
                w.RspLogin(1, &copy);
              }
              EXPECT_EQ(w.GetTipText(), L"");
              ztproto::BaseMsg other = fed[0];
              w.RspLogin(1, &other);
              EXPECT_EQ(w.GetTipText(), L"登录失败！");

              // 15 s pass before the reply is handled: it is dropped.
              Type(w, CUserLoginWnd::kPasswordId, L"demo123");
              zt::headless::MessageSpy spy({w.m_hWnd});
              spy.Only({CUserLoginWnd::WM_LOGIN_REPLY});
              w.afterSend = [&] { session.Clock().Advance(CUserLoginWnd::kReplyTimeoutMs); };
              ClickOn(w, CUserLoginWnd::kLoginId);
              w.afterSend = nullptr;
              EXPECT_TRUE(TipBecomes(w, L"连接服务器超时！"));
              EXPECT_EQ(spy.Count(CUserLoginWnd::WM_LOGIN_REPLY), 1);
              EXPECT_TRUE(w.GetDlgItem(CUserLoginWnd::kLoginId)->IsWindowEnabled());
              ASSERT_TRUE(session.Drain());
              zt::headless::RunUntilIdle();
              EXPECT_EQ(w.GetTipText(), L"连接服务器超时！");
              EXPECT_TRUE(told.empty());

              // No reply at all: timer 1 ends the wait.
              w.holdLogin = true;
              ClickOn(w, CUserLoginWnd::kLoginId);
              session.Clock().Advance(CUserLoginWnd::kReplyTimeoutMs - 1);
              zt::headless::RunUntilIdle();
              EXPECT_EQ(w.GetTipText(), L"登录中......");
              session.Clock().Advance(1);
              EXPECT_TRUE(TipBecomes(w, L"连接服务器超时！"));

              // WeChat: the controls stay on; 90 s without a result end it.
              w.GetThirdLogin().SetPollPeriod(std::chrono::milliseconds(60000));
              ClickAt(w, w.GetAreas().weixin.CenterPoint());
              EXPECT_EQ(w.GetTipText(), L"微信第三方登录中......");
              EXPECT_TRUE(w.GetDlgItem(CUserLoginWnd::kAccountId)->IsWindowEnabled());
              session.Clock().Advance(CUserLoginWnd::kThirdTimeoutMs);
              EXPECT_TRUE(TipBecomes(w, L"第三方登录超时！"));
              EXPECT_FALSE(w.GetThirdLogin().Stop());

              // The quote link goes down.
              session.Sim().Stop();
              ASSERT_TRUE(zt_test::WaitUntil([] { return CDataCenter::getInstance()->GetConStatus() != 0; }));
              ClickOn(w, CUserLoginWnd::kLoginId);
              EXPECT_EQ(w.GetTipText(), L"行情连接失败！");
              ClickOn(w, CUserLoginWnd::kCloseId);
            }),
            IDCANCEL);
  EXPECT_EQ(zt_test::ReadFile(session.Program().Cfg("config.json")), file);
  EXPECT_EQ(Logged("账号登录"), 0);
  EXPECT_TRUE(told.empty());
}

TEST_F(UserLoginTest, GuestAndPasswordLoginsStoreTheAccountAndTellTheMainWindows) {
  ASSERT_TRUE(session.StartSimulator());
  TUserInfo before;
  before.mxtusername = "old";
  before.mxtpasswad = "oldpass";
  before.userIcon = "img/me.jpg";
  before.isBindingQq = true;
  before.remember = false;
  ASSERT_TRUE(ZtCfg().SetUserInfo(before));
  const std::vector<std::string> events = {"ztclientDlg?Event=QuoteLoginEvent", "navigationWnd?Event=QuoteLoginEvent",
                                           "titleWnd?Event=QuoteLoginEvent"};

  // A guest: no login request, the stored record says so.
  EXPECT_EQ(Run([&](CTestLoginWnd& w) {
              // Not remembered: the stored account is not shown.
              EXPECT_EQ(Edit(w, CUserLoginWnd::kAccountId).GetWindowTextLength(), 0);
              EXPECT_EQ(Edit(w, CUserLoginWnd::kPasswordId).GetOriginalPsw(), CString(L""));
              ClickAt(w, w.GetAreas().tourist.CenterPoint());
            }),
            IDOK);
  EXPECT_TRUE(Stored().isTourist);
  EXPECT_TRUE(std::regex_match(Stored().lastAcess, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
  ASSERT_EQ(told.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(told[i].first, events[i]);
  EXPECT_GT(told[0].second, 0u);  // the static codes were asked for first
  EXPECT_EQ(Logged("游客登录"), 1);
  told.clear();

  // demo / demo123, Enter in the account edit, remember off.
  EXPECT_EQ(Run([&](CTestLoginWnd& w) {
              Type(w, CUserLoginWnd::kAccountId, L"demo");
              Type(w, CUserLoginWnd::kPasswordId, L"demo123");
              EXPECT_EQ(Edit(w, CUserLoginWnd::kPasswordId).GetWindowTextLength(), 7);
              Edit(w, CUserLoginWnd::kAccountId).SetFocus();
              zt::headless::PressKey(VK_RETURN);
              zt::headless::RunUntil([&] { return !::IsWindowVisible(w.m_hWnd); }, 10000);
            }),
            IDOK);
  const TUserInfo info = Stored();
  EXPECT_EQ(info.mxtusername, "demo");
  EXPECT_EQ(info.mxtpasswad, "");  // not remembered, not stored
  EXPECT_FALSE(info.remember);
  EXPECT_FALSE(info.isTourist);
  EXPECT_FALSE(info.token.empty());
  EXPECT_FALSE(info.tgt.empty());
  EXPECT_FALSE(info.cascookie.empty());
  EXPECT_FALSE(info.id.empty());
  EXPECT_FALSE(info.nickName.empty());
  EXPECT_EQ(info.userIcon, "img/me.jpg");  // not a field of the login
  EXPECT_FALSE(info.isBindingQq);          // "false" from the server
  EXPECT_TRUE(std::regex_match(info.lastAcess, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
  ASSERT_EQ(told.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(told[i].first, events[i]);
  EXPECT_EQ(Logged("账号登录"), 1);
  EXPECT_EQ(zt_test::ReadFile(session.Program().Cfg("config.json")).find("demo123"), std::string::npos);
  ASSERT_TRUE(zt_test::WaitUntil([&] {
    for (const auto& r : session.Sim().QuoteRequests()) {
      if (r.request.service() == ztproto::ServiceStaticCode) return true;
    }
    return false;
  }));

  // The remember box writes at once; the next login, Enter in the password edit, keeps the password.
  EXPECT_EQ(Run([&](CTestLoginWnd& w) {
              ClickOn(w, CUserLoginWnd::kRememberId);
              EXPECT_TRUE(Stored().remember);
              Type(w, CUserLoginWnd::kAccountId, L"demo");
              Type(w, CUserLoginWnd::kPasswordId, L"demo123");
              zt::headless::PressKey(VK_RETURN);
              zt::headless::RunUntil([&] { return !::IsWindowVisible(w.m_hWnd); }, 10000);
            }),
            IDOK);
  EXPECT_EQ(Stored().mxtpasswad, "demo123");
  EXPECT_EQ(Logged("账号登录"), 2);

  // Both edits are filled next time, the password masked; unticking forgets the password.
  EXPECT_EQ(Run([&](CTestLoginWnd& w) {
              CString shown;
              Edit(w, CUserLoginWnd::kAccountId).GetWindowText(shown);
              EXPECT_EQ(shown, CString(L"demo"));
              Edit(w, CUserLoginWnd::kPasswordId).GetWindowText(shown);
              EXPECT_EQ(shown, CString(L"*******"));
              EXPECT_EQ(Edit(w, CUserLoginWnd::kPasswordId).GetOriginalPsw(), CString(L"demo123"));
              ClickOn(w, CUserLoginWnd::kRememberId);
              w.SendMessage(WM_COMMAND, IDCANCEL, 0);
            }),
            IDCANCEL);
  EXPECT_FALSE(Stored().remember);
  EXPECT_EQ(Stored().mxtpasswad, "");

  // WeChat, confirmed in the browser: the poller's result ends the window.
  std::string third = zt_test::ReadFile(session.Program().Cfg("thirdlogin.json"));
  const std::string shipped = "127.0.0.1:17080";
  const std::string ours = "127.0.0.1:" + std::to_string(session.Sim().WebPort());
  for (size_t at = third.find(shipped); at != std::string::npos; at = third.find(shipped, at + ours.size())) {
    third.replace(at, shipped.size(), ours);
  }
  ASSERT_TRUE(zt_test::WriteFile(session.Program().Cfg("thirdlogin.json"), third));
  EXPECT_EQ(Run([&](CTestLoginWnd& w) {
              w.GetThirdLogin().SetPollPeriod(std::chrono::milliseconds(20));
              ClickAt(w, w.GetAreas().weixin.CenterPoint());
              EXPECT_EQ(w.GetTipText(), L"微信第三方登录中......");
              CHttpClient browser;
              std::wstring page;
              ASSERT_EQ(browser.Request(L"GET",
                                        zt::Utf8ToWide(session.Sim().WebRoot() + "/cas/weixin.jsp?data=0_" +
                                                       w.GetThirdLogin().GetLoginId()),
                                        L"", page, false),
                        CHttpClient::kDone);
              zt::headless::RunUntil([&] { return !::IsWindowVisible(w.m_hWnd); }, 10000);
            }),
            IDOK);
  const TUserInfo external = Stored();
  EXPECT_EQ(external.mxtusername, "demo");
  EXPECT_FALSE(external.isTourist);
  EXPECT_TRUE(external.isBindingWx);
  EXPECT_FALSE(external.token.empty());
  EXPECT_NE(external.token, info.token);
  EXPECT_EQ(external.mxtpasswad, "");
  EXPECT_EQ(Logged("第三方登录"), 1);
}

// A reply no simulated server gives, fed to the reply step: no link needed.
TEST_F(UserLoginTest, TheServersFlagsAreTakenOnlyForExactTrueOrFalse) {
  TUserInfo before;
  before.isBindingQq = true;
  before.isBindingWx = false;
  before.isBindingWb = true;
  before.cascookie = "old cookie";
  ASSERT_TRUE(ZtCfg().SetUserInfo(before));
  EXPECT_EQ(Run([&](CTestLoginWnd& w) {
              Type(w, CUserLoginWnd::kAccountId, L"fed");
              ztproto::UserLoginRsp rsp;
              rsp.set_code(0);
              auto* result = rsp.mutable_result();
              result->set_id("77");
              result->set_token("tok");
              result->set_tgt("tgt");
              result->set_headimgurl("http://h/u.jpg");
              for (auto [key, value] : {std::pair{"loginTime", "2026-01-02 03:04:05"}, std::pair{"CASCOOKIE", "ck"},
                                        std::pair{"isBindingQq", "True"}, std::pair{"isBindingWx", "true"},
                                        std::pair{"isBindingWb", "false "}, std::pair{"other", "x"}}) {
                auto* e = result->mutable_data()->add_elements();
                e->set_key(key);
                e->set_value(value);
              }
              ztproto::BaseMsg msg = Envelope(ztproto::Msg_UserLoginRsp, rsp);
              w.RspLogin(1, &msg);
              zt::headless::RunUntilIdle();
            }),
            IDOK);
  const TUserInfo info = Stored();
  EXPECT_EQ(info.mxtusername, "fed");
  EXPECT_EQ(info.lastAcess, "2026-01-02 03:04:05");
  EXPECT_EQ(info.cascookie, "ck");
  EXPECT_TRUE(info.isBindingQq);  // "True": unchanged
  EXPECT_TRUE(info.isBindingWx);  // "true"
  EXPECT_TRUE(info.isBindingWb);  // "false ": unchanged
  EXPECT_EQ(info.id, "77");
  EXPECT_EQ(info.token, "tok");
  EXPECT_EQ(info.userIconUrl, "http://h/u.jpg");
  EXPECT_EQ(info.email, "");
}

TEST_F(UserLoginTest, TheWindowKeepsItsSizeDragsAndShowsItsLook) {
  ASSERT_TRUE(session.StartSimulator());
  TUserInfo remembered;
  remembered.mxtusername = "demo";
  remembered.mxtpasswad = "demo123";
  remembered.remember = true;
  ASSERT_TRUE(ZtCfg().SetUserInfo(remembered));
  Run(
      [&](CTestLoginWnd& w) {
        CRect window;
        w.GetWindowRect(&window);
        EXPECT_EQ(window.Size(), CSize(460, 460));  // the template asks for 335 x 312 units
        EXPECT_TRUE((w.GetExStyle() & WS_EX_TOPMOST) != 0);

        // A press off the texts drags the window.
        const POINT from = zt::headless::ScreenPoint(w.m_hWnd, 240, 120);
        zt::headless::MouseDown(from.x, from.y);
        zt::headless::MoveMouse(from.x + 30, from.y + 20);
        zt::headless::MouseUp(from.x + 30, from.y + 20);
        zt::headless::RunUntilIdle();
        CRect moved;
        w.GetWindowRect(&moved);
        EXPECT_EQ(moved.TopLeft(), window.TopLeft() + CSize(30, 20));

        // Pending: the tip without icon, the controls off.
        ClickOn(w, CUserLoginWnd::kLoginId);
        EXPECT_EQ(w.GetTipText(), L"登录中......");
        EXPECT_FALSE(w.GetDlgItem(CUserLoginWnd::kAccountId)->IsWindowEnabled());
        EXPECT_FALSE(w.GetDlgItem(CUserLoginWnd::kLoginId)->IsWindowEnabled());
        zt::headless::RunUntilIdle();
        EXPECT_TRUE(zt_test::MatchesPicture(w.m_hWnd, "quote_login", {8, 600}));
        // A refusal, with its icon; "注册账号" hovered.
        ztproto::UserLoginRsp refused;
        refused.set_code(1);
        refused.set_msg("用户名或密码错误！");
        ztproto::BaseMsg msg = Envelope(ztproto::Msg_UserLoginRsp, refused);
        w.RspLogin(1, &msg);
        const POINT hover =
            zt::headless::ScreenPoint(w.m_hWnd, w.GetAreas().signUp.left + 5, w.GetAreas().signUp.CenterPoint().y);
        zt::headless::MoveMouse(hover.x, hover.y);
        zt::headless::RunUntilIdle();
        session.Clock().Advance(5);
        zt::headless::RunUntilIdle();
        EXPECT_TRUE(zt_test::MatchesPicture(w.m_hWnd, "quote_login_error", {8, 600}));
        ClickOn(w, CUserLoginWnd::kCloseId);
      },
      true);
}

}  // namespace
