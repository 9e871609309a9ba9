/*
 * Builds a whole client around the store inside one test process and drives it by hand.
 * StoreSession fills a program folder and loads its configuration; StartSimulator then writes the
 * simulator's addresses, QuoteLogin stores the user, and LogIn runs both before starting the
 * store. Replies arrive on network threads and wait in queues until Pass ticks the manual clock
 * and flushes the dispatcher on the test's thread, so a test alternates waiting and passing.
 * IdRecorder, ConfigRequests and BoxAnswers watch from the side: the ids raised, the requests
 * logged by the simulator, and the message boxes shown.
 */
#include "ztwnd/framework/store/tests/StoreTesting.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <future>

#include "protocol/user.pb.h"
#include "sim/Log.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/log/Log.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"
#include "ztdatacenter/tradecfg/TradeCfgApi.h"

namespace zt_test {

// Lists every id of DispatchIds.h.
#define ZT_RECORD(id) ON_ZT_MSG(id, &IdRecorder::OnId)

// Eight to a line; the formatter would run them into one statement.
// clang-format off
BEGIN_ZT_MSGMAP(IdRecorder, CZtCmdTarget)
  ZT_RECORD(0) ZT_RECORD(1) ZT_RECORD(2) ZT_RECORD(3) ZT_RECORD(4) ZT_RECORD(5) ZT_RECORD(6) ZT_RECORD(7)
  ZT_RECORD(8) ZT_RECORD(9) ZT_RECORD(10) ZT_RECORD(11) ZT_RECORD(12) ZT_RECORD(13) ZT_RECORD(14) ZT_RECORD(15)
  ZT_RECORD(16) ZT_RECORD(17) ZT_RECORD(18) ZT_RECORD(19) ZT_RECORD(20) ZT_RECORD(21) ZT_RECORD(22) ZT_RECORD(23)
  ZT_RECORD(24) ZT_RECORD(25) ZT_RECORD(26) ZT_RECORD(27) ZT_RECORD(28) ZT_RECORD(29) ZT_RECORD(30) ZT_RECORD(31)
  ZT_RECORD(32)
END_ZT_MSGMAP()

#undef ZT_RECORD
// clang-format on

int IdRecorder::Count(int id) const {
  // Looks the id up without inserting it, so an id that has not arrived since the last Take reads
  // as 0.
  auto it = counts_.find(id);
  return it == counts_.end() ? 0 : it->second;
}

// All entries of the message map name this one handler, so the argument alone tells the ids apart.
bool IdRecorder::OnId(int id) {
  ++counts_[id];
  return true;
}

// The order matters: the loaders need the copied files, and StoreUser writes through the
// configuration they load. The checks are EXPECT because a fatal gtest assertion returns from its
// function, which a constructor does not allow.
StoreSession::StoreSession() {
  program_.CopyShippedCfg();
  // The image folders are linked, not copied, so a test that writes into them would change the
  // source tree.
  for (const char* folder : {"img0", "img"}) {
    std::filesystem::create_directory_symlink(SourceDir() + "cfg/images/" + folder, program_.Path() + folder);
  }
  ZtCfg cfg;
  EXPECT_TRUE(cfg.LoadConfigFile("config.json"));
  EXPECT_TRUE(cfg.LoadLayOutFile("layout.json"));
  cfg.LoadOtherFile();
  EXPECT_TRUE(ZtButtonStyle().LoadButtonColorFile("buttoncolor.json"));
  EXPECT_TRUE(zt_log::CLog::GetInstance().Init());
  // Every session begins as a guest without an id; IsLogin(false) succeeds only after QuoteLogin
  // or StoreUser has replaced this user.
  StoreUser("", true);
}

StoreSession::~StoreSession() {
  // As the client program ends: the store before the data centre goes.
  Store().Exit();
  // Both clients go while the simulator still runs, so they do not see a dropped server during the
  // teardown. The log closes last, which lets the steps before it still write.
  CTradeCfgApi::DestoryInstance();
  CDataCenter::DestroyDataCenter();
  // sim_ is null when no simulator was started or StopSimulator took it.
  if (sim_) sim_->Stop();
  zt_log::CLog::GetInstance().UnInit();
}

testing::AssertionResult StoreSession::StartSimulator(const std::function<void(ztsim::SimOptions&)>& adjust) {
  ztsim::SimOptions options = ztsim::InProcessOptions(SourceDir());
  // Runs after the defaults are in place so that a test can override them. Calling an empty
  // std::function would throw, hence the check.
  if (adjust) adjust(options);
  sim_ = std::make_unique<ztsim::Simulator>(options);
  std::string error;
  if (!sim_->Start(error)) return testing::AssertionFailure() << "the simulator did not start: " << error;
  // This is the global settings object, not the CDataStorage of Store(). The ports are asked for
  // only after Start has succeeded, and the addresses are set before the data centre is first
  // fetched here.
  ZtGlobal* store = ZtGlobal::GetInstance();
  store->Set(zt::gkey::IpAddrTcp, "127.0.0.1:" + std::to_string(sim_->QuotePort()), false);
  store->Set(zt::gkey::IpAddrConfig, "127.0.0.1:" + std::to_string(sim_->TradeCfgPort()), false);
  store->Set(zt::gkey::IpAddrTrade, "127.0.0.1:" + std::to_string(sim_->TradePort()), false);
  CDataCenter* center = CDataCenter::getInstance();
  // A connection status of 0 is taken as the link being up.
  if (center == nullptr || !WaitUntil([&] { return center->GetConStatus() == 0; })) {
    return testing::AssertionFailure() << "the quote link did not come up";
  }
  return testing::AssertionSuccess();
}

// A second call does nothing. Until RestartSimulator has made a new one, sim_ is null and Sim()
// must not be called.
void StoreSession::StopSimulator() {
  if (!sim_) return;
  sim_->Stop();
  stopped_ = std::move(sim_);
}

testing::AssertionResult StoreSession::RestartSimulator(const std::function<void(ztsim::SimOptions&)>& adjust) {
  if (!stopped_) return testing::AssertionFailure() << "no stopped simulator";
  // The options may differ from the ports the old simulator really used, so the real ones are
  // written over them. The addresses stored by StartSimulator then stay right and are not set
  // again. Unlike StartSimulator, this does not wait for the quote link to return.
  ztsim::SimOptions options = stopped_->Options();
  options.balancePort = stopped_->BalancePort();
  options.quotePort = stopped_->QuotePort();
  options.tradePort = stopped_->TradePort();
  options.tradeCfgPort = stopped_->TradeCfgPort();
  options.webPort = stopped_->WebPort();
  if (adjust) adjust(options);
  sim_ = std::make_unique<ztsim::Simulator>(options);
  std::string error;
  if (!sim_->Start(error)) return testing::AssertionFailure() << "the simulator did not start again: " << error;
  return testing::AssertionSuccess();
}

testing::AssertionResult StoreSession::QuoteLogin(const std::string& user, const std::string& password) {
  ztproto::UserLoginReq req;
  req.set_userid(user);
  req.set_password(password);
  req.set_application("pc");
  req.set_apptype("pc");
  req.set_channel("pc");
  // Shared with the callback because an answer may come after the wait below has given up and this
  // function has returned.
  auto answer = std::make_shared<std::promise<ztproto::UserLoginRsp>>();
  std::future<ztproto::UserLoginRsp> reply = answer->get_future();
  // Runs on another thread while this one blocks in wait_for, so it only parses the answer and
  // hands over its own copy.
  const int id = CDataCenter::getInstance()->ReqUserLogin(req, [answer](int, google::protobuf::Message* msg) {
    ztproto::UserLoginRsp rsp;
    rsp.ParseFromString(static_cast<ztproto::BaseMsg*>(msg)->body().msgdata());
    answer->set_value(rsp);
  });
  if (id == -1) return testing::AssertionFailure() << "the login was not sent";
  if (reply.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    return testing::AssertionFailure() << "no login answer";
  }
  const ztproto::UserLoginRsp rsp = reply.get();
  if (rsp.code() != 0) return testing::AssertionFailure() << "login refused: " << rsp.msg();
  // Reached only after an accepted login; a refusal or a timeout leaves the id and the stored user
  // as they were.
  userId_ = rsp.result().id();
  TUserInfo info;
  info.mxtusername = user;
  info.mxtpasswad = password;
  info.token = rsp.result().token();
  info.tgt = rsp.result().tgt();
  info.nickName = rsp.result().nickname();
  info.id = userId_;
  info.isTourist = false;
  ZtCfg().SetUserInfo(info);
  return testing::AssertionSuccess();
}

void StoreSession::StoreUser(const std::string& id, bool tourist) {
  TUserInfo info;
  info.id = id;
  info.isTourist = tourist;
  ZtCfg().SetUserInfo(info);
}

// Fits the adjust argument of StartSimulator and LogIn. It writes a changed copy to the temporary
// folder and points the options there, leaving the original accounts file alone. Text that does
// not parse fails the first ASSERT, and the options stay unchanged.
void WithoutStartingWatchLists(ztsim::SimOptions& options) {
  rapidjson::Document doc;
  doc.Parse(ReadFile(options.accountsFile).c_str());
  ASSERT_TRUE(doc.IsObject() && doc.HasMember("accounts") && doc["accounts"].IsArray());
  for (auto& account : doc["accounts"].GetArray()) account.RemoveMember("WatchList");
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  doc.Accept(writer);
  options.accountsFile = TempDir() + "accounts-without-lists.json";
  ASSERT_TRUE(WriteFile(options.accountsFile, text.GetString()));
}

testing::AssertionResult StoreSession::LogIn(const std::function<void(ztsim::SimOptions&)>& adjust) {
  if (testing::AssertionResult started = StartSimulator(adjust); !started) return started;
  if (testing::AssertionResult login = QuoteLogin(); !login) return login;
  CDataStorage& store = Store();
  store.ReqStatic();
  if (!store.IsLogin(false)) return testing::AssertionFailure() << "the stored user is a guest";
  // The result is dropped because StoreSimTest expects false from an Init that works;
  // WaitForMarket is the real check.
  store.Init();
  return WaitForMarket();
}

bool StoreSession::MarketReady() {
  CDataStorage& store = Store();
  // Without this, the loop would have nothing to reject and the market would count as ready before
  // the active list came.
  if (store.GetActiveContractsVec().empty()) return false;
  for (const std::string& id : store.GetActiveContractsVec()) {
    auto it = store.GetContractsMap().find(id);
    if (it == store.GetContractsMap().end()) return false;
    const ztwnd_data::Contract& c = *it->second;
    if (c.strName.empty() || c.vecTradeTimes.empty() || !c.bHasDyna || !c.bHasMmp) return false;
  }
  return true;
}

testing::AssertionResult StoreSession::WaitForMarket() {
  if (PassUntil([&] { return MarketReady(); })) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the market did not reach the store: " << Store().GetContractsVec().size()
                                     << " contracts, " << Store().GetActiveContractsVec().size() << " active";
}

bool StoreSession::Pass() { return DispatcherRun::Tick(clock_) && DispatcherRun::Flush(); }

// Makes at least one pass and calls done once after each, so a test may also check things per pass
// inside done. The limit is real time, not the manual clock, and done is tried before the
// deadline, so success on a late pass still counts.
bool StoreSession::PassUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    if (!Pass()) return false;
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Room for the network threads; messages that come meanwhile are handled.
    zt::headless::RunUntil([] { return false; }, 5);
  }
}

// Sends a snapshot request as a marker and ignores what the answer holds. It makes no pass, so
// what was queued still needs Pass or a flush before the store shows it.
testing::AssertionResult StoreSession::Drain() {
  ztproto::Request req;
  req.set_service(ztproto::ServiceDyna);
  req.set_sub(ztproto::SubNone);
  req.add_objs("Au(T+D).SGE");
  // Shared, because the answer may come after the wait has timed out.
  auto done = std::make_shared<std::atomic<bool>>(false);
  if (CDataCenter::getInstance()->ReqQuote2(req, [done](int, google::protobuf::Message*) { *done = true; }) == -1) {
    return testing::AssertionFailure() << "the quote link refused the request";
  }
  if (!WaitUntil([&] { return done->load(); }, std::chrono::seconds(10))) {
    return testing::AssertionFailure() << "the quote server did not answer";
  }
  return testing::AssertionSuccess();
}

ConfigRequests::ConfigRequests() {
  // The request lines are read from the debug log, so the level must be raised before the
  // simulator handles requests.
  ztsim::SetLogLevel(ztsim::LogLevel::kDebug);
  ztsim::SetLogSink([this](ztsim::LogLevel, const std::string& line) {
    // "tradecfg: request 205 of 100001", and once more with " refused: ..."
    // when its handler refuses it.
    int msgId = 0;
    // "tradecfg: request 205 of 100001" gives 205. A refused request logs a second line that
    // parses too, so that one is skipped to keep the count at one.
    if (std::sscanf(line.c_str(), "tradecfg: request %d of", &msgId) != 1) return;
    if (line.find(" refused: ") != std::string::npos) return;
    std::lock_guard lock(mutex_);
    ++counts_[msgId];
  });
}

ConfigRequests::~ConfigRequests() {
  // The sink holds this object's address and must be gone before the counts and the mutex are.
  ztsim::SetLogSink(nullptr);
  ztsim::SetLogLevel(ztsim::LogLevel::kInfo);
}

int ConfigRequests::Count(int msgId) const {
  std::lock_guard lock(mutex_);
  auto it = counts_.find(msgId);
  return it == counts_.end() ? 0 : it->second;
}

// Satisfied by more than count as well; a test that needs an exact number compares Count
// afterwards.
testing::AssertionResult ConfigRequests::WaitFor(int msgId, int count) {
  if (!WaitUntil([&] { return Count(msgId) >= count; }, std::chrono::seconds(10))) {
    return testing::AssertionFailure() << Count(msgId) << " requests " << msgId << " reached the server, not " << count;
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult ConfigRequests::Settle() {
  // The active list is asked for only when a user's data starts.
  ReplyCollector marker;
  // Here 0 means that nothing was sent, whereas the data centre's requests report that with -1.
  if (CTradeCfgApi::GetInstance()->TradeReqActiveContractCodeGet(marker.Callback()) == 0) {
    return testing::AssertionFailure() << "the configuration client sent nothing";
  }
  if (!marker.WaitFor(1, std::chrono::seconds(10))) {
    return testing::AssertionFailure() << "the configuration server did not answer";
  }
  return testing::AssertionSuccess();
}

BoxAnswers::BoxAnswers() = default;
BoxAnswers::~BoxAnswers() = default;

// Call this before the box is raised. Each step keeps a pointer to this object, which must
// therefore outlive the boxes. Further calls add their steps behind the earlier ones.
void BoxAnswers::Answer(int boxes, UINT button) {
  for (int i = 0; i < boxes; ++i) {
    script_.Then([this, button](CMsgBoxDlgEx& box) {
      // The texts are copied before the box is closed.
      seen_.push_back({box.m_strText.Str(), box.m_strCaption.Str()});
      if (button == kEscape) {
        zt::headless::PressKey(VK_ESCAPE);
      } else {
        zt_controls_test::BoxScript::PressOn(box, button);
      }
    });
  }
}

std::string StoreSession::WndLog() const { return ReadFile(program_.Path() + "log/ztwnd.log"); }

}  // namespace zt_test
