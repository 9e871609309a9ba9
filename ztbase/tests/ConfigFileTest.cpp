/*
 * These tests put a config.json into a program folder, load it through ZtCfg and compare what the
 * getters answer, then do the reverse with setters and compare the bytes on disk. Each test
 * creates its zt_test::ProgramFolder first, because the path of the file comes from it. Loading
 * fills the ZtCfg object and the getters copy records out of it, while a setter both changes what
 * the getters answer and rewrites its own section of the file.
 */
#include <gtest/gtest.h>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/crypto/AesBase.h"

namespace {

// EXPECT_TRUE rather than ASSERT_TRUE, since an ASSERT may only stand in a function returning
// void. After a failed parse the test therefore goes on with whatever doc holds.
rapidjson::Document ReadJson(const std::string& path) {
  rapidjson::Document doc;
  EXPECT_TRUE(ZtCfg::ParseJson(path, doc)) << path;
  return doc;
}

TEST(ConfigFileTest, DefaultsWithoutAFile) {
  zt_test::ProgramFolder prog;
  ZtCfg cfg;
  // A failed load leaves the object usable: the getters below must answer with defaults, not with
  // empty addresses.
  EXPECT_FALSE(cfg.LoadConfigFile("config.json"));
  EXPECT_EQ(cfg.GetZmqIP(), "127.0.0.1");
  EXPECT_EQ(cfg.GetBLIP(), "127.0.0.1");
  EXPECT_EQ(cfg.GetTradeCfgIP(), "127.0.0.1");
  EXPECT_EQ(cfg.GetTcpPort(), 0);
  EXPECT_EQ(cfg.GetTradePort(), 0);
  EXPECT_EQ(cfg.GetTradeDelay(), 5000);
  EXPECT_EQ(cfg.GetTradeCfgDelay(), 5000);
  EXPECT_EQ(cfg.GetKeyUrl(), "");

  // The marked entry shows that a list getter returning false leaves the caller's vector alone. A
  // getter that cleared it first would fail the size check below.
  std::vector<TMarketsInfo> markets(1);
  markets[0].id = "kept";
  EXPECT_FALSE(cfg.GetAllMarkets(markets));
  EXPECT_FALSE(cfg.GetShowMarkets(markets));
  std::vector<TTradePriceInfo> prices;
  EXPECT_FALSE(cfg.GetTradPriceInfo(prices));
  ASSERT_EQ(markets.size(), 1u);
  EXPECT_EQ(markets[0].id, "kept");

  // Record getters follow the opposite rule to the lists: they overwrite the caller's fields even
  // when there is no file. The type set to 9 comes back as 1, and StopLoss set to true comes back
  // as false.
  ShortKeyInfo keys;
  keys.type = 9;
  cfg.GetShortKeyInfo(keys);
  EXPECT_EQ(keys.type, 1);
  EXPECT_EQ(keys.cfgpath, "");
  TProxyInfo proxy;
  cfg.GetProxyInfo(proxy);
  EXPECT_FALSE(proxy.bproxy);
  EXPECT_EQ(proxy.ip, "127.0.0.1");
  TDealInfo deal;
  deal.StopLoss = true;
  cfg.GetDealInfo(deal);
  EXPECT_FALSE(deal.StopLoss);
}

TEST(ConfigFileTest, ShippedFilePointsAtTheSimulatedServers) {
  zt_test::ProgramFolder prog;
  prog.CopyShippedCfg();
  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
  EXPECT_EQ(cfg.GetBLIP(), "localhost");
  EXPECT_EQ(cfg.GetBLPort(), 17000);
  EXPECT_EQ(cfg.GetTcpIP() + ":" + std::to_string(cfg.GetTcpPort()), "127.0.0.1:17001");
  EXPECT_EQ(cfg.GetTradeIP() + ":" + std::to_string(cfg.GetTradePort()), "127.0.0.1:17002");
  EXPECT_EQ(cfg.GetTradeCfgIP() + ":" + std::to_string(cfg.GetTradeCfgPort()), "127.0.0.1:17003");
  EXPECT_EQ(cfg.GetZmqIP() + ":" + std::to_string(cfg.GetZmqPort()), "127.0.0.1:17010");
  std::vector<TMarketsInfo> markets;
  ASSERT_TRUE(cfg.GetShowMarkets(markets));
  // ASSERT, because the lines below index up to 4 and would read past the end of a shorter list.
  ASSERT_EQ(markets.size(), 5u);
  EXPECT_EQ(markets[0].id, "ZXPZ");
  EXPECT_FALSE(markets[0].bNeedReq);
  EXPECT_EQ(markets[1].id, "SGE");
  EXPECT_EQ(markets[3].id, "GOLD");
  EXPECT_EQ(markets[4].id, "FOREX");
}

TEST(ConfigFileTest, SectionsOfTheWrongTypeAreSkipped) {
  zt_test::ProgramFolder prog;
  // One file mixes wrong types at several depths: a whole section, single members and single list
  // elements. Loading must still succeed, each misfit costing only its own value.
  zt_test::WriteFile(prog.Cfg("config.json"), R"j({
    "ZMQ": [{"ip": "10.0.0.1", "port": 1}],
    "BL": {"ip": "10.0.0.2", "port": 7000},
    "TCP": {"ip": 5, "port": "7001"},
    "Trade": {"port": 7002, "delay": 2500.5},
    "TradeCfg": {"ip": "10.0.0.3", "delay": 800, "unknown": true},
    "DealInfo": {"ShowMonInfo": true, "IsOrder": 1, "StopLoss": "true"},
    "markets": {"market": [
        {"id": "SGE", "name": "Gold", "bShow": 1, "bNeedReq": true},
        42,
        {"id": "SHFE", "bShow": true, "bNeedTick": true}]},
    "TradePriceInfos": {"TradePriceInfo": [{"ContractCode": "Au(T+D)", "MaxPrice": 400, "MinPrice": 300.5}, "x"]},
    "ShortKey": {"cfgpath": "keys\\shortkey.json", "type": 0},
    "ThridLogin": "thirdlogin.json",
    "debug": {"outputtick": true}
  })j");
  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
  // The section is an array, so the object inside it is not looked into: the port stays 0 although
  // the text holds a 1.
  EXPECT_EQ(cfg.GetZmqIP(), "127.0.0.1");
  EXPECT_EQ(cfg.GetZmqPort(), 0);
  EXPECT_EQ(cfg.GetBLIP(), "10.0.0.2");
  EXPECT_EQ(cfg.GetBLPort(), 7000);
  // Members of another type keep their defaults.
  EXPECT_EQ(cfg.GetTcpIP(), "127.0.0.1");
  EXPECT_EQ(cfg.GetTcpPort(), 0);
  EXPECT_EQ(cfg.GetTradePort(), 7002);
  // 2500.5 is a number but not an integer. It is not rounded; the default 5000 stays, while the
  // valid port beside it is taken.
  EXPECT_EQ(cfg.GetTradeDelay(), 5000);
  EXPECT_EQ(cfg.GetTradeCfgIP(), "10.0.0.3");
  EXPECT_EQ(cfg.GetTradeCfgDelay(), 800);

  TDealInfo deal;
  cfg.GetDealInfo(deal);
  EXPECT_TRUE(deal.ShowMonInfo);
  // Flags take only the JSON literal true: neither the number 1 nor the text "true" switches one
  // on.
  EXPECT_FALSE(deal.IsOrder);
  EXPECT_FALSE(deal.StopLoss);

  std::vector<TMarketsInfo> all;
  ASSERT_TRUE(cfg.GetAllMarkets(all));
  // The stray 42 is not dropped but becomes a blank entry at index 1, so positions still match the
  // file and SHFE stands at index 2.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].name, "Gold");
  EXPECT_FALSE(all[0].bShow);  // 1 is not the literal true
  EXPECT_TRUE(all[0].bNeedReq);
  EXPECT_EQ(all[1].id, "");
  EXPECT_EQ(all[1].name, "");
  EXPECT_TRUE(all[2].bNeedTick);
  // Starting with two entries shows that the result replaces the list instead of being appended to
  // it. Of the three markets only SHFE has a literal true in bShow.
  std::vector<TMarketsInfo> shown(2);
  ASSERT_TRUE(cfg.GetShowMarkets(shown));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].id, "SHFE");

  std::vector<TTradePriceInfo> prices;
  ASSERT_TRUE(cfg.GetTradPriceInfo(prices));
  // As with the markets, the stray "x" counts as an entry with default fields. A price written as
  // the integer 400 is accepted for a floating-point member.
  ASSERT_EQ(prices.size(), 2u);
  EXPECT_EQ(prices[0].MaxPrice, 400.0);
  EXPECT_EQ(prices[0].MinPrice, 300.5);
  EXPECT_EQ(prices[1].ContractCode, "");

  ShortKeyInfo keys;
  cfg.GetShortKeyInfo(keys);
  // The JSON text holds one escaped backslash, which comes back as a forward slash.
  EXPECT_EQ(keys.cfgpath, "keys/shortkey.json");
  // The default is 1, so a 0 proves that the value came from the file.
  EXPECT_EQ(keys.type, 0);
  ThridLoginInfo third;
  cfg.GetThridLoginCfgPath(third);
  // The section is a plain string where an object is expected, so the path stays empty even though
  // the string looks like one.
  EXPECT_EQ(third.cfgpath, "");
  TDbgInfo dbg;
  cfg.GetDbgInfo(dbg);
  EXPECT_TRUE(dbg.outputtick);
}

TEST(ConfigFileTest, ShowMarketsWithNoneShownIsAnEmptyList) {
  zt_test::ProgramFolder prog;
  zt_test::WriteFile(prog.Cfg("config.json"),
                     R"({"markets": {"market": [{"id": "SGE"}, {"id": "DCE", "bShow": false}]}})");
  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
  std::vector<TMarketsInfo> shown(3);
  // The result tells whether the file has a market list, not whether anything in it is shown. A
  // market without bShow counts as hidden, and the three old entries must be gone.
  EXPECT_TRUE(cfg.GetShowMarkets(shown));
  EXPECT_TRUE(shown.empty());
}

TEST(ConfigFileTest, KeyUrlIsReadAtEachCall) {
  zt_test::ProgramFolder prog;
  ZtCfg cfg;
  zt_test::WriteFile(prog.Cfg("config.json"), R"({"KeyUrl": "http://127.0.0.1:17080/key"})");
  // There is no LoadConfigFile call in this test: GetKeyUrl goes to the file by itself, so the
  // second write below changes its answer at once.
  EXPECT_EQ(cfg.GetKeyUrl(), "http://127.0.0.1:17080/key");
  zt_test::WriteFile(prog.Cfg("config.json"), R"({"KeyUrl": 5})");
  EXPECT_EQ(cfg.GetKeyUrl(), "");
}

TEST(ConfigFileTest, SetterWithoutAFileWritesItsSectionAlone) {
  zt_test::ProgramFolder prog;
  ZtCfg cfg;
  TDealInfo deal;
  deal.IsOrder = true;
  deal.StopLoss = true;
  // With no file present the setter creates one. The comparison covers every byte: CRLF line ends,
  // four-space indents, all six flags including the false ones, and no line end after the last
  // brace.
  ASSERT_TRUE(cfg.SetDealInfo(deal));
  EXPECT_EQ(zt_test::ReadFile(prog.Cfg("config.json")),
            "{\r\n    \"DealInfo\": {\r\n        \"ShowMonInfo\": false,\r\n        \"IsOrder\": true,\r\n"
            "        \"QukUnWind\": false,\r\n        \"CancelOrder\": false,\r\n"
            "        \"AllCancelOrder\": false,\r\n        \"StopLoss\": true\r\n    }\r\n}");
  TDealInfo back;
  // The new values are visible through the same object without another load.
  cfg.GetDealInfo(back);
  EXPECT_TRUE(back.IsOrder);
  EXPECT_TRUE(back.StopLoss);
}

TEST(ConfigFileTest, SetterRewritesOnlyItsSection) {
  zt_test::ProgramFolder prog;
  zt_test::WriteFile(prog.Cfg("config.json"),
                     R"({"ZMQ": {"port": 1, "extra": [1, 2]},
                         "DealInfo": {"IsOrder": true, "Legacy": 7},
                         "Other": "kept"})");
  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
  TDealInfo deal;
  // The record is read before one flag is changed because SetDealInfo writes all six. Starting
  // from a fresh TDealInfo would turn IsOrder back to false.
  cfg.GetDealInfo(deal);
  deal.CancelOrder = true;
  ASSERT_TRUE(cfg.SetDealInfo(deal));
  TTradePriceInfo limit{"Au(T+D)", 420.5, 300};
  ASSERT_TRUE(cfg.SetTradPriceInfo(limit));
  limit.MaxPrice = 430;
  ASSERT_TRUE(cfg.SetTradPriceInfo(limit));  // the same contract again: a second entry

  // DealInfo is replaced as a whole, so its unknown member "Legacy" disappears, whereas the
  // unknown "extra" in ZMQ survives. Existing sections keep their places and the new one goes to
  // the end. The integer 300 is stored in a floating-point field and so is written as 300.0.
  EXPECT_EQ(zt_test::ReadFile(prog.Cfg("config.json")),
            "{\r\n"
            "    \"ZMQ\": {\r\n        \"port\": 1,\r\n        \"extra\": [\r\n            1,\r\n            2\r\n"
            "        ]\r\n    },\r\n"
            "    \"DealInfo\": {\r\n        \"ShowMonInfo\": false,\r\n        \"IsOrder\": true,\r\n"
            "        \"QukUnWind\": false,\r\n        \"CancelOrder\": true,\r\n"
            "        \"AllCancelOrder\": false,\r\n        \"StopLoss\": false\r\n    },\r\n"
            "    \"Other\": \"kept\",\r\n"
            "    \"TradePriceInfos\": {\r\n        \"TradePriceInfo\": [\r\n"
            "            {\r\n                \"ContractCode\": \"Au(T+D)\",\r\n"
            "                \"MaxPrice\": 420.5,\r\n                \"MinPrice\": 300.0\r\n            },\r\n"
            "            {\r\n                \"ContractCode\": \"Au(T+D)\",\r\n"
            "                \"MaxPrice\": 430.0,\r\n                \"MinPrice\": 300.0\r\n            }\r\n"
            "        ]\r\n    }\r\n}");
  std::vector<TTradePriceInfo> prices;
  ASSERT_TRUE(cfg.GetTradPriceInfo(prices));
  EXPECT_EQ(prices.size(), 2u);
}

TEST(ConfigFileTest, ProxyPasswordIsStoredProtectedAndReadBack) {
  zt_test::ProgramFolder prog;
  ZtCfg cfg;
  TProxyInfo proxy;
  proxy.bproxy = true;
  proxy.protocol = 2;
  proxy.ip = "192.168.1.9";
  proxy.port = 1080;
  proxy.testuser = "proxyuser";
  proxy.testpwd = "pa ss:word";
  ASSERT_TRUE(cfg.SetProxyInfo(proxy));

  std::string file = zt_test::ReadFile(prog.Cfg("config.json"));
  EXPECT_EQ(file.find("pa ss:word"), std::string::npos);
  rapidjson::Document doc = ReadJson(prog.Cfg("config.json"));
  // A reference into doc, which must stay alive as long as s is used.
  const rapidjson::Value& s = doc["proxy"];
  EXPECT_STREQ(s["testuser"].GetString(), "proxyuser");
  // A separate AesBase object can open the stored text, so nothing held by the writing ZtCfg is
  // needed for it.
  EXPECT_EQ(AesBase().DecrptyAESAndBase64(s["testpwd"].GetString()), "pa ss:word");
  EXPECT_EQ(s["port"].GetInt(), 1080);
  TProxyInfo back;
  cfg.GetProxyInfo(back);
  EXPECT_EQ(back.testpwd, "pa ss:word");

  // What a restart reads back from the file.
  zt_test::WriteFile(prog.Cfg("config.json"),
                     std::string(R"({"proxy": {"bproxy": true, "protocol": 1, "ip": "10.1.1.1", "port": 3128,)") +
                         R"("testuser": "u", "testpwd": ")" + AesBase().EncrptyAESAndBase64("restart-pwd") + "\"}}");
  ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
  // The same cfg and back still hold the earlier proxy, so each field compared below has to be
  // replaced by the load and the getter. The password comes out already decrypted.
  cfg.GetProxyInfo(back);
  EXPECT_TRUE(back.bproxy);
  EXPECT_EQ(back.protocol, 1);
  EXPECT_EQ(back.ip, "10.1.1.1");
  EXPECT_EQ(back.port, 3128);
  EXPECT_EQ(back.testuser, "u");
  EXPECT_EQ(back.testpwd, "restart-pwd");
}

}  // namespace
