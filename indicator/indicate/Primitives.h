// Series primitives the indicator formulas are written in. A series is a list
// of doubles, oldest first; every result is aligned to the end of its input
// (its last element belongs to the input's last). A primitive whose input is
// too short returns no series (std::nullopt) after one error line, which is
// not the same as an empty series. Pure functions: callable from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "indicator/indicate/ZtIndicateExport.h"

namespace indicate {

using Series = std::vector<double>;
using SeriesIn = std::span<const double>;

// Simple moving average over n; len(x) - n + 1 values. The window sum runs on
// from one window to the next (add the new element, then take off the old).
ZTINDICATE_API std::optional<Series> MAs(SeriesIn x, int32_t n);
// The same over integers (volumes), summed exactly.
ZTINDICATE_API std::optional<Series> MAsi(std::span<const int64_t> v, int32_t n);
// Population standard deviation over n around MAs.
ZTINDICATE_API std::optional<Series> STDs(SeriesIn x, int32_t n);
// Exponential average over a window of n only: each value restarts at the
// window's first element and smooths n - 1 steps with the weight 2/(n+1).
ZTINDICATE_API std::optional<Series> EMAsunchg(SeriesIn x, int32_t n);
// Weighted smoothing with weight m/n, started at x[n]; len(x) - n - 1 values,
// present and empty when len(x) == n + 1.
ZTINDICATE_API std::optional<Series> SMAsunchg(SeriesIn x, int32_t n, int32_t m);
// Lowest and highest value over n.
ZTINDICATE_API std::optional<Series> LLVs(SeriesIn x, int32_t n);
ZTINDICATE_API std::optional<Series> HHVs(SeriesIn x, int32_t n);
// The value n places back: the first len(x) - n elements (n = 0 copies x).
ZTINDICATE_API std::optional<Series> REFs(SeriesIn x, int32_t n);
// Element-wise a > b ? a : b (decided on a - b > 0), a - b and |a - b|;
// inputs of different lengths give no series.
ZTINDICATE_API std::optional<Series> MAXs(SeriesIn a, SeriesIn b);
ZTINDICATE_API std::optional<Series> SUBs(SeriesIn a, SeriesIn b);
ZTINDICATE_API std::optional<Series> ABSs(SeriesIn a, SeriesIn b);
// Moving sum over n, the running sum of MAs.
ZTINDICATE_API std::optional<Series> SUMs(SeriesIn x, int32_t n);
// Mean absolute deviation over n around MAs.
ZTINDICATE_API std::optional<Series> AVEDEVs(SeriesIn x, int32_t n);

// Smallest and largest of a non-empty list of lengths.
ZTINDICATE_API size_t Mins(std::span<const size_t> lengths);
ZTINDICATE_API size_t MaxNum(std::span<const size_t> lengths);
// True when every parameter is at least 1 (an empty list included).
ZTINDICATE_API bool IsAllPosi(std::span<const int32_t> params);

}  // namespace indicate
