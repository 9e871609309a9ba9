// The indicator service's request road: the input is a client's byte stream
// on the TCP port, cut into frames by the front end's length rule (a bad
// length ends the stream, as it drops the client); each body is served as a
// request task serves it. A reply must be an envelope under the request's id
// and message id 6 whose body is an IndiRsp listing the requested types.
#include <log4cpp/AppenderSkeleton.hh>
#include <log4cpp/Category.hh>

#include <string>

#include "fuzz/FuzzSupport.h"
#include "indicator/indicate/Handlers.h"
#include "indicator/netsdk/tcp/DownNetTcp.h"
#include "indicator/utils/Log.h"
#include "protocol/base.pb.h"
#include "protocol/msgid.pb.h"

namespace {

// Error lines are formatted as in service, then dropped.
class DropAppender : public log4cpp::AppenderSkeleton {
 public:
  DropAppender() : AppenderSkeleton("drop") {}
  void close() override {}
  bool requiresLayout() const override { return false; }
  void setLayout(log4cpp::Layout* layout) override { delete layout; }

 protected:
  void _append(const log4cpp::LoggingEvent&) override {}
};

void CheckReply(const std::string& request, const std::string& reply) {
  ztproto::BaseMsg in, out;
  ztproto::IndiReq req;
  ztproto::IndiRsp rsp;
  zt_fuzz::Check(in.ParseFromString(request) && req.ParseFromString(in.body().msgdata()),
                 "a request that does not decode was answered");
  zt_fuzz::Check(out.ParseFromString(reply) && rsp.ParseFromString(out.body().msgdata()),
                 "a reply that does not decode");
  zt_fuzz::Check(out.head().reqid() == in.head().reqid() && out.head().msgid() == ztproto::Msg_IndiRsp,
                 "a reply under another id");
  zt_fuzz::Check(rsp.types_size() == req.types_size(), "a reply that does not list the requested types");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zt_fuzz::UseScratchFolder();
  utils::LogEnabled(utils::LogLevel::Error);  // sets the log up first
  auto& root = log4cpp::Category::getRoot();
  root.removeAllAppenders();
  root.addAppender(new DropAppender);
  root.setPriority(log4cpp::Priority::ERROR);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  while (size - at >= 4) {
    const std::int32_t length = netsdk::tcp::DownNet_TCP::FrameBodyLength(data + at);
    if (length < 0 || size - at - 4 < static_cast<std::size_t>(length)) break;
    const std::string body(reinterpret_cast<const char*>(data + at + 4), static_cast<std::size_t>(length));
    at += 4 + static_cast<std::size_t>(length);
    if (auto reply = indicate::ServeRequest(body)) CheckReply(body, *reply);
  }
  return 0;
}
