// The client's start-up and shutdown with its two windows stood in for, in
// a program folder of the test's own whose ztdataservice is a stub that
// records how it was started: the service calls in their order, stale
// services (only this folder's, only by their exact name) killed, the
// service started hidden in its folder and killed at exit, the balance
// wait, the login-cancel and guest paths, a second copy of the client as a
// process, which brings the first copy's window forward and ends, and the
// service's supervision: started again when it ends, within a limit.
#include "client/app/ZTClientApp.h"

#include <climits>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Paths.h"
#include "platform/base/Process.h"
#include "platform/base/WideText.h"
#include "platform/base/testing/TestSupport.h"
#include "platform/headless/Headless.h"
#include "sim/Simulator.h"
#include "ztbase/config/Accounts.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/crypto/AesBase.h"
#include "ztbase/json/JsonFile.h"
#include "ztbase/log/Log.h"
#include "ztdatacenter/quote/DataCenter.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned kPauseMs = 400;  // wide enough for a loaded machine

using Steps = std::vector<std::string>;

class TracedApp : public CZTClientApp {
 public:
  // `servers`: the test's in-process simulator, if any.
  explicit TracedApp(std::unique_ptr<ztsim::Simulator>& servers) : servers_(servers) {
    SetStepObserver([this](const char* step) { steps.emplace_back(step); });
    SetBalancePause(kPauseMs);
  }
  // The base shuts the protobuf library down, which nothing may still use:
  // the real program's servers are other processes, the test's run in this
  // one and stop first.
  ~TracedApp() override { servers_.reset(); }

  Steps steps;
  std::function<INT_PTR()> login = [] { return IDOK; };
  std::function<void()> main = [] {};
  std::function<void()> request;  // none: the real request

  // The steps without the balance wait's pauses, and how many there were.
  Steps Calls() const {
    Steps calls;
    std::copy_if(steps.begin(), steps.end(), std::back_inserter(calls),
                 [](const std::string& s) { return s != "Sleep"; });
    return calls;
  }
  long Pauses() const { return std::count(steps.begin(), steps.end(), "Sleep"); }
  void Reply(int status) { OnBalanceReply(status); }

 protected:
  INT_PTR RunLoginWindow() override { return login(); }
  void RunMainWindow() override { main(); }
  void RequestServerAddresses() override {
    if (request) {
      request();
    } else {
      CZTClientApp::RequestServerAddresses();
    }
  }

 private:
  std::unique_ptr<ztsim::Simulator>& servers_;
};

// The user the login window would have stored.
INT_PTR LogInAs(bool guest) {
  TUserInfo info;
  info.id = guest ? "" : "8001";
  info.mxtusername = guest ? "" : "demo";
  info.isTourist = guest;
  ZtCfg().SetUserInfo(info);
  return IDOK;
}

bool Alive(pid_t pid) {
  // A child of the test that was killed is a zombie until reaped here.
  return ::waitpid(pid, nullptr, WNOHANG) == 0;
}

class ClientAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_ = zt_test::TempDir() + "run";
    records_ = zt_test::TempDir() + "records";
    ::mkdir(runtime_.c_str(), 0700);
    ::mkdir(records_.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    ::setenv("ZT_STUB_RECORDS", records_.c_str(), 1);
    program_.CopyShippedCfg();
    InstallStub(program_.Path() + "ztdataservice");
  }

  // The stub service copied to `path`.
  static void InstallStub(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file(StubProgram(), path, fs::copy_options::overwrite_existing);
    ::chmod(path.c_str(), 0755);
  }
  static std::string StubProgram() {
    char self[4096] = {};
    [[maybe_unused]] ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    return (fs::path(self).parent_path() / "client_stub_dataservice").string();
  }

  // Starts a service as an earlier run left it; its pid once it recorded.
  pid_t StartStale(const std::string& path) {
    STARTUPINFOW start;
    PROCESS_INFORMATION info;
    const std::wstring program = zt::Utf8ToWideText(path);
    EXPECT_TRUE(CreateProcessW(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &info));
    const auto pid = static_cast<pid_t>(info.dwProcessId);
    EXPECT_TRUE(zt_test::WaitUntil([&] { return zt_test::FileExists(Record(pid)); }));
    CloseHandle(info.hProcess);  // reaped by waitpid here, as Alive does
    CloseHandle(info.hThread);
    return pid;
  }

  std::string Record(pid_t pid) const { return records_ + "/" + std::to_string(pid) + ".txt"; }
  std::vector<pid_t> Recorded() const {
    std::vector<pid_t> pids;
    for (const auto& file : fs::directory_iterator(records_)) {
      if (file.path().extension() == ".txt") pids.push_back(std::stoi(file.path().stem().string()));
    }
    return pids;
  }

  // The in-process simulator, and the client's configuration aimed at it.
  void StartSimulator() {
    sim_ = std::make_unique<ztsim::Simulator>(ztsim::InProcessOptions(zt_test::SourceDir()));
    std::string error;
    ASSERT_TRUE(sim_->Start(error)) << error;
    ASSERT_TRUE(zt::json::UpdateFile(program_.Cfg("config.json"), [&](rapidjson::Document& doc) {
      auto port = [&](const char* server, int value) { doc[server]["port"].SetInt(value); };
      port("BL", sim_->BalancePort());
      port("TCP", sim_->QuotePort());
      port("Trade", sim_->TradePort());
      port("TradeCfg", sim_->TradeCfgPort());
      return true;
    }));
  }

  std::string runtime_;
  std::string records_;
  zt_test::ProgramFolder program_;
  std::unique_ptr<ztsim::Simulator> sim_;
};

const Steps kStartUp = {"CreateMutex",
                        "KillDataService",
                        "CMsgDipatch::Init",
                        "SetUnhandledExceptionFilter",
                        "LockExceptionFilter",
                        "InitCommonControlsEx",
                        "LoadClientConfig",
                        "CLog::Init",
                        "WSAStartup",
                        "GdiplusStartup",
                        "CZtCefBrowser::GlobInit",
                        "ReqBalanceServerAddr",
                        "CUserLoginWnd::DoModal"};

Steps Joined(Steps a, const Steps& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(ClientAppTest, ALoggedInRunStartsAndEndsEveryServiceInOrder) {
  StartSimulator();
  // Left by earlier runs: this folder's service is killed; one of another
  // install and one whose name differs in letter case are not.
  const pid_t stale = StartStale(program_.Path() + "ztdataservice");
  const std::string otherFolder = zt_test::TempDir() + "other/ztdataservice";
  InstallStub(otherFolder);
  const pid_t other = StartStale(otherFolder);
  InstallStub(program_.Path() + "ZtDataService");
  const pid_t cased = StartStale(program_.Path() + "ZtDataService");

  char before[4096];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  TracedApp app(sim_);
  app.login = [&] {
    EXPECT_FALSE(Alive(stale));
    EXPECT_TRUE(Alive(other));
    EXPECT_TRUE(Alive(cased));
    return LogInAs(false);
  };
  pid_t service = 0;
  app.main = [&] {
    // The new service, started hidden in its folder without arguments.
    ASSERT_TRUE(zt_test::WaitUntil([&] { return Recorded().size() == 4; }));
    for (pid_t pid : Recorded()) {
      if (pid != stale && pid != other && pid != cased) service = pid;
    }
    char real[PATH_MAX];
    ASSERT_NE(::realpath(program_.Path().c_str(), real), nullptr);
    EXPECT_EQ(zt_test::ReadFile(Record(service)), "cwd=" + std::string(real) + "\narguments=0\nshow=0\n");
    char now[4096];
    EXPECT_EQ(std::string(::getcwd(now, sizeof now)), std::string(before));
  };
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.ExitInstance(), 0);

  EXPECT_EQ(app.Calls(),
            Joined(kStartUp, {"CDataStorage::Init", "CreateProcess", "CZTCLIENTDlg::DoModal", "GdiplusShutdown",
                              "TerminateProcess", "CloseHandle", "CDataStorage::Exit", "DestroyBalanceLoad",
                              "DestroyDataCenter", "CMsgDipatch::UnInit", "CLog::UnInit", "WSACleanup"}));
  EXPECT_LE(app.Pauses(), 1);  // the simulator answers at once
  ASSERT_NE(service, 0);
  EXPECT_NE(::kill(service, 0), 0);  // killed and reaped by the client
  EXPECT_FALSE(Alive(stale));
  EXPECT_TRUE(Alive(other));
  EXPECT_TRUE(Alive(cased));
  ::kill(other, SIGKILL);
  ::kill(cased, SIGKILL);
}

// The first start of this version over a configuration an earlier one left
// (a remembered account protected under the built-in key, the file 0644):
// the account still reads, the login with 记住密码 stores it under the
// installation's own new key, and both files are the owner's alone.
TEST_F(ClientAppTest, TheFirstStartGivesTheRememberedAccountAKeyOfTheInstallationsOwn) {
  StartSimulator();
  AesBase aes;
  ASSERT_TRUE(zt::json::UpdateFile(program_.Cfg("config.json"), [&](rapidjson::Document& doc) {
    rapidjson::Value user(rapidjson::kObjectType);
    for (const auto& [key, text] : {std::pair{"mxtusername", "demo"}, {"mxtpasswad", "old-Secret"}}) {
      user.AddMember(rapidjson::StringRef(key), ZtCfg::ToValue(aes.EncrptyAESAndBase64(text), doc.GetAllocator()),
                     doc.GetAllocator());
    }
    doc.AddMember("userinfo", user, doc.GetAllocator());
    return true;
  }));
  ::chmod(program_.Cfg("config.json").c_str(), 0644);
  ASSERT_FALSE(zt_test::FileExists(program_.Cfg("protect.json")));

  TracedApp app(sim_);
  app.login = [&] {
    TUserInfo user;
    ZtCfg().GetUserInfo(user);
    EXPECT_EQ(user.mxtpasswad, "old-Secret");
    // What the login window stores after a login with 记住密码.
    user.mxtpasswad = "demo123";
    user.token = "token-Secret";
    user.remember = true;
    user.isTourist = false;
    user.id = "8001";
    ZtCfg().SetUserInfo(user);
    return IDOK;
  };
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.ExitInstance(), 0);

  for (const char* file : {"config.json", "protect.json"}) {
    struct stat st {};
    ASSERT_EQ(::stat(program_.Cfg(file).c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
  }
  rapidjson::Document doc;
  ASSERT_TRUE(ZtCfg::ParseJson(program_.Cfg("config.json"), doc));
  const std::string password = doc["userinfo"]["mxtpasswad"].GetString();
  const std::string token = doc["userinfo"]["token"].GetString();
  EXPECT_EQ(aes.DecrptyAESAndBase64(password), "demo123");
  // The built-in key alone opens none of it.
  fs::rename(program_.Cfg("protect.json"), program_.Cfg("protect.json.away"));
  EXPECT_EQ(aes.DecrptyAESAndBase64(password), "");
  EXPECT_EQ(aes.DecrptyAESAndBase64(token), "");
  EXPECT_EQ(aes.DecrptyAESAndBase64(doc["userinfo"]["mxtusername"].GetString()), "");
}

TEST_F(ClientAppTest, ABalanceReplyAfterOneAndAHalfPausesEndsTheWaitAfterTheSecondAndACancelledLoginTearsDown) {
  TracedApp app(sim_);
  std::thread reply;
  app.request = [&] {
    reply = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs * 3 / 2));
      app.Reply(0);
    });
  };
  app.login = [] { return IDCANCEL; };
  EXPECT_TRUE(app.InitInstance());
  reply.join();
  EXPECT_EQ(app.Pauses(), 2);
  EXPECT_EQ(app.ExitInstance(), 0);
  // No store, no service, no main window; what was started is taken down.
  EXPECT_EQ(app.Calls(), Joined(kStartUp, {"GdiplusShutdown", "DestroyBalanceLoad", "DestroyDataCenter",
                                           "CMsgDipatch::UnInit", "CLog::UnInit", "WSACleanup"}));
  EXPECT_EQ(CDataCenter::m_pInstance.load(), nullptr);
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(ClientAppTest, ANonZeroStatusWaitsTheFullTimeAndAGuestGetsNoStore) {
  TracedApp app(sim_);
  app.request = [&] { app.Reply(3); };
  app.login = [] { return LogInAs(true); };
  pid_t service = 0;
  app.main = [&] {
    ASSERT_TRUE(zt_test::WaitUntil([&] { return Recorded().size() == 1; }));
    service = Recorded().front();
  };
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.Pauses(), 3);
  EXPECT_EQ(app.ExitInstance(), 0);
  const Steps calls = app.Calls();
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "CDataStorage::Init"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "CZTCLIENTDlg::DoModal"), calls.end());
  ASSERT_NE(service, 0);
  EXPECT_NE(::kill(service, 0), 0);
}

// A second copy of the client, run as a process: its lines and exit code.
struct SecondCopy {
  std::string lines;
  int status = -1;
};
SecondCopy RunSecondCopy() {
  char self[4096] = {};
  [[maybe_unused]] ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string probe = (fs::path(self).parent_path() / "ztclient_probe").string();
  int out[2];
  EXPECT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::execl(probe.c_str(), probe.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  SecondCopy copy;
  char buffer[256];
  // Its window requests are answered on this thread's loop meanwhile.
  std::atomic<bool> ended{false};
  std::thread reader([&] {
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) copy.lines.append(buffer, got);
    ended = true;
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ended && std::chrono::steady_clock::now() < until) zt::headless::RunUntil([] { return false; }, 10);
  reader.join();
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  copy.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return copy;
}

TEST_F(ClientAppTest, ASecondCopyBringsTheFirstCopysWindowForwardAndEnds) {
  TracedApp app(sim_);
  app.request = [&] { app.Reply(0); };
  HWND elsewhere = ::CreateWindowEx(0, L"#32770", L"其他", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                    nullptr, nullptr);
  const std::string secondCopy = "CreateMutex\nActivateRunningCopy\n";
  app.login = [&] {
    // No main window yet: nothing to bring forward.
    ::SetForegroundWindow(elsewhere);
    const SecondCopy copy = RunSecondCopy();
    EXPECT_EQ(copy.lines, secondCopy);
    EXPECT_EQ(copy.status, 0);
    zt::headless::RunUntil([] { return false; }, 50);
    EXPECT_EQ(::GetForegroundWindow(), elsewhere);
    return LogInAs(true);
  };
  app.main = [&] {
    HWND main = ::CreateWindowEx(0, zt_client::kMainWindowClass, zt_client::kProductTitle,
                                 WS_POPUP | WS_VISIBLE | WS_MINIMIZEBOX, 100, 100, 600, 400, nullptr, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(zt_test::WaitUntil([&] { return Recorded().size() == 1; }));
    const pid_t service = Recorded().front();

    // Minimised: restored and in front.
    ::ShowWindow(main, SW_MINIMIZE);
    ::SetForegroundWindow(elsewhere);
    SecondCopy copy = RunSecondCopy();
    EXPECT_EQ(copy.lines, secondCopy);
    EXPECT_EQ(copy.status, 0);
    EXPECT_TRUE(zt::headless::RunUntil([&] { return !::IsIconic(main); }, 2000));
    EXPECT_EQ(::GetForegroundWindow(), main);

    // Shown, with its pop-up the active window under another window: the
    // pop-up comes to the top.
    HWND popup = ::CreateWindowEx(0, L"#32770", L"提示", WS_POPUP | WS_VISIBLE, 200, 200, 200, 100, main, nullptr,
                                  nullptr, nullptr);
    ::SetForegroundWindow(popup);
    ::SetWindowPos(elsewhere, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_EQ(::GetTopWindow(nullptr), elsewhere);
    copy = RunSecondCopy();
    EXPECT_EQ(copy.status, 0);
    EXPECT_TRUE(zt::headless::RunUntil([&] { return ::GetTopWindow(nullptr) == popup; }, 2000));
    EXPECT_EQ(::GetForegroundWindow(), popup);

    // The second copies touched neither the service nor the records.
    EXPECT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(::kill(service, 0), 0);
    ::DestroyWindow(popup);
    ::DestroyWindow(main);
  };
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.ExitInstance(), 0);
  ::DestroyWindow(elsewhere);
}

// The service's supervision with the stub, which runs until killed: an
// end is noticed and the service started again, in its folder as before,
// at most twice in the window here (three a minute as shipped), each step
// logged; a recycled service counts as ended; Stop ends it for good.
TEST_F(ClientAppTest, TheServiceIsStartedAgainWhenItEndsAtMostSoOftenAndStopsWithTheClient) {
  ASSERT_TRUE(zt_log::CLog::GetInstance().Init());
  std::atomic<int> lost{0};
  CDataServiceSupervisor::TOptions options;
  options.folder = program_.Path();
  options.program = options.folder + "ztdataservice";
  options.pollMs = 20;
  options.restartsPerWindow = 2;
  options.restartWindowMs = 1500;
  options.onLost = [&] { ++lost; };
  CDataServiceSupervisor service(options);
  ASSERT_TRUE(service.Start());
  char real[PATH_MAX];
  ASSERT_NE(::realpath(program_.Path().c_str(), real), nullptr);
  const std::string started = "cwd=" + std::string(real) + "\narguments=0\nshow=0\n";
  // The running service's pid, once it has recorded how it was started.
  auto next = [&](pid_t old) {
    pid_t pid = 0;
    EXPECT_TRUE(zt_test::WaitUntil([&] {
      pid = service.ProcessId();
      return pid != 0 && pid != old && zt_test::FileExists(Record(pid));
    }));
    EXPECT_EQ(zt_test::ReadFile(Record(pid)), started);
    EXPECT_EQ(CDataServiceSupervisor::ServiceProcessId(), pid);
    return pid;
  };
  const pid_t first = next(0);
  ::kill(first, SIGKILL);
  const pid_t second = next(first);
  EXPECT_EQ(lost.load(), 1);
  service.Recycle();
  const pid_t third = next(second);
  EXPECT_EQ(lost.load(), 2);
  EXPECT_NE(::kill(second, 0), 0);

  // A third end inside the window waits for it to pass.
  const auto killed = std::chrono::steady_clock::now();
  ::kill(third, SIGKILL);
  ASSERT_TRUE(zt_test::WaitUntil([&] { return lost.load() == 3; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(service.ProcessId(), 0);
  EXPECT_EQ(CDataServiceSupervisor::ServiceProcessId(), 0);
  const pid_t fourth = next(third);
  EXPECT_EQ(service.Restarts(), 3);
  EXPECT_GT(std::chrono::steady_clock::now() - killed, std::chrono::milliseconds(500));

  service.Stop();
  EXPECT_EQ(service.ProcessId(), 0);
  EXPECT_EQ(CDataServiceSupervisor::ServiceProcessId(), 0);
  EXPECT_NE(::kill(fourth, 0), 0);  // killed and reaped
  EXPECT_EQ(lost.load(), 3);        // its end was asked for
  EXPECT_EQ(Recorded().size(), 4u);
  zt_log::CLog::GetInstance().UnInit();
  const std::string log = zt_test::ReadFile(program_.Path() + "log/ztwnd.log");
  for (pid_t pid : {first, third}) {
    EXPECT_NE(log.find("indicator service: process " + std::to_string(pid) + " ended"), std::string::npos) << log;
  }
  EXPECT_NE(log.find("process " + std::to_string(second) + " does not answer"), std::string::npos) << log;
  EXPECT_NE(log.find("2 restarts in a row"), std::string::npos) << log;
  EXPECT_NE(log.find("indicator service: restart 3"), std::string::npos) << log;
  EXPECT_NE(log.find("process " + std::to_string(fourth) + " ended with the client"), std::string::npos) << log;
}

}  // namespace
