/*
 * Pins down how CCmdCenter delivers commands: a handler is registered under a target name, and
 * SendCmdToWnd calls it with the text after the '?' and passes its answer back. The later tests
 * cover calls that overlap, where handlers send, register or unregister while they run and other
 * threads do the same. The centre is shared by the whole process, so the tests use different
 * target names to stay out of each other's way.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "ztbase/cmd/CmdCenter.h"

namespace {

struct Call {
  std::string target;
  std::string params;
};

// The parameters reach the handler as they stand: escapes such as %28 are not decoded, and a later
// '?' is part of them.
TEST(CmdCenterTest, CommandIsSplitAtTheFirstQuestionMark) {
  CCmdCenter* bus = CCmdCenter::getInstance();
  std::vector<Call> calls;
  ASSERT_TRUE(bus->Register("rightinfoWnd", [&](std::string t, std::string p) {
    calls.push_back({t, p});
    return true;
  }));
  struct Row {
    const char* cmd;
    bool delivered;
    const char* params;
  } rows[] = {
      {"rightinfoWnd?Obj=Au%28T%2BD%29%2ESGE", true, "Obj=Au%28T%2BD%29%2ESGE"},
      {"rightinfoWnd?", true, ""},
      {"rightinfoWnd?a=1?b=2", true, "a=1?b=2"},
      {"rightinfoWnd", false, nullptr},
      {"?rightinfoWnd", false, nullptr},
      {"", false, nullptr},
      {"RightinfoWnd?a=1", false, nullptr},  // names are case-sensitive
      {"otherWnd?a=1", false, nullptr},
  };
  for (const Row& r : rows) {
    calls.clear();
    EXPECT_EQ(bus->SendCmdToWnd(r.cmd), r.delivered) << r.cmd;
    // ASSERT ends the test on a wrong count, so calls[0] below exists.
    ASSERT_EQ(calls.size(), r.delivered ? 1u : 0u) << r.cmd;
    if (r.delivered) {
      EXPECT_EQ(calls[0].target, "rightinfoWnd");
      EXPECT_EQ(calls[0].params, r.params);
    }
  }
  EXPECT_TRUE(bus->UnRegister("rightinfoWnd"));
  EXPECT_FALSE(bus->SendCmdToWnd("rightinfoWnd?a=1"));
}

TEST(CmdCenterTest, RegistrationRules) {
  CCmdCenter* bus = CCmdCenter::getInstance();
  EXPECT_TRUE(bus->Register("quotelistWnd", [](std::string, std::string) { return true; }));
  EXPECT_FALSE(bus->Register("quotelistWnd", [](std::string, std::string) { return false; }));
  EXPECT_TRUE(bus->SendCmdToWnd("quotelistWnd?x"));  // the first handler stays
  EXPECT_TRUE(bus->Register("QuotelistWnd", [](std::string, std::string) { return false; }));
  // This false is the handler's own answer: the name with the capital Q is a separate target, and
  // its handler does run.
  EXPECT_FALSE(bus->SendCmdToWnd("QuotelistWnd?x"));
  EXPECT_FALSE(bus->UnRegister("neverRegistered"));
  EXPECT_TRUE(bus->Register("emptyWnd", CCmdCenter::Handler()));
  // An empty handler takes up the name, but a command sent to it counts as not delivered.
  EXPECT_FALSE(bus->SendCmdToWnd("emptyWnd?x"));
  EXPECT_TRUE(bus->UnRegister("quotelistWnd"));
  EXPECT_FALSE(bus->UnRegister("quotelistWnd"));
  EXPECT_TRUE(bus->Register("quotelistWnd", [](std::string, std::string) { return false; }));
  EXPECT_FALSE(bus->SendCmdToWnd("quotelistWnd?x"));
}

TEST(CmdCenterTest, HandlersMaySendFurtherCommandsAndRegister) {
  CCmdCenter* bus = CCmdCenter::getInstance();
  int depth = 0;
  ASSERT_TRUE(bus->Register("tickmainWnd", [&](std::string, std::string p) { return p == "yes"; }));
  ASSERT_TRUE(bus->Register("klineWnd", [&](std::string, std::string p) {
    // "yes" runs the handler at depths 1, 2 and 3, where the recursion stops; "no" adds a fourth
    // call that sends nothing to itself, hence the final depth of 4.
    if (++depth < 3) {
      bus->SendCmdToWnd("klineWnd?again");  // its own target, while its call runs
    }
    // The first of these registrations succeeds; the later calls find the name taken, and their
    // result is ignored.
    bus->Register("wizardWnd", [](std::string, std::string) { return true; });
    return bus->SendCmdToWnd("tickmainWnd?" + p);
  }));
  EXPECT_TRUE(bus->SendCmdToWnd("klineWnd?yes"));
  EXPECT_FALSE(bus->SendCmdToWnd("klineWnd?no"));
  EXPECT_EQ(depth, 4);
  EXPECT_TRUE(bus->SendCmdToWnd("wizardWnd?"));
}

TEST(CmdCenterTest, UnRegisterWaitsForRunningCallsWhileNewOnesStillArrive) {
  CCmdCenter* bus = CCmdCenter::getInstance();
  std::latch longCallIn(1), finishLongCall(1);
  std::atomic<int> calls{0};
  std::atomic<bool> longCallDone{false};
  ASSERT_TRUE(bus->Register("klineMainWnd", [&](std::string, std::string p) {
    ++calls;
    if (p == "long") {
      longCallIn.count_down();
      finishLongCall.wait();
      longCallDone = true;
    }
    return true;
  }));

  std::thread a([&] { EXPECT_TRUE(bus->SendCmdToWnd("klineMainWnd?long")); });
  longCallIn.wait();
  std::atomic<bool> unregistered{false};
  std::thread b([&] {
    EXPECT_TRUE(bus->UnRegister("klineMainWnd"));
    EXPECT_TRUE(longCallDone.load());  // returned only after A's call
    unregistered = true;
  });
  // While B waits, a send from C is still delivered.
  std::async(std::launch::async, [&] { EXPECT_TRUE(bus->SendCmdToWnd("klineMainWnd?short")); }).get();
  // The long call is still held by its latch, so UnRegister in B cannot have returned, whether or
  // not B has already called it. The latch has to be released after these checks and before the
  // joins, which would otherwise never end.
  EXPECT_EQ(calls.load(), 2);
  EXPECT_FALSE(unregistered.load());
  finishLongCall.count_down();
  a.join();
  b.join();
  EXPECT_FALSE(bus->SendCmdToWnd("klineMainWnd?short"));
  EXPECT_EQ(calls.load(), 2);
}

TEST(CmdCenterTest, HandlerThatUnregistersItsOwnTargetDoesNotWaitForItself) {
  CCmdCenter* bus = CCmdCenter::getInstance();
  bool removedInside = false;
  bool stillThereInside = false;
  ASSERT_TRUE(bus->Register("ztclientDlg", [&](std::string, std::string p) {
    if (p == "close") {
      // Waiting for running calls here would mean waiting for this very call, which could never
      // end. UnRegister therefore returns true at once, and the nested "ping" is still delivered.
      removedInside = bus->UnRegister("ztclientDlg");
      // The removal waits for the end of this call.
      stillThereInside = bus->SendCmdToWnd("ztclientDlg?ping");
    }
    return true;
  }));
  EXPECT_TRUE(bus->SendCmdToWnd("ztclientDlg?close"));
  EXPECT_TRUE(removedInside);
  EXPECT_TRUE(stillThereInside);
  EXPECT_FALSE(bus->SendCmdToWnd("ztclientDlg?ping"));
  // Once the handler has returned, the name is free for a new registration.
  EXPECT_TRUE(bus->Register("ztclientDlg", [](std::string, std::string) { return true; }));
}

}  // namespace
