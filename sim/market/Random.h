// Counter-based randomness: every random number of the market is a hash of
// the seed and of what it is for (contract, day, minute, second, purpose), so
// any part of the market can be rebuilt without replaying the rest, and the
// same seed gives the same market whatever the order of the questions.
// Pure functions; any thread.
#pragma once

#include <cstdint>

namespace ztsim::market {

inline uint64_t Mix64(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Hash(seed, a, b, c, d) is HashLast(HashStep(HashHead(seed, a, b), c), d):
// the market draws millions of numbers that share their leading coordinates
// (contract, day), so it mixes those once and only the rest per draw.
inline uint64_t HashHead(uint64_t seed, uint64_t a, uint64_t b) {
  return Mix64(Mix64(Mix64(seed ^ 0x5851f42d4c957f2dull) ^ a) ^ (b + 0x632be59bd9b4e019ull));
}
inline uint64_t HashStep(uint64_t head, uint64_t c) { return Mix64(head ^ (c + 0x8cb92ba72f3d8dd7ull)); }
inline uint64_t HashLast(uint64_t step, uint64_t d) { return Mix64(step ^ (d + 0x2545f4914f6cdd1dull)); }

inline uint64_t Hash(uint64_t seed, uint64_t a, uint64_t b = 0, uint64_t c = 0, uint64_t d = 0) {
  return HashLast(HashStep(HashHead(seed, a, b), c), d);
}

// [0, 1) from the high 53 bits.
inline double Uniform(uint64_t h) { return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0); }

// About normal (mean 0, variance 1): the sum of four 16-bit uniforms, centred
// and scaled; bounded at about 3.5, which keeps the walk free of wild jumps.
inline double Normal(uint64_t h) {
  const double sum = static_cast<double>((h & 0xffff) + ((h >> 16) & 0xffff) + ((h >> 32) & 0xffff) + (h >> 48));
  return (sum / 65536.0 - 2.0) * 1.7320508075688772;
}

// Purposes, so that two uses of the same coordinates draw different numbers.
enum class Draw : uint64_t {
  kDayClose = 1,
  kDayGap,
  kDayBar,
  kMinuteStep,
  kSecondStep,
  kTrade,
  kLots,
  kSide,
  kBook,
};

}  // namespace ztsim::market
