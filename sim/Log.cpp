/*
 * Formats printf-style messages and hands each to the installed sink, or writes it to standard
 * error with a local timestamp. The level is an atomic read before any formatting, so a dropped
 * line costs neither a lock nor a buffer. One mutex guards the sink and stays held through the
 * output.
 */
#include "sim/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

namespace ztsim {
namespace {

std::atomic<int> g_level{static_cast<int>(LogLevel::kInfo)};

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

LogSink& Sink() {
  static LogSink sink;
  return sink;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::kError: return "error";
    case LogLevel::kWarning: return "warning";
    case LogLevel::kInfo: return "info";
    case LogLevel::kDebug: return "debug";
  }
  return "?";
}

}  // namespace

void SetLogLevel(LogLevel level) { g_level = static_cast<int>(level); }

void SetLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  Sink() = std::move(sink);
}

bool ParseLogLevel(const std::string& text, LogLevel& level) {
  for (LogLevel l : {LogLevel::kError, LogLevel::kWarning, LogLevel::kInfo, LogLevel::kDebug}) {
    if (text == LevelName(l)) {
      level = l;
      return true;
    }
  }
  return false;
}

void Log(LogLevel level, const char* format, ...) {
  if (static_cast<int>(level) > g_level.load()) return;
  va_list args;
  va_start(args, format);
  // vsnprintf uses up the argument list it is given, so the measuring pass works on a copy and the
  // writing pass on the original.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line;
  if (n > 0) {
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    line.assign(buf.data(), static_cast<size_t>(n));
  }
  va_end(args);

  // The mutex is held while the sink runs and is not recursive, so a sink must not log or replace
  // itself.
  std::lock_guard<std::mutex> lock(SinkMutex());
  if (Sink()) {
    Sink()(level, line);
    return;
  }
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
  std::fprintf(stderr, "%s ztsim %s: %s\n", stamp, LevelName(level), line.c_str());
}

}  // namespace ztsim
