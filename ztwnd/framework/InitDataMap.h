// CInitDataMap: a keyed queue of reply envelopes, filled by the network
// threads that receive them and emptied by the UI thread that works on them.
// What a key means is the user's choice (a dispatcher id, a request id).
// Envelopes of one key keep the order in which they were pushed.
// Every operation may be called from any thread; each holds the queue's own
// mutex for its whole run and takes no other lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "ztwnd/ZtWndExport.h"

namespace ztproto {
class BaseMsg;
}

class ZTWND_API CInitDataMap {
 public:
  using MsgPtr = std::shared_ptr<ztproto::BaseMsg>;

  // With `replace` and the key present, the envelope takes the place of the
  // key's first one; otherwise it joins the key's envelopes at the end.
  void Push(std::int64_t key, bool replace, MsgPtr msg);
  // Removes the key's envelopes and returns them, oldest first; empty when
  // the key holds none.
  std::vector<MsgPtr> TakeAll(std::int64_t key);
  void Clear();
  // The envelopes of every key.
  std::size_t Size();

 private:
  std::mutex m_mutex;
  std::unordered_map<std::int64_t, std::deque<MsgPtr>> m_map;
};
