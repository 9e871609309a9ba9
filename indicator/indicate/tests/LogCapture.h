// Collects the library's log lines for the life of the object (one test
// thread at a time).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "indicator/indicate/IndicateLog.h"

namespace indicate_test {

// Only one capture can be in force at a time, as it takes over the library's sink.
class LogCapture {
 public:
  // The library gets the raw address of this object, which is why copying is deleted.
  LogCapture() { indicate::SetLogSink(&LogCapture::Sink, this, indicate::LogLevel::Debug); }
  ~LogCapture() { indicate::SetLogSink(nullptr, nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> errors, debugs;

  // rfind from position 0 can match at the start only.
  size_t DebugsStartingWith(const std::string& prefix) const {
    return std::count_if(debugs.begin(), debugs.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }
  bool HasError(const std::string& line) const { return std::find(errors.begin(), errors.end(), line) != errors.end(); }

 private:
  // Static to fit the sink's plain function pointer; `self` brings the object back. Levels other
  // than Debug are filed as errors.
  static void Sink(indicate::LogLevel level, const char* line, void* self) {
    auto* me = static_cast<LogCapture*>(self);
    (level == indicate::LogLevel::Debug ? me->debugs : me->errors).push_back(line);
  }
};

}  // namespace indicate_test
