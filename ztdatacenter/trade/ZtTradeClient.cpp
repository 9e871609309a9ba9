/*
 * Moves request envelopes to the server and the replies back to the owner. A request goes through
 * the send queue to OnSendItem, which enters it in the pending table and starts a socket for it.
 * The frame or link error that comes back goes through the reply queue to OnReplyItem, which takes
 * the id out of the table and calls the owner; a reply whose id is not pending is dropped there.
 * Init must run before Send, which does nothing while there is no send queue.
 */
#include "ztdatacenter/trade/ZtTradeClient.h"

#include <utility>

namespace zt_trade_link {

std::shared_ptr<ztproto::BaseMsg> MakeErrorReply(std::uint64_t reqId, std::int64_t code, const std::string& message,
                                                 const std::string& source) {
  auto reply = std::make_shared<ztproto::BaseMsg>();
  auto* head = reply->mutable_head();
  head->set_reqid(reqId);
  auto* error = head->mutable_error();
  error->set_code(code);
  error->set_message(message);
  error->set_source(source);
  return reply;
}

// A frame without a readable head leaves an envelope that ReqIdOf reads as id 0, so OnReplyItem
// drops it unless 0 is pending.
std::shared_ptr<ztproto::BaseMsg> ReplyFromFrame(const zt_pb_msg& frame) {
  auto reply = std::make_shared<ztproto::BaseMsg>();
  (void)reply->ParsePartialFromArray(frame.Body(), static_cast<int>(frame.BodyLength()));
  return reply;
}

}  // namespace zt_trade_link

using namespace zt_trade_link;

namespace {
std::uint64_t ReqIdOf(const ztproto::BaseMsg& msg) { return msg.has_head() ? msg.head().reqid() : 0; }
}  // namespace

// ---- CProducerConsumer -------------------------------------------------------

CProducerConsumer::CProducerConsumer(Handler handler) : handler_(std::move(handler)) {}

CProducerConsumer::~CProducerConsumer() { Stop(); }

void CProducerConsumer::Start() {
  // The async policy forces a separate thread; a deferred Run would not start until Stop waited
  // for it.
  task_ = std::async(std::launch::async, [this] { Run(); });
}

void CProducerConsumer::Produce(std::shared_ptr<ztproto::BaseMsg> item) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(item));
  }
  cv_.notify_one();
}

void CProducerConsumer::Stop() {
  {
    // stop_ is atomic, yet it is set under the mutex: otherwise it could change between Run's
    // predicate check and its sleep, and the wake-up would be lost.
    std::lock_guard lock(mutex_);
    stop_ = true;
    cv_.notify_all();
  }
  // The future is invalid if Start never ran. It stays valid after wait(), so a second Stop, such
  // as the destructor's, passes straight through.
  if (task_.valid()) task_.wait();
  std::lock_guard lock(mutex_);
  queue_.clear();
}

void CProducerConsumer::Run() {
  for (;;) {
    if (stop_) return;
    std::shared_ptr<ztproto::BaseMsg> item;
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [this] { return !queue_.empty() || stop_; });
      // Stopping wins over a non-empty queue; Stop clears what is left.
      if (stop_) return;
      item = std::move(queue_.front());
      queue_.pop_front();
    }
    // Called without the lock, so a slow handler does not block Produce.
    if (handler_) handler_(std::move(item));
  }
}

// ---- CTransaction, CTransactionManage ------------------------------------------

CTransaction::CTransaction(std::shared_ptr<ztproto::BaseMsg> request)
    : request_(std::move(request)), socket_(std::make_shared<CSynSocket>()) {}

CTransaction::~CTransaction() { socket_->Close(); }

CTransactionManage::~CTransactionManage() {
  std::map<std::uint64_t, std::shared_ptr<CTransaction>> table;
  {
    std::lock_guard lock(mutex_);
    // The swapped-out transactions are destroyed at the end of the function, so their sockets
    // close after the lock is released.
    table.swap(table_);
  }
}

bool CTransactionManage::Add(std::uint64_t reqId, std::shared_ptr<CTransaction> transaction) {
  std::lock_guard lock(mutex_);
  return table_.emplace(reqId, std::move(transaction)).second;
}

bool CTransactionManage::Remove(std::uint64_t reqId) {
  std::lock_guard lock(mutex_);
  auto it = table_.find(reqId);
  if (it == table_.end()) return false;
  auto transaction = std::move(it->second);
  table_.erase(it);
  // Closing under the lock keeps an id pending until its socket is gone.
  transaction.reset();
  return true;
}

bool CTransactionManage::IsPending(std::uint64_t reqId) {
  std::lock_guard lock(mutex_);
  return table_.count(reqId) != 0;
}

// ---- CZtTradeClient -------------------------------------------------------------

CZtTradeClient::CZtTradeClient(std::string host, std::string port, TradeReplyCallback onReply, int timeoutMs)
    : host_(std::move(host)), port_(std::move(port)), onReply_(std::move(onReply)), timeoutMs_(timeoutMs) {}

CZtTradeClient::~CZtTradeClient() { Stop(); }

void CZtTradeClient::Init() {
  // The table and both queues exist before either task starts, because OnSendItem uses the table
  // and its socket callbacks use replyQueue_.
  transactions_ = std::make_shared<CTransactionManage>();
  sendQueue_ = std::make_shared<CProducerConsumer>([this](auto msg) { OnSendItem(std::move(msg)); });
  replyQueue_ = std::make_shared<CProducerConsumer>([this](auto msg) { OnReplyItem(std::move(msg)); });
  sendQueue_->Start();
  replyQueue_->Start();
}

void CZtTradeClient::Send(std::shared_ptr<ztproto::BaseMsg> request) {
  if (sendQueue_) sendQueue_->Produce(std::move(request));
}

void CZtTradeClient::Stop() {
  // Sending stops first, so no new sockets open while the rest shuts down. The queues are stopped
  // but not reset: a socket callback arriving while the table is torn down still finds
  // replyQueue_.
  if (sendQueue_) sendQueue_->Stop();
  if (replyQueue_) replyQueue_->Stop();
  transactions_.reset();
}

bool CZtTradeClient::IsPending(std::uint64_t reqId) { return transactions_ && transactions_->IsPending(reqId); }

void CZtTradeClient::OnSendItem(std::shared_ptr<ztproto::BaseMsg> request) {
  const std::uint64_t reqId = ReqIdOf(*request);
  auto transaction = std::make_shared<CTransaction>(request);
  // The id is entered before the socket starts; a fast reply would otherwise find no entry and be
  // dropped.
  if (!transactions_->Add(reqId, transaction)) {
    RejectDuplicate(reqId);
    return;
  }
  const std::string bytes = request->SerializePartialAsString();
  auto frame = std::make_shared<zt_pb_msg>();
  frame->SetBodyLength(static_cast<std::uint32_t>(bytes.size()));
  if (!bytes.empty()) std::copy(bytes.begin(), bytes.end(), frame->Body());
  transaction->Socket().Request(
      timeoutMs_, reqId, std::move(frame), host_, port_, [this](const auto& f) { OnFrame(f); },
      [this](std::uint64_t id, const std::string& text) { OnLinkError(id, text); });
}

void CZtTradeClient::RejectDuplicate(std::uint64_t reqId) {
  // Answered directly, not through replyQueue_: OnReplyItem would remove the entry of the earlier
  // request with the same id, and that one would lose its reply.
  if (onReply_) onReply_(MakeErrorReply(reqId, kDuplicateCode, kDuplicateText, kErrorSource));
}

void CZtTradeClient::OnFrame(const std::shared_ptr<zt_pb_msg>& frame) {
  // An unmatched id is dropped by the reply task.
  replyQueue_->Produce(ReplyFromFrame(*frame));
}

void CZtTradeClient::OnLinkError(std::uint64_t reqId, const std::string& text) {
  // Queued, not handled here, because removing the transaction waits for the socket's thread,
  // which may be the one making this call.
  replyQueue_->Produce(MakeErrorReply(reqId, kLinkErrorCode, text, kErrorSource));
}

void CZtTradeClient::OnReplyItem(std::shared_ptr<ztproto::BaseMsg> reply) {
  // Removal comes before the callback, so a second reply or a late link error for the same id
  // finds nothing and the owner is called once.
  if (!transactions_->Remove(ReqIdOf(*reply))) return;
  if (onReply_) onReply_(std::move(reply));
}
