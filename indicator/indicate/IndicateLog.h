// Where the formulas' log lines go. The service installs its logger once at
// start, before the first request is computed; after that the formulas of
// every request task call the sink concurrently, so it must be thread-safe.
// Without a sink the formulas log nothing and format nothing.
#pragma once

#include "indicator/indicate/ZtIndicateExport.h"

namespace indicate {

enum class LogLevel { Debug = 0, Info = 1, Error = 2 };

// `line` is one complete line without line end, valid during the call only.
using LogSink = void (*)(LogLevel level, const char* line, void* context);

// Lines below `lowest` are not formatted at all. A null sink turns logging off.
ZTINDICATE_API void SetLogSink(LogSink sink, void* context, LogLevel lowest = LogLevel::Debug);

}  // namespace indicate
