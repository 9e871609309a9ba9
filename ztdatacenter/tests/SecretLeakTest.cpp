// No secret reaches a file: a scripted session against the simulated servers
// (quote login, trading login, fund transfers with the trading password in
// clear and as its digest, requests of the trade
// configuration, a proxy password in the configuration, the remembered
// accounts and the global store as the login windows keep them, a frame the
// quote link refuses so that it writes its error dump), with every log
// category at debug level; then every file under the program folder and the
// temporary folder is searched for the clear passwords, their digests, the
// tokens, the ticket, the session cookie and the trading key and IV.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Paths.h"
#include "platform/base/testing/TestSupport.h"
#include "protocol/push.pb.h"
#include "protocol/user.pb.h"
#include "sim/Simulator.h"
#include "sim/trade/TradeAccounts.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/log/Log.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/tests/ScriptedPeer.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/trade/TradeCrypto.h"
#include "ztdatacenter/tradecfg/TradeCfgApi.h"

namespace fs = std::filesystem;
using zt_test::WaitUntil;

namespace {

// One reply, waited for.
template <typename Msg>
class Answer {
 public:
  void Put(Msg msg) {
    std::lock_guard lock(mutex_);
    msg_ = std::move(msg);
    got_ = true;
    cv_.notify_all();
  }
  Msg Get() {
    std::unique_lock lock(mutex_);
    EXPECT_TRUE(cv_.wait_for(lock, std::chrono::seconds(10), [this] { return got_; }));
    return msg_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool got_ = false;
  Msg msg_{};
};

struct Secret {
  const char* what;
  std::string text;
};

// Every log category at debug level, so that the search sees everything
// the code could log.
void LogEverything(const zt_test::ProgramFolder& folder) {
  std::string cfg = zt_test::ReadFile(folder.Cfg("logcfg.json"));
  for (const char* level : {"\"ERROR\"", "\"INFO\""}) {
    for (size_t at; (at = cfg.find(level)) != std::string::npos;) cfg.replace(at, std::strlen(level), "\"DEBUG\"");
  }
  ASSERT_TRUE(zt_test::WriteFile(folder.Cfg("logcfg.json"), cfg));
  ASSERT_TRUE(zt_log::CLog::GetInstance().Init());
}

}  // namespace

TEST(SecretLeakTest, NoFileTheSystemWritesHoldsASecret) {
  zt_test::ProgramFolder folder;
  folder.CopyShippedCfg();
  LogEverything(folder);
  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
  ZtGlobal* store = ZtGlobal::GetInstance();
  store->LoadGlobalFile();

  const std::string quotePassword = "demo123";
  const std::string tradePassword = "trade123";
  const std::string fundPassword = "fund123";
  const std::string proxyPassword = "proxy-secret-4711";
  TProxyInfo proxy;
  proxy.bproxy = true;
  proxy.ip = "127.0.0.1";
  proxy.port = 3128;
  proxy.testuser = "proxyuser";
  proxy.testpwd = proxyPassword;
  ASSERT_TRUE(cfg.SetProxyInfo(proxy));

  ztsim::SimOptions options = ztsim::InProcessOptions(zt_test::SourceDir());
  // Room for a push the client refuses.
  options.maxPendingOutput = size_t{64} << 20;
  ztsim::Simulator sim(options);
  std::string error;
  ASSERT_TRUE(sim.Start(error)) << error;
  store->Set(zt::gkey::IpAddrTcp, "127.0.0.1:" + std::to_string(sim.QuotePort()), true);
  store->Set(zt::gkey::IpAddrTrade, "127.0.0.1:" + std::to_string(sim.TradePort()), true);
  store->Set(zt::gkey::IpAddrConfig, "127.0.0.1:" + std::to_string(sim.TradeCfgPort()), true);

  // The quote login, kept as the login window keeps it.
  CDataCenter* center = CDataCenter::getInstance();
  ASSERT_TRUE(WaitUntil([&] { return center->GetConStatus() == 0; }));
  Answer<ztproto::UserLoginRsp> login;
  ztproto::UserLoginReq req;
  req.set_userid("demo");
  req.set_password(quotePassword);
  req.set_application("pc");
  req.set_apptype("pc");
  req.set_channel("pc");
  center->ReqUserLogin(req, [&](int, google::protobuf::Message* msg) {
    ztproto::UserLoginRsp rsp;
    rsp.ParseFromString(static_cast<ztproto::BaseMsg*>(msg)->body().msgdata());
    login.Put(rsp);
  });
  const ztproto::UserLoginRsp quoteLogin = login.Get();
  ASSERT_EQ(quoteLogin.code(), 0);
  const std::string quoteToken = quoteLogin.result().token();
  const std::string ticket = quoteLogin.result().tgt();
  std::string cookie;
  for (const auto& e : quoteLogin.result().data().elements()) {
    if (e.key() == "CASCOOKIE") cookie = e.value();
  }
  ASSERT_FALSE(quoteToken.empty());
  ASSERT_FALSE(cookie.empty());
  // Pushes and the trade configuration go by the server's user id, which
  // the login reply names.
  const std::string userId = quoteLogin.result().id();
  TUserInfo user;
  user.id = userId;
  user.mxtusername = "demo";
  user.mxtpasswad = quotePassword;
  user.token = quoteToken;
  user.tgt = ticket;
  user.cascookie = cookie;
  user.remember = true;
  user.isTourist = false;
  ASSERT_TRUE(cfg.SetUserInfo(user));
  store->Set(zt::gkey::UserInfomxtusername, std::string("demo"), true);
  store->Set(zt::gkey::UserInfomxtpasswad, quotePassword, true);
  store->Set(zt::gkey::UserInfotoken, quoteToken, true);
  store->Set(zt::gkey::UserInfocascookie, cookie, true);

  // Pushes for the user, then one too long for a frame: the link refuses it
  // and dumps the last two frames it read, the login reply among them.
  Answer<int> subscribed;
  ztproto::PushSubReq push;
  push.set_type(ztproto::PushSubReqOn);
  push.set_uid(userId);
  center->ReqPushData(push, [&](int, google::protobuf::Message* msg) {
    subscribed.Put(static_cast<ztproto::BaseMsg*>(msg)->head().has_error() ? 0 : 1);
  });
  ASSERT_EQ(subscribed.Get(), 1) << "the push subscription was refused";
  sim.Push(std::string(CQuoteTcpLink::kMaxRecvFrame, 'p'), {userId});
  const std::string dumpPath = zt::GetProductFolder() + "errorData.txt";
  ASSERT_TRUE(WaitUntil([&] { return zt_test::FileExists(dumpPath); }, std::chrono::seconds(10)));
  ASSERT_TRUE(WaitUntil([&] { return zt_test::ReadFile(dumpPath).find("Length2") != std::string::npos; }));
  EXPECT_NE(zt_test::ReadFile(dumpPath).find(quoteLogin.result().nickname()), std::string::npos)
      << "the dump should hold the login reply";

  // The trading login and a fund transfer.
  CTradeApi* trade = AfxGetTradeApi();
  trade->SetKeyAndIvparameter(ztsim::trade::kDefaultKey, ztsim::trade::kDefaultIv);
  Answer<std::shared_ptr<ztproto::BaseMsg>> tradeLogin;
  trade->Login("1008600001", tradePassword, [&](auto msg) { tradeLogin.Put(std::move(msg)); });
  const auto loginReply = tradeLogin.Get();
  ASSERT_TRUE(loginReply && loginReply->head().has_token());
  const std::string tradeToken =
      DecryptTradeText(loginReply->head().token(), ztsim::trade::kDefaultKey, ztsim::trade::kDefaultIv);
  ASSERT_FALSE(tradeToken.empty());
  Answer<std::shared_ptr<ztproto::BaseMsg>> transfer;
  trade->FundTransfer("1", 100.0, tradePassword, fundPassword, [&](auto msg) { transfer.Put(std::move(msg)); });
  ASSERT_TRUE(transfer.Get());
  // The transfer page's form: the trading password goes as its digest.
  Answer<std::shared_ptr<ztproto::BaseMsg>> hashedTransfer;
  trade->FundTransferHashed("2", 50.0, Md5LowerHex(tradePassword), fundPassword,
                            [&](auto msg) { hashedTransfer.Put(std::move(msg)); });
  ASSERT_TRUE(hashedTransfer.Get());
  TradeUserInfo trader;
  trader.UserId = "1008600001";
  trader.HistoryNameList = {"1008600001"};
  ASSERT_TRUE(cfg.SetTradeUserInfo(trader));

  // The trade configuration, whose requests carry the quote token in clear.
  CTradeCfgApi* settings = CTradeCfgApi::GetInstance();
  Answer<std::shared_ptr<ztproto::BaseMsg>> baseConfig, watchList;
  ASSERT_NE(settings->TradeReqBaseConfigGet([&](auto msg) { baseConfig.Put(std::move(msg)); }), 0u);
  ASSERT_NE(settings->CfgOptionalShareGet([&](auto msg) { watchList.Put(std::move(msg)); }), 0u);
  const auto baseReply = baseConfig.Get();
  ASSERT_TRUE(baseReply);
  EXPECT_FALSE(baseReply->head().has_error()) << baseReply->head().error().message();
  ASSERT_TRUE(watchList.Get());

  store->Save();
  CTradeCfgApi::DestoryInstance();
  CTradeApi::DeleteTradeApi();
  CDataCenter::DestroyDataCenter();
  sim.Stop();
  zt_log::CLog::GetInstance().UnInit();

  const std::vector<Secret> secrets = {
      {"quote password", quotePassword},
      {"quote password digest", Md5LowerHex(quotePassword)},
      {"quote token", quoteToken},
      {"ticket", ticket},
      {"session cookie", cookie},
      {"trade password", tradePassword},
      {"trade password digest", Md5LowerHex(tradePassword)},
      {"fund password", fundPassword},
      {"fund password digest", Md5LowerHex(fundPassword)},
      {"trade token", tradeToken},
      {"trade key", ztsim::trade::kDefaultKey},
      {"trade IV", ztsim::trade::kDefaultIv},
      {"proxy password", proxyPassword},
  };
  // The files the session must have written, so that the search is not empty.
  for (const std::string& path :
       {folder.Cfg("config.json"), folder.Cfg("global.json"), dumpPath, folder.Path() + "log/ztwnd.log"}) {
    EXPECT_TRUE(zt_test::FileExists(path)) << path;
  }
  std::set<std::string> files;
  for (const std::string& root : {folder.Path(), zt_test::TempDir()}) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_regular_file()) files.insert(fs::canonical(entry.path()).string());
    }
  }
  ASSERT_GE(files.size(), 4u);
  for (const std::string& path : files) {
    const std::string bytes = zt_test::ReadFile(path);
    for (const Secret& s : secrets) {
      EXPECT_EQ(bytes.find(s.text), std::string::npos) << s.what << " in " << path;
    }
  }
}
