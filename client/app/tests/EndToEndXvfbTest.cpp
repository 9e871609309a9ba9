// The system from end to end on a real display: ztsim as a process (a
// market open at any hour, its ports in a file, its debug log in a file),
// ztclient under an Xvfb of the test's own in a program folder of its own
// aimed at those ports, its indicator service beside it, and real input:
// the quote login demo / demo123, the Shanghai exchange's quote list, a
// second copy that only brings the first forward, a K-line chart by the
// title bar's "分析 ▸ K线图", the trade login 1008600001 / trade123, a
// buy below the market placed and cancelled from the orders list, a
// history query, and the close button with the exit dialog, after which
// the client has ended with 0 and left no indicator service. Each step is
// checked against what the simulator logged and pictured as
// build/snapshots/e2e_*.png.
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "platform/gtk/tests/XDriver.h"
#include "platform/gtk/tests/XServer.h"
#include "platform/gtk/tests/XvfbFixture.h"
#include "ztbase/json/JsonFile.h"
#include "ztwnd/shell/tests/PageXvfb.h"

namespace fs = std::filesystem;

namespace {

using xharness::Clock;

// Room for the main window with the trade window over it, the trade
// window's left edge showing beside the main window's.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kLoginSize = 460;
constexpr int kMainWidth = 1200;
constexpr int kMainHeight = 722;
constexpr int kTradeLoginWidth = 454;
constexpr int kTradeLoginHeight = 284;
constexpr int kTradeWidth = 1280;
constexpr int kTradeHeight = 360;
constexpr int kExitWidth = 330;
// A message box of a short text keeps its least size.
constexpr int kBoxWidth = 216;
constexpr int kBoxHeight = 180;

const std::string kBin = std::string(ZT_BUILD_DIR) + "/bin/";

// The pids of running processes whose executable is `path`.
std::vector<pid_t> ProcessesOf(const std::string& path) {
  std::vector<pid_t> pids;
  DIR* proc = ::opendir("/proc");
  while (dirent* item = proc != nullptr ? ::readdir(proc) : nullptr) {
    const pid_t pid = std::atoi(item->d_name);
    char exe[4096] = {};
    if (pid > 0 && ::readlink(("/proc/" + std::string(item->d_name) + "/exe").c_str(), exe, sizeof exe - 1) > 0 &&
        path == exe) {
      pids.push_back(pid);
    }
  }
  if (proc != nullptr) ::closedir(proc);
  return pids;
}

// Waits for the child to end: its exit code, or -1 (killed or still running).
int WaitExit(xharness::Child& child, int timeoutMs) {
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < until) {
    int raw = 0;
    if (::waitpid(child.pid, &raw, WNOHANG) == child.pid) {
      child.pid = -1;
      return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

void Snapshot(xdriver::Client& X, const std::string& name) {
  fs::create_directories(std::string(ZT_BUILD_DIR) + "/snapshots");
  EXPECT_TRUE(xdriver::SavePng(X.Screenshot(), std::string(ZT_BUILD_DIR) + "/snapshots/" + name + ".png")) << name;
}

// The topmost window of that size (of any height for 0) once it shows, or
// one of id 0 after the time-out.
xdriver::TopWindow WaitWindow(xdriver::Client& X, int width, int height, int timeoutMs) {
  xdriver::TopWindow found;
  WaitFor(
      [&] {
        for (const xdriver::TopWindow& w : X.Windows()) {
          if (w.width == width && (height == 0 || w.height == height)) {
            found = w;
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return found;
}

bool WaitGone(xdriver::Client& X, unsigned long id, int timeoutMs) {
  return WaitFor(
      [&] {
        const std::vector<xdriver::TopWindow> shown = X.Windows();
        return std::none_of(shown.begin(), shown.end(), [&](const xdriver::TopWindow& w) { return w.id == id; });
      },
      timeoutMs);
}

// A rectangle of the screen, its right and bottom edges outside.
struct Area {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

Area AreaOf(const xdriver::TopWindow& w) { return {w.x, w.y, w.x + w.width, w.y + w.height}; }

std::vector<std::uint32_t> PixelsOf(const xdriver::Shot& shot, const Area& a) {
  std::vector<std::uint32_t> pixels;
  for (int y = std::max(a.top, 0); y < std::min(a.bottom, shot.height); ++y) {
    for (int x = std::max(a.left, 0); x < std::min(a.right, shot.width); ++x) pixels.push_back(shot.At(x, y));
  }
  return pixels;
}

// Polls until the area has shown nothing new for `quietMs`: what the
// program had to draw there is drawn. A blinking caret only brings back the
// picture before the last, which is nothing new; areas with quotes in them
// never hold still for long, so callers pick parts without.
bool WaitSteady(xdriver::Client& X, const Area& area, int timeoutMs = 30000, int quietMs = 600) {
  std::vector<std::uint32_t> last = PixelsOf(X.Screenshot(), area);
  std::vector<std::uint32_t> before;
  auto since = Clock::now();
  return WaitFor(
      [&] {
        std::vector<std::uint32_t> now = PixelsOf(X.Screenshot(), area);
        if (now != last && now != before) since = Clock::now();
        if (now != last) {
          before = std::move(last);
          last = std::move(now);
        }
        return Clock::now() - since >= std::chrono::milliseconds(quietMs);
      },
      timeoutMs);
}

// Polls until the area shows other pixels than `before`.
bool WaitChanged(xdriver::Client& X, const Area& area, const std::vector<std::uint32_t>& before, int timeoutMs) {
  return WaitFor([&] { return PixelsOf(X.Screenshot(), area) != before; }, timeoutMs);
}

// Polls until text shows in the area (a band of rows with ink, as TextBands finds it).
bool WaitText(xdriver::Client& X, const Area& area, int timeoutMs) {
  return WaitFor(
      [&] { return !xdriver::TextBands(X.Screenshot(), area.left, area.right, area.top, area.bottom).empty(); },
      timeoutMs);
}

// The pointer goes onto the spot first, as a hand moves it, then clicks.
void ClickAt(xdriver::Client& X, int x, int y) {
  X.MoveTo(x, y);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  X.Click(x, y);
}

// The OK of a message box of one button: 64 x 30, 84 pixels left of the
// box's right edge and 50 above its bottom.
void ClickBoxOk(xdriver::Client& X, const xdriver::TopWindow& box) {
  ClickAt(X, box.x + box.width - 84 + 32, box.y + box.height - 50 + 15);
}

class EndToEndXvfbTest : public xharness::XvfbFixture {
 protected:
  EndToEndXvfbTest() : XvfbFixture(kScreenWidth, kScreenHeight) {}
};

TEST_F(EndToEndXvfbTest, LogInChartTradeQueryAndCloseLeavingNothingRunning) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();
  const std::string tmp = zt_test::TempDir();

  // The simulator, its debug log (every quote and trade request it
  // receives) in a file.
  const std::string ports = tmp + "ports.json";
  const std::string simLog = tmp + "ztsim.log";
  xharness::Child sim;
  ASSERT_TRUE(sim.Start({"/bin/sh", "-c",
                         "exec '" + kBin + "ztsim' --always-open --log-level debug --balance-port 0 --quote-port 0 "
                             "--trade-port 0 --tradecfg-port 0 --web-port 0 --ports-file '" + ports + "' 2> '" +
                             simLog + "'"},
                        xharness::EnvironmentWithout({})));
  ASSERT_TRUE(WaitFor([&] { return !zt_test::ReadFile(ports).empty(); }, 30000));
  rapidjson::Document simPorts;
  ASSERT_TRUE(zt::json::ParseText(zt_test::ReadFile(ports), simPorts));
  auto simPort = [&](const char* name) { return simPorts[name].GetInt(); };
  // What the simulator logged after the first `from` bytes.
  auto simSaw = [&](const std::string& text, size_t from = 0) {
    const std::string log = zt_test::ReadFile(simLog);
    return log.size() > from && log.find(text, from) != std::string::npos;
  };
  auto simMark = [&] { return zt_test::ReadFile(simLog).size(); };

  // The client's program folder: the shipped configuration aimed at the
  // simulator, the skin, and its own copy of the indicator service on free ports.
  zt_test::ProgramFolder folder("client");
  ASSERT_NO_FATAL_FAILURE(zt_shell_test::PreparePageFolder(folder, simPort("web")));
  fs::copy_file(zt_test::SourceDir() + "ztwnd/trade/ship/skin.ini", folder.Path() + "skin.ini");
  for (const char* file : {"ztdataservice", "config.json", "dataservice_log.properties"}) {
    fs::copy_file(kBin + file, folder.Path() + file);
  }
  const int zmqPort = FreePort();
  ASSERT_TRUE(zt::json::UpdateFile(folder.Path() + "config.json", [&](rapidjson::Document& doc) {
    doc["Net"]["Port"].SetString(std::to_string(zmqPort).c_str(), doc.GetAllocator());
    doc["Net"]["Tcpport"].SetString(std::to_string(FreePort()).c_str(), doc.GetAllocator());
    return true;
  }));
  ASSERT_TRUE(zt::json::UpdateFile(folder.Cfg("config.json"), [&](rapidjson::Document& doc) {
    doc["BL"]["port"].SetInt(simPort("balance"));
    doc["TCP"]["port"].SetInt(simPort("quote"));
    doc["Trade"]["port"].SetInt(simPort("trade"));
    doc["TradeCfg"]["port"].SetInt(simPort("tradecfg"));
    doc["ZMQ"]["port"].SetInt(zmqPort);
    const std::string key = "http://127.0.0.1:" + std::to_string(simPort("web")) + "/trade/key";
    doc["KeyUrl"].SetString(key.c_str(), doc.GetAllocator());
    return true;
  }));
  char real[PATH_MAX];
  ASSERT_NE(::realpath(folder.Path().c_str(), real), nullptr);
  const std::string service = std::string(real) + "/ztdataservice";
  // Whatever way the test ends, no service of its folder stays behind.
  struct ServiceReaper {
    std::string path;
    ~ServiceReaper() {
      for (pid_t pid : ProcessesOf(path)) ::kill(pid, SIGKILL);
    }
  } reaper{service};

  std::vector<std::string> env = x.ProgramEnvironment({"ZT_PROGRAM_DIR", "XDG_RUNTIME_DIR", "LD_LIBRARY_PATH"});
  env.push_back("ZT_PROGRAM_DIR=" + folder.Path());
  env.push_back("XDG_RUNTIME_DIR=" + tmp);
  env.push_back("LD_LIBRARY_PATH=" + kBin);  // for the service's copy
  xharness::Child client;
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

  // 5. A buy below the market on the trade window's first page (places
  // on the window as its layout puts them): a click on the price box puts
  // the last price there in place of "对手价", and each Down takes a tick
  // off, 2.00 in all, well below the ask; "买多" sends it (the shipped
  // settings ask no confirmation) and the answer box says it was taken.
  const auto clickTrade = [&](int dx, int dy) { ClickAt(X, trade.x + dx, trade.y + dy); };
  // A closed box gives the activation back to the main window, which then
  // lies over the trade window: a click on the trade window's title strip,
  // where it shows left of the main window, brings it to the front again.
  ASSERT_LT(trade.x + 5, main.x);
  const auto raiseTrade = [&] {
    ClickAt(X, trade.x + 5, trade.y + 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  };
  // A click there whose request the simulator answers as `simSays` and
  // whose answer box shows: the box pictured, then closed by its OK. What
  // the simulator logged from the click on is checked against `simSays`.
  const auto answeredClick = [&](int dx, int dy, const std::string& simSays, const std::string& picture) {
    const size_t from = simMark();
    clickTrade(dx, dy);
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
  answeredClick(183, 219, "trade: request 107 of 1008600001 answered 0", "e2e_5_order");  // "买多"
  EXPECT_TRUE(simSaw("trade: order of 1008600001: Au(T+D), b 0, 1 at ", mark));

  // Cancelled from the orders list: its tab, its row and "撤单" (the
  // shipped settings ask nothing); the simulator cancels only what has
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
  answeredClick(1158, 57, "trade: request 109 of 1008600001 answered 0", "e2e_5_cancel");  // "撤单"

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
