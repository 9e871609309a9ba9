/*
 * Checks how ZtCfg stores, finds and deletes the stop orders bound to trades, and what each change
 * does to tradematchstoporder.json. Each test sets up a ProgramFolder, loads through LoadOtherFile
 * and then changes bindings through one ZtCfg object. Results are read back through the getter for
 * the state in memory, and through FileBindings or a fresh parse for the state on disk.
 */
#include <gtest/gtest.h>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/config/ZtCfg.h"

namespace {

// One loss ID fills two members: "L1" is stored as StopLossID and "L1+" as StopPlusID.
TTradeMatchStopOrder Order(const char* user, const char* contract, const char* deal, const char* loss, const char* bs) {
  return {user, contract, deal, loss, std::string(loss) + "+", bs};
}

// The bindings as the file holds them, as "user/deal/loss" texts.
std::vector<std::string> FileBindings(const zt_test::ProgramFolder& prog) {
  rapidjson::Document doc;
  std::vector<std::string> out;
  // A failed parse yields one entry that no expected list contains, so the comparison fails with a
  // readable text.
  if (!ZtCfg::ParseJson(prog.Cfg("tradematchstoporder.json"), doc)) return {"unreadable"};
  // RapidJSON asserts on a missing member or a wrong type, so this works only when the array
  // exists and its elements hold all three members as strings.
  for (const auto& e : doc["TTradeMatchStopOrders"].GetArray()) {
    out.push_back(std::string(e["UserName"].GetString()) + "/" + e["TradeNo"].GetString() + "/" +
                  e["StopLossID"].GetString());
  }
  return out;
}

TEST(StopOrdersTest, FirstSetCreatesTheFileAndDuplicatesStay) {
  zt_test::ProgramFolder prog;
  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadOtherFile());
  TTradeMatchStopOrder first = Order("u1", "Au(T+D)", "T1", "L1", "0");
  cfg.SetTradeMatchStopOrder(first);
  // The whole text is compared, which fixes the CRLF line ends, the four-space indent, the member
  // order and the missing newline at the end.
  EXPECT_EQ(zt_test::ReadFile(prog.Cfg("tradematchstoporder.json")),
            "{\r\n    \"TTradeMatchStopOrders\": [\r\n        {\r\n"
            "            \"UserName\": \"u1\",\r\n            \"ContractID\": \"Au(T+D)\",\r\n"
            "            \"TradeNo\": \"T1\",\r\n            \"StopLossID\": \"L1\",\r\n"
            "            \"StopPlusID\": \"L1+\",\r\n            \"strBS\": \"0\"\r\n        }\r\n    ]\r\n}");
  cfg.SetTradeMatchStopOrder(first);
  TTradeMatchStopOrder other = first;
  other.StopLossID = "L2";
  cfg.SetTradeMatchStopOrder(other);
  EXPECT_EQ(FileBindings(prog), (std::vector<std::string>{"u1/T1/L1", "u1/T1/L1", "u1/T1/L2"}));
  // T1 now has three bindings for direction "0"; the lookup returns the earliest, with L1, not the
  // later L2.
  EXPECT_EQ(cfg.GetTradeMatchStopOrder("u1", "T1", "0"), first);
  // Direction takes part in the match, and so does the case of the user name; a miss gives a
  // default-constructed order.
  EXPECT_EQ(cfg.GetTradeMatchStopOrder("u1", "T1", "1"), TTradeMatchStopOrder{});
  EXPECT_EQ(cfg.GetTradeMatchStopOrder("U1", "T1", "0"), TTradeMatchStopOrder{});
}

TEST(StopOrdersTest, DeletionsRemoveFirstOrEveryMatchAndAlwaysRewrite) {
  zt_test::ProgramFolder prog;
  // Written by hand in the compact form, with another member and odd elements.
  zt_test::WriteFile(prog.Cfg("tradematchstoporder.json"),
                     R"j({"keep":{"a":1},"TTradeMatchStopOrders":[)j"
                     R"j({"UserName":"u1","ContractID":"Ag(T+D)","TradeNo":"T1","StopLossID":"a","strBS":"1"},)j"
                     R"j({"UserName":"u1","ContractID":"Au(T+D)","TradeNo":"T1","StopLossID":"b","strBS":"0"},)j"
                     R"j({"strBS":"1"},7,)j"
                     R"j({"UserName":"u2","ContractID":"Au(T+D)","TradeNo":"T2","StopLossID":"c","strBS":"0"},)j"
                     R"j({"UserName":"u3","ContractID":"Au(T+D)","TradeNo":"T3","StopLossID":"d","strBS":"0"},)j"
                     R"j({"UserName":"u4","ContractID":"Au(T+D)","TradeNo":"T4","StopLossID":"e","strBS":"0"}]})j");
  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadOtherFile());
  // An element with only the direction, and one that is not an object.
  TTradeMatchStopOrder directionOnly;
  directionOnly.strBS = "1";
  // Missing members load as empty texts, so empty user and trade names match the element that
  // holds only strBS.
  EXPECT_EQ(cfg.GetTradeMatchStopOrder("", "", "1"), directionOnly);

  // No match: the file is still rewritten (now pretty-printed).
  cfg.DelMatchStopOrder("nobody", "T9");
  EXPECT_NE(zt_test::ReadFile(prog.Cfg("tradematchstoporder.json")).find("\r\n    \"keep\": {"), std::string::npos);
  // The number 7 still counts as an element. It was written back as an object with empty texts, or
  // FileBindings could not read its members.
  EXPECT_EQ(FileBindings(prog).size(), 7u);

  // Bindings "a" and "b" share user and trade; only the first goes, so "b" is found next.
  cfg.DelMatchStopOrder("u1", "T1");
  EXPECT_EQ(cfg.GetTradeMatchStopOrder("u1", "T1", "0").StopLossID, "b");

  // The last three bindings follow one another: all go.
  cfg.DelGropMatchStopOrder("Au(T+D)", "0");
  // "b", "c", "d" and "e" match contract and direction, which leaves 6 - 4 = 2 elements, each
  // printed as "//" because its three texts are empty.
  EXPECT_EQ(FileBindings(prog), (std::vector<std::string>{"//", "//"}));
  rapidjson::Document doc;
  ASSERT_TRUE(ZtCfg::ParseJson(prog.Cfg("tradematchstoporder.json"), doc));
  EXPECT_EQ(doc["keep"]["a"].GetInt(), 1);
  EXPECT_STREQ(doc["TTradeMatchStopOrders"][0]["strBS"].GetString(), "1");
  EXPECT_STREQ(doc["TTradeMatchStopOrders"][1]["StopPlusID"].GetString(), "");
}

TEST(StopOrdersTest, ARootOfAnotherKindIsReplaced) {
  zt_test::ProgramFolder prog;
  zt_test::WriteFile(prog.Cfg("tradematchstoporder.json"), R"({"TTradeMatchStopOrders": {"x": 1}, "n": 2})");
  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadOtherFile());
  cfg.SetTradeMatchStopOrder(Order("u", "c", "t", "l", "0"));
  EXPECT_EQ(FileBindings(prog), std::vector<std::string>{"u/t/l"});
  zt_test::WriteFile(prog.Cfg("tradematchstoporder.json"), "[1, 2]");
  cfg.DelMatchStopOrder("x", "y");
  // The delete matches nothing, yet the binding held in memory is written out again and replaces
  // the array root put on disk after the load.
  EXPECT_EQ(FileBindings(prog), std::vector<std::string>{"u/t/l"});
}

}  // namespace
