/*
 * Writes the length-prefixed format and takes it apart again. The decoder appends raw bytes with
 * Feed and moves a read position forward in Next, which is called until it stops returning kFrame.
 */
#include "sim/net/Frame.h"

namespace ztsim::net {

void AppendBigEndian32(std::string& out, uint32_t value) {
  const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                         static_cast<char>(value)};
  out.append(bytes, 4);
}

// Low 7-bit groups go first, with the top bit set on all but the last: 300 becomes 0xAC 0x02. Ten
// bytes are enough for 64 bits.
void AppendVarint(std::string& out, uint64_t value) {
  char bytes[10];
  size_t n = 0;
  while (value >= 0x80) {
    bytes[n++] = static_cast<char>((value & 0x7f) | 0x80);
    value >>= 7;
  }
  bytes[n++] = static_cast<char>(value);
  out.append(bytes, n);
}

void AppendFrame(std::string& out, std::string_view body) {
  AppendBigEndian32(out, static_cast<uint32_t>(body.size()));
  out.append(body);
}

void FrameDecoder::Feed(const char* data, size_t size) {
  // Compact once the consumed prefix dominates, so the buffer does not creep.
  if (pos_ > 0 && pos_ >= buf_.size() / 2) {
    buf_.erase(0, pos_);
    pos_ = 0;
  }
  buf_.append(data, size);
}

FrameDecoder::Result FrameDecoder::Next(std::string& body) {
  // kNeedMore doubles as the healthy state here.
  if (broken_ != Result::kNeedMore) return broken_;
  if (Buffered() < 4) return Result::kNeedMore;
  const auto* p = reinterpret_cast<const unsigned char*>(buf_.data() + pos_);
  const uint32_t length = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  if (length == 0) return broken_ = Result::kEmpty;
  // Checked before waiting for the body, so an oversized announcement is refused without buffering
  // it.
  if (length > maxBody_) return broken_ = Result::kTooLong;
  if (Buffered() - 4 < length) return Result::kNeedMore;
  body.assign(buf_, pos_ + 4, length);
  pos_ += 4 + length;
  if (pos_ == buf_.size()) {
    buf_.clear();
    pos_ = 0;
  }
  return Result::kFrame;
}

}  // namespace ztsim::net
