/*
 * Keeps a frame's buffer, body length and 4-byte length prefix in step, whether the length is set
 * by the sender or read from a received header.
 */
#include "ztdatacenter/trade/TradeFrame.h"

#include <arpa/inet.h>

#include <cstring>

zt_pb_msg::zt_pb_msg() {
  Allocate(kInitialCapacity);
  EncodeHeader();
}

void zt_pb_msg::Allocate(std::uint32_t capacity) {
  buffer_ = std::shared_ptr<std::uint8_t[]>(new std::uint8_t[std::size_t{capacity} + kHeaderLength]());
  capacity_ = capacity;
}

void zt_pb_msg::SetBodyLength(std::uint32_t n) {
  bodyLength_ = n;
  if (n > capacity_) Allocate(n);
  EncodeHeader();
}

bool zt_pb_msg::DecodeHeader() {
  std::uint32_t wire = 0;
  std::memcpy(&wire, buffer_.get(), kHeaderLength);
  const std::uint32_t length = ntohl(wire);
  if (length > kMaxBodyLength) return false;
  header_ = wire;
  bodyLength_ = length;
  if (length > capacity_) {
    Allocate(length);
    // Allocate returned a new zeroed buffer, so the received prefix has to be copied in again.
    std::memcpy(buffer_.get(), &wire, kHeaderLength);
  }
  return true;
}

void zt_pb_msg::EncodeHeader() {
  header_ = htonl(bodyLength_);
  std::memcpy(buffer_.get(), &header_, kHeaderLength);
}
