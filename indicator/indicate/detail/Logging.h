// Formatting side of IndicateLog.h for the formulas: printf-style lines into
// a stack buffer, so that logging never allocates. Any thread.
#pragma once

#include <cstddef>

#include "indicator/indicate/IndicateLog.h"

namespace indicate::detail {

bool LogOn(LogLevel level);

void LogLine(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A double in its shortest form that reads back to the same value.
struct Num {
  explicit Num(double value);
  char text[32];
};

}  // namespace indicate::detail
