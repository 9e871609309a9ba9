// MsgQueue: the reply queue of a chart or quote window. A reply callback
// copies the received envelope in with Push on a data-centre thread; the
// window's drain on the user-interface thread takes everything queued so
// far in one swap and handles it outside the lock, in arrival order.
//
// Threading: Push and TakeAll may be called from any thread. Windows hold
// the queue by shared_ptr and hand callbacks only a weak_ptr, so a reply
// that arrives after the window is gone finds no queue and is dropped.
#pragma once

#include <list>
#include <memory>
#include <utility>

#include "protocol/base.pb.h"
#include "ztdatacenter/lock/ZTLock.h"

class MsgQueue {
 public:
  using MsgPtr = std::shared_ptr<ztproto::BaseMsg>;
  using MsgList = std::list<MsgPtr>;

  MsgQueue() = default;
  MsgQueue(const MsgQueue&) = delete;
  MsgQueue& operator=(const MsgQueue&) = delete;

  // Appends a copy of the received envelope.
  void Push(const ztproto::BaseMsg& msg) { Push(std::make_shared<ztproto::BaseMsg>(msg)); }
  void Push(MsgPtr msg) {
    if (!msg) return;
    CZTLock guard(m_lock);
    m_msgs.push_back(std::move(msg));
  }

  // Everything queued so far, oldest first; the queue is left empty.
  MsgList TakeAll() {
    MsgList taken;
    CZTLock guard(m_lock);
    taken.swap(m_msgs);
    return taken;
  }

  bool Empty() {
    CZTLock guard(m_lock);
    return m_msgs.empty();
  }

 private:
  CZTCriticalSection m_lock;
  MsgList m_msgs;
};
