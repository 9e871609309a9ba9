// Serial numbers and request ids of the trading and trade-configuration
// requests. A serial is the user id, the microseconds of the UTC day (low
// 32 bits) and a random part below 10000, cut to its last 20 characters;
// the request id is read from the serial's fifth character on.
// Thread-safe: the random part comes from a process-wide atomic counter.
#pragma once

#include <cstdint>
#include <string>

#include "ztdatacenter/ZtDataCenterExport.h"

ZTDATACENTER_API std::string MakeSerialNo(const std::string& userId);
ZTDATACENTER_API std::uint64_t SerialToReqId(const std::string& serial);

namespace zt_serial {
inline constexpr std::size_t kSerialLength = 20;

// The serial made of the three parts; MakeSerialNo supplies the clock and
// the random draw.
ZTDATACENTER_API std::string ComposeSerialNo(const std::string& userId, std::uint32_t timePart, int randomPart);
// The microseconds since 00:00 UTC of today, cut to 32 bits.
ZTDATACENTER_API std::uint32_t TimePartNow();
// The draw of a generator seeded with the seed, below 10000.
ZTDATACENTER_API int RandomPart(int seed);
// The value of the serial's trailing digits (16 at most): the request id
// to use when the user id leaves SerialToReqId nothing to read.
ZTDATACENTER_API std::uint64_t TrailingDigitsReqId(const std::string& serial);
}  // namespace zt_serial
