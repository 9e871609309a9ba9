// The system from end to end on a real display: ztsim as a process (a
// market open at any hour, its ports in a file), ztclient under an Xvfb of
// the test's own in a program folder of its own aimed at those ports, its
// indicator service beside it, and real input: the quote login demo /
// demo123, the Shanghai exchange's quote list, a second copy that only
// brings the first forward, and the close, after which the client has
// ended with 0 and left no indicator service. Each step is checked against
// what the simulator logged and pictured as build/snapshots/e2e_*.png.
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

namespace fs = std::filesystem;

namespace {

using xharness::Clock;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kLoginSize = 460;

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

using EndToEndXvfbTest = xharness::XvfbFixture;

TEST_F(EndToEndXvfbTest, LogInSeeTheQuotesAndCloseLeavingNothingRunning) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();
  const std::string tmp = zt_test::TempDir();

  // The simulator, its debug log (every quote message it receives) in a file.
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
  auto simSaw = [&](const std::string& text) { return zt_test::ReadFile(simLog).find(text) != std::string::npos; };

  // The client's program folder: the shipped configuration aimed at the
  // simulator, the skin, and its own copy of the indicator service on free ports.
  zt_test::ProgramFolder folder("client");
  folder.CopyShippedCfg();
  for (const char* images : {"img0", "img"}) {
    fs::create_directory_symlink(zt_test::SourceDir() + "cfg/images/" + images, folder.Path() + images);
  }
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
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Snapshot(X, "e2e_1_login");
  EXPECT_TRUE(ProcessesOf(service).empty());  // not before the login
  X.Click(loginLeft + 244, loginTop + 198);
  X.Type("demo");
  X.Key(0xff09);  // Tab
  X.Type("demo123");
  X.Key(0xff0d);  // Return
  EXPECT_TRUE(WaitFor([&] { return simSaw("message 13 under request"); }, 20000));

  // 2. The main window with the store filled and the indicator service started.
  EXPECT_TRUE(WaitFor([&] { return ProcessesOf(service).size() == 1; }, 30000));
  const std::vector<pid_t> started = ProcessesOf(service);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  // The Shanghai exchange's tab of the quote list (the main window is
  // 1200 x 722 at its smallest, centred).
  const int mainLeft = std::max(0, (kScreenWidth - 1200) / 2);
  const int mainTop = (kScreenHeight - 722) / 2;
  X.Click(mainLeft + 232, mainTop + 56);
  EXPECT_TRUE(WaitFor([&] { return simSaw("service 1,"); }, 20000));  // the list's snapshots
  std::this_thread::sleep_for(std::chrono::seconds(2));
  Snapshot(X, "e2e_2_quotes");

  // A second copy only brings this one forward, and ends.
  xharness::Child second;
  ASSERT_TRUE(second.Start({kBin + "ztclient"}, env));
  EXPECT_EQ(WaitExit(second, 20000), 0);
  EXPECT_EQ(ProcessesOf(service), started);

  // 7. Closed: the client ends with 0 and its indicator service is gone.
  const std::string close = "DISPLAY=" + x.Name() + " XAUTHORITY='" + x.Auth() + "' xdotool key alt+F4";
  EXPECT_EQ(std::system(close.c_str()), 0);
  const int code = WaitExit(client, 30000);
  Snapshot(X, "e2e_7_exit");
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(ProcessesOf(service).empty());
  EXPECT_EQ(X.Errors(), 0);
  ::kill(sim.pid, SIGTERM);
  EXPECT_EQ(WaitExit(sim, 10000), 0);
}

}  // namespace
