// An order placed by hand on a real display: the host program opens the
// trade system window with its order entry against the in-process
// simulator under an Xvfb of the test's own; real clicks (XTest) on the
// open-long button (its price over "买多") and then on "确定" of the
// confirmation box send the order, the simulated exchange fills it at the
// ask and the answer box says so. The screen with the confirmation box
// goes to build/snapshots/trade-order-xvfb.png.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "platform/base/testing/Picture.h"
#include "platform/base/testing/TestSupport.h"
#include "platform/gtk/tests/XDriver.h"
#include "platform/gtk/tests/XServer.h"
#include "platform/gtk/tests/XvfbFixture.h"
#include "sim/Simulator.h"
#include "sim/market/Market.h"

namespace {

constexpr std::uint32_t kConfirmBlue = 0x1570D0;  // kTradeBlue, RGB(21, 112, 208)

// "<word> <window> <l t r b> [rest]" as the host says it.
struct Said {
  unsigned long window = 0;
  RECT rect{};
  std::string rest;
};

Said Parse(const std::string& line) {
  Said said;
  std::istringstream in(line);
  std::string word;
  in >> word >> said.window >> said.rect.left >> said.rect.top >> said.rect.right >> said.rect.bottom;
  std::getline(in >> std::ws, said.rest);
  return said;
}

// The pointer goes onto the button first, as a hand moves it, then clicks.
void ClickMiddle(xdriver::Client& X, const RECT& r) {
  const int x = (r.left + r.right) / 2;
  const int y = (r.top + r.bottom) / 2;
  X.MoveTo(x, y);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  X.Click(x, y);
}

using TradeWindowXvfb = xharness::XvfbFixture;

TEST_F(TradeWindowXvfb, ClicksOnOpenLongAndConfirmPlaceAnOrderThatFills) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();

  ztsim::Simulator sim(ztsim::InProcessOptions(zt_test::SourceDir()));
  std::string error;
  ASSERT_TRUE(sim.Start(error)) << error;
  zt_test::ProgramFolder folder;
  folder.CopyShippedCfg();
  for (const char* pictures : {"img0", "img"}) {
    std::filesystem::create_directory_symlink(zt_test::SourceDir() + "cfg/images/" + pictures,
                                              folder.Path() + pictures);
  }
  ASSERT_TRUE(zt_test::WriteFile(folder.Path() + "skin.ini",
                                 zt_test::ReadFile(zt_test::SourceDir() + "ztwnd/trade/ship/skin.ini")));

  xharness::Child host;
  std::vector<std::string> env = x.ProgramEnvironment({"ZT_PROGRAM_DIR"});
  env.push_back("ZT_PROGRAM_DIR=" + folder.Path());
  env.push_back("ZT_SIM_PORTS=" + std::to_string(sim.QuotePort()) + " " + std::to_string(sim.TradePort()) + " " +
                std::to_string(sim.TradeCfgPort()));
  xharness::Shown shown = xharness::StartShown(host, xharness::ProgramDir() + "/ztwnd_trade_window_host", env);
  ASSERT_EQ(shown.error, "");
  ASSERT_EQ(shown.rects.size(), 1u);
  ASSERT_TRUE(X.WaitViewable(shown.window, 10000));
  // The market stands still: the ask now is the price of the fill.
  double ask = 0;
  sim.WithMarket([&](ztsim::market::Market& m) {
    for (const auto& exchange : m.Exchanges()) {
      if (const auto* c = exchange->Find("Au(T+D)")) ask = c->Price(c->CurrentBook().ask[0]);
    }
  });
  ASSERT_GT(ask, 0);

  ClickMiddle(X, shown.rects[0]);  // open long
  const Said confirm = Parse(host.WaitFor("confirm ", 30000));
  ASSERT_NE(confirm.window, 0u) << "no confirmation box";
  ASSERT_TRUE(X.WaitViewable(confirm.window, 10000));
  // Drawn when its confirm button shows its blue (left of its caption).
  const int cx = confirm.rect.left + 4;
  const int cy = (confirm.rect.top + confirm.rect.bottom) / 2;
  xdriver::Shot shot;
  const auto until = xharness::Clock::now() + std::chrono::seconds(30);
  do {
    shot = X.Screenshot();
  } while (shot.At(cx, cy) != kConfirmBlue && xharness::Clock::now() < until);
  ASSERT_EQ(shot.At(cx, cy), kConfirmBlue);
  EXPECT_TRUE(xdriver::SavePng(shot, zt_test::SnapshotDir() + "trade-order-xvfb.png"));

  ClickMiddle(X, confirm.rect);  // "确定"
  const Said answer = Parse(host.WaitFor("box ", 30000));
  EXPECT_EQ(answer.rest, "委托下单成功!");
  ASSERT_TRUE(X.WaitViewable(answer.window, 10000));
  ClickMiddle(X, answer.rect);

  host.Send("positions");
  std::istringstream positions(host.WaitFor("positions ", 10000));
  std::string word, side;
  int count = 0;
  double price = 0;
  positions >> word >> count >> side >> price;
  EXPECT_EQ(count, 1);
  EXPECT_EQ(side, "long");
  EXPECT_NEAR(price, ask, 0.005);

  host.Send("quit");
  EXPECT_TRUE(host.WaitForLine("bye", 20000));
  EXPECT_EQ(host.Stop(10000), 0);
  EXPECT_EQ(X.Errors(), 0);
  sim.Stop();
}

}  // namespace
