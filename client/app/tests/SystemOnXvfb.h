// The whole system on an Xvfb of a test's own, and what its programs
// use to look at the screen and act on it as a person would: ztsim as a
// process (a market open at any hour, its ports in a file, its debug log in
// a file) and ztclient in a program folder of its own aimed at those ports,
// with its own copy of the indicator service beside it. Test code; one
// thread.
#pragma once

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "platform/gtk/tests/XDriver.h"
#include "platform/gtk/tests/XServer.h"
#include "ztbase/json/JsonFile.h"
#include "ztwnd/shell/tests/PageXvfb.h"

namespace e2e {

namespace fs = std::filesystem;
using xharness::Clock;

// The programs run: this build's, or those of the folder ZT_SYSTEM_BIN
// names (another build's bin/, to time it side by side with this one).
inline const std::string kBin = [] {
  const char* other = std::getenv("ZT_SYSTEM_BIN");
  return other != nullptr && *other != '\0' ? std::string(other) + "/" : std::string(ZT_BUILD_DIR) + "/bin/";
}();

// The screen, with room for the main window and the trade window beside
// it; the quote login window and the main window at their first sizes (the
// main window's 1200 x 722 client in its resize frame, 3 pixels a side).
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kLoginSize = 460;
constexpr int kMainFrame = 3;
constexpr int kMainWidth = 1200 + 2 * kMainFrame;
constexpr int kMainHeight = 722 + 2 * kMainFrame;

// The pids of running processes whose executable is `path`.
inline std::vector<pid_t> ProcessesOf(const std::string& path) {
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
inline int WaitExit(xharness::Child& child, int timeoutMs) {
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

inline bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

inline void Snapshot(xdriver::Client& X, const std::string& name) {
  fs::create_directories(std::string(ZT_BUILD_DIR) + "/snapshots");
  EXPECT_TRUE(xdriver::SavePng(X.Screenshot(), std::string(ZT_BUILD_DIR) + "/snapshots/" + name + ".png")) << name;
}

// The topmost window of that size (of any height for 0) once it shows, or
// one of id 0 after the time-out.
inline xdriver::TopWindow WaitWindow(xdriver::Client& X, int width, int height, int timeoutMs) {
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

// The first shown window, not a popup, that is none of `known`, once it
// shows, or one of id 0 after the time-out.
inline xdriver::TopWindow WaitNewWindow(xdriver::Client& X, const std::vector<unsigned long>& known, int timeoutMs) {
  xdriver::TopWindow found;
  WaitFor(
      [&] {
        for (const xdriver::TopWindow& w : X.Windows()) {
          if (!w.popup && std::find(known.begin(), known.end(), w.id) == known.end()) {
            found = w;
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return found;
}

inline bool WaitGone(xdriver::Client& X, unsigned long id, int timeoutMs) {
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

inline Area AreaOf(const xdriver::TopWindow& w) { return {w.x, w.y, w.x + w.width, w.y + w.height}; }

inline std::vector<std::uint32_t> PixelsOf(const xdriver::Shot& shot, const Area& a) {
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
inline bool WaitSteady(xdriver::Client& X, const Area& area, int timeoutMs = 30000, int quietMs = 600) {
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
inline bool WaitChanged(xdriver::Client& X, const Area& area, const std::vector<std::uint32_t>& before, int timeoutMs) {
  return WaitFor([&] { return PixelsOf(X.Screenshot(), area) != before; }, timeoutMs);
}

// Polls until text shows in the area (a band of rows with ink, as TextBands finds it).
inline bool WaitText(xdriver::Client& X, const Area& area, int timeoutMs) {
  return WaitFor(
      [&] { return !xdriver::TextBands(X.Screenshot(), area.left, area.right, area.top, area.bottom).empty(); },
      timeoutMs);
}

// The pointer goes onto the spot first, as a hand moves it, then clicks.
inline void ClickAt(xdriver::Client& X, int x, int y) {
  X.MoveTo(x, y);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  X.Click(x, y);
}

// The OK of a message box of one button: 64 x 30, 84 pixels left of the
// box's right edge and 50 above its bottom.
inline void ClickBoxOk(xdriver::Client& X, const xdriver::TopWindow& box) {
  ClickAt(X, box.x + box.width - 84 + 32, box.y + box.height - 50 + 15);
}

// The OK of a message box of OK and Cancel: one step of 74 left of the
// Cancel, which sits where the single OK does.
inline void ClickBoxOkOfTwo(xdriver::Client& X, const xdriver::TopWindow& box) {
  ClickAt(X, box.x + box.width - 84 - 74 + 32, box.y + box.height - 50 + 15);
}

// The confirm button of the order confirmation box: 90 x 30, left of the
// cancel (10 between), which keeps 20 from the right edge and 16 from the
// bottom (the shipped trade skin).
inline void ClickConfirm(xdriver::Client& X, const xdriver::TopWindow& box) {
  ClickAt(X, box.x + box.width - 20 - 90 - 10 - 45, box.y + box.height - 16 - 15);
}

// The simulator started and the client's folder made ready; the client
// itself is started by the caller (`client`, with `env`).
class SystemOnXvfb {
  zt_test::ProgramFolder folder_{"client"};  // outlives the programs in it

 public:
  SystemOnXvfb() = default;
  ~SystemOnXvfb() {
    // Whatever way the test ends, no service of its folder stays behind.
    if (!service.empty()) {
      for (pid_t pid : ProcessesOf(service)) ::kill(pid, SIGKILL);
    }
  }
  SystemOnXvfb(const SystemOnXvfb&) = delete;
  SystemOnXvfb& operator=(const SystemOnXvfb&) = delete;

  // Fatal failures return early (ASSERT_NO_FATAL_FAILURE around it). A
  // stopped clock moves no prices, so nothing is pushed after the start.
  void Prepare(xharness::XServer& x, bool clockStopped = false) {
    const std::string tmp = zt_test::TempDir();

    // The simulator, its debug log (every quote and trade request it
    // receives) in a file.
    const std::string ports = tmp + "ports.json";
    simLog_ = tmp + "ztsim.log";
    ASSERT_TRUE(sim.Start({"/bin/sh", "-c",
                           "exec '" + kBin + "ztsim' --always-open --state-file none --log-level debug " +
                               (clockStopped ? "--speed 0 " : "") +
                               "--balance-port 0 --quote-port 0 --trade-port 0 --tradecfg-port 0 --web-port 0 "
                               "--ports-file '" +
                               ports + "' 2> '" + simLog_ + "'"},
                          xharness::EnvironmentWithout({})));
    ASSERT_TRUE(WaitFor([&] { return !zt_test::ReadFile(ports).empty(); }, 30000));
    rapidjson::Document simPorts;
    ASSERT_TRUE(zt::json::ParseText(zt_test::ReadFile(ports), simPorts));
    auto simPort = [&](const char* name) { return simPorts[name].GetInt(); };

    // The client's program folder: the shipped configuration aimed at the
    // simulator, the skin, and its own copy of the indicator service on free ports.
    ASSERT_NO_FATAL_FAILURE(zt_shell_test::PreparePageFolder(folder_, simPort("web")));
    fs::copy_file(zt_test::SourceDir() + "ztwnd/trade/ship/skin.ini", folder_.Path() + "skin.ini");
    for (const char* file : {"ztdataservice", "config.json", "dataservice_log.properties"}) {
      fs::copy_file(kBin + file, folder_.Path() + file);
    }
    const int zmqPort = zt_test::FreeLoopbackPort();
    ASSERT_TRUE(zt::json::UpdateFile(folder_.Path() + "config.json", [&](rapidjson::Document& doc) {
      doc["Net"]["Port"].SetString(std::to_string(zmqPort).c_str(), doc.GetAllocator());
      doc["Net"]["Tcpport"].SetString(std::to_string(zt_test::FreeLoopbackPort()).c_str(), doc.GetAllocator());
      return true;
    }));
    ASSERT_TRUE(zt::json::UpdateFile(folder_.Cfg("config.json"), [&](rapidjson::Document& doc) {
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
    ASSERT_NE(::realpath(folder_.Path().c_str(), real), nullptr);
    service = std::string(real) + "/ztdataservice";

    env = x.ProgramEnvironment({"ZT_PROGRAM_DIR", "XDG_RUNTIME_DIR", "LD_LIBRARY_PATH"});
    env.push_back("ZT_PROGRAM_DIR=" + folder_.Path());
    env.push_back("XDG_RUNTIME_DIR=" + tmp);
    env.push_back("LD_LIBRARY_PATH=" + kBin);  // for the service's copy
  }

  // What the simulator logged after the first `from` bytes.
  bool SimSaw(const std::string& text, size_t from = 0) const {
    const std::string log = zt_test::ReadFile(simLog_);
    return log.size() > from && log.find(text, from) != std::string::npos;
  }
  size_t SimMark() const { return zt_test::ReadFile(simLog_).size(); }

  xharness::Child sim;
  xharness::Child client;
  std::string service;           // the path of the folder's indicator service
  std::vector<std::string> env;  // the client's environment

 private:
  std::string simLog_;
};

}  // namespace e2e
