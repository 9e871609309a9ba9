/*
 * Sends printf-style calls and ready-made strings to log4cpp's root category. The entry points go
 * through Root(), whose first call installs an appender on standard error, so logging works before
 * a configuration is loaded. The three level functions share Write, which checks the priority
 * before it formats anything; LogText hands its string on as it is.
 */
#include "indicator/utils/Log.h"

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

#include <log4cpp/Category.hh>
#include <log4cpp/OstreamAppender.hh>
#include <log4cpp/PatternLayout.hh>
#include <log4cpp/PropertyConfigurator.hh>

namespace utils {
namespace {

log4cpp::Priority::Value ToPriority(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return log4cpp::Priority::DEBUG;
    case LogLevel::Info: return log4cpp::Priority::INFO;
    // Leaving the switch here lets Error share the return below, so a value outside the enum is
    // also logged as an error.
    case LogLevel::Error: break;
  }
  return log4cpp::Priority::ERROR;
}

// The built-in behaviour: info and error lines on standard error.
log4cpp::Category& Root() {
  // The static initialiser runs once even when several threads log first at the same moment. The
  // category takes ownership of the appender and the appender of its layout, hence no delete.
  static log4cpp::Category& root = []() -> log4cpp::Category& {
    log4cpp::Category& r = log4cpp::Category::getRoot();
    auto* console = new log4cpp::OstreamAppender("console", &std::cerr);
    auto* layout = new log4cpp::PatternLayout();
    layout->setConversionPattern("%d{%Y-%m-%d %H:%M:%S.%l} %p %m%n");
    console->setLayout(layout);
    r.setPriority(log4cpp::Priority::INFO);
    r.setAppender(console);
    return r;
  }();
  return root;
}

void Write(LogLevel level, const char* format, va_list args) {
  log4cpp::Category& root = Root();
  const log4cpp::Priority::Value priority = ToPriority(level);
  if (!root.isPriorityEnabled(priority)) return;
  char small[512];
  va_list copy;
  // The first pass uses up the copy, which leaves args unread for a second pass when the line does
  // not fit.
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return;
  std::string line;
  // n leaves out the terminating zero: 511 characters still fit, while 512 need the second pass
  // into 513 bytes, whose last one is then cut off.
  if (static_cast<size_t>(n) < sizeof small) {
    line.assign(small, static_cast<size_t>(n));
  } else {
    line.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(line.data(), line.size(), format, args);
    line.resize(static_cast<size_t>(n));
  }
  if (!line.empty() && line.back() == '\n') line.pop_back();
  root.log(priority, line);
}

}  // namespace

std::optional<std::string> LoadLogConfig(const std::string& path) {
  // Runs the built-in set-up first; otherwise the first log call after loading would put it over
  // the file's settings.
  Root();
  std::ifstream in(path);
  if (!in) return "cannot open the log configuration " + path;
  try {
    log4cpp::PropertyConfigurator::configure(path);
  } catch (const log4cpp::ConfigureFailure& e) {
    return std::string("cannot load the log configuration ") + path + ": " + e.what();
  }
  return std::nullopt;
}

bool LogEnabled(LogLevel level) { return Root().isPriorityEnabled(ToPriority(level)); }

// va_start works only inside the variadic function itself, so the shared body is a macro; it
// relies on the parameter being called format.
#define ZT_LOG_AT(level)      \
  va_list args;               \
  va_start(args, format);     \
  Write(level, format, args); \
  va_end(args)

void LogDebug(const char* format, ...) { ZT_LOG_AT(LogLevel::Debug); }
void LogInfo(const char* format, ...) { ZT_LOG_AT(LogLevel::Info); }
void LogError(const char* format, ...) { ZT_LOG_AT(LogLevel::Error); }

#undef ZT_LOG_AT

void LogText(LogLevel level, const std::string& line) {
  log4cpp::Category& root = Root();
  const log4cpp::Priority::Value priority = ToPriority(level);
  if (root.isPriorityEnabled(priority)) root.log(priority, line);
}

std::string FormatBytes(const std::string& bytes) {
  std::string out = "[";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ' ';
    // The cast keeps high bytes positive where char is signed: 0x80 prints as 128, not -128.
    out += std::to_string(static_cast<unsigned char>(bytes[i]));
  }
  out += ']';
  return out;
}

}  // namespace utils
