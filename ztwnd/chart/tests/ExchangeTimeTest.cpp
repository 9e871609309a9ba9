// Exchange time whatever the machine's zone: the probe program starts the
// way the client does and prints the trading state, the time-share axis and
// the dates of fixed moments; started under UTC, New York (with daylight
// saving in March) and Shanghai, it must print the same, and that must be
// Beijing time as the exchanges keep it.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The probe's output when started with TZ set to `zone`; empty on failure.
std::string RunProbe(const std::string& zone) {
  std::vector<std::string> env{"TZ=" + zone};
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "TZ=", 3) != 0) env.emplace_back(*e);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  int fds[2];
  if (::pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string program = ZT_EXCHANGE_TIME_PROBE;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; rc == 0 && (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  ::close(fds[0]);
  int status = 0;
  if (rc == 0) ::waitpid(pid, &status, 0);
  return rc == 0 && WIFEXITED(status) ? out : std::string();
}

TEST(ExchangeTimeTest, EveryZoneShowsExchangeTime) {
  const std::string shanghai = RunProbe("Asia/Shanghai");
  // The trading day of 3 March 2026 at SGE: 20:00-02:30 the evening before,
  // 09:00-11:30 and 13:30-15:30, Beijing time.
  EXPECT_EQ(shanghai,
            "state -15 交易中\t03/02 20:00:00\n"
            "state -9 交易中\t03/03 02:00:00\n"
            "state 0 交易中\t03/03 11:00:00\n"
            "state 1 休市中\t03/03 12:00:00\n"
            "state 5 休市中\t03/03 16:00:00\n"
            // 20:00 on 2 March and 15:30 on 3 March.
            "bound 1772452800 1772523000\n"
            "axis 1772452800 660 0=20:00 60=21:00 120=22:00 180=23:00 240=00:00 300=01:00 390=02:30/09:00 "
            "450=10:00 540=11:30/13:30 600=14:30 660=15:30\n"
            "cross 20:00 09:01\n"
            // 21:00 on 2 March; the noon break labelled; each of two days as one.
            "shfe 1772456400 0=21:00 60=22:00 120=23:00 180=00:00 240=01:00 330=02:30/09:00 405=10:15/10:30 "
            "465=11:30/13:30 555=15:00\n"
            "shfe2 0=21:00 60=22:00 120=23:00 180=00:00 240=01:00 330=02:30 405=10:15 465=11:30 555=21:00 615=22:00 "
            "675=23:00 735=00:00 795=01:00 885=02:30 960=10:15 1020=11:30 1110=15:00\n"
            "days 2026/03/02 2026/03/03\n"
            "dates 2026/03/04 03/03 2026/03/03 11:00 2026/03 04 1772467200\n");
  for (const char* zone : {"UTC", "America/New_York", "Europe/London", ""}) {
    EXPECT_EQ(RunProbe(zone), shanghai) << "TZ=" << zone;
  }
}

}  // namespace
