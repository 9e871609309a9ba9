#include "indicator/indicate/ReplySize.h"

#include <algorithm>
#include <bitset>

#include <google/protobuf/descriptor.h>

namespace indicate {
namespace {

using google::protobuf::FieldDescriptor;

// An element of a repeated field that is not packed: its tag and value.
constexpr size_t kDoubleBytes = 1 + 8;
constexpr size_t kInt64Bytes = 1 + 10;
// A response's own tag, length and result code.
constexpr size_t kResponseBytes = 16;

size_t Bars(const ztproto::QuoteKline& k) {
  return static_cast<size_t>(
      std::max({k.time_size(), k.high_size(), k.open_size(), k.low_size(), k.close_size(), k.volume_size()}));
}

// The bytes one K-line adds to one response of the message type: a value in
// each of its series and in Time.
size_t BytesPerBar(const google::protobuf::Descriptor& response) {
  size_t bytes = 0;
  for (int i = 0; i < response.field_count(); ++i) {
    const FieldDescriptor& f = *response.field(i);
    if (f.is_repeated()) bytes += f.type() == FieldDescriptor::TYPE_DOUBLE ? kDoubleBytes : kInt64Bytes;
  }
  return bytes;
}

}  // namespace

size_t ReplyBytesBound(const ztproto::IndiReq& req) {
  const auto& request = *ztproto::IndiReq::descriptor();
  const auto& reply = *ztproto::IndiRsp::descriptor();
  const auto& reflection = *req.GetReflection();
  const size_t bars = Bars(req.srcdata());
  size_t bytes = 0;
  std::bitset<ztproto::IndiType_MAX + 1> counted;
  for (const int type : req.types()) {
    if (type < ztproto::IndiType_MIN || type > ztproto::IndiType_MAX || counted[type]) continue;
    counted.set(type);
    // The type's responses are the reply field numbered one above it, its
    // parameter sets the request field of the same name.
    const FieldDescriptor* responses = reply.FindFieldByNumber(type + 1);
    const FieldDescriptor* sets = responses ? request.FindFieldByName(responses->name()) : nullptr;
    if (!sets) continue;
    const size_t n = std::max(1, reflection.FieldSize(req, sets));
    bytes += n * (kResponseBytes + bars * BytesPerBar(*responses->message_type()));
  }
  return bytes;
}

}  // namespace indicate
