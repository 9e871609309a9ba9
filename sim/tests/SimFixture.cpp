/*
 * Prepares what the simulator's tests share: a market and an accounts file as JSON, the options
 * that point at them, a started simulator and a log collector. TestOptions writes the files and
 * sets the start time; StartSim takes the options, which a test may change in between, such as by
 * naming a state file. A failure inside these helpers marks the running test as failed but does
 * not end it.
 */
#include "sim/tests/SimFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/base/testing/TestSupport.h"
#include "sim/Log.h"

namespace simtest {

std::string TestMarketJson() {
  // The delimiter json is needed because contract codes such as "Au(T+D)" hold a closing bracket
  // followed by a quote, which would end a plain raw string.
  return R"json({
  "timezone": 8,
  "referenceDate": "2026-01-05",
  "historyDays": 40,
  "intradayDays": 2,
  "maxBars": 300,
  "exchanges": [
    {
      "ExchangeID": "SGE",
      "ExchangeName": "上海黄金交易所",
      "Duration": [-2000, 230, 900, 1130, 1330, 1530],
      "Instruments": [
        {"InstrumentID": "Au(T+D)", "InstrumentName": "黄金延期", "price": 880.0, "tradeRate": 0.6, "maxLots": 20,
         "Sgeinfo": {"TradingVariety": "Au", "PriceMoneyType": 1, "WeightType": 1, "TradingUnit": 1000,
                     "MinPriceChange": 0.01, "MaxPriceLimitPerc": 7, "PriceDecimalBitNum": 2}},
        {"InstrumentID": "Ag(T+D)", "InstrumentName": "白银延期", "price": 10500, "tradeRate": 0.5,
         "Sgeinfo": {"TradingVariety": "Ag", "PriceMoneyType": 1, "WeightType": 3, "TradingUnit": 1,
                     "MinPriceChange": 1, "MaxPriceLimitPerc": 8, "PriceDecimalBitNum": 0}}
      ]
    },
    {
      "ExchangeID": "SHFE",
      "ExchangeName": "上海期货交易所",
      "Duration": [-2100, 230, 900, 1015, 1030, 1130, 1330, 1500],
      "Instruments": [
        {"InstrumentID": "au2702", "InstrumentName": "黄金2702", "price": 882.0,
         "ctpinfo": {"TradingVariety": "au", "PriceMoneyType": 1, "WeightType": 1, "TradingUnit": 1000,
                     "MinPriceChange": 0.02, "MaxPriceLimitPerc": 6, "DeliveryMonth": "202702",
                     "PriceDecimalBitNum": 2}}
      ]
    }
  ]
})json";
}

std::string TestAccountsJson() {
  return R"({"accounts": [
  {"UserId": "demo", "PasswordSha256": "d3aa4f22562ea8f298bf96a2c70310981cb28cd1ed604f23e93310d2c8ddbf8e",
   "ID": "100001", "NickName": "演示用户", "Email": "demo@example.com"},
  {"UserId": "trader", "PasswordSha256": "8f80843f7f0799ee187cf0a01cc0f42c4c621055f9a1056d2d7a9abda9d3a1b0",
   "ID": "100002", "NickName": "交易员"}
]})";
}

int64_t LocalTime(const std::string& text) {
  int64_t t = 0;
  // The 8 is the zone in hours: 2026-03-03 10:00:00 becomes the UTC seconds of 02:00 that day.
  EXPECT_TRUE(ztsim::ParseMarketTime(text, 8, t)) << text;
  return t;
}

ztsim::SimOptions TestOptions(const std::string& start) {
  ztsim::SimOptions options = ztsim::InProcessOptions(zt_test::SourceDir());
  options.alwaysOpen = false;
  options.marketFile = zt_test::TempDir() + "market.json";
  options.accountsFile = zt_test::TempDir() + "accounts.json";
  // A file already there is left alone, so a test can put its own in place first, and a second
  // call does not undo it.
  if (!zt_test::FileExists(options.marketFile)) zt_test::WriteFile(options.marketFile, TestMarketJson());
  if (!zt_test::FileExists(options.accountsFile)) zt_test::WriteFile(options.accountsFile, TestAccountsJson());
  options.start = LocalTime(start);
  options.speed = 0;
  options.seed = 7;
  return options;
}

std::unique_ptr<ztsim::Simulator> StartSim(const ztsim::SimOptions& options) {
  auto sim = std::make_unique<ztsim::Simulator>(options);
  std::string error;
  // EXPECT rather than ASSERT, since ASSERT works only in functions returning void. The caller
  // gets the simulator even when the start failed.
  EXPECT_TRUE(sim->Start(error)) << error;
  return sim;
}

LogCapture::LogCapture() {
  ztsim::SetLogLevel(ztsim::LogLevel::kDebug);
  // The sink keeps a pointer to this object, which therefore has to stay in place until the
  // destructor removes the sink.
  ztsim::SetLogSink([this](ztsim::LogLevel, const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    text_ += line + "\n";
  });
}

LogCapture::~LogCapture() {
  // The sink goes before the members it writes to are destroyed. The level becomes kInfo whatever
  // it was before the capture.
  ztsim::SetLogSink(nullptr);
  ztsim::SetLogLevel(ztsim::LogLevel::kInfo);
}

std::string LogCapture::Text() {
  std::lock_guard<std::mutex> lock(mutex_);
  return text_;
}

// Searches all text since the capture began, so a line logged before the call counts too. The text
// is looked at before the clock, so even a time-out of 0 checks once; the lock is free during the
// sleep, which lets new lines in.
bool LogCapture::WaitFor(const std::string& text, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Text().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace simtest
