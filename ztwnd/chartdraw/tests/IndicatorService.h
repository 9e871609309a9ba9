// The indicator service program of the build for chart tests: started in
// a folder of its own with a ZeroMQ port of its choice, stopped with the
// fixture; and the program folder of a K-line chart that asks it. Needs
// ZT_DATASERVICE_PROGRAM (the program's path) defined.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/json/JsonFile.h"

namespace zt_chart_test {

// The indicator service's folder: its configuration (the ZeroMQ port,
// 0 for one of its choice; no TCP port) and a log to service.log.
inline void WriteServiceFolder(const std::string& dir, int port) {
  zt_test::WriteFile(dir + "config.json", R"({"Net": {"Port": ")" + std::to_string(port) + R"(", "Tcpport": ""}})");
  zt_test::WriteFile(dir + "dataservice_log.properties",
                     "log4cpp.rootCategory=INFO, file\n"
                     "log4cpp.appender.file=FileAppender\n"
                     "log4cpp.appender.file.fileName=service.log\n"
                     "log4cpp.appender.file.layout=PatternLayout\n"
                     "log4cpp.appender.file.layout.ConversionPattern=%m%n\n");
}

// The indicator service from the build, in a folder of its own, on a
// ZeroMQ port of its choice.
class IndicatorService {
 public:
  IndicatorService() : dir_(zt_test::TempDir() + "service/") {
    WriteServiceFolder(dir_, 0);
    std::string program = ZT_DATASERVICE_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    pid_ = fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls here: the test has threads.
      if (chdir(dir_.c_str()) != 0) _exit(127);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execv(argv[0], argv);
      _exit(127);
    }
  }
  ~IndicatorService() {
    kill(pid_, SIGINT);
    if (!zt_test::WaitUntil([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, std::chrono::seconds(10))) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  IndicatorService(const IndicatorService&) = delete;
  IndicatorService& operator=(const IndicatorService&) = delete;

  // From its log line "bound addr:tcp://host:port"; 0 when none came.
  int Port() const {
    int port = 0;
    zt_test::WaitUntil([&] {
      const std::string log = zt_test::ReadFile(dir_ + "service.log");
      const size_t at = log.find("bound addr:");
      const size_t end = at == std::string::npos ? at : log.find('\n', at);
      if (end == std::string::npos) return false;
      port = std::stoi(log.substr(log.rfind(':', end) + 1, end));
      return true;
    });
    return port;
  }

 private:
  std::string dir_;
  pid_t pid_ = -1;
};

// The skin's pictures beside the programs, as shipped (the markers, the
// icons of the chart windows' buttons), and the configuration pointed at
// the service and loaded (before the data centre is made: it reads the
// port once).
inline void PrepareKlineFolder(const zt_test::ProgramFolder& program, const IndicatorService& service) {
  for (const char* pictures : {"img0", "img"}) {
    std::filesystem::create_directory_symlink(zt_test::SourceDir() + "cfg/images/" + pictures,
                                              program.Path() + pictures);
  }
  const int port = service.Port();
  ASSERT_NE(port, 0);
  ASSERT_TRUE(zt::json::UpdateFile(program.Cfg("config.json"), [&](rapidjson::Document& doc) {
    doc["ZMQ"]["port"].SetInt(port);
    return true;
  }));
  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
}

}  // namespace zt_chart_test
