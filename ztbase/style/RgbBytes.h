// Red, green and blue bytes of a colour text (see ZtCfg::ParseHexColor).
// Plain data.
#pragma once

#include <cstdint>

struct TRgbBytes {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const TRgbBytes&, const TRgbBytes&) = default;
};
