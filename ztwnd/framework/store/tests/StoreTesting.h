// A client store for tests of the store and of the windows that read it:
// a program folder with the shipped configuration and skin loaded, the
// manual clock, the dispatcher, and, on request, the in-process simulator
// with the real data centre and configuration client aimed at it, a quote
// login and the store started as the client program starts it.
//
//   zt_test::StoreSession session;
//   ASSERT_TRUE(session.LogIn());          // contracts, active list, snapshots, books
//   CDataStorage& store = session.Store();
//   store.GetContractsMap().at("Au(T+D).SGE")->dyna.dLastPrice ...
//   session.Sim().Advance(60);             // the market moves, pushes go out
//   session.PassUntil([&] { return ...; });  // the store folds them in
//
// The test's thread is the UI thread. Each test runs in a process of its
// own, so a session is made at most once per test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ZTControls/msgbox/MsgBoxDlgEx.h"
#include "ZTControls/tests/BoxScript.h"
#include "platform/base/testing/TestSupport.h"
#include "platform/headless/Headless.h"
#include "sim/Simulator.h"
#include "ztwnd/framework/ZtCmdTarget.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/framework/tests/DispatcherTesting.h"

namespace zt_test {

// Counts the dispatcher ids 0 to 32 that reach targets. UI thread.
class IdRecorder : public CZtCmdTarget {
 public:
  // How often each id arrived since the last Take.
  std::map<int, int> Take() { return std::exchange(counts_, {}); }
  int Count(int id) const;
  bool OnId(int id);

 private:
  std::map<int, int> counts_;
  DECLARE_ZT_MSGMAP()
};

// Reads the message boxes the store shows and answers them as a user
// would. A box nobody answers stays open: answer every box a test raises.
class BoxAnswers {
 public:
  struct Box {
    std::wstring text;
    std::wstring caption;
  };
  // Closes a box with Escape, as its close button does.
  static constexpr UINT kEscape = 0;

  BoxAnswers();
  ~BoxAnswers();
  // The next `boxes` boxes are read, then closed with the button (a control
  // id of CMsgBoxDlgEx, or kEscape).
  void Answer(int boxes = 1, UINT button = CMsgBoxDlgEx::kOkId);
  // Every box answered is read.
  bool Done() const { return script_.Done(); }
  const std::vector<Box>& Seen() const { return seen_; }

 private:
  zt_controls_test::BoxScript script_;
  std::vector<Box> seen_;
};

// Counts the configuration requests the simulator accepted (a request its
// handler refused counts too), by message id, from the simulator's log.
// Make it before the session, so that it outlives the simulator.
class ConfigRequests {
 public:
  ConfigRequests();
  ~ConfigRequests();
  ConfigRequests(const ConfigRequests&) = delete;
  ConfigRequests& operator=(const ConfigRequests&) = delete;

  int Count(int msgId) const;
  // Waits until `count` requests of the id reached the server.
  testing::AssertionResult WaitFor(int msgId, int count);
  // One request of the active contracts and its answer. Each request goes
  // on a connection of its own, so this only makes it likely that what was
  // sent before has been handled: good for "nothing was sent", never for
  // "this was sent" (WaitFor).
  testing::AssertionResult Settle();

 private:
  mutable std::mutex mutex_;
  std::map<int, int> counts_;
};

// For a simulator whose users start without the watch lists the accounts
// file gives them: tests that build a list from nothing.
void WithoutStartingWatchLists(ztsim::SimOptions& options);

class StoreSession {
 public:
  StoreSession();
  ~StoreSession();
  StoreSession(const StoreSession&) = delete;
  StoreSession& operator=(const StoreSession&) = delete;

  // Starts the simulator (InProcessOptions, then `adjust`), aims the data
  // centre and the configuration client at it and waits for the quote link.
  testing::AssertionResult StartSimulator(const std::function<void(ztsim::SimOptions&)>& adjust = {});
  // Stops the simulator as a server that dies: every connection drops.
  void StopSimulator();
  // A new simulator on the ports of the stopped one, with its options but
  // for `adjust`: it knows no connection, login or subscription of before.
  testing::AssertionResult RestartSimulator(const std::function<void(ztsim::SimOptions&)>& adjust = {});
  // The quote login on the data centre's link, then the user stored as the
  // login window stores it (not a guest).
  testing::AssertionResult QuoteLogin(const std::string& user = "demo", const std::string& password = "demo123");
  // Stores the user without logging in: a guest, or not.
  void StoreUser(const std::string& id, bool tourist);
  // StartSimulator (with `adjust`) and QuoteLogin, then the store's start
  // as the client program runs it (ReqStatic, IsLogin(false), Init), then
  // WaitForMarket.
  testing::AssertionResult LogIn(const std::function<void(ztsim::SimOptions&)>& adjust = {});
  // Every active contract is in the store with its static data, trading
  // times, snapshot and book.
  bool MarketReady();
  // Passes until the market is ready.
  testing::AssertionResult WaitForMarket();

  // One dispatcher period: the delayed ids join the queue, then they and
  // the ids their handlers raise reach their handlers.
  bool Pass();
  // Passes until `done` holds; false after `limit` of real time.
  bool PassUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Returns once the data centre's receive thread handled everything the
  // quote server sent before the call: pushes and error replies are then in
  // the store's queues (snapshots and books take the cached path, which
  // this does not wait for).
  testing::AssertionResult Drain();

  CDataStorage& Store() { return *CDataStorage::GetInstance(); }
  ztsim::Simulator& Sim() { return *sim_; }
  zt::headless::ManualClock& Clock() { return clock_; }
  const ProgramFolder& Program() const { return program_; }
  // The server's id of the logged-in user; empty before QuoteLogin.
  const std::string& UserId() const { return userId_; }
  // What the store logged to "ztwnd" (GBK, as the file holds it).
  std::string WndLog() const;

 private:
  ProgramFolder program_;
  zt::headless::ManualClock clock_;
  DispatcherRun dispatcher_;
  std::unique_ptr<ztsim::Simulator> sim_;
  std::unique_ptr<ztsim::Simulator> stopped_;  // kept for its ports and options
  std::string userId_;
};

}  // namespace zt_test
