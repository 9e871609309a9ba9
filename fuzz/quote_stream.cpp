// The quote link's frame reader and the data centre's dispatch: the input is
// the byte stream a quote server sends, cut into frames by the link's own
// reader and handed, envelope by envelope, to the centre's Update, whose
// registered requests are those of the seed session, and to the
// conversions of the plain-struct family, as its outside callers hand them
// over. Every input ends as a closed stream, so the centre also sees the
// link failure it reports.
#include <cstring>
#include <memory>

#include "fuzz/FuzzSupport.h"
#include "fuzz/QuoteSession.h"
#include "protocol/MsgTable.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"

namespace {

CDataCenter* center = nullptr;
CQuoteTcpLink* reader = nullptr;
std::vector<int> oneShots;

// What a caller of the centre does with a reply: read its body.
void Deliver(int, google::protobuf::Message* msg) {
  const auto* envelope = static_cast<const ztproto::BaseMsg*>(msg);
  if (auto body = ztproto::ParseBody(envelope->head().msgid(), envelope->body().msgdata())) {
    (void)body->ByteSizeLong();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zt_fuzz::UseScratchFolder();
  // No quote server: the centre's own link stays down and only queues.
  ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTcp, std::string(), false);
  center = CDataCenter::getInstance();
  zt_fuzz::Check(center != nullptr, "no data centre");
  std::atexit([] { CDataCenter::DestroyDataCenter(); });
  zt_fuzz::IssueQuoteSession(*center, Deliver, oneShots);
  reader = new CQuoteTcpLink([](std::int32_t status, std::shared_ptr<ztproto::BaseMsg> msg) {
    if (msg && status == 0) {
      center->Handle_LoginRsp(msg);
      center->Handle_StaticRsp(msg);
      center->Handle_DynaRsp(msg);
      center->Handle_MmpRsp(msg);
      center->Handle_TickRsp(msg);
      center->Handle_KLineRsp(msg);
    }
    center->Update(status, std::move(msg));
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The one-shot requests wait again for their first reply.
  for (int id : oneShots) {
    ztproto::BaseMsg msg;
    msg.mutable_head()->set_reqid(static_cast<std::uint64_t>(static_cast<std::int64_t>(id)));
    center->Req(msg, Deliver);
  }
  std::size_t at = 0;
  const CQuoteTcpLink::ReadExact read = [&](char* buffer, int n) {
    if (size - at < static_cast<std::size_t>(n)) return 0;
    std::memcpy(buffer, data + at, static_cast<std::size_t>(n));
    at += static_cast<std::size_t>(n);
    return n;
  };
  while (reader->ReceiveFrame(read)) {
  }
  return 0;
}
