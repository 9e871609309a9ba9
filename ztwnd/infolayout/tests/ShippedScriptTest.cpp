// The shipped scripts "quote.lua" and "klinemin.lua": what they derive from
// the values the windows set, and what they leave unassigned when an input
// or a divisor is missing.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "ztwnd/infolayout/LuaCalculator.h"

namespace {

using Input = std::variant<double, std::int64_t>;
using Inputs = std::map<std::string, Input>;
// An expected output; nullopt: left unassigned.
using Expected = std::map<std::string, std::optional<double>>;

// One run of a script: the variables set beforehand and the outputs expected afterwards. The text
// in what is printed with a failure to tell the cases apart.
struct Case {
  const char* what;
  Inputs inputs;
  Expected expected;
};

// Points into the source tree, so the tests run the very scripts kept there and not a copy.
std::string Script(const char* name) { return zt_test::SourceDir() + "cfg/skin/modules/lua/" + name; }

// Runs every case on a calculator of its own, so that a value left by one case cannot fill in an
// input that the next leaves out on purpose.
void Check(const char* script, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    auto calc = CreateLuaCalculator();
    for (const auto& [name, value] : c.inputs) {
      // The input keeps its type: a double and a 64-bit integer go in through different setters,
      // as with the prices and volumes that CExchange stores.
      if (const double* d = std::get_if<double>(&value)) {
        calc->SetDouble(name, *d);
      } else {
        calc->SetInt64(name, std::get<std::int64_t>(value));
      }
    }
    std::vector<std::string> outputs;
    // Outputs expected to stay unassigned are requested too, and RunFile must still return true
    // when the script sets none of them.
    for (const auto& [name, value] : c.expected) outputs.push_back(name);
    EXPECT_TRUE(calc->RunFile(Script(script), outputs)) << c.what;
    for (const auto& [name, value] : c.expected) {
      double got = 0;
      if (value) {
        EXPECT_TRUE(calc->GetDouble(name, got)) << c.what << ": " << name;
        EXPECT_NEAR(got, *value, 1e-9) << c.what << ": " << name;
      } else {
        // Has tells an unassigned output from one that is 0, which a check of the number alone
        // could not do.
        EXPECT_FALSE(calc->Has(name)) << c.what << ": " << name;
      }
    }
  }
}

const std::optional<double> kUnset;

// PreSettlementPrice is the reference when it is above 0, otherwise PreClosePrice: 101.5 against
// 100.5 gives 1.0, while 99 with a settlement of 0 is taken against 100 and gives -1. Amplitude is
// the range over the reference, (103 - 99) / 100 * 100 = 4. The average divides by volume times
// lot size, 2000000 / (10 * 1000) = 200.
TEST(ShippedQuoteScript, SnapshotValuesAgainstTheReferencePrice) {
  Check(
      "quote.lua",
      {
          {"previous close", {{"LastPrice", 101.5}, {"PreClosePrice", 100.0}}, {{"Change", 1.5}, {"ChangeRatio", 1.5}}},
          {"a settlement is the reference",
           {{"LastPrice", 101.5}, {"PreClosePrice", 100.0}, {"PreSettlementPrice", 100.5}},
           {{"Change", 1.0}, {"ChangeRatio", 1.0 / 100.5 * 100}}},
          {"no settlement yet",
           {{"LastPrice", 99.0}, {"PreClosePrice", 100.0}, {"PreSettlementPrice", 0.0}},
           {{"Change", -1.0}, {"ChangeRatio", -1.0}}},
          {"amplitude",
           {{"HighestPrice", 103.0}, {"LowestPrice", 99.0}, {"PreClosePrice", 100.0}},
           {{"Amplitude", 4.0}, {"Change", kUnset}}},
          {"no reference",
           {{"LastPrice", 101.5}, {"HighestPrice", 103.0}, {"LowestPrice", 99.0}, {"PreClosePrice", 0.0}},
           {{"Change", kUnset}, {"ChangeRatio", kUnset}, {"Amplitude", kUnset}}},
          {"no last price",
           {{"LastPrice", 0.0}, {"PreClosePrice", 100.0}},
           {{"Change", kUnset}, {"ChangeRatio", kUnset}}},
          {"the invalid mark", {{"LastPrice", 4294967295.0}, {"PreClosePrice", 100.0}}, {{"Change", kUnset}}},
          {"average with a lot size",
           {{"Amount", 2000000.0}, {"Volume", std::int64_t{10}}, {"TradingUnit", std::int64_t{1000}}},
           {{"AveragePrice", 200.0}}},
          {"no lot size, no average",
           {{"Amount", 2000000.0}, {"Volume", std::int64_t{10}}},
           {{"AveragePrice", kUnset}}},
          {"no volume yet",
           {{"Amount", 0.0}, {"Volume", std::int64_t{0}}, {"TradingUnit", std::int64_t{1000}}},
           {{"AveragePrice", kUnset}}},
      });
}

// Numbers the levels from 1 and sets only as many as each list holds. Book({30}, {10, 20}) sets
// BuyVolume1, SellVolume1 and SellVolume2, and the other levels stay absent, which is not the same
// as 0.
Inputs Book(std::vector<std::int64_t> bids, std::vector<std::int64_t> asks) {
  Inputs in;
  for (size_t i = 0; i < bids.size(); ++i) in["BuyVolume" + std::to_string(i + 1)] = bids[i];
  for (size_t i = 0; i < asks.size(); ++i) in["SellVolume" + std::to_string(i + 1)] = asks[i];
  return in;
}

// The difference is bids minus asks, and the ratio is that difference over their sum in percent:
// 150 - 50 = 100 and 100 / 200 * 100 = 50. With all volumes at 0 the difference is still a valid
// 0, but the ratio has no divisor and stays unassigned. Without any volumes both do.
TEST(ShippedQuoteScript, OrderImbalanceOfTheBook) {
  Check(
      "quote.lua",
      {
          {"five levels",
           Book({10, 20, 30, 40, 50}, {10, 10, 10, 10, 10}),
           {{"CommitteePoor", 100.0}, {"CommitteeRatio", 50.0}}},
          {"more asks", Book({5, 0, 0, 0, 0}, {15, 0, 0, 0, 0}), {{"CommitteePoor", -10.0}, {"CommitteeRatio", -50.0}}},
          {"the levels a book holds", Book({30}, {10, 20}), {{"CommitteePoor", 0.0}, {"CommitteeRatio", 0.0}}},
          {"an empty book",
           Book({0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}),
           {{"CommitteePoor", 0.0}, {"CommitteeRatio", kUnset}}},
          {"no book", {{"LastPrice", 100.0}}, {{"CommitteePoor", kUnset}, {"CommitteeRatio", kUnset}}},
      });
}

// In this script BuyPrice1 is the reference price: 101 against 100 gives a change of 1 and a ratio
// of 1 percent. The average comes from amount1 and volume1, 500000 / (5 * 1000) = 100.
TEST(ShippedMinuteScript, MinuteValuesAgainstTheChartsReference) {
  Check("klinemin.lua",
        {
            {"change",
             {{"Price", 101.0}, {"BuyPrice1", 100.0}},
             {{"Change", 1.0}, {"ChangeRatio", 1.0}, {"AveragePrice", kUnset}}},
            {"no reference", {{"Price", 101.0}, {"BuyPrice1", 0.0}}, {{"Change", kUnset}, {"ChangeRatio", kUnset}}},
            {"average with a lot size",
             {{"amount1", 500000.0}, {"volume1", std::int64_t{5}}, {"TradingUnit", std::int64_t{1000}}},
             {{"AveragePrice", 100.0}}},
        });
}

}  // namespace
