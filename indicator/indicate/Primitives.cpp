/*
 * Gives the series primitives their returning form: each passes a fresh vector to a function that
 * fills it and reports success, and hands back the vector or nothing. The length checks come
 * first; they log one error line when they refuse, and the indicator formulas call some of them
 * directly. The deviations compute their mean through MAs and pass it on, and the element-wise
 * operations share one loop.
 */
#include "indicator/indicate/Primitives.h"

#include <algorithm>
#include <cmath>

#include "indicator/indicate/detail/Checked.h"
#include "indicator/indicate/detail/Logging.h"

namespace indicate {
namespace detail {

// An input as long as the window still gives one value. N = 0 has to be refused by name, since any
// length would satisfy the second test.
bool WindowFits(const char* name, size_t len, int32_t N) {
  if (N >= 1 && len >= static_cast<size_t>(N)) return true;
  LogLine(LogLevel::Error, "%s Error:Len of arr:%zu,N:%d", name, len, N);
  return false;
}

// At least one element must be left: of 5, N = 4 leaves one and N = 5 is refused. Testing len >= 1
// first keeps len - 1 from wrapping.
bool RefFits(size_t len, int32_t N) {
  if (N >= 0 && len >= 1 && len - 1 >= static_cast<size_t>(N)) return true;
  LogLine(LogLevel::Error, "REFs Error:Len of arr:%zu,N:%d", len, N);
  return false;
}

// Strictly longer, because element N is the starting value. A length of N + 1 passes and yields no
// outputs.
bool SmaFits(size_t len, int32_t N) {
  if (N >= 1 && len > static_cast<size_t>(N)) return true;
  LogLine(LogLevel::Error, "SMAsunchg Error:Len of arr:%zu,N:%d", len, N);
  return false;
}

bool SameLength(const char* name, size_t a, size_t b) {
  if (a == b) return true;
  LogLine(LogLevel::Error, "%s Error:Len of arr:%zu,%zu", name, a, b);
  return false;
}

}  // namespace detail

using namespace detail;

namespace {

// Only a false from fn means no series; a success that left the vector empty is returned as an
// empty series.
template <class Fn>
std::optional<Series> Produce(Fn&& fn) {
  Series out;
  if (!fn(out)) return std::nullopt;
  return out;
}

template <class Op>
std::optional<Series> ElementWise(const char* name, SeriesIn a, SeriesIn b, Op op) {
  // The loop runs to the length of a and would read past a shorter b. Two empty inputs pass and
  // give an empty series.
  if (!SameLength(name, a.size(), b.size())) return std::nullopt;
  Series out(a.size());
  for (size_t i = 0; i < a.size(); ++i) out[i] = op(a[i], b[i]);
  return out;
}

}  // namespace

std::optional<Series> MAs(SeriesIn x, int32_t n) {
  return Produce([&](Series& out) { return MAsTo(x, n, out); });
}

std::optional<Series> MAsi(std::span<const int64_t> v, int32_t n) {
  return Produce([&](Series& out) { return MAsiTo(v, n, out); });
}

std::optional<Series> STDs(SeriesIn x, int32_t n) {
  // Checked before MAs, whose result is dereferenced untested below; the error line then also
  // carries this function's name.
  if (!WindowFits("STDs", x.size(), n)) return std::nullopt;
  Series mean = *MAs(x, n);
  return Produce([&](Series& out) { return STDsTo(x, n, mean, out); });
}

std::optional<Series> EMAsunchg(SeriesIn x, int32_t n) {
  return Produce([&](Series& out) { return EMAsTo(x, n, out); });
}

std::optional<Series> SMAsunchg(SeriesIn x, int32_t n, int32_t m) {
  return Produce([&](Series& out) { return SMAsTo(x, n, m, out); });
}

std::optional<Series> LLVs(SeriesIn x, int32_t n) {
  return Produce([&](Series& out) { return LLVsTo(x, n, out); });
}

std::optional<Series> HHVs(SeriesIn x, int32_t n) {
  return Produce([&](Series& out) { return HHVsTo(x, n, out); });
}

std::optional<Series> REFs(SeriesIn x, int32_t n) {
  if (!RefFits(x.size(), n)) return std::nullopt;
  return Series(x.begin(), x.end() - n);
}

std::optional<Series> MAXs(SeriesIn a, SeriesIn b) { return ElementWise("MAXs", a, b, kernel::Max); }

std::optional<Series> SUBs(SeriesIn a, SeriesIn b) {
  return ElementWise("SUBs", a, b, [](double p, double q) { return p - q; });
}

std::optional<Series> ABSs(SeriesIn a, SeriesIn b) {
  return ElementWise("ABSs", a, b, [](double p, double q) { return std::fabs(p - q); });
}

std::optional<Series> SUMs(SeriesIn x, int32_t n) {
  return Produce([&](Series& out) { return SUMsTo(x, n, out); });
}

std::optional<Series> AVEDEVs(SeriesIn x, int32_t n) {
  if (!WindowFits("AVEDEVs", x.size(), n)) return std::nullopt;
  Series mean = *MAs(x, n);
  return Produce([&](Series& out) { return AVEDEVsTo(x, n, mean, out); });
}

size_t Mins(std::span<const size_t> lengths) {
  // On an empty list min_element returns the end, which must not be read, so the answer is 0.
  return lengths.empty() ? 0 : *std::min_element(lengths.begin(), lengths.end());
}

size_t MaxNum(std::span<const size_t> lengths) {
  return lengths.empty() ? 0 : *std::max_element(lengths.begin(), lengths.end());
}

bool IsAllPosi(std::span<const int32_t> params) {
  return std::all_of(params.begin(), params.end(), [](int32_t p) { return p >= 1; });
}

}  // namespace indicate
