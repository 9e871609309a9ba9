// The simulator's log: one line per event, to standard error unless a sink is
// installed (tests capture it). Lines never carry a password, token or key:
// callers log account names and ids only. Any thread; lines are serialised.
#pragma once

#include <functional>
#include <string>

#include "sim/SimExport.h"

namespace ztsim {

enum class LogLevel { kError = 0, kWarning = 1, kInfo = 2, kDebug = 3 };

using LogSink = std::function<void(LogLevel level, const std::string& line)>;

// Lines above the level are dropped; kInfo by default.
ZTSIM_API void SetLogLevel(LogLevel level);
// An empty sink restores standard error.
ZTSIM_API void SetLogSink(LogSink sink);
// Parses "error", "warning", "info" or "debug"; false for anything else.
ZTSIM_API bool ParseLogLevel(const std::string& text, LogLevel& level);

ZTSIM_API void Log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace ztsim
