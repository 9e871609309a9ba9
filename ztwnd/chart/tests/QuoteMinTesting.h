// The fixture of the time-share window tests: a client-store session with
// the in-process simulator (SGE trading at its own hours on 3 March 2026,
// 14:00), a test top-level holding the window as a child, and helpers that read the
// simulator's journal and hand crafted replies to the window as the data
// centre would. The test's thread is the UI thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/testing/TestWindows.h"
#include "protocol/msgid.pb.h"
#include "protocol/service.pb.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztwnd/chart/QuoteMinLineWnd.h"
#include "ztwnd/chart/tests/ChartWindowTesting.h"
#include "ztwnd/chartdraw/MinLineMainPane.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"

namespace zt_chart_test {

// What the recorder's target received, parameters only, oldest first.
inline std::vector<std::string> SentTo(const BusRecorder& bus, const std::string& target) {
  std::vector<std::string> params;
  for (const std::string& command : bus.sent) {
    if (command.rfind(target + "?", 0) == 0) params.push_back(command.substr(target.size() + 1));
  }
  return params;
}

inline ztproto::BaseMsg Envelope(const ztproto::Response& rsp) {
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(0);
  msg.mutable_head()->set_msgid(ztproto::Msg_Response);
  rsp.SerializeToString(msg.mutable_body()->mutable_msgdata());
  return msg;
}

// One minute at the time and price, every other column 1.
inline void AppendMinute(ztproto::QuoteMin& mins, std::int64_t time, double price) {
  const google::protobuf::Descriptor* type = mins.GetDescriptor();
  const google::protobuf::Reflection* reflection = mins.GetReflection();
  for (int i = 0; i < type->field_count(); ++i) {
    const google::protobuf::FieldDescriptor* f = type->field(i);
    switch (f->cpp_type()) {
      case google::protobuf::FieldDescriptor::CPPTYPE_UINT64: reflection->AddUInt64(&mins, f, 1); break;
      case google::protobuf::FieldDescriptor::CPPTYPE_INT64:
        reflection->AddInt64(&mins, f, f->name() == "Time" ? time : 1);
        break;
      default: reflection->AddDouble(&mins, f, f->name() == "Price" ? price : 1); break;
    }
  }
}

class MinLineWndTest : public zt_test::WindowTest {
 protected:
  static constexpr RECT kRect{0, 0, 1280, 720};

  void SetUp() override {
    ASSERT_TRUE(session.StartSimulator([this](ztsim::SimOptions& o) {
      o.seed = 7;
      o.alwaysOpen = alwaysOpen_;
      o.startLocal = "2026-03-03 14:00:00";
    }));
    host = zt_test::MakePopup(kRect);
  }
  // Before SetUp: the simulator's market trades at any hour.
  bool alwaysOpen_ = false;
  void TearDown() override {
    wnd.reset();
    zt_test::WindowTest::TearDown();
  }

  void Create() {
    wnd = std::make_unique<CQuoteMinLineWnd>();
    ASSERT_TRUE(wnd->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(kRect), CWnd::FromHandle(host), 100));
  }

  const ztproto::QuoteMin* Today() const { return MinutesOf(wnd->Main()->GetKline().get()); }
  const ztproto::QuoteMin* Previous() const { return MinutesOf(wnd->Main()->GetMin().get()); }
  // Shows the contract and waits until its minutes are in and painted.
  testing::AssertionResult Load(const std::string& contract, int dayMode) {
    wnd->ShowMinLine(contract, dayMode);
    if (session.PassUntil([&] {
          return Today() != nullptr && (dayMode == 0 || Previous() != nullptr) && wnd->Main()->m_MainItem != nullptr &&
                 !wnd->Main()->m_MainItem->m_vecLines.empty();
        })) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << contract << " did not load";
  }

  // The journal's requests of the service naming the object, from `from` on.
  std::vector<ztsim::quote::QuoteRequestRecord> Requests(ztproto::ServiceType service, const std::string& obj,
                                                         std::size_t from = 0) {
    std::vector<ztsim::quote::QuoteRequestRecord> out;
    const auto journal = session.Sim().QuoteRequests();
    for (std::size_t i = from; i < journal.size(); ++i) {
      const ztproto::Request& r = journal[i].request;
      if (r.service() == service && r.objs_size() == 1 && r.objs(0) == obj) out.push_back(journal[i]);
    }
    return out;
  }
  // Whether the journal holds the end of the subscription.
  bool Cancelled(ztproto::ServiceType service, int reqId) { return JournalCancelled(session.Sim(), service, reqId); }
  std::size_t JournalSize() { return session.Sim().QuoteRequests().size(); }

  // Handles the window's messages one at a time until `done` holds.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      MSG msg;
      if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::DispatchMessage(&msg);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return true;
  }

  // A reply under the request id, handed over as the data centre does.
  void Feed(int reqId, const ztproto::Response& rsp) {
    ztproto::BaseMsg msg = Envelope(rsp);
    wnd->QuoteCallback(reqId, &msg);
  }
  void Feed(int reqId, ztproto::BaseMsg msg) { wnd->QuoteCallback(reqId, &msg); }

  zt_test::StoreSession session;
  HWND host = nullptr;
  std::unique_ptr<CQuoteMinLineWnd> wnd;
};

}  // namespace zt_chart_test
