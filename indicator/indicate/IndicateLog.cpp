/*
 * Keeps one process-wide sink in atomics and formats each line in a stack buffer of the calling
 * thread, so logging takes no lock here.
 */
#include "indicator/indicate/IndicateLog.h"

#include <atomic>
#include <charconv>
#include <cstdarg>
#include <cstdio>

#include "indicator/indicate/detail/Logging.h"

namespace indicate {
namespace {

std::atomic<LogSink> g_sink{nullptr};
std::atomic<void*> g_context{nullptr};
// Starts at 3, one above Error (2), so LogOn rejects every level until a sink is set.
std::atomic<int> g_lowest{static_cast<int>(LogLevel::Error) + 1};

}  // namespace

void SetLogSink(LogSink sink, void* context, LogLevel lowest) {
  g_context.store(context, std::memory_order_relaxed);
  g_lowest.store(sink != nullptr ? static_cast<int>(lowest) : static_cast<int>(LogLevel::Error) + 1,
                 std::memory_order_relaxed);
  // Stored last, with release: a LogLine whose acquire load sees this sink also sees the context
  // stored before it.
  g_sink.store(sink, std::memory_order_release);
}

namespace detail {

bool LogOn(LogLevel level) { return static_cast<int>(level) >= g_lowest.load(std::memory_order_relaxed); }

void LogLine(LogLevel level, const char* format, ...) {
  if (!LogOn(level)) return;
  LogSink sink = g_sink.load(std::memory_order_acquire);
  if (sink == nullptr) return;
  char line[512];
  va_list args;
  va_start(args, format);
  // Cuts text beyond 511 characters and still terminates it.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  sink(level, line, g_context.load(std::memory_order_relaxed));
}

Num::Num(double value) {
  // Holds back one byte for the terminator; a failed conversion leaves an empty string.
  auto [end, ec] = std::to_chars(text, text + sizeof text - 1, value);
  *(ec == std::errc() ? end : text) = '\0';
}

}  // namespace detail
}  // namespace indicate
