// ztdataservice: the indicator service. Started by the client without
// arguments from the program folder; runs until SIGINT or SIGTERM.
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <iostream>
#include <string>
#include <thread>

#include "indicator/indicate/Indicator.h"
#include "indicator/utils/LaxFlagSet.h"
#include "indicator/utils/Log.h"
#include "protocol/LogHook.h"

namespace {

// The logging configuration read when -lf is not given, from the current folder.
constexpr const char* kDefaultLogConfig = "dataservice_log.properties";

void LogStack() {
  void* frames[64];
  const int n = backtrace(frames, 64);
  std::string text = "stack:";
  if (char** names = backtrace_symbols(frames, n)) {
    for (int i = 0; i < n; ++i) text += std::string("\n") + names[i];
    std::free(names);
  }
  utils::LogText(utils::LogLevel::Error, text);
  backtrace_symbols_fd(frames, n, STDERR_FILENO);
}

int Serve(const sigset_t& stopSignals) {
  // Log time stamps are in the exchanges' zone, whatever the machine's.
  setenv("TZ", "<UTC+8>-8", 1);
  tzset();

  utils::LaxFlagDefault flags;
  bool* version = flags.Set().Bool("version", false, "show version information");
  std::string* logConfig = flags.Set().String("lf", kDefaultLogConfig, "log config file");
  flags.LaxParseDefault();
  if (!logConfig->empty()) {
    if (auto err = utils::LoadLogConfig(*logConfig)) {
      std::cerr << *err << std::endl;
      return 1;
    }
  }
  ztproto::SetLogSink([](ztproto::LogLevel level, const char* file, int line, const std::string& message) {
    utils::LogText(level == ztproto::LogLevel::Info ? utils::LogLevel::Info : utils::LogLevel::Error,
                   "protobuf " + std::string(file) + ":" + std::to_string(line) + ": " + message);
  });
  utils::LogInfo("main");
  if (*version) {
    utils::LogInfo("%s.%s.%s\n", "0", "1", "3");
    return 0;
  }

  indicate::Indicator indicator;
  if (auto err = indicator.Init()) {
    utils::LogError("indicator.Init error, error message:%s", err->c_str());
    indicator.Uninit();
    return 0;
  }
  int signal = 0;
  sigwait(&stopSignals, &signal);
  utils::LogInfo("Receive ctrl-c");
  indicator.Uninit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Every thread inherits the blocked stop signals; only sigwait below takes them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);
  utils::SetProcessArgs(argc, argv);

  int status = 0;
  try {
    status = Serve(stopSignals);
  } catch (const std::exception& e) {
    utils::LogError("main recover:%s", e.what());
    LogStack();
  } catch (...) {
    utils::LogError("main recover:%s", "unknown fault");
    LogStack();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return status;
}
