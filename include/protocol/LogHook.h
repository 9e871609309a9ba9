// Where the protobuf runtime's own log lines go. By default they are dropped,
// so that an expected failed parse (a body tried as the wrong message, a peer's
// incomplete message) prints nothing; only a fatal line, written just before
// the runtime aborts, still goes to standard error. A program connects its log
// once at start with SetLogSink.
//
// The sink is called on whichever thread the runtime logs from and must be
// thread-safe; SetLogSink may be called from any thread.
#pragma once

#include <functional>
#include <string>

#include "protocol/ZtProtoExport.h"

namespace ztproto {

enum class LogLevel { Info, Warning, Error, Fatal };

using LogSink = std::function<void(LogLevel level, const char* file, int line, const std::string& message)>;

// Installs the sink of the runtime's log lines; an empty sink restores the default.
ZTPROTO_API void SetLogSink(LogSink sink);

}  // namespace ztproto
