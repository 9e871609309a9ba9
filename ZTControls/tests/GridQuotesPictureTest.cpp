// The picture of a quote grid as a person sees it: the simulator's
// contracts with one snapshot of their quotes, fetched through the data
// centre from the in-process simulator, in a grid with a fixed row and
// column, alternating rows, a selected and a hovered row and a sort arrow,
// with the skin's font: build/snapshots/grid-quotes.png, compared with
// pictures/grid-quotes.png.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ZTControls/tests/GridTest.h"
#include "platform/base/testing/Picture.h"
#include "protocol/base.pb.h"
#include "protocol/quote.pb.h"
#include "protocol/service.pb.h"
#include "protocol/static.pb.h"
#include "sim/Simulator.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/QuoteTimings.h"

using namespace zt::headless;
using namespace zt_controls_test;

namespace {

// Fetches contracts and one quote for each from a simulator in this process, lays them out as rows
// of a grid and compares the painted window with a stored picture. FetchQuotes sends two requests
// through the data centre: the static codes give the list of contracts, and their ids are then the
// objects of the quote request. Replies parks the answers under a mutex until the test's thread,
// waiting in RunUntil, takes them. The simulator must run and the connection must stand before the
// first request, and TearDown ends the data centre before the simulator it talks to.
struct Contract {
  std::string id;  // code and exchange, "Au(T+D).SGE"
  std::string code;
  std::string name;
  double preClose = 0;
  double last = 0, open = 0, high = 0, low = 0;
  long long volume = 0;
};

// What the data centre's threads deliver, taken over by the test's thread,
// which a posted message wakes (as a window's queue is fed).
class Replies {
 public:
  // The callback shares ownership of the state and does not refer to this object, so a reply that
  // comes after FetchQuotes has given up and returned still finds a live mutex and vector.
  QuoteReplyCallback Keep(HWND wake) {
    return [state = state_, wake](int, google::protobuf::Message* msg) {
      // The message is an envelope whose body carries the Response as serialized bytes. Bytes that
      // do not parse are dropped and do not count as a reply.
      const auto* envelope = static_cast<ztproto::BaseMsg*>(msg);
      ztproto::Response rsp;
      if (!rsp.ParseFromString(envelope->body().msgdata())) return;
      {
        // The inner block gives the mutex back before the wake-up is posted, so the woken thread
        // does not run straight into a held lock.
        std::lock_guard<std::mutex> lock(state->mutex);
        state->replies.push_back(std::move(rsp));
      }
      ::PostMessage(wake, WM_NULL, 0, 0);
    };
  }
  std::vector<ztproto::Response> Take() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // The result is built before the lock is released, so no reply can be added in the middle of
    // the move.
    return std::move(state_->replies);
  }
  size_t Count() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->replies.size();
  }

 private:
  struct State {
    std::mutex mutex;
    std::vector<ztproto::Response> replies;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Waits for a state of the data centre's own threads.
template <typename Cond>
bool Eventually(Cond cond, int timeoutMs) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The condition is tried before the time, so one that already holds succeeds even with a limit
  // of 0.
  while (!cond()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

CString Wide(const std::string& utf8) { return CString(utf8.c_str()); }

CString Price(double value) {
  CString text;
  text.Format(L"%.2f", value);
  return text;
}

class GridQuotesPicture : public GridTest {
 protected:
  void TearDown() override {
    CDataCenter::DestroyDataCenter();
    sim.reset();
    GridTest::TearDown();
  }

  // The contracts of every exchange with one snapshot each.
  std::vector<Contract> FetchQuotes() {
    // Both waits are cut to 50 ms before the data centre is first asked for below, so the values
    // are in place whatever it reads when it starts.
    TQuoteTimings timings;
    timings.loginStepMs = 50;
    timings.sendIdleWaitMs = 50;
    SetQuoteTimings(timings);
    ztsim::SimOptions options = ztsim::InProcessOptions(zt_test::SourceDir());
    // The seed and the market time are fixed because the texts and colours are compared with a
    // stored picture; quotes that changed from run to run would not match it.
    options.seed = 7;
    ztsim::ParseMarketTime("2026-03-03 10:30:00", 8, options.start);
    sim = std::make_unique<ztsim::Simulator>(options);
    std::string error;
    // ASSERT macros return void and cannot stand in a function with a result. After a failure here
    // the function goes on, and the test's own ASSERT_GE ends it when no contracts came.
    EXPECT_TRUE(sim->Start(error)) << error;
    // The port is asked of the started simulator, and the address is stored before getInstance, so
    // the data centre finds it there.
    ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTcp, "127.0.0.1:" + std::to_string(sim->QuotePort()), false);
    CDataCenter* dc = CDataCenter::getInstance();
    EXPECT_TRUE(Eventually([&] { return dc->GetConStatus() == 0; }, 10000));

    Replies statics;
    ztproto::Request req;
    req.set_service(ztproto::ServiceStaticCode);
    req.set_sub(ztproto::SubNone);
    // The domestic exchanges the picture shows, not every one served.
    req.add_objs("SGE");
    req.add_objs("SHFE");
    dc->ReqQuote2(req, statics.Keep(host.m_hWnd));
    // The wait ends with the first reply, so the loop below reads the replies that have come by
    // then.
    EXPECT_TRUE(RunUntil([&] { return statics.Count() > 0; }, 10000));
    std::vector<Contract> contracts;
    for (const ztproto::Response& rsp : statics.Take()) {
      for (const ztproto::QuoteData& data : rsp.data()) {
        const ztproto::StaticCode& code = data.staticcodes();
        for (const ztproto::InstrumentInfo& info : code.instruments()) {
          Contract c;
          c.code = info.instrumentid();
          // This string is both the object asked for in the second request and the key its answers
          // are found by, so the two need exactly the same form.
          c.id = info.instrumentid() + "." + code.exchangeid();
          c.name = info.instrumentname();
          c.preClose = info.precloseprice();
          contracts.push_back(c);
        }
      }
    }

    Replies dynas;
    ztproto::Request quotes;
    quotes.set_service(ztproto::ServiceDyna);
    quotes.set_sub(ztproto::SubNone);
    for (const Contract& c : contracts) quotes.add_objs(c.id);
    dc->ReqQuote2(quotes, dynas.Keep(host.m_hWnd));
    EXPECT_TRUE(RunUntil([&] { return dynas.Count() > 0; }, 10000));
    std::map<std::string, Contract*> byId;
    // The map points into the vector, so nothing may be added to contracts from here on: growing
    // it could move the elements and leave the pointers dangling.
    for (Contract& c : contracts) byId[c.id] = &c;
    for (const ztproto::Response& rsp : dynas.Take()) {
      for (const ztproto::QuoteData& data : rsp.data()) {
        auto it = byId.find(data.obj());
        const ztproto::QuoteDyna& d = data.dynas();
        // A contract whose answer has no last price keeps 0. With a previous close of 450 its row
        // would read -450.00 and -100.00%.
        if (it == byId.end() || d.lastprice_size() == 0) continue;
        Contract& c = *it->second;
        c.last = d.lastprice(0);
        // The prices are lists, and element 0 may be read only after the size is checked; an empty
        // list gives 0.
        c.open = d.openprice_size() > 0 ? d.openprice(0) : 0;
        c.high = d.highestprice_size() > 0 ? d.highestprice(0) : 0;
        c.low = d.lowestprice_size() > 0 ? d.lowestprice(0) : 0;
        c.volume = d.volume_size() > 0 ? d.volume(0) : 0;
      }
    }
    return contracts;
  }

  std::unique_ptr<ztsim::Simulator> sim;
};

TEST_F(GridQuotesPicture, TheSimulatorsContractsInAQuoteGrid) {
  const std::vector<Contract> contracts = FetchQuotes();
  // Rows 3 and 6 are selected and hovered by number below, so they have to exist.
  ASSERT_GE(contracts.size(), 8u);

  // The quote list's dark look with the skin's text colours.
  constexpr COLORREF kText = RGB(0xB4, 0xBC, 0xC8);
  constexpr COLORREF kName = RGB(0xE6, 0xEA, 0xF0);
  constexpr COLORREF kUp = RGB(0xF0, 0x48, 0x48);
  constexpr COLORREF kDown = RGB(0x30, 0xC0, 0x60);
  const wchar_t* const headers[] = {L"代码", L"名称", L"最新", L"涨跌",   L"涨幅%",
                                    L"开盘", L"最高", L"最低", L"成交量", L"昨收"};
  // The widths add up to 768, within the window's 860, so all ten columns are in the picture.
  const int widths[] = {92, 110, 74, 62, 64, 74, 74, 74, 70, 74};
  constexpr int kCols = 10;

  host.ShowWindow(SW_HIDE);
  host.MoveWindow(40, 40, 860, 300);
  host.ShowWindow(SW_SHOW);
  // The extra row holds the headings, so contract i goes to row i + 1: eight contracts fill rows 1
  // to 8 of nine.
  CTestGrid grid(static_cast<int>(contracts.size()) + 1, kCols, 1, 1);
  ASSERT_TRUE(grid.Create(CRect(0, 0, 860, 300), &host, kGridId, WS_CHILD | WS_VISIBLE));
  grid.SetGridLines(1);
  grid.SetGridLineColor(RGB(44, 50, 62));
  grid.SetGridBkColor(RGB(18, 21, 28));
  grid.SetTextColor(kText);
  grid.SetTextBkColor1(RGB(24, 28, 36));
  grid.SetTextBkColor2(RGB(31, 36, 46));
  grid.SetFixedBkColor(RGB(40, 46, 58));
  grid.SetFixedTextColor(kName);
  grid.SetSelectColor(RGB(46, 70, 112));
  grid.SetHoverColor(RGB(38, 48, 66));
  grid.SetFrameFocusCell(FALSE);
  for (int col = 0; col < kCols; ++col) {
    grid.SetItemText(0, col, headers[col]);
    grid.SetItemFormat(0, col, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    grid.SetColumnWidth(col, widths[col]);
  }
  for (int row = 0; row < grid.GetRowCount(); ++row) grid.SetRowHeight(row, 24);

  for (size_t i = 0; i < contracts.size(); ++i) {
    const Contract& c = contracts[i];
    const int row = static_cast<int>(i) + 1;
    const double change = c.last - c.preClose;
    // The raw difference decides, not the rounded text: a rise of 0.004 reads +0.00 and is still
    // shown in the colour for up.
    const COLORREF trend = change > 0 ? kUp : change < 0 ? kDown : kText;
    CString percent;
    // From 451.12 to 452.36 is +1.24 and gives +0.27%. A previous close of 0 gives +0.00% instead
    // of a division by zero.
    percent.Format(L"%+.2f%%", c.preClose != 0 ? 100 * change / c.preClose : 0.0);
    CString signedChange;
    signedChange.Format(L"%+.2f", change);
    CString volume;
    volume.Format(L"%lld", c.volume);
    const CString texts[] = {Wide(c.code),  Wide(c.name),  Price(c.last), signedChange, percent,
                             Price(c.open), Price(c.high), Price(c.low),  volume,       Price(c.preClose)};
    for (int col = 0; col < kCols; ++col) {
      grid.SetItemText(row, col, texts[col]);
      if (col >= 2) grid.SetItemFormat(row, col, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
      if (col >= 2 && col <= 4) grid.SetItemFgColour(row, col, trend);
    }
    grid.SetItemFgColour(row, 1, kName);
  }
  grid.SetSortColumn(4);
  grid.SetSortAscending(FALSE);
  for (int col = 0; col < kCols; ++col) grid.SetItemState(3, col, CST_SELECTED);
  grid.EnableHover(TRUE);
  // The hovered row is given directly and not by moving the mouse, over all columns from 0 to 9.
  grid.SetHover(CCellRange(6, 0, 6, kCols - 1));
  Repaint(grid);

  EXPECT_TRUE(zt_test::MatchesPicture(grid.m_hWnd, "grid-quotes", {2, 40}));
}

}  // namespace
