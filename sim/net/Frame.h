// The framing every TCP peer of the simulator speaks: a 4-byte big-endian body
// length that does not count itself, then the serialised envelope; frames
// follow each other with nothing in between. A FrameDecoder belongs to one
// connection and is used by one thread; the free functions are pure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/SimExport.h"

namespace ztsim::net {

// Headers announcing this many bytes or more are refused by the client's
// receiver, so no frame the simulator sends may reach it either.
constexpr uint32_t kFrameRefused = 0xFD8000;
constexpr uint32_t kMaxFrameBody = kFrameRefused - 1;

ZTSIM_API void AppendBigEndian32(std::string& out, uint32_t value);
ZTSIM_API void AppendVarint(std::string& out, uint64_t value);

// Appends the header and the body.
ZTSIM_API void AppendFrame(std::string& out, std::string_view body);

class ZTSIM_API FrameDecoder {
 public:
  enum class Result {
    kFrame,     // one body was taken
    kNeedMore,  // no complete frame buffered yet
    kEmpty,     // a header announced 0 bytes
    kTooLong,   // a header announced more than the limit
  };

  explicit FrameDecoder(uint32_t maxBody = kMaxFrameBody) : maxBody_(maxBody) {}

  void Feed(const char* data, size_t size);
  // Takes the next complete body. After kEmpty or kTooLong the stream is out
  // of step and the decoder stays in that state.
  Result Next(std::string& body);
  // Bytes buffered and not yet returned as frames.
  size_t Buffered() const { return buf_.size() - pos_; }

 private:
  std::string buf_;
  size_t pos_ = 0;
  uint32_t maxBody_;
  Result broken_ = Result::kNeedMore;
};

}  // namespace ztsim::net
