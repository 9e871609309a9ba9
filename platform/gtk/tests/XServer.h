// The harness of the tests that run a program under an Xvfb of their own:
// starting a program with pipes to its stdin and stdout and reading its
// lines, finding programs, and the X server itself (a free display number,
// its own auth file, a client connected to it). Test code; one thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Windows.h"
#include "platform/gtk/tests/XDriver.h"

namespace xharness {

using Clock = std::chrono::steady_clock;

// The folder of the running test program.
std::string ProgramDir();

// A program with the given environment; its stdin and stdout are pipes.
struct Child {
  pid_t pid = -1;
  int in = -1;   // we write
  int out = -1;  // we read
  std::string buffered;

  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env);
  void Send(const std::string& line);
  // The next line that starts with `prefix` (others are skipped), or "" on time-out.
  std::string WaitFor(const std::string& prefix, int timeoutMs = 10000);
  // Whether exactly this line comes (others are skipped) before the time-out.
  bool WaitForLine(const std::string& line, int timeoutMs = 10000);
  // Closes its stdin and waits up to graceMs before killing it; the exit code or -1.
  int Stop(int graceMs);
  ~Child();
};

// A program shown on a server: what its "ready <window> <l t r b>..." line said.
struct Shown {
  std::string error;  // empty when it came up
  unsigned long window = 0;
  std::vector<RECT> rects;
};
// Starts the program and waits for its "backend gtk" line, then its
// "ready" line (a first start fills the font caches: up to a minute each).
Shown StartShown(Child& child, const std::string& program, const std::vector<std::string>& env);

// This process's environment less the named variables.
std::vector<std::string> EnvironmentWithout(std::initializer_list<const char*> names);

// A program on the PATH (then in /usr/bin), or "" when there is none.
std::string FindProgram(const std::string& name);

// An Xvfb of our own. It picks a free display number itself and says which
// on a pipe; connections need a cookie from an auth file of its own (an
// entry for any host and display, so no xauth is needed). Its log goes to
// the test's temporary folder, which is kept when the test fails.
class XServer {
 public:
  // A screen of width x height pixels at 24 bits.
  explicit XServer(const std::string& xvfb, int width = 1024, int height = 768);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Ok() const { return client_ != nullptr; }
  const std::string& Why() const { return why_; }
  std::string Name() const { return ":" + std::to_string(display_); }
  const std::string& Auth() const { return auth_; }
  xdriver::Client& client() const { return *client_; }
  // The environment of a program shown on this server: this process's
  // without its display, backend, accessibility bus and `drop` variables,
  // with this server's DISPLAY and XAUTHORITY (so the GTK backend is chosen).
  std::vector<std::string> ProgramEnvironment(std::initializer_list<const char*> drop = {}) const;

 private:
  bool WriteAuth();
  void Start(const std::string& xvfb, int width, int height);

  Child server_;
  int display_ = -1;
  std::string auth_;
  std::string why_;
  std::unique_ptr<xdriver::Client> client_;
};

}  // namespace xharness
