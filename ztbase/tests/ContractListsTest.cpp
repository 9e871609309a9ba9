/*
 * These tests cover the side files that LoadOtherFile reads in one go: the warning contracts, the
 * static codes and the trade times. Each getter then answers from its own file, dropping elements
 * that are not text.
 */
#include <gtest/gtest.h>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/config/ZtCfg.h"

namespace {

TEST(ContractListsTest, ListsKeepFileOrderAndSkipWhatIsNotText) {
  zt_test::ProgramFolder prog;
  zt_test::WriteFile(prog.Cfg("warningcontract.json"),
                     R"({"Contracts": [{"name": "A"}, {}, 3, {"name": 4}, {"name": "B"}]})");
  zt_test::WriteFile(prog.Cfg("blackstatic.json"),
                     R"j({"BlackStaticCodes": ["Au(T+N1)", 5, "x\u0000y", "iAu99.99"]})j");
  zt_test::WriteFile(prog.Cfg("futurestradetimes.json"),
                     R"({"au2702.SHFE": "555", "ag2702.SHFE": 555, "au2702.SHFE": "225", "cu2702.SHFE": "555 min"})");
  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadOtherFile());

  std::vector<std::string> list{"old1", "old2", "old3"};
  // Three old entries shrink to two: the list is replaced, and elements without a textual name
  // leave no gap.
  ASSERT_TRUE(cfg.GetWarningContract(list));
  EXPECT_EQ(list, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(cfg.GetBlackStaticCodes(), (std::vector<std::string>{"Au(T+N1)", "x", "iAu99.99"}));

  const std::pair<const char*, const char*> times[] = {
      {"au2702.SHFE", "555"},  // the first occurrence counts
      {"ag2702.SHFE", ""},     // a number is not a text
      {"AU2702.SHFE", ""},     // codes are case-sensitive
      {"cu2702.SHFE", "555 min"}, {"au2702", ""},
  };
  for (const auto& [code, text] : times) EXPECT_EQ(cfg.GetTradeTime(code), text) << code;
}

TEST(ContractListsTest, WithoutFilesEveryListIsEmpty) {
  zt_test::ProgramFolder prog;
  ZtCfg cfg;
  // Unlike LoadConfigFile, this load reports success with no files at all; absence shows only in
  // the getters.
  EXPECT_TRUE(cfg.LoadOtherFile());
  std::vector<std::string> list{"kept"};
  EXPECT_FALSE(cfg.GetWarningContract(list));
  EXPECT_EQ(list, std::vector<std::string>{"kept"});
  EXPECT_TRUE(cfg.GetBlackStaticCodes().empty());
  EXPECT_EQ(cfg.GetTradeTime("au2702.SHFE"), "");
  EXPECT_EQ(cfg.GetColor("T1"), 0u);
  EXPECT_EQ(cfg.GetZtNewImgIcon(0).normal, "");
}

}  // namespace
