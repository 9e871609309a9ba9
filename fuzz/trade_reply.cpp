// The trading client's reply road: the input is what a trade server writes
// on a request's connection. Its header goes through the frame's own
// decoding, a whole frame becomes an envelope as the transport makes it, and
// the request frame's OnReply decrypts it for a callback stored under its
// request id, which must run exactly once and can read the body under its
// message id. The input is also taken as encrypted text on its own, whose
// decryption must not fail badly, and as clear text, which must come back
// whole through encryption and decryption.
#include <arpa/inet.h>

#include <cstring>
#include <memory>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "protocol/MsgTable.h"
#include "ztdatacenter/trade/TradeCrypto.h"
#include "ztdatacenter/trade/TradeFrame.h"
#include "ztdatacenter/trade/ZtTradeApi.h"

namespace {

// The pair the simulated key service hands out; the seeds are sealed with it.
const std::string kKey = "0123456789abcdef";
const std::string kIv = "fedcba9876543210";

zt_trade_api* api = nullptr;

void Crypto(const std::string& text) {
  (void)DecodeBase64Lines(text);
  (void)DecryptTradeText(text, kKey, kIv);
  zt_fuzz::Check(DecryptTradeText(EncryptTradeText(text, kKey, kIv), kKey, kIv) == text,
                 "a text does not come back through encryption and decryption");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zt_fuzz::UseScratchFolder();
  // Nothing is sent: the transport's tasks run idle.
  api = new zt_trade_api("127.0.0.1", "1", nullptr, 1000);
  api->SetKeyAndIv(kKey, kIv);
  std::atexit([] { delete api; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Crypto(std::string(zt_fuzz::Bytes(data, size)));
  if (size < zt_pb_msg::kHeaderLength) return 0;

  auto frame = std::make_shared<zt_pb_msg>();
  std::memcpy(frame->Data(), data, zt_pb_msg::kHeaderLength);
  std::uint32_t wire = 0;
  std::memcpy(&wire, data, sizeof wire);
  const std::size_t announced = ntohl(wire);
  const std::size_t available = size - zt_pb_msg::kHeaderLength;
  // A body that never arrives whole ends in a read failure; of an accepted
  // header only the buffer it sizes would be seen.
  if (announced <= zt_pb_msg::kMaxBodyLength && announced > available) return 0;
  if (!frame->DecodeHeader()) return 0;  // refused: the connection is closed
  zt_fuzz::Check(frame->BodyLength() == announced && frame->Capacity() >= announced, "a decoded header");
  std::memcpy(frame->Body(), data + zt_pb_msg::kHeaderLength, announced);

  std::shared_ptr<ztproto::BaseMsg> reply = zt_trade_link::ReplyFromFrame(*frame);
  const std::uint64_t reqId = reply->head().reqid();
  int calls = 0;
  api->RemoveCallback(reqId);
  api->StoreCallback(reqId, [&calls](std::shared_ptr<ztproto::BaseMsg> answer) {
    ++calls;
    // What the trading windows do with it.
    if (auto body = ztproto::ParseBody(answer->head().msgid(), answer->body().msgdata())) {
      (void)body->ByteSizeLong();
    }
  });
  api->OnReply(reply);
  zt_fuzz::Check(calls == 1, "a reply with a stored callback did not reach it exactly once");
  return 0;
}
