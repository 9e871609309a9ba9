// The request service's computing side: one handler per indicator type,
// CalcAndPack over a whole IndiReq, and the road from a received envelope to
// the encoded reply envelope. Pure functions over their arguments (they only
// log): any number of request tasks call them at once.
#pragma once

#include <optional>
#include <string>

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

// A received envelope (a serialised BaseMsg holding an IndiReq) to the
// serialised reply envelope; nothing, after an error line, when the request
// cannot be decoded or answered.
std::optional<std::string> ServeRequest(const std::string& data);

}  // namespace indicate
