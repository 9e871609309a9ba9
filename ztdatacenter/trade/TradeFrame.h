// The frame of the trade and trade-configuration links: a 4-byte big-endian
// body length followed by that many bytes of a serialised BaseMsg.
// zt_message is the abstract buffer, zt_pb_msg the one implementation.
// A frame is not synchronised: one thread fills it, then hands it on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ztdatacenter/ZtDataCenterExport.h"

class ZTDATACENTER_API zt_message {
 public:
  virtual ~zt_message() = default;
  virtual std::uint8_t* Data() = 0;
  virtual const std::uint8_t* Data() const = 0;
  virtual std::size_t Length() const = 0;
  virtual std::uint8_t* Body() = 0;
  virtual const std::uint8_t* Body() const = 0;
  virtual void SetBodyLength(std::uint32_t n) = 0;
  virtual std::uint32_t BodyLength() const = 0;
  virtual bool DecodeHeader() = 0;
  virtual void EncodeHeader() = 0;
};

class ZTDATACENTER_API zt_pb_msg : public zt_message {
 public:
  static constexpr std::uint32_t kHeaderLength = 4;
  static constexpr std::uint32_t kInitialCapacity = 16384;
  // A peer announcing more than this is refused rather than trusted with
  // an allocation of up to 4 GiB.
  static constexpr std::uint32_t kMaxBodyLength = 16u * 1024 * 1024;

  zt_pb_msg();

  std::uint8_t* Data() override { return buffer_.get(); }
  const std::uint8_t* Data() const override { return buffer_.get(); }
  std::size_t Length() const override { return std::size_t{bodyLength_} + kHeaderLength; }
  std::uint8_t* Body() override { return buffer_.get() + kHeaderLength; }
  const std::uint8_t* Body() const override { return buffer_.get() + kHeaderLength; }
  // Growing drops the old contents: the caller fills the body afterwards.
  void SetBodyLength(std::uint32_t n) override;
  std::uint32_t BodyLength() const override { return bodyLength_; }
  // False, leaving the buffer as it was, when the announced length exceeds
  // kMaxBodyLength.
  bool DecodeHeader() override;
  void EncodeHeader() override;

  std::uint32_t Capacity() const { return capacity_; }

 private:
  void Allocate(std::uint32_t capacity);

  std::uint32_t header_ = 0;  // network byte order
  std::shared_ptr<std::uint8_t[]> buffer_;
  std::uint32_t bodyLength_ = 0;
  std::uint32_t capacity_ = 0;
};
