// The request service's computing side: one handler per indicator type,
// CalcAndPack over a whole IndiReq, and the road from a received envelope to
// the encoded reply envelope. The functions are pure over their arguments
// (they only log): any number of request tasks call them at once. A
// ReplyPacker belongs to one task at a time.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "indicator/indicate/Indicators.h"
#include "protocol/base.pb.h"
#include "protocol/indicator.pb.h"

namespace indicate {

template <class Rsp>
using RspList = google::protobuf::RepeatedPtrField<Rsp>;

// Each handler fills the list of its type, one response per parameter set,
// and reports per-set codes inside it; a request without any set of the
// type gets one response with 4005. The handlers always return ErrIndiOK.
ztproto::IndiError Req_MA(const ztproto::IndiReq& req, RspList<ztproto::MaRsp>& out);
ztproto::IndiError Req_BOLL(const ztproto::IndiReq& req, RspList<ztproto::BollRsp>& out);
ztproto::IndiError Req_MACD(const ztproto::IndiReq& req, RspList<ztproto::MacdRsp>& out);
ztproto::IndiError Req_KDJ(const ztproto::IndiReq& req, RspList<ztproto::KdjRsp>& out);
ztproto::IndiError Req_RSI(const ztproto::IndiReq& req, RspList<ztproto::RsiRsp>& out);
ztproto::IndiError Req_CR(const ztproto::IndiReq& req, RspList<ztproto::CrRsp>& out);
ztproto::IndiError Req_PSY(const ztproto::IndiReq& req, RspList<ztproto::PsyRsp>& out);
ztproto::IndiError Req_WR(const ztproto::IndiReq& req, RspList<ztproto::WrRsp>& out);
ztproto::IndiError Req_DMA(const ztproto::IndiReq& req, RspList<ztproto::DmaRsp>& out);
ztproto::IndiError Req_TRIX(const ztproto::IndiReq& req, RspList<ztproto::TrixRsp>& out);
ztproto::IndiError Req_BIAS(const ztproto::IndiReq& req, RspList<ztproto::BiasRsp>& out);
ztproto::IndiError Req_BRAR(const ztproto::IndiReq& req, RspList<ztproto::BrarRsp>& out);
ztproto::IndiError Req_CCI(const ztproto::IndiReq& req, RspList<ztproto::CciRsp>& out);
ztproto::IndiError Req_DMI(const ztproto::IndiReq& req, RspList<ztproto::DmiRsp>& out);
ztproto::IndiError Req_VOL(const ztproto::IndiReq& req, RspList<ztproto::VolRsp>& out);

// The reply to the request: its Types verbatim and the lists of every
// requested type. Nothing when a type has no handler (the request then goes
// unanswered).
std::optional<ztproto::IndiRsp> CalcAndPack(const ztproto::IndiReq& req);

// The largest reply the service sends unless configured otherwise.
inline constexpr size_t kMaxReplyBytes = 16u << 20;

// Turns received envelopes into reply envelopes, the bytes CalcAndPack's
// reply in its envelope encodes to. It keeps its messages from one request
// to the next, and writes each list's code and Time itself: every Time list
// of a reply is a tail of the request's, whose encoding is made once.
class ReplyPacker {
 public:
  // Requests whose reply could grow beyond `maxReplyBytes` (ReplyBytesBound)
  // get none.
  explicit ReplyPacker(size_t maxReplyBytes = kMaxReplyBytes) : maxReplyBytes_(maxReplyBytes) {}

  // The reply envelope to `data` (a serialised BaseMsg holding an IndiReq),
  // written over `out`, whose memory is reused. False, after an error line,
  // when the request gets no reply.
  bool Serve(std::string_view data, std::string& out);

  // Gives back the memory its messages keep; its limit and step stay.
  void FreeMemory();

  // Called between the steps of Serve (after decoding and after each
  // type's lists), on the serving thread; nothing by default.
  using Step = void (*)(void* arg);
  void OnStep(Step step, void* arg) {
    step_ = step;
    stepArg_ = arg;
  }

 private:
  static constexpr size_t kTypes = 16;  // IndiType values, 0 unused

  bool Encode(std::string& out);
  void EncodeTimes();

  size_t maxReplyBytes_;
  Step step_ = nullptr;
  void* stepArg_ = nullptr;
  ztproto::BaseMsg msg_;
  ztproto::IndiReq req_;
  ztproto::BaseHead head_;
  // The lists, each response holding only its series; its code and Time
  // length are kept beside it.
  ztproto::IndiRsp rsp_;
  std::array<std::vector<Computed>, kTypes> outcomes_;
  std::bitset<kTypes> requested_;
  // The request's Time list as the replies encode it; entry i starts at
  // timeStart_[i], and timeStart_.back() is its length.
  std::string times_;
  std::vector<size_t> timeStart_;
  std::vector<size_t> sizes_;  // of each response, in the order they are written
};

// A received envelope to the serialised reply envelope; nothing, after an
// error line, when the request cannot be decoded or answered, or when its
// reply could grow beyond `maxReplyBytes`.
std::optional<std::string> ServeRequest(const std::string& data, size_t maxReplyBytes = kMaxReplyBytes);

}  // namespace indicate
