// CZtTradeClient: the transport between a request builder and its server.
// The owner hands over finished envelopes whose head carries the request id;
// the client refuses an id that is still pending, sends each envelope over a
// connection of its own (CSynSocket) and delivers exactly one envelope per
// accepted request to the owner's callback: the server's reply or an error
// reply built here (6666 for a link failure or time-out, 6001 for a
// duplicate id). Usable by any number of owners, each with its own server
// and time-out.
//
// Threading: Send may be called from any thread. The owner's callback runs
// on the client's reply task, one envelope at a time in arrival order; only
// the 6001 refusal runs on the send task. No client lock is held while the
// callback runs. Stop must not be called from inside the callback.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "protocol/base.pb.h"
#include "ztdatacenter/ZtDataCenterExport.h"
#include "ztdatacenter/trade/SynSocket.h"

using TradeReplyCallback = std::function<void(std::shared_ptr<ztproto::BaseMsg>)>;

namespace zt_trade_link {
inline constexpr std::int64_t kLinkErrorCode = 6666;
inline constexpr std::int64_t kDuplicateCode = 6001;
inline constexpr char kErrorSource[] = "socket";
inline constexpr char kDuplicateText[] = "通信流水号重复";

// An envelope with a head only: the request id and the error.
ZTDATACENTER_API std::shared_ptr<ztproto::BaseMsg> MakeErrorReply(std::uint64_t reqId, std::int64_t code,
                                                                  const std::string& message,
                                                                  const std::string& source);
// The envelope of a whole reply frame, with whatever of it parses: the
// request id decides later whether anyone takes it.
ZTDATACENTER_API std::shared_ptr<ztproto::BaseMsg> ReplyFromFrame(const zt_pb_msg& frame);
}  // namespace zt_trade_link

// A locked queue drained by one task of its own.
class ZTDATACENTER_API CProducerConsumer {
 public:
  using Handler = std::function<void(std::shared_ptr<ztproto::BaseMsg>)>;

  explicit CProducerConsumer(Handler handler);
  ~CProducerConsumer();
  CProducerConsumer(const CProducerConsumer&) = delete;
  CProducerConsumer& operator=(const CProducerConsumer&) = delete;

  void Start();
  void Produce(std::shared_ptr<ztproto::BaseMsg> item);
  // Waits for the consumer; items still queued are discarded.
  void Stop();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable cv_;
  std::atomic<bool> stop_{false};
  std::future<void> task_;
  std::deque<std::shared_ptr<ztproto::BaseMsg>> queue_;
  Handler handler_;
};

// One accepted request and the socket it travels on.
class ZTDATACENTER_API CTransaction {
 public:
  explicit CTransaction(std::shared_ptr<ztproto::BaseMsg> request);
  ~CTransaction();
  const std::shared_ptr<ztproto::BaseMsg>& RequestMsg() const { return request_; }
  CSynSocket& Socket() { return *socket_; }

 private:
  std::shared_ptr<ztproto::BaseMsg> request_;
  std::shared_ptr<CSynSocket> socket_;
};

// The pending requests by id.
class ZTDATACENTER_API CTransactionManage {
 public:
  ~CTransactionManage();
  bool Add(std::uint64_t reqId, std::shared_ptr<CTransaction> transaction);
  // The removed transaction is destroyed before this returns, which closes
  // its socket and waits for the socket's thread.
  bool Remove(std::uint64_t reqId);
  bool IsPending(std::uint64_t reqId);

 private:
  std::mutex mutex_;
  std::map<std::uint64_t, std::shared_ptr<CTransaction>> table_;
};

class ZTDATACENTER_API CZtTradeClient : public std::enable_shared_from_this<CZtTradeClient> {
 public:
  CZtTradeClient(std::string host, std::string port, TradeReplyCallback onReply, int timeoutMs);
  ~CZtTradeClient();
  CZtTradeClient(const CZtTradeClient&) = delete;
  CZtTradeClient& operator=(const CZtTradeClient&) = delete;

  void Init();
  void Send(std::shared_ptr<ztproto::BaseMsg> request);
  // Stops both tasks, then closes every pending request unanswered.
  void Stop();

  bool IsPending(std::uint64_t reqId);

 private:
  void OnSendItem(std::shared_ptr<ztproto::BaseMsg> request);
  void OnReplyItem(std::shared_ptr<ztproto::BaseMsg> reply);
  void OnFrame(const std::shared_ptr<zt_pb_msg>& frame);
  void OnLinkError(std::uint64_t reqId, const std::string& text);
  void RejectDuplicate(std::uint64_t reqId);

  std::shared_ptr<CProducerConsumer> sendQueue_;
  std::shared_ptr<CProducerConsumer> replyQueue_;
  std::shared_ptr<CTransactionManage> transactions_;
  std::string host_;
  std::string port_;
  TradeReplyCallback onReply_;
  int timeoutMs_;
};
