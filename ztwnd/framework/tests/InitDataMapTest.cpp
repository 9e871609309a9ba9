// The keyed reply queue.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "protocol/base.pb.h"
#include "ztwnd/framework/InitDataMap.h"

namespace {

// The test's number travels as the request id, which Ids reads back to tell which envelopes came
// out and in what order.
CInitDataMap::MsgPtr Envelope(int msgId) {
  auto msg = std::make_shared<ztproto::BaseMsg>();
  msg->mutable_head()->set_reqid(static_cast<std::uint64_t>(msgId));
  return msg;
}

std::vector<int> Ids(const std::vector<CInitDataMap::MsgPtr>& taken) {
  std::vector<int> ids;
  for (const auto& m : taken) ids.push_back(static_cast<int>(m->head().reqid()));
  return ids;
}

struct Pushed {
  std::int64_t key;
  bool replace;
  int msgId;
};

// Each case pushes its list into a fresh queue, clears it if asked, then takes one key and
// compares the numbers. In the third case 1 and 2 are appended under key 21, then 3 is pushed with
// replace: it takes over the place of 1 at the front and 2 stays, giving {3, 2}. The key 1LL << 40
// has only zeros in its low 32 bits, so a queue that cut keys to 32 bits would mix it up with key
// 0.
TEST(InitDataMapTest, PushAndTakeAll) {
  struct Case {
    std::string name;
    std::vector<Pushed> pushes;
    bool clear;
    std::int64_t key;
    std::vector<int> taken;
  };
  const std::vector<Case> cases = {
      {"appended in push order", {{19, false, 1}, {19, false, 2}, {19, false, 3}}, false, 19, {1, 2, 3}},
      {"replaced by the newest", {{20, true, 1}, {20, true, 2}}, false, 20, {2}},
      {"replace takes the first of several", {{21, false, 1}, {21, false, 2}, {21, true, 3}}, false, 21, {3, 2}},
      {"a key never pushed", {{19, false, 1}}, false, 22, {}},
      {"other keys untouched", {{-5, false, 1}, {7, false, 2}, {-5, false, 3}}, false, -5, {1, 3}},
      {"64-bit keys kept apart", {{1LL << 40, false, 1}, {0, false, 2}}, false, 1LL << 40, {1}},
      {"nothing after Clear", {{19, false, 1}, {20, true, 2}}, true, 19, {}},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, as all cases share the same two checks.
    SCOPED_TRACE(c.name);
    CInitDataMap queue;
    for (const Pushed& p : c.pushes) queue.Push(p.key, p.replace, Envelope(p.msgId));
    if (c.clear) queue.Clear();
    EXPECT_EQ(Ids(queue.TakeAll(c.key)), c.taken);
    EXPECT_TRUE(queue.TakeAll(c.key).empty());  // the key is gone
  }
}

TEST(InitDataMapTest, TakingOneKeyLeavesTheOthers) {
  CInitDataMap queue;
  queue.Push(19, false, Envelope(1));
  queue.Push(20, true, Envelope(2));
  queue.Push(19, false, Envelope(3));
  EXPECT_EQ(Ids(queue.TakeAll(19)), (std::vector<int>{1, 3}));
  EXPECT_EQ(Ids(queue.TakeAll(20)), (std::vector<int>{2}));
}

}  // namespace
