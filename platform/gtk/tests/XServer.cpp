/*
 * Runs child programs over pipes and a private X server for them to draw on. A Child is started,
 * read line by line through one shared buffer, then stopped and reaped; StartShown adds the
 * start-up handshake on top. XServer writes its auth file first, spawns the server with it, learns
 * the display number from a pipe and connects a client last, so a connected client is the sign
 * that the earlier steps worked. Programs meant for that server get their environment from
 * ProgramEnvironment, which needs the display number and the auth path already set.
 */
#include "platform/gtk/tests/XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>

#include "platform/base/testing/TestSupport.h"

extern char** environ;

namespace xharness {

std::string ProgramDir() { return std::filesystem::canonical("/proc/self/exe").parent_path().string(); }

// Both pipes are close-on-exec, so the child keeps only the copies that dup2 puts on 0 and 1; its
// stderr stays the parent's. argv must not be empty, and argv[0] is used as a path with no PATH
// search.
bool Child::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  int toChild[2] = {-1, -1};
  int fromChild[2] = {-1, -1};
  if (pipe2(toChild, O_CLOEXEC) != 0) return false;
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    return false;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&fa, fromChild[1], 1);
  std::vector<char*> a;
  for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  std::vector<char*> e;
  for (const std::string& s : env) e.push_back(const_cast<char*>(s.c_str()));
  e.push_back(nullptr);
  int rc = posix_spawn(&pid, a[0], &fa, nullptr, a.data(), e.data());
  posix_spawn_file_actions_destroy(&fa);
  // The child's ends must be closed here: while this process held fromChild[1], reading `out`
  // would never report the end of file when the child exits.
  close(toChild[0]);
  close(fromChild[1]);
  in = toChild[1];
  out = fromChild[0];
  if (rc != 0) pid = -1;
  return rc == 0;
}

void Child::Send(const std::string& line) {
  std::string s = line + "\n";
  ASSERT_EQ(write(in, s.data(), s.size()), static_cast<ssize_t>(s.size()));
}

// Lines are consumed as they are examined, so waits must follow the order of the program's output.
// With "text 1\nfocus 101\nte" buffered, waiting for "focus" discards the first line, returns the
// second and leaves "te" for a later call.
std::string Child::WaitFor(const std::string& prefix, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    size_t nl;
    while ((nl = buffered.find('\n')) != std::string::npos) {
      std::string line = buffered.substr(0, nl);
      buffered.erase(0, nl + 1);
      if (line.rfind(prefix, 0) == 0) return line;
    }
    // Checked only after the buffered lines, so a line already read is found even when no time is
    // left.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return "";
    pollfd p{out, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[4096];
    ssize_t n = read(out, buf, sizeof buf);
    // End of file or a read error gives up at once rather than waiting out the time; an unfinished
    // last line is not returned.
    if (n <= 0) return "";
    buffered.append(buf, static_cast<size_t>(n));
  }
}

// Uses the line as a prefix and then compares it whole: waiting for "text 102 ab" passes over
// "text 102 abc". One deadline covers all the skipped lines.
bool Child::WaitForLine(const std::string& line, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    std::string next = WaitFor(line, static_cast<int>(std::max<long long>(left, 1)));
    if (next.empty()) return false;
    if (next == line) return true;
  }
}

// Closing stdin comes first because it is what tells a program reading its input to quit. A child
// ended by a signal, including the SIGKILL here, gives -1.
int Child::Stop(int graceMs) {
  if (pid <= 0) return -1;
  if (in >= 0) close(in);
  in = -1;
  int status = 0;
  auto deadline = Clock::now() + std::chrono::milliseconds(graceMs);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Once reaped, the pid may be reused by the system; clearing it keeps the destructor from
  // signalling a stranger.
  pid = -1;
  if (out >= 0) close(out);
  out = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Child::~Child() {
  if (pid > 0) {
    kill(pid, SIGTERM);
    Stop(2000);
  }
}

Shown StartShown(Child& child, const std::string& program, const std::vector<std::string>& env) {
  Shown shown;
  if (!child.Start({program}, env)) {
    shown.error = program + " cannot be started";
    return shown;
  }
  // With a display and no ZT_BACKEND a program picks the GTK backend.
  std::string backend = child.WaitFor("backend", 60000);
  if (backend != "backend gtk") {
    shown.error = "the program said \"" + backend + "\" instead of \"backend gtk\"";
    return shown;
  }
  std::string ready = child.WaitFor("ready", 60000);
  // Skips the six characters of "ready ": "ready 77 10 20 110 44" gives window 77 and one
  // rectangle. A shorter line leaves the window 0, which is reported below.
  std::istringstream in(ready.size() > 6 ? ready.substr(6) : "");
  in >> shown.window;
  RECT r{};
  while (in >> r.left >> r.top >> r.right >> r.bottom) shown.rects.push_back(r);
  if (shown.window == 0) shown.error = "no ready line with a window";
  return shown;
}

std::vector<std::string> EnvironmentWithout(std::initializer_list<const char*> names) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string s = *e;
    bool drop = false;
    // The "=" makes the match cover the whole name, so "DISPLAY" drops "DISPLAY=:0" but not a
    // longer name that begins the same way.
    for (const char* n : names) drop = drop || s.rfind(std::string(n) + "=", 0) == 0;
    if (!drop) env.push_back(s);
  }
  return env;
}

std::string FindProgram(const std::string& name) {
  std::string path = getenv("PATH") != nullptr ? getenv("PATH") : "";
  std::istringstream dirs(path + ":/usr/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

XServer::XServer(const std::string& xvfb, int width, int height) { Start(xvfb, width, height); }

// The client goes before the server it is connected to. Stop then reaps the process and clears the
// pid, leaving nothing for server_'s own destructor to do.
XServer::~XServer() {
  client_.reset();
  if (server_.pid > 0) {
    kill(server_.pid, SIGTERM);
    server_.Stop(3000);
  }
}

std::vector<std::string> XServer::ProgramEnvironment(std::initializer_list<const char*> drop) const {
  std::vector<std::string> env =
      EnvironmentWithout({"ZT_BACKEND", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "NO_AT_BRIDGE"});
  // Dropping happens before the additions, so `drop` cannot remove the three variables set below.
  std::erase_if(env, [&](const std::string& s) {
    return std::any_of(drop.begin(), drop.end(), [&](const char* n) { return s.rfind(std::string(n) + "=", 0) == 0; });
  });
  env.push_back("DISPLAY=" + Name());
  env.push_back("XAUTHORITY=" + auth_);
  env.push_back("NO_AT_BRIDGE=1");
  return env;
}

bool XServer::WriteAuth() {
  std::random_device rd;
  std::string cookie;
  for (int i = 0; i < 16; ++i) cookie += static_cast<char>(rd() & 0xFF);
  // Each field is a two-byte length, high byte first, then its bytes: the 18-character protocol
  // name is preceded by 00 12.
  auto field = [](const std::string& bytes) {
    return std::string{static_cast<char>(bytes.size() >> 8), static_cast<char>(bytes.size() & 0xFF)} + bytes;
  };
  // Family "wild" (0xFFFF), no address, no display number, then the cookie.
  std::string entry = std::string("\xFF\xFF", 2) + field("") + field("") + field("MIT-MAGIC-COOKIE-1") + field(cookie);
  auth_ = zt_test::TempDir() + "xauth";
  int fd = open(auth_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = write(fd, entry.data(), entry.size()) == static_cast<ssize_t>(entry.size());
  return close(fd) == 0 && ok;
}

void XServer::Start(const std::string& xvfb, int width, int height) {
  if (!WriteAuth()) {
    why_ = "cannot write an auth file";
    return;
  }
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, ready[1], 3);
  std::string log = zt_test::TempDir() + "xvfb.log";
  // Nothing of the test's own output stays open in the server: a test that
  // dies is seen dead at once, not when its time-out runs out.
  posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Must follow the opening of 2, so that stdout and stderr share the log.
  posix_spawn_file_actions_adddup2(&fa, 2, 1);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // With -terminate the server ends once its last client goes: the harness's
  // own connection lasts as long as the XServer, and the programs quit at
  // the end of their input, so a test that dies takes the server with it.
  std::vector<std::string> argv = {xvfb,    "-screen", "0",          screen, "-nolisten", "tcp",
                                   "-auth", auth_,     "-displayfd", "3",    "-terminate"};
  std::vector<char*> a;
  for (std::string& s : argv) a.push_back(s.data());
  a.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, a[0], &fa, nullptr, a.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // With our copy of the write end closed, a server that dies shows up as end of file in the loop
  // below.
  close(ready[1]);
  if (rc != 0) {
    close(ready[0]);
    why_ = xvfb + " cannot be started: " + std::strerror(rc);
    return;
  }
  // Recorded before the waiting starts, so the destructor also ends a server that fails a later
  // step.
  server_.pid = pid;
  // The display number comes once the server listens; an end of file
  // means it gave up. A loaded machine may take a while.
  std::string number;
  auto deadline = Clock::now() + std::chrono::seconds(30);
  // The number can arrive in pieces; only the newline shows it is complete.
  while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd p{ready[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[16];
    ssize_t n = read(ready[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  close(ready[0]);
  if (number.find('\n') == std::string::npos) {
    why_ = "Xvfb did not start (see " + log + ")";
    return;
  }
  display_ = std::stoi(number);
  // Must precede the connection: the client is given only the display name, and X libraries find
  // the cookie file through this variable. It changes the whole test process.
  setenv("XAUTHORITY", auth_.c_str(), 1);
  auto client = std::make_unique<xdriver::Client>(Name());
  if (!client->Ok()) {
    why_ = "the new Xvfb refuses connections on " + Name();
    return;
  }
  client_ = std::move(client);
}

}  // namespace xharness
