/*
 * Serves each frame completely inside OnFrame: the envelope is parsed, the message id checked, the
 * body parsed and the reply committed before it returns. A peer keeps no state but a reference to
 * the server, whose addresses it reads. A wrong message or body gets an error frame and the
 * connection stays open.
 */
#include "sim/balance/BalanceServer.h"

#include "protocol/errorcode.pb.h"
#include "protocol/loadbalance.pb.h"
#include "protocol/msgid.pb.h"
#include "sim/Log.h"
#include "sim/net/Envelope.h"

namespace ztsim::balance {
namespace {

class BalancePeer final : public net::Peer {
 public:
  explicit BalancePeer(const BalanceServer& server) : server_(server) {}

  void OnFrame(net::Connection& connection, const std::string& body) override {
    ztproto::BaseMsg msg;
    if (!net::ParseEnvelope(body, msg)) {
      // Without an envelope there is no request id to address an error to, so the connection is
      // closed instead.
      connection.Close("frame is no envelope");
      return;
    }
    const uint64_t reqId = msg.head().reqid();
    if (!msg.head().has_msgid() || msg.head().msgid() != ztproto::Msg_LbReq) {
      const int id = msg.head().has_msgid() ? net::ReplyMsgId(msg.head().msgid()) : 0;
      net::AppendErrorFrame(connection.Output(), reqId, id, ztproto::ErrOtherError,
                            "message not served by the load balancer");
      connection.Commit();
      return;
    }
    ztproto::LbReq request;
    if (!net::ParseBody(msg.body().msgdata(), request)) {
      net::AppendErrorFrame(connection.Output(), reqId, ztproto::Msg_LbRsp, ztproto::ErrInfoNotOk,
                            "request body does not parse");
      connection.Commit();
      return;
    }
    // Read anew for each request, so a later SetAddresses also reaches connections that are
    // already open.
    const BalanceAddresses& a = server_.Addresses();
    ztproto::LbRsp reply;
    for (int64_t type : request.type()) {
      ztproto::LbItem* item = reply.add_items();
      item->set_type(type);
      if (type == 0) item->set_lbvalue(a.quote);
      if (type == 1) item->set_lbvalue(a.trade);
      if (type == 2) item->set_lbvalue(a.config);
    }
    Log(LogLevel::kDebug, "balance: connection %llu: %d addresses given",
        static_cast<unsigned long long>(connection.Id()), reply.items_size());
    net::AppendEnvelopeFrame(connection.Output(), reqId, ztproto::Msg_LbRsp, reply);
    connection.Commit();
  }

 private:
  const BalanceServer& server_;
};

}  // namespace

// The peer factory captures `this`, so the object must stay at its address. server_ is declared
// after addresses_ and therefore destroyed before it.
BalanceServer::BalanceServer(net::EventLoop& loop, net::ServerLimits limits)
    : server_(
          loop, "balance", [this](net::Connection&) { return std::make_unique<BalancePeer>(*this); }, limits) {}

}  // namespace ztsim::balance
