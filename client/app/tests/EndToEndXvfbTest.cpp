// The system from end to end on a real display: ztsim as a process (a
// market open at any hour, its ports in a file, its debug log in a file),
// ztclient under an Xvfb of the test's own in a program folder of its own
// aimed at those ports, its indicator service beside it, and real input:
// the quote login demo / demo123, the Shanghai exchange's quote list and
// the status bar's rolling news, a second copy that only brings the first
// forward, a K-line chart by the title bar's "分析 ▸ K线图", the trade
// login 1008600001 / trade123, a
// buy below the market placed and cancelled from the orders list, a
// history query, and the close button with the exit dialog, after which
// the client has ended with 0 and left no indicator service. Each step is
// checked against what the simulator logged and pictured as
// build/snapshots/e2e_*.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/app/tests/SystemOnXvfb.h"
#include "platform/gtk/tests/XvfbFixture.h"

namespace {

using namespace e2e;

// The other windows' sizes; the trade window lies over the main window,
// its left edge showing beside the main window's.
constexpr int kTradeLoginWidth = 454;
constexpr int kTradeLoginHeight = 284;
constexpr int kTradeWidth = 1280;
constexpr int kTradeHeight = 430;
constexpr int kExitWidth = 330;
// A message box of a short text keeps its least size.
constexpr int kBoxWidth = 216;
constexpr int kBoxHeight = 180;

class EndToEndXvfbTest : public xharness::XvfbFixture {
 protected:
  EndToEndXvfbTest() : XvfbFixture(kScreenWidth, kScreenHeight) {}
};

TEST_F(EndToEndXvfbTest, LogInChartTradeQueryAndCloseLeavingNothingRunning) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();
  e2e::SystemOnXvfb system;
  ASSERT_NO_FATAL_FAILURE(system.Prepare(x));
  xharness::Child& sim = system.sim;
  xharness::Child& client = system.client;
  const std::string& service = system.service;
  const std::vector<std::string>& env = system.env;
  auto simSaw = [&](const std::string& text, size_t from = 0) { return system.SimSaw(text, from); };
  auto simMark = [&] { return system.SimMark(); };
  ASSERT_TRUE(client.Start({kBin + "ztclient"}, env));

  // 1. The quote login window, centred; real keys log in.
  const int loginLeft = (kScreenWidth - kLoginSize) / 2;
  const int loginTop = (kScreenHeight - kLoginSize) / 2;
  const std::uint32_t ground = X.Screenshot().At(5, 5);
  ASSERT_TRUE(WaitFor([&] { return X.Screenshot().At(loginLeft + 230, loginTop + 340) != ground; }, 60000));
  EXPECT_TRUE(WaitSteady(X, {loginLeft, loginTop, loginLeft + kLoginSize, loginTop + kLoginSize}));
  Snapshot(X, "e2e_1_login");
  EXPECT_TRUE(ProcessesOf(service).empty());  // not before the login
  X.Click(loginLeft + 244, loginTop + 198);
  X.Type("demo");
  X.Key(0xff09);  // Tab
  X.Type("demo123");
  X.Key(0xff0d);  // Return
  EXPECT_TRUE(WaitFor([&] { return simSaw("message 13 under request"); }, 20000));

  // 2. The main window, centred, with the store filled and the indicator
  // service started; then the Shanghai exchange's tab of the quote list.
  const xdriver::TopWindow main = WaitWindow(X, kMainWidth, kMainHeight, 30000);
  ASSERT_NE(main.id, 0u) << "no main window";
  // Its title reaches the desktop, where task bars and switchers find it.
  xharness::Child search;
  ASSERT_TRUE(search.Start({xharness::FindProgram("xdotool"), "search", "--name", "默玄台"}, env));
  EXPECT_EQ(search.WaitFor(std::to_string(main.id)), std::to_string(main.id)) << "no window named 默玄台";
  search.Stop(1000);
  EXPECT_TRUE(WaitFor([&] { return ProcessesOf(service).size() == 1; }, 30000));
  const std::vector<pid_t> started = ProcessesOf(service);
  // The quote list's tab strip drawn: its tabs take clicks.
  EXPECT_TRUE(WaitText(X, {main.x + 200, main.y + 44, main.x + 265, main.y + 66}, 30000)) << "no Shanghai tab";
  size_t mark = simMark();
  X.Click(main.x + 232, main.y + 56);
  EXPECT_TRUE(WaitFor([&] { return simSaw("service 1,", mark); }, 20000));  // the list's snapshots
  // Its contracts in the code column, all of them.
  const Area codes{main.x + 75, main.y + 95, main.x + 160, main.y + 640};
  EXPECT_TRUE(WaitText(X, codes, 20000)) << "no contracts in the list";
  EXPECT_TRUE(WaitSteady(X, codes));
  Snapshot(X, "e2e_2_quotes");

  // The status bar's rolling news, a page of the web side in the strip
  // from 620, 901 narrower than the bar: its line as high as the bar's own
  // text (the gold title's), whole to the strip's end.
  const int clientLeft = main.x + kMainFrame;
  const int barTop = main.y + main.height - kMainFrame - 30;
  const int barBottom = barTop + 30;
  const Area news{clientLeft + 620, barTop, clientLeft + 620 + (main.width - 2 * kMainFrame) - 901, barBottom};
  EXPECT_TRUE(WaitText(X, news, 20000)) << "no rolling news";
  EXPECT_TRUE(WaitSteady(X, news));
  {
    const xdriver::Shot shot = X.Screenshot();
    const auto newsLines = xdriver::TextBands(shot, news.left, news.right, news.top, news.bottom);
    const auto titleLines = xdriver::TextBands(shot, clientLeft + 10, clientLeft + 40, barTop, barBottom);
    ASSERT_EQ(newsLines.size(), 1u);
    ASSERT_EQ(titleLines.size(), 1u);
    EXPECT_LE(newsLines[0].second - newsLines[0].first, titleLines[0].second - titleLines[0].first + 1);
    EXPECT_TRUE(xdriver::TextBands(shot, news.right - 2, news.right, news.top, news.bottom).empty())
        << "the news runs on past its strip";
  }

  // A second copy only brings this one forward, and ends.
  xharness::Child second;
  ASSERT_TRUE(second.Start({kBin + "ztclient"}, env));
  EXPECT_EQ(WaitExit(second, 20000), 0);
  EXPECT_EQ(ProcessesOf(service), started);

  // 3. "分析" of the title bar (its sixth button, 50 wide from 291) opens
  // its menu; the menu's second line, "K线图", shows the chart, whose
  // K-lines the simulator is asked for.
  mark = simMark();
  X.Click(main.x + 316, main.y + 21);
  xdriver::TopWindow menu;
  ASSERT_TRUE(WaitFor(
      [&] {
        const std::vector<xdriver::TopWindow> shown = X.Windows();
        auto it = std::find_if(shown.begin(), shown.end(), [](const xdriver::TopWindow& w) { return w.popup; });
        if (it != shown.end()) menu = *it;
        return it != shown.end();
      },
      10000));
  std::vector<std::pair<int, int>> lines;
  xdriver::Shot shot;
  ASSERT_TRUE(WaitFor(
      [&] {
        shot = X.Screenshot();
        lines = xdriver::TextBands(shot, menu.x + 20, menu.x + 80, menu.y + 2, menu.y + menu.height - 2);
        return lines.size() == 7;
      },
      10000))
      << "the menu's seven lines";
  EXPECT_TRUE(xdriver::SavePng(shot, std::string(ZT_BUILD_DIR) + "/snapshots/e2e_3_menu.png"));
  X.Click(menu.x + 40, (lines[1].first + lines[1].second) / 2);
  ASSERT_TRUE(X.WaitPopup(false, 10000));
  EXPECT_TRUE(WaitFor([&] { return simSaw("service 2,", mark) || simSaw("service 8,", mark); }, 20000));
  // The K-lines drawn: the dates under them show.
  const Area dates{main.x + 82, main.y + 467, main.x + 787, main.y + 483};
  EXPECT_TRUE(WaitText(X, dates, 20000)) << "no dates under the chart";
  EXPECT_TRUE(WaitSteady(X, dates));
  Snapshot(X, "e2e_3_kline");

  // 4. The title bar's trade button (46 x 24, 175 left of its right edge)
  // asks for the trade login; the account and password typed, "登录"
  // logs in with the key the web side hands to the quote login, and the
  // trade window opens centred on the screen.
  mark = simMark();
  X.Click(main.x + main.width - 175 + 23, main.y + 20);
  const xdriver::TopWindow login = WaitWindow(X, kTradeLoginWidth, kTradeLoginHeight, 20000);
  ASSERT_NE(login.id, 0u) << "no trade login";
  constexpr int kTitle = 35;  // the dialog's title bar
  // Its "登录" drawn, the dialog takes input.
  EXPECT_TRUE(WaitText(X, {login.x + 160, login.y + kTitle + 175, login.x + 260, login.y + kTitle + 205}, 20000));
  EXPECT_TRUE(WaitSteady(X, AreaOf(login)));
  ClickAt(X, login.x + 250, login.y + kTitle + 54);  // the account
  X.Type("1008600001");
  ClickAt(X, login.x + 250, login.y + kTitle + 105);  // the password
  X.Type("trade123");
  EXPECT_TRUE(WaitSteady(X, AreaOf(login)));
  Snapshot(X, "e2e_4_trade_login");
  ClickAt(X, login.x + 209, login.y + kTitle + 190);  // "登录"
  EXPECT_TRUE(WaitFor([&] { return simSaw("web: trade key handed to the login of \"demo\"", mark); }, 20000));
  EXPECT_TRUE(WaitFor([&] { return simSaw("trade: request 101 of 1008600001 answered 0", mark); }, 20000));
  const xdriver::TopWindow trade = WaitWindow(X, kTradeWidth, kTradeHeight, 20000);
  ASSERT_NE(trade.id, 0u) << "no trade window";
  EXPECT_TRUE(WaitGone(X, login.id, 10000));
  // Its first account query answered, the funds show.
  EXPECT_TRUE(WaitFor([&] { return simSaw("trade: request 121 of 1008600001 answered 0", mark); }, 20000));
  // The lists at the right hold no quotes.
  EXPECT_TRUE(WaitSteady(X, {trade.x + 527, trade.y + 40, trade.x + kTradeWidth, trade.y + kTradeHeight}));
  Snapshot(X, "e2e_4_trade");
  {
    // One logo in the title strip: the 24-pixel disc at the layout's x 12,
    // no second one of the popup's beside it.
    const xdriver::Shot s = X.Screenshot();
    auto gold = [&](int x) {
      for (int y = trade.y + 6; y < trade.y + 34; ++y) {
        const std::uint32_t c = s.At(x, y);
        const int r = static_cast<int>(c >> 16 & 0xFF), g = static_cast<int>(c >> 8 & 0xFF),
                  b = static_cast<int>(c & 0xFF);
        if (r > 150 && g > 90 && r - b > 90) return true;
      }
      return false;
    };
    std::vector<int> columns;
    for (int x = trade.x; x < trade.x + 80; ++x) {
      if (gold(x)) columns.push_back(x - trade.x);
    }
    ASSERT_FALSE(columns.empty()) << "no logo";
    EXPECT_GE(columns.front(), 11);
    EXPECT_LE(columns.back() - columns.front() + 1, 25);
  }

  // 5. A buy below the market on the trade window's first page (places
  // on the window as its layout puts them): a click on the price box puts
  // the last price there in place of "对手价", and each Down takes a tick
  // off, 2.00 in all, well below the ask; "买多" asks for confirmation,
  // its "确定" sends it and the answer box says it was taken.
  const auto clickTrade = [&](int dx, int dy) { ClickAt(X, trade.x + dx, trade.y + dy); };
  // A closed box gives the activation back to the main window, which then
  // lies over the trade window: a click on the trade window's title strip,
  // where it shows left of the main window, brings it to the front again.
  ASSERT_LT(trade.x + 5, main.x);
  const auto raiseTrade = [&] {
    ClickAt(X, trade.x + 5, trade.y + 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  };
  // A click there that first asks (the account's switches on the server,
  // which the trade window takes from its login, are all on): the question
  // pictured, then answered by `confirm`; then the request, which the
  // simulator answers as `simSays`, and its answer box: the box pictured,
  // then closed by its OK. What the simulator logged from the click on is
  // checked against `simSays`.
  const auto answeredClick = [&](int dx, int dy, void (*confirm)(xdriver::Client&, const xdriver::TopWindow&),
                                 const std::string& simSays, const std::string& picture) {
    const size_t from = simMark();
    clickTrade(dx, dy);
    const xdriver::TopWindow question = WaitNewWindow(X, {main.id, trade.id}, 20000);
    ASSERT_NE(question.id, 0u) << "no question for " << picture;
    EXPECT_TRUE(WaitSteady(X, AreaOf(question))) << picture;
    Snapshot(X, picture + "_ask");
    EXPECT_FALSE(simSaw(simSays, from)) << "sent before the answer";
    confirm(X, question);
    EXPECT_TRUE(WaitGone(X, question.id, 10000));
    const xdriver::TopWindow box = WaitWindow(X, kBoxWidth, kBoxHeight, 20000);
    ASSERT_NE(box.id, 0u) << "no answer box for " << picture;
    EXPECT_TRUE(WaitFor([&] { return simSaw(simSays, from); }, 10000)) << simSays;
    EXPECT_TRUE(WaitSteady(X, AreaOf(box))) << picture;
    Snapshot(X, picture);
    ClickBoxOk(X, box);
    EXPECT_TRUE(WaitGone(X, box.id, 10000));
    raiseTrade();
  };
  const Area priceBox{trade.x + 222, trade.y + 96, trade.x + 308, trade.y + 118};
  const std::vector<std::uint32_t> counterparty = PixelsOf(X.Screenshot(), priceBox);
  clickTrade(265, 106);  // the price box
  EXPECT_TRUE(WaitChanged(X, priceBox, counterparty, 10000)) << "the price box kept its word";
  for (int tick = 0; tick < 200; ++tick) X.Key(0xff54);  // Down
  EXPECT_TRUE(WaitSteady(X, priceBox));
  mark = simMark();
  answeredClick(183, 219, &ClickConfirm, "trade: request 107 of 1008600001 answered 0", "e2e_5_order");  // "买多"
  EXPECT_TRUE(simSaw("trade: order of 1008600001: Au(T+D), b 0, 1 at ", mark));

  // Cancelled from the orders list: its tab, its row, "撤单" and the
  // question's "确定"; the simulator cancels only what has
  // not filled (a filled order answers 2005), and the answer box says so.
  clickTrade(676, 58);  // "委托"
  // The order's answer and the tab both have the lists asked again; the
  // answer that comes while the tab shows puts the row on the screen.
  EXPECT_TRUE(WaitFor([&] { return simSaw("trade: request 111 of 1008600001 answered 0", mark); }, 20000));
  const Area orderRow{trade.x + 530, trade.y + 110, trade.x + 1270, trade.y + 133};
  EXPECT_TRUE(WaitText(X, orderRow, 20000)) << "no order in the list";
  EXPECT_TRUE(WaitSteady(X, orderRow));
  const std::vector<std::uint32_t> unselected = PixelsOf(X.Screenshot(), orderRow);
  clickTrade(735, 122);  // the order's row
  EXPECT_TRUE(WaitChanged(X, orderRow, unselected, 10000)) << "the row was not selected";
  answeredClick(1158, 57, &ClickBoxOkOfTwo, "trade: request 109 of 1008600001 answered 0", "e2e_5_cancel");  // "撤单"

  // 6. "历史查询" of the page tree opens its first page, the deals of the
  // last week, which the simulator is asked for; its "查询" asks again.
  const std::string dealsAsked = "trade: request 117 of 1008600001 answered 0";
  mark = simMark();
  clickTrade(48, 149);  // "历史查询"
  EXPECT_TRUE(WaitFor([&] { return simSaw(dealsAsked, mark); }, 20000));
  mark = simMark();
  clickTrade(985, 66);  // "查询"
  EXPECT_TRUE(WaitFor([&] { return simSaw(dealsAsked, mark); }, 20000));
  // The page right of the tree.
  EXPECT_TRUE(WaitSteady(X, {trade.x + 140, trade.y + 30, trade.x + kTradeWidth, trade.y + kTradeHeight}));
  Snapshot(X, "e2e_6_query");

  // 7. The main window's close button (34 x 34 at its top right) asks how
  // to leave; "确定" with "退出程序" chosen ends the client with 0, the
  // trade window and the indicator service with it.
  ClickAt(X, main.x + main.width - 17, main.y + 17);
  const xdriver::TopWindow exit = WaitWindow(X, kExitWidth, 0, 20000);
  ASSERT_NE(exit.id, 0u) << "no exit dialog";
  EXPECT_TRUE(WaitText(X, {exit.x + 170, exit.y + 192, exit.x + 234, exit.y + 222}, 20000)) << "no \"确定\"";
  EXPECT_TRUE(WaitSteady(X, AreaOf(exit)));
  Snapshot(X, "e2e_7_exit");
  ClickAt(X, exit.x + 170 + 32, exit.y + 192 + 15);  // "确定"
  const int code = WaitExit(client, 30000);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(ProcessesOf(service).empty());
  EXPECT_EQ(X.Errors(), 0);
  ::kill(sim.pid, SIGTERM);
  EXPECT_EQ(WaitExit(sim, 10000), 0);
}

}  // namespace
