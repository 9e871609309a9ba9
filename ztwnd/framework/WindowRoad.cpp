/*
 * Makes the callbacks that carry data-centre replies over to a window's thread. PostReplyTo and
 * QueueReply both copy the envelope before they return, the first into a message payload that
 * TakeReply claims, the second into the reply queue, followed by a wake-up post.
 */
#include "ztwnd/framework/WindowRoad.h"

#include <cstdint>
#include <utility>

#include "platform/win/Message.h"
#include "platform/win/PostedPayload.h"

QuoteReplyCallback ReplyToWindow(HWND hwnd, WindowReplyPoster post) {
  return [hwnd, post](int reqId, google::protobuf::Message* msg) { post(hwnd, reqId, msg); };
}

QuoteReplyCallback PostReplyTo(HWND hwnd, UINT message) {
  return [hwnd, message](int reqId, google::protobuf::Message* msg) {
    // The cast yields null for a null msg too, so that case also posts nothing.
    const auto* envelope = dynamic_cast<const ztproto::BaseMsg*>(msg);
    if (envelope == nullptr) return;
    // The envelope is the centre's and lives only during this call.
    zt::win::PostOwned(hwnd, message, static_cast<WPARAM>(reqId), std::make_unique<ztproto::BaseMsg>(*envelope));
  };
}

std::unique_ptr<ztproto::BaseMsg> TakeReply(LPARAM lParam) { return zt::win::TakeOwned<ztproto::BaseMsg>(lParam); }

void QueueReply(const std::weak_ptr<MsgQueue>& queue, HWND notify, UINT message, LPARAM lParam, int reqId,
                google::protobuf::Message* msg) {
  const auto* envelope = dynamic_cast<const ztproto::BaseMsg*>(msg);
  // The locked pointer keeps the queue alive through Push even if its owner lets go meanwhile.
  std::shared_ptr<MsgQueue> target = queue.lock();
  if (envelope == nullptr || target == nullptr) return;
  auto copy = std::make_shared<ztproto::BaseMsg>(*envelope);
  copy->mutable_head()->set_reqid(static_cast<std::uint64_t>(reqId));
  target->Push(std::move(copy));
  // Posted after the push, so that a window draining on this message finds the reply.
  if (notify != nullptr) ::PostMessage(notify, message, 0, lParam);
}

QuoteReplyCallback QueueReplyCallback(std::weak_ptr<MsgQueue> queue, HWND notify, UINT message, LPARAM lParam) {
  return [queue = std::move(queue), notify, message, lParam](int reqId, google::protobuf::Message* msg) {
    QueueReply(queue, notify, message, lParam, reqId, msg);
  };
}
