// A small market for the simulator's tests (two SGE contracts and one SHFE
// contract, a few days of history) and a simulator started in-process on free
// ports with a clock that moves only when the test says so.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "sim/Simulator.h"

namespace simtest {

// 2026-03-03 is a Tuesday; 10:00 is inside the SGE and SHFE morning sessions.
constexpr const char* kTuesdayMorning = "2026-03-03 10:00:00";

std::string TestMarketJson();
// Accounts "demo" (password "demo123", user id "100001") and "trader"
// ("trader123", "100002").
std::string TestAccountsJson();

// UTC seconds of a local time in the exchanges' zone (UTC+8).
int64_t LocalTime(const std::string& text);

// Options of a test simulator: files in the test's folder, ports 0, manual clock.
ztsim::SimOptions TestOptions(const std::string& start = kTuesdayMorning);

// Starts it; fails the calling test when it does not start.
std::unique_ptr<ztsim::Simulator> StartSim(const ztsim::SimOptions& options);

// Collects the simulator's log lines, at every level, while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::string Text();
  // Waits until a line holds the text; false after the time-out.
  bool WaitFor(const std::string& text, int timeoutMs);

 private:
  std::mutex mutex_;
  std::string text_;
};

}  // namespace simtest
