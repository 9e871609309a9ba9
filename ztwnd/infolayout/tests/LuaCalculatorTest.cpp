// The calculator: typed values that never convert, scripts that see them as
// globals and hand back numbers only, the sandbox and bounds of a run, the
// script cache, and messages of the simulated quote server read by
// reflection.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <lua.hpp>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/base/testing/TestSupport.h"
#include "protocol/base.pb.h"
#include "protocol/quote.pb.h"
#include "protocol/service.pb.h"
#include "protocol/static.pb.h"
#include "sim/Simulator.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/tests/QuoteFixtures.h"
#include "ztwnd/infolayout/LuaCalculator.h"

namespace {

// The precompiled form of a chunk, as luac writes it.
std::string Precompiled(const std::string& source) {
  // The chunk is only compiled, never run, so the state needs no libraries. If the source does not
  // compile, the result is an empty string.
  lua_State* L = luaL_newstate();
  std::string chunk;
  if (luaL_loadstring(L, source.c_str()) == 0) {
    // Dumps the function that the load left on top of the stack. Lua may hand over the chunk in
    // several pieces, so the writer appends; it captures nothing, because Lua takes a plain
    // function pointer, and gets the string through the last argument. Returning 0 tells Lua to go
    // on.
    lua_dump(
        L,
        [](lua_State*, const void* p, size_t n, void* out) {
          static_cast<std::string*>(out)->append(static_cast<const char*>(p), n);
          return 0;
        },
        &chunk);
  }
  lua_close(L);
  return chunk;
}

// Also checks the type, since GetDouble refuses an integer or a string. The failure does not stop
// the test, which then goes on with -1.
double Double(const lua_calculator& calc, const std::string& name) {
  double v = -1;
  EXPECT_TRUE(calc.GetDouble(name, v)) << name;
  return v;
}

// ---- Typed values ----------------------------------------------------------------

TEST(LuaCalculator, EachValueReadsBackOnlyWithItsOwnType) {
  auto calc = CreateLuaCalculator();
  calc->SetInt64("Volume", 1200);
  calc->SetUInt64("ID", 7);
  calc->SetDouble("LastPrice", 101.5);
  calc->SetString("Obj", "Au(T+D).SGE");

  // At most one flag is set per row, because a variable has exactly one type; the missing name has
  // none.
  struct Row {
    const char* name;
    bool asInt64, asUInt64, asDouble, asString;
  } rows[] = {
      {"Volume", true, false, false, false},    {"ID", false, true, false, false},
      {"LastPrice", false, false, true, false}, {"Obj", false, false, false, true},
      {"Missing", false, false, false, false},
  };
  for (const Row& r : rows) {
    // The start values occur in none of the variables, so a getter that writes to its output
    // despite returning false is noticed.
    std::int64_t i = -9;
    std::uint64_t u = 9;
    double d = -9;
    std::string s = "untouched";
    EXPECT_EQ(calc->GetInt64(r.name, i), r.asInt64) << r.name;
    EXPECT_EQ(calc->GetUInt64(r.name, u), r.asUInt64) << r.name;
    EXPECT_EQ(calc->GetDouble(r.name, d), r.asDouble) << r.name;
    EXPECT_EQ(calc->GetString(r.name, s), r.asString) << r.name;
    EXPECT_EQ(calc->Has(r.name), r.asInt64 || r.asUInt64 || r.asDouble || r.asString) << r.name;
    if (!r.asInt64) {
      EXPECT_EQ(i, -9) << r.name;
    }
    if (!r.asString) {
      EXPECT_EQ(s, "untouched") << r.name;
    }
  }
  std::int64_t volume = 0;
  calc->GetInt64("Volume", volume);
  EXPECT_EQ(volume, 1200);

  calc->SetDouble("Volume", 3.5);  // a setter replaces the type too
  // The old integer must be gone, not kept beside the new double under the same name.
  EXPECT_FALSE(calc->GetInt64("Volume", volume));
  EXPECT_EQ(Double(*calc, "Volume"), 3.5);
}

TEST(LuaCalculator, CloneCopiesTheValuesAndGoesItsOwnWay) {
  auto first = CreateLuaCalculator();
  first->SetDouble("LastPrice", 100);
  auto second = first->Clone();
  ASSERT_NE(second.get(), first.get());
  second->SetDouble("LastPrice", 200);
  second->SetInt64("Volume", 5);
  EXPECT_EQ(Double(*first, "LastPrice"), 100);
  EXPECT_FALSE(first->Has("Volume"));
  EXPECT_EQ(Double(*second, "LastPrice"), 200);
  // A removed value is gone from the clone only, and scripts no longer see it.
  second->Remove("LastPrice");
  // Removing a name that is not there is allowed and changes nothing.
  second->Remove("Missing");
  EXPECT_FALSE(second->Has("LastPrice"));
  EXPECT_EQ(Double(*first, "LastPrice"), 100);
  // The script turns the comparison into 1 or 0 because a boolean global would not be handed back.
  EXPECT_TRUE(second->RunScript("Seen = LastPrice == nil and 1 or 0", {"Seen"}));
  EXPECT_EQ(Double(*second, "Seen"), 1);
}

// ---- Scripts -----------------------------------------------------------------------

TEST(LuaCalculator, ScriptSeesEveryValueAsAGlobalAndReturnsNumbersAsDoubles) {
  auto calc = CreateLuaCalculator();
  calc->SetInt64("Volume", 1200);
  calc->SetUInt64("ID", 42);
  calc->SetDouble("LastPrice", 101.5);
  calc->SetDouble("PreClosePrice", 100);
  calc->SetString("Obj", "Au(T+D).SGE");
  // Type and value of Volume are tested inside the script, as only there is it visible as a
  // global. Change is 101.5 - 100 = 1.5, and the name in Obj has 11 characters.
  EXPECT_TRUE(
      calc->RunScript("Change = LastPrice - PreClosePrice\n"
                      "VolumeSeen = (type(Volume) == 'number' and Volume == 1200) and 1 or 0\n"
                      "IdSeen = ID\n"
                      "ObjLength = string.len(Obj)\n",
                      {"Change", "VolumeSeen", "IdSeen", "ObjLength"}));
  EXPECT_EQ(Double(*calc, "Change"), 1.5);
  EXPECT_EQ(Double(*calc, "VolumeSeen"), 1);
  // The unsigned 42 passes through Lua as a number and comes back under the new name as a double;
  // ID itself is not listed and stays unsigned.
  EXPECT_EQ(Double(*calc, "IdSeen"), 42);
  EXPECT_EQ(Double(*calc, "ObjLength"), 11);
  std::int64_t volume = 0;
  EXPECT_TRUE(calc->GetInt64("Volume", volume)) << "an input that is no output keeps its type";
}

TEST(LuaCalculator, OnlyNumericOutputsComeBackAndUnlistedGlobalsStayInside) {
  auto calc = CreateLuaCalculator();
  calc->SetDouble("Change", 7);
  calc->SetString("Note", "kept");
  // Change ends as a string, so its earlier 7 stays. Ratio, Table and Unset end as nil, a table
  // and nothing at all, and no variable is created for them. Note and Other do end as numbers but
  // are not listed.
  EXPECT_TRUE(calc->RunScript("Change = 'up'; Note = 3; Ratio = nil; Table = {}; Other = 5",
                              {"Change", "Ratio", "Table", "Unset"}));
  EXPECT_EQ(Double(*calc, "Change"), 7);
  std::string note;
  EXPECT_TRUE(calc->GetString("Note", note)) << "not an output";
  EXPECT_EQ(note, "kept");
  EXPECT_FALSE(calc->Has("Ratio"));
  EXPECT_FALSE(calc->Has("Table"));
  EXPECT_FALSE(calc->Has("Unset"));
  EXPECT_FALSE(calc->Has("Other"));
}

// A failed run still keeps what the script assigned before it stopped; the
// outputs it never reached keep their earlier values.
TEST(LuaCalculator, AFailedRunKeepsWhatItAssignedAndNothingElse) {
  struct Row {
    const char* what;
    // A std::string and not a bare pointer, since a precompiled chunk contains zero bytes and
    // would be cut at the first one.
    std::string script;
    // False where the chunk never starts: a compile error or a refused chunk runs no statement,
    // not even the first one.
    bool assignsA;
  } rows[] = {
      {"compile error", "A = 1 +", false},
      {"runtime error", "A = 1; error('stop'); B = 2", true},
      {"endless loop", "A = 1; while true do end", true},
      {"endless recursion", "A = 1; local function f() return 1 + f() end; f()", true},
      {"memory bomb", "A = 1; B = string.rep('x', 1e9)", true},
      {"growing table", "A = 1; local t = {}; local s = string.rep('x', 1e5); while true do t[#t + 1] = s .. #t end",
       true},
      {"precompiled chunk", Precompiled("A = 1; B = 2"), false},
  };
  // The loop ends at the instruction bound. The recursion adds to the result of f and so is no
  // tail call, which lets the stack grow until the run fails. The string of 1e9 bytes is far
  // beyond the 16 MiB bound in one step, while the table of 100,000-byte strings passes it after
  // about 167 entries.
  for (const Row& r : rows) {
    auto calc = CreateLuaCalculator();
    // The start values differ from the 1 and 2 the scripts assign, so a kept value and an assigned
    // one cannot be confused.
    calc->SetDouble("A", -1);
    calc->SetDouble("B", -2);
    EXPECT_FALSE(calc->RunScript(r.script, {"A", "B"})) << r.what;
    EXPECT_EQ(Double(*calc, "A"), r.assignsA ? 1 : -1) << r.what;
    EXPECT_EQ(Double(*calc, "B"), -2) << r.what;
  }
}

TEST(LuaCalculator, ScriptsGetOnlyTheComputingLibraries) {
  // Leaving out whole libraries is not enough for this list: dofile, loadfile, load and loadstring
  // come with the base library, which scripts do get.
  const char* absent[] = {"io",     "os",       "package", "require",    "module",
                          "dofile", "loadfile", "load",    "loadstring", "debug"};
  const char* present[] = {"math", "string", "table", "pairs", "tostring", "pcall"};
  auto calc = CreateLuaCalculator();
  for (const char* name : absent) {
    // In Lua the number 0 counts as true, so "and 0 or 1" really gives 0 for a missing name and
    // does not fall through to 1.
    calc->RunScript(std::string("Seen = ") + name + " == nil and 0 or 1", {"Seen"});
    EXPECT_EQ(Double(*calc, "Seen"), 0) << name;
  }
  for (const char* name : present) {
    calc->RunScript(std::string("Seen = ") + name + " == nil and 0 or 1", {"Seen"});
    EXPECT_EQ(Double(*calc, "Seen"), 1) << name;
  }
  // 2 from the floor, 2 for the length of "12" and 2 for the table entries make 6.
  EXPECT_TRUE(calc->RunScript("Floor = math.floor(2.5) + #string.format('%d', 12) + table.getn({1, 2})", {"Floor"}));
  EXPECT_EQ(Double(*calc, "Floor"), 6);
}

// ---- Files and the cache ------------------------------------------------------

TEST(LuaCalculator, RunFileReadsAFileOnceItExistsAndNeverAgain) {
  // The cache lives as long as the process and goes by path, so a test that writes a script needs
  // a path no earlier run has used; otherwise it gets the old text.
  const std::string path = zt_test::TempDir() + "scripts/change.lua";
  auto calc = CreateLuaCalculator();
  calc->SetDouble("LastPrice", 101.5);
  calc->SetDouble("PreClosePrice", 100);

  // The failed attempt must not be cached, or the run after the file is written would fail too.
  EXPECT_FALSE(calc->RunFile(path, {"Change"}));
  EXPECT_FALSE(calc->Has("Change"));

  ASSERT_TRUE(zt_test::WriteFile(path, "Change = LastPrice - PreClosePrice"));
  EXPECT_TRUE(calc->RunFile(path, {"Change"}));
  EXPECT_EQ(Double(*calc, "Change"), 1.5);

  ASSERT_TRUE(zt_test::WriteFile(path, "Change = 99"));
  // A second calculator shows that the cache is shared and does not belong to the one that ran the
  // file first. The old text gives 50 - 40 = 10, the edited one would give 99.
  auto other = CreateLuaCalculator();
  other->SetDouble("LastPrice", 50);
  other->SetDouble("PreClosePrice", 40);
  EXPECT_TRUE(other->RunFile(path, {"Change"}));
  EXPECT_EQ(Double(*other, "Change"), 10) << "the edit is not seen";

  // On Linux a folder can be opened like a file and fails only when it is read, so a successful
  // open alone does not make a script.
  EXPECT_FALSE(calc->RunFile(zt_test::TempDir() + "scripts", {"Change"})) << "a folder is no script";
}

TEST(LuaCalculator, FilesRunFromSeveralThreadsAtOnce) {
  // Nothing has run this path before, so the threads can also meet at its first read and compile,
  // not just at later lookups.
  const std::string path = zt_test::TempDir() + "sum.lua";
  ASSERT_TRUE(zt_test::WriteFile(path, "Sum = A + 1"));
  std::vector<std::thread> threads;
  // Sized before the threads start and never resized; each thread writes only its own element, so
  // no lock is needed.
  std::vector<double> sums(4, 0);
  for (int t = 0; t < 4; ++t) {
    // The thread's number is captured by value because the loop goes on changing it. The rest is
    // captured by reference and stays valid until the joins.
    threads.emplace_back([&, t] {
      auto calc = CreateLuaCalculator();
      for (int i = 0; i < 50; ++i) {
        calc->SetDouble("A", t * 1000 + i);
        calc->RunFile(path, {"Sum"});
      }
      calc->GetDouble("Sum", sums[t]);
    });
  }
  for (std::thread& t : threads) t.join();
  // The last round has i = 49, so thread 2 ends with A = 2049 and Sum = 2050.
  for (int t = 0; t < 4; ++t) EXPECT_EQ(sums[t], t * 1000 + 50);
}

// ---- Messages of the simulated quote server --------------------------------------

class LuaCalculatorSim : public ::testing::Test {
 protected:
  // The order matters: the market file has to exist before the simulator starts, and the
  // simulator's port has to be stored as the quote address before the data center is first asked
  // for.
  void SetUp() override {
    ztsim::SimOptions options = ztsim::InProcessOptions(zt_test::SourceDir());
    options.marketFile = zt_test::TempDir() + "market.json";
    ASSERT_TRUE(zt_test::WriteFile(options.marketFile, zt_test::kSmallMarket));
    options.startLocal = "2026-03-03 10:00:00";
    sim_ = std::make_unique<ztsim::Simulator>(options);
    std::string error;
    ASSERT_TRUE(sim_->Start(error)) << error;
    sim_->Advance(600);  // some trades into the session
    ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTcp, "127.0.0.1:" + std::to_string(sim_->QuotePort()), false);
    dc_ = CDataCenter::getInstance();
    // The connection comes up in the background, so its status is polled until it is 0, for at
    // most ten seconds. The steady clock keeps that limit independent of changes to the system
    // time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (dc_->GetConStatus() != 0 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(dc_->GetConStatus(), 0);
  }
  void TearDown() override {
    // The client goes first, while the server it is connected to still exists. GoogleTest calls
    // this even when SetUp stopped early, so the simulator may not have been created; resetting an
    // empty pointer does nothing.
    CDataCenter::DestroyDataCenter();
    sim_.reset();
  }

  // The one answer to a request without subscription.
  ztproto::QuoteData Ask(ztproto::ServiceType service, const std::string& obj) {
    ztproto::Request req;
    req.set_service(service);
    req.set_sub(ztproto::SubNone);
    req.add_objs(obj);
    if (service == ztproto::ServiceHistKline) {
      req.set_period(ztproto::Min1);
      req.set_start(-1);
      req.set_count(5);
    }
    // Held by shared pointers that the callback copies, because the callback may still be called
    // after this function has returned. The flag lets only the first answer through: setting a
    // promise twice throws.
    auto answer = std::make_shared<std::promise<ztproto::BaseMsg>>();
    auto once = std::make_shared<std::once_flag>();
    // The message is copied into the promise, so nothing depends on the pointer after the callback
    // returns. The cast is unchecked and relies on the data center passing a BaseMsg.
    dc_->ReqQuote2(req, [answer, once](int, google::protobuf::Message* msg) {
      std::call_once(*once, [&] { answer->set_value(*static_cast<ztproto::BaseMsg*>(msg)); });
    });
    std::future<ztproto::BaseMsg> reply = answer->get_future();
    EXPECT_EQ(reply.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ztproto::Response rsp;
    // The answer is wrapped twice: the body of the outer message carries the serialized Response
    // as bytes.
    EXPECT_TRUE(rsp.ParseFromString(reply.get().body().msgdata()));
    EXPECT_EQ(rsp.data_size(), 1);
    // An empty result instead of an access out of range lets the caller's own checks fail in a
    // readable way.
    return rsp.data_size() > 0 ? rsp.data(0) : ztproto::QuoteData();
  }

  std::unique_ptr<ztsim::Simulator> sim_;
  // Not owned: the instance is shared by the process and ends through DestroyDataCenter.
  CDataCenter* dc_ = nullptr;
};

TEST_F(LuaCalculatorSim, MessagesGiveOneValuePerPresentFieldTheLastOfARepeatedOne) {
  // A copy, because klines() refers into the temporary answer, which is gone at the end of this
  // statement.
  const ztproto::QuoteKline klines = Ask(ztproto::ServiceHistKline, "Au(T+D).SGE").klines();
  // With several elements the last one is distinct from the first, so reading the wrong end can
  // show.
  ASSERT_GE(klines.close_size(), 3);
  const int last = klines.close_size() - 1;
  auto calc = CreateLuaCalculator();
  calc->SetMessage(klines);
  EXPECT_EQ(Double(*calc, "Close"), klines.close(last));
  std::int64_t time = 0, volume = -1;
  std::uint64_t id = 0;
  EXPECT_TRUE(calc->GetInt64("Time", time));
  EXPECT_EQ(time, klines.time(last));
  EXPECT_TRUE(calc->GetInt64("Volume", volume));
  EXPECT_EQ(volume, klines.volume(last));
  EXPECT_TRUE(calc->GetUInt64("ID", id));
  EXPECT_EQ(id, klines.id(last));

  // An empty repeated field leaves its variable alone.
  ztproto::QuoteDyna dyna = Ask(ztproto::ServiceDyna, "Au(T+D).SGE").dynas();
  ASSERT_GT(dyna.lastprice_size(), 0);
  // The field is emptied in the local copy, so the -5 set next can only survive if SetMessage
  // skips empty repeated fields.
  dyna.clear_averageprice();
  calc->SetDouble("AveragePrice", -5);
  calc->SetMessage(dyna);
  EXPECT_EQ(Double(*calc, "LastPrice"), dyna.lastprice(dyna.lastprice_size() - 1));
  EXPECT_EQ(Double(*calc, "AveragePrice"), -5);
  EXPECT_FALSE(calc->Has("Inner")) << "no such field in a snapshot";
}

TEST_F(LuaCalculatorSim, OtherFieldTypesBecomeTheSignedZero) {
  const ztproto::QuoteData data = Ask(ztproto::ServiceStaticCode, "SGE");
  ASSERT_GT(data.staticcodes().instruments_size(), 0);
  const ztproto::SGEInstrmentInfo& info = data.staticcodes().instruments(0).sgeinfo();
  // The field has to be present and not zero; otherwise the 0 expected below could be its real
  // value or the result of skipping it.
  ASSERT_TRUE(info.has_tradingunit());
  ASSERT_GT(info.tradingunit(), 0);
  auto calc = CreateLuaCalculator();
  calc->SetMessage(info);
  // Starting at -1 shows that the zeros are really stored and read back.
  std::int64_t unit = -1, tradetime = -1;
  EXPECT_TRUE(calc->GetInt64("TradingUnit", unit)) << "int32";
  EXPECT_EQ(unit, 0);
  EXPECT_TRUE(calc->GetInt64("Tradetime", tradetime)) << "a message";
  EXPECT_EQ(tradetime, 0);
  EXPECT_EQ(Double(*calc, "MinPriceChange"), info.minpricechange());
  std::string variety;
  EXPECT_TRUE(calc->GetString("TradingVariety", variety));
  EXPECT_EQ(variety, info.tradingvariety());
}

TEST_F(LuaCalculatorSim, TheShippedScriptDerivesTheChangeOfALiveSnapshot) {
  // Kept in a named variable because the pointer to the instrument found below leads into it.
  const ztproto::QuoteData statics = Ask(ztproto::ServiceStaticCode, "SGE");
  const ztproto::InstrumentInfo* au = nullptr;
  for (const ztproto::InstrumentInfo& i : statics.staticcodes().instruments()) {
    if (i.instrumentid() == "Au(T+D)") au = &i;
  }
  ASSERT_NE(au, nullptr);
  ASSERT_GT(au->presettlementprice(), 0);
  auto calc = CreateLuaCalculator();
  calc->SetMessage(*au);
  // Both messages fill the same calculator, the snapshot second, so where they share a field name
  // the live value replaces the static one.
  calc->SetMessage(Ask(ztproto::ServiceDyna, "Au(T+D).SGE").dynas());
  ASSERT_TRUE(calc->RunFile(zt_test::SourceDir() + "cfg/skin/modules/lua/quote.lua", {"Change", "ChangeRatio"}));
  // The expected values are worked out here independently of the script. The ratio is in percent:
  // a change of 5 on a settlement price of 500 gives 1.
  const double change = Double(*calc, "LastPrice") - au->presettlementprice();
  EXPECT_DOUBLE_EQ(Double(*calc, "Change"), change);
  EXPECT_DOUBLE_EQ(Double(*calc, "ChangeRatio"), change / au->presettlementprice() * 100);
}

}  // namespace
