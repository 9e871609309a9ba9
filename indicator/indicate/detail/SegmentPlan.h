// What the serial kernels hand to the vector kernels: a run of smoothing
// segments side by side (see kernel::Smooth), with what each lane starts
// from and where it reads and writes, and the scans of windowed extremes.
// Internal to the kernels.
#pragma once

#include <cstddef>

#include "indicator/indicate/detail/Kernels.h"

namespace indicate::kernel {

struct SegmentPlan {
  static constexpr size_t kMaxLanes = 16;
  size_t lanes = 0;  // a multiple of the vector width, at most kMaxLanes
  size_t warm = 0;   // steps before check[] is taken
  size_t steps = 0;  // steps of every lane
  double m = 0, rest = 0, d = 0;
  const double* x[kMaxLanes];  // each lane's input at its first step
  double* out[kMaxLanes];      // each lane's output at its first step
  double start[kMaxLanes];     // each lane's value before its first step
  double check[kMaxLanes];     // each lane's value after `warm` steps
};

// Lanes of one vector on this processor.
size_t SegmentLanes();
// Steps every lane of the plan.
void RunSegments(SegmentPlan& plan);

// The lowest (`low`) or highest of every window of N by a vector scan of
// each, unless x holds a NaN (then false, and nothing written).
bool ScanExtremes(const double* x, size_t n, size_t N, bool low, double* out);

}  // namespace indicate::kernel
