/*
 * Builds the serial of a request and reads a numeric request id back out of it. MakeSerialNo joins
 * the user id, the clock and a draw seeded from a shared atomic counter. SerialToReqId skips the
 * serial's head, while TrailingDigitsReqId scans back from its end.
 */
#include "ztdatacenter/trade/SerialNo.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <random>

namespace zt_serial {

std::string ComposeSerialNo(const std::string& userId, std::uint32_t timePart, int randomPart) {
  std::string text = userId + std::to_string(timePart) + std::to_string(randomPart);
  // Cuts from the front so that the time and random digits survive: a 10-character id with 10 and
  // 4 digits makes 24, and the first 4 go.
  if (text.size() > kSerialLength) text.erase(0, text.size() - kSerialLength);
  return text;
}

std::uint32_t TimePartNow() {
  using namespace std::chrono;
  const auto now = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  constexpr std::int64_t kMicrosPerDay = 86400LL * 1000 * 1000;
  // A day has 86,400,000,000 microseconds, more than 32 bits hold, so the value wraps about every
  // 71.6 minutes.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now % kMicrosPerDay));
}

int RandomPart(int seed) {
  // A generator of our own: the draw is never seen by a peer, and it
  // leaves the C library's shared state alone.
  std::minstd_rand generator(static_cast<std::uint32_t>(seed) + 1u);
  return static_cast<int>(generator() % 10000);
}

std::uint64_t TrailingDigitsReqId(const std::string& serial) {
  std::size_t begin = serial.size();
  while (begin > 0 && serial.size() - begin < 16 && std::isdigit(static_cast<unsigned char>(serial[begin - 1]))) {
    --begin;
  }
  return std::strtoull(serial.c_str() + begin, nullptr, 10);
}

}  // namespace zt_serial

namespace {
std::atomic<std::int32_t> g_serialCounter{0};
}

std::string MakeSerialNo(const std::string& userId) {
  const std::uint32_t timePart = zt_serial::TimePartNow();
  const int seed = ++g_serialCounter;
  return zt_serial::ComposeSerialNo(userId, timePart, zt_serial::RandomPart(seed));
}

std::uint64_t SerialToReqId(const std::string& serial) {
  if (serial.empty()) return 0;
  // A 20-character serial leaves 16, which fit in 64 bits: "60000112345678904321" gives
  // 112345678904321. Without a leading number atoll gives 0.
  const std::string rest = serial.size() > 4 ? serial.substr(4) : std::string();
  return static_cast<std::uint64_t>(std::atoll(rest.c_str()));
}
