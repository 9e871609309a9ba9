// The external-account login: its addresses, login ids, configuration file
// and poll replies, then whole logins against the simulator's account
// service with an opener of the test's own that writes down the pages it
// is asked to open.
#include "ztwnd/shell/ThirdLoginPoller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/framework/http/tests/HttpTesting.h"
#include "ztwnd/shell/tests/FakeOpener.h"

namespace {

ThirdLogin Config(const std::string& requrl) {
  ThirdLogin cfg;
  cfg.requrl = requrl;
  cfg.weixin.thridurl = "https://open.weixin.example/connect?appid=";
  // The space in this id makes it visible whether an address was encoded.
  cfg.weixin.id = "wx 1";
  cfg.weibo.thridurl = "https://api.weibo.example/authorize?client_id=";
  cfg.weibo.id = "wb1";
  cfg.qq.thridurl = "https://graph.qq.example/authorize?client_id=";
  cfg.qq.id = "qq1";
  return cfg;
}

TEST(ThirdLoginAddressTest, OnlyTheWeixinAddressIsEncoded) {
  const ThirdLogin cfg = Config("https://cas.example/金 x");
  const std::string id = "12345678901234567890";
  // Both the id and the redirect base are encoded: the space becomes %20 and 金 becomes its three
  // UTF-8 bytes, %E9%87%91, while the colon and slashes stay. The login id follows "0_" in the
  // data parameter of the redirect.
  EXPECT_EQ(CThirdLoginPoller::BuildWeixinUrl(cfg, id),
            "https://open.weixin.example/connect?appid=wx%201&response_type=code&scope=snsapi_login&state=111"
            "&redirect_uri=https://cas.example/%E9%87%91%20x/cas/weixin.jsp?data=0_12345678901234567890"
            "#wechat_redirect");
  // The redirect base goes in as it stands, with 金 and the space. The login id travels in the
  // state parameter here, not inside the redirect address.
  EXPECT_EQ(CThirdLoginPoller::BuildWeiboUrl(cfg, id),
            "https://api.weibo.example/authorize?client_id=wb1&response_type=code&redirect_uri=https://cas.example/"
            "金 x/cas/weibo.jsp&state=0_12345678901234567890");
  EXPECT_EQ(CThirdLoginPoller::BuildQqUrl(cfg, id),
            "https://graph.qq.example/authorize?client_id=qq1&response_type=token&scope=all&redirect_uri="
            "https://cas.example/金 x/cas/qq.jsp?data=0_12345678901234567890");
  EXPECT_EQ(CThirdLoginPoller::UrlEncode("a b"), "a%20b");
  // Delimiters, the percent sign and 0x7f pass unchanged, so a complete address can be encoded
  // without losing its structure. An existing %20 would likewise keep its percent sign and not be
  // encoded twice.
  EXPECT_EQ(CThirdLoginPoller::UrlEncode(":/?&=#%+~\x7f"), ":/?&=#%+~\x7f");
  // Every byte from 0x80 up is written as two capital hex digits on its own, whether or not the
  // bytes form valid UTF-8.
  EXPECT_EQ(CThirdLoginPoller::UrlEncode("\x80\xff"), "%80%FF");
}

TEST(ThirdLoginAddressTest, LoginIdsAreTwentyRandomDigits) {
  std::set<std::string> ids;
  // Among 10^20 possible ids, a repeat within 50 is practically impossible, so a set smaller than
  // 50 points to a generator that repeats itself.
  for (int i = 0; i < 50; ++i) {
    const std::string id = CThirdLoginPoller::MakeLoginId();
    ASSERT_EQ(id.size(), 20u) << id;
    EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 50u);
}

TEST(ThirdLoginReplyTest, OnlyAnIntegerZeroFinishesAndMembersOfOtherTypesCountAsAbsent) {
  struct Case {
    const char* reply;
    bool done;
  };
  // The code has to be the integer 0. The text "0" and the fraction 0.0 do not count, and
  // 4294967296 is 2^32, which would turn into 0 if it were cut to 32 bits.
  const Case cases[] = {
      {R"({"code":0})", true},
      {R"({"code":"0"})", false},
      {R"({"code":0.0})", false},
      {R"({"code":1,"message":"等待确认"})", false},
      {R"({"code":4294967296})", false},
      {R"({"message":"x"})", false},
      {"not json", false},
      {"", false},
      {"[0]", false},
  };
  for (const Case& c : cases) {
    TUserInfo info;
    std::wstring message;
    EXPECT_EQ(CThirdLoginPoller::ParseLoginReply(zt::Utf8ToWide(c.reply), info, message) == 0, c.done) << c.reply;
    // Holds for failed and unreadable replies as well as for the finished one.
    EXPECT_FALSE(info.isTourist) << c.reply;
  }

  TUserInfo info;
  // Old values are put in first, to tell a member that is left alone from one that is overwritten.
  // A text of the wrong type keeps its old value, as the email does; a flag of the wrong type
  // becomes false, as isBindingQq does.
  info.token = "old token";
  info.email = "old@example";
  info.isBindingQq = true;
  info.isBindingWb = true;
  std::wstring message;
  const char* reply =
      R"({"code":0,"message":"登录成功","result":{"id":123456789012,"token":"t1","tgt":"g1","CASCOOKIE":"c1",)"
      R"("email":7,"nickName":"小明","userName":"demo","mobile":"138","headImgUrl":"http://h/p.jpg",)"
      R"("isBindingWx":true,"isBindingQq":"true","isBindingWb":false}})";
  ASSERT_EQ(CThirdLoginPoller::ParseLoginReply(zt::Utf8ToWide(reply), info, message), 0);
  EXPECT_EQ(message, L"登录成功");
  // The number in the reply becomes decimal text. It is larger than 32 bits can hold, so a
  // narrower conversion would show here.
  EXPECT_EQ(info.id, "123456789012");
  EXPECT_EQ(info.token, "t1");
  EXPECT_EQ(info.tgt, "g1");
  EXPECT_EQ(info.cascookie, "c1");
  EXPECT_EQ(info.email, "old@example");  // a number is no text
  EXPECT_EQ(info.nickName, "小明");
  EXPECT_EQ(info.mxtusername, "demo");
  EXPECT_EQ(info.mobile, "138");
  EXPECT_EQ(info.userIconUrl, "http://h/p.jpg");
  EXPECT_TRUE(info.isBindingWx);
  EXPECT_FALSE(info.isBindingQq);  // the text "true" is not true
  EXPECT_FALSE(info.isBindingWb);
}

// A program folder with the shipped configuration and an external-login file of the test's.
class ThirdLoginFileTest : public ::testing::Test {
 protected:
  // The shipped files come first, because Load replaces just one of them and then reads the whole
  // configuration.
  void SetUp() override { program.CopyShippedCfg(); }
  void Load(const std::string& thirdLogin) {
    ASSERT_TRUE(zt_test::WriteFile(program.Cfg("thirdlogin.json"), thirdLogin));
    // Writing the file changes nothing by itself; the configuration has to be loaded again. The
    // tests therefore make their pollers after this call. It must succeed even when the
    // external-login file is unusable.
    ASSERT_TRUE(ZtCfg().LoadConfigFile("config.json"));
  }
  zt_test::ProgramFolder program;
};

TEST_F(ThirdLoginFileTest, ABadFileLeavesEmptyTexts) {
  // An empty file, JSON that is cut off, a section that is a number, and a section whose members
  // have the wrong types: each has to end in empty texts and not in a failed load.
  for (const char* text : {"", "{", R"({"ThirdLogin":3})", R"({"ThirdLogin":{"requrl":5,"weixin":"x","qq":[]}})"}) {
    Load(text);
    CThirdLoginPoller poller;
    EXPECT_EQ(poller.GetConfig().requrl, "") << text;
    EXPECT_EQ(poller.GetConfig().weixin.thridurl, "") << text;
    EXPECT_EQ(poller.GetConfig().qq.id, "") << text;
  }
  ASSERT_TRUE(::remove(program.Cfg("thirdlogin.json").c_str()) == 0);
  CThirdLoginPoller missing;
  EXPECT_EQ(missing.GetConfig().rspurl, "");
  // A section with some members missing and with an extra one, "other": what is there is read all
  // the same.
  Load(
      R"({"ThirdLogin":{"rspurl":"https://r/x","weibo":{"id":"b","dataPrefix":"0","thridurl":"https://w?c="},"other":1}})");
  CThirdLoginPoller read;
  EXPECT_EQ(read.GetConfig().rspurl, "https://r/x");
  EXPECT_EQ(read.GetConfig().weibo.id, "b");
  EXPECT_EQ(read.GetConfig().weibo.thridurl, "https://w?c=");
}

// What the poller's callback got, from its thread.
struct Results {
  struct Result {
    TUserInfo info;
    bool success;
    std::wstring message;
  };
  ThirdLoginCallback Callback() {
    // The callback keeps a pointer to this object, so a Results has to outlive any poll that may
    // still report to it.
    return [this](TUserInfo info, bool success, std::wstring message) {
      // The poller calls from its own thread while the test's thread asks for the count, so both
      // sides take the lock.
      std::lock_guard lock(mutex);
      seen.push_back({std::move(info), success, std::move(message)});
    };
  }
  size_t Count() {
    std::lock_guard lock(mutex);
    return seen.size();
  }
  std::mutex mutex;
  // The tests read the entries without the lock, but only once Count has shown that the expected
  // result has arrived.
  std::vector<Result> seen;
};

// Adds a running account service to the program folder. The configuration is pointed at the
// simulator's port before it is loaded, and the fake opener is in place before a test starts a
// login, so no real browser is opened.
class ThirdLoginSimTest : public ThirdLoginFileTest {
 protected:
  void SetUp() override {
    ThirdLoginFileTest::SetUp();
    std::string error;
    sim = zt_http_test::StartWebSimulator(error);
    ASSERT_TRUE(sim) << error;
    // The shipped file, on this test's port.
    std::string text = zt_test::ReadFile(program.Cfg("thirdlogin.json"));
    const std::string shipped = "127.0.0.1:17080";
    const std::string ours = "127.0.0.1:" + std::to_string(sim->WebPort());
    // The search goes on behind the text just inserted. If the simulator happened to get port
    // 17080 itself, both texts would be equal, and a search from the same place would find its own
    // replacement for ever.
    for (size_t at = text.find(shipped); at != std::string::npos; at = text.find(shipped, at + ours.size())) {
      text.replace(at, shipped.size(), ours);
    }
    Load(text);
    opened = zt_shell_test::InstallFakeOpener();
    ASSERT_FALSE(opened.empty());
  }

  std::vector<std::string> Opened(size_t atLeast) { return zt_shell_test::OpenedAddresses(opened, atLeast); }
  int PollsOf(const std::string& id) {
    int polls = 0;
    // The whole target is compared, including the login id, so the polls of two logins can be
    // counted apart.
    for (const auto& r : sim->WebRequests()) polls += r.method == "POST" && r.target == "/cas/result?sid=" + id;
    return polls;
  }
  std::wstring Web(const std::string& path) { return zt::Utf8ToWide(sim->WebRoot() + path); }

  std::unique_ptr<ztsim::Simulator> sim;
  std::string opened;
};

TEST_F(ThirdLoginSimTest, ALoginConfirmedInTheBrowserEndsThePollOnceWithTheAccount) {
  CThirdLoginPoller poller;
  poller.SetPollPeriod(std::chrono::milliseconds(20));
  Results results;
  // With no poll running, Stop has nothing to end and says so with false.
  EXPECT_FALSE(poller.Stop());
  poller.Start(L"wx", results.Callback());
  // The id exists as soon as Start returns; the page address, the polls and the later confirmation
  // all carry it.
  const std::string id = poller.GetLoginId();
  ASSERT_EQ(id.size(), 20u);
  const std::vector<std::string> pages = Opened(1);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(zt::Utf8ToWide(pages[0]), poller.GetWeixinUrl());
  EXPECT_EQ(pages[0], sim->WebRoot() +
                          "/oauth/weixin?appid=ztsim-weixin&response_type=code&scope=snsapi_login"
                          "&state=111&redirect_uri=" +
                          sim->WebRoot() + "/cas/weixin.jsp?data=0_" + id + "#wechat_redirect");
  // Not confirmed yet: the service says "wait" and the poll goes on.
  ASSERT_TRUE(zt_test::WaitUntil([&] { return PollsOf(id) >= 2; }));
  EXPECT_EQ(results.Count(), 0u);

  // The user confirms on the provider's page, which leads to the redirect.
  CHttpClient browser;
  std::wstring page;
  // Stands in for the browser: it requests the redirect address with "0_" and the login id, which
  // confirms this login at the service. The poller learns of it only through its next poll.
  ASSERT_EQ(browser.Request(L"GET", Web("/cas/weixin.jsp?data=0_" + id), L"", page, false), CHttpClient::kDone);
  ASSERT_TRUE(zt_test::WaitUntil([&] { return results.Count() == 1; }));
  const int polls = PollsOf(id);
  EXPECT_FALSE(poller.Stop());  // the poll ended with its answer
  // Five poll periods of 20 ms. A poll that went on after its answer would raise the count or call
  // back again in this time.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(PollsOf(id), polls);
  ASSERT_EQ(results.Count(), 1u);
  const Results::Result& r = results.seen[0];
  EXPECT_TRUE(r.success);
  EXPECT_EQ(r.message, L"登录成功");
  EXPECT_EQ(r.info.mxtusername, "demo");
  EXPECT_FALSE(r.info.token.empty());
  EXPECT_FALSE(r.info.cascookie.empty());
  EXPECT_FALSE(r.info.id.empty());
  EXPECT_EQ(r.info.id.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_TRUE(r.info.isBindingWx);
  EXPECT_FALSE(r.info.isBindingWb);
  EXPECT_FALSE(r.info.isTourist);
}

TEST_F(ThirdLoginSimTest, ASecondStartLeavesOnePollerWithTheSecondIdAndFailuresCallBackOnce) {
  // Outside the block below, so that it is still there when the first poller has been destroyed
  // and the count is checked once more.
  Results results;
  {
    CThirdLoginPoller poller;
    poller.SetPollPeriod(std::chrono::milliseconds(20));
    poller.Start(L"wb", results.Callback());
    const std::string first = poller.GetLoginId();
    // Waits until the first login has really polled; otherwise the second Start might replace
    // something that had never run.
    ASSERT_TRUE(zt_test::WaitUntil([&] { return PollsOf(first) >= 1; }));
    poller.Start(L"wx", results.Callback());
    const std::string second = poller.GetLoginId();
    EXPECT_NE(second, first);
    ASSERT_EQ(Opened(2).size(), 2u);
    EXPECT_NE(Opened(2)[0].find("/oauth/weibo?client_id=ztsim-weibo&response_type=code&redirect_uri="),
              std::string::npos);
    ASSERT_TRUE(zt_test::WaitUntil([&] { return PollsOf(second) >= 2; }));
    // Taken after the second login has polled twice, then compared after five more periods: a
    // first poll still alive would have moved it.
    const int firstPolls = PollsOf(first);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(PollsOf(first), firstPolls);  // the first poller is gone
    // Confirming the first login reaches nobody.
    CHttpClient browser;
    std::wstring page;
    // The redirect for weibo carries the login id in its state parameter. The confirmation is
    // valid at the service, but nobody asks for that login any more.
    browser.Request(L"GET", Web("/cas/weibo.jsp?state=0_" + first), L"", page, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(results.Count(), 0u);
    // Unknown providers start nothing; the running poll goes with them.
    poller.Start(L"fb", results.Callback());
    // The weixin poll was running until the call above, so false here means that a start with an
    // unknown provider has ended it too.
    EXPECT_FALSE(poller.Stop());
    EXPECT_EQ(Opened(2).size(), 2u);
  }
  // The replaced login, the one that was dropped and the unknown provider all end without a
  // callback, also when the poller is destroyed.
  EXPECT_EQ(results.Count(), 0u);

  // The service cannot be reached: one failure.
  std::string text = zt_test::ReadFile(program.Cfg("thirdlogin.json"));
  // The "/cas" at the end picks out the address that is polled. The redirect base has no such path
  // in the file, and the provider pages lie under /oauth, so the page still opens and only the
  // polls are refused.
  const std::string ours = "127.0.0.1:" + std::to_string(sim->WebPort()) + "/cas";
  const std::string refused = "127.0.0.1:" + std::to_string(zt_http_test::RefusedPort()) + "/cas";
  text.replace(text.find(ours), ours.size(), refused);
  Load(text);
  CThirdLoginPoller unreachable;
  unreachable.SetPollPeriod(std::chrono::milliseconds(20));
  unreachable.Start(L"wx", results.Callback());
  ASSERT_TRUE(zt_test::WaitUntil([&] { return results.Count() == 1; }));
  EXPECT_FALSE(results.seen[0].success);
  EXPECT_EQ(results.seen[0].message, L"第三方登录失败！");

  // A result address outside this machine in clear is never polled, nor its page opened.
  Load(R"({"ThirdLogin":{"requrl":"http://cas.example","rspurl":"http://cas.example/cas/result",)"
       R"("weixin":{"thridurl":"http://127.0.0.1:1/oauth?appid=","id":"x"}}})");
  CThirdLoginPoller clear;
  clear.Start(L"wx", results.Callback());
  // Checked without a wait: this failure is reported before Start returns, unlike the refused
  // connection above, which had to be waited for.
  ASSERT_EQ(results.Count(), 2u);
  EXPECT_FALSE(results.seen[1].success);
  EXPECT_FALSE(clear.Stop());
  // One page each for weibo, weixin and the unreachable service. The unknown provider and the last
  // login added none.
  EXPECT_EQ(Opened(3).size(), 3u);  // only the unreachable one's page was opened
}

}  // namespace
