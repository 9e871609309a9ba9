// The GTK backend on a real X server: the gallery program runs under an
// Xvfb of the test's own (no window manager, so the test places the focus
// itself); real X key and button events reach it through XTest, the desktop
// clipboard is read and written as another X client would, and a screenshot
// of the server goes to build/snapshots/.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/testing/TestSupport.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/tests/Canvas.h"
#include "platform/gtk/tests/GalleryLayout.h"
#include "platform/gtk/tests/XDriver.h"
#include "platform/headless/Headless.h"
#include "platform/win/Message.h"
#include "platform/win/Window.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string ProgramDir() {
  return std::filesystem::canonical("/proc/self/exe").parent_path().string();
}

// Starts a program with the given environment; its stdin and stdout are pipes.
struct Child {
  pid_t pid = -1;
  int in = -1;   // we write
  int out = -1;  // we read
  std::string buffered;

  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool pipes) {
    int toChild[2] = {-1, -1};
    int fromChild[2] = {-1, -1};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (pipes) {
      if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return false;
      posix_spawn_file_actions_adddup2(&fa, toChild[0], 0);
      posix_spawn_file_actions_adddup2(&fa, fromChild[1], 1);
    } else {
      posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);  // xauth talks about new files
    }
    std::vector<char*> a;
    for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    std::vector<char*> e;
    for (const std::string& s : env) e.push_back(const_cast<char*>(s.c_str()));
    e.push_back(nullptr);
    int rc = posix_spawn(&pid, a[0], &fa, nullptr, a.data(), e.data());
    posix_spawn_file_actions_destroy(&fa);
    if (pipes) {
      close(toChild[0]);
      close(fromChild[1]);
      in = toChild[1];
      out = fromChild[0];
    }
    if (rc != 0) pid = -1;
    return rc == 0;
  }

  void Send(const std::string& line) {
    std::string s = line + "\n";
    ASSERT_EQ(write(in, s.data(), s.size()), static_cast<ssize_t>(s.size()));
  }

  // The next line that starts with `prefix` (others are skipped), or "" on time-out.
  std::string WaitFor(const std::string& prefix, int timeoutMs = 10000) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
      size_t nl;
      while ((nl = buffered.find('\n')) != std::string::npos) {
        std::string line = buffered.substr(0, nl);
        buffered.erase(0, nl + 1);
        if (line.rfind(prefix, 0) == 0) return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return "";
      pollfd p{out, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[4096];
      ssize_t n = read(out, buf, sizeof buf);
      if (n <= 0) return "";
      buffered.append(buf, static_cast<size_t>(n));
    }
  }

  int Stop(int graceMs) {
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
    pid = -1;
    if (out >= 0) close(out);
    out = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  ~Child() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      Stop(2000);
    }
  }
};

std::vector<std::string> EnvironmentWithout(std::initializer_list<const char*> names) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string s = *e;
    bool drop = false;
    for (const char* n : names) drop = drop || s.rfind(std::string(n) + "=", 0) == 0;
    if (!drop) env.push_back(s);
  }
  return env;
}

// An Xvfb of our own on a free display, with an auth file of its own.
class XServer {
 public:
  XServer() {
    std::mt19937 rng(static_cast<unsigned>(getpid()) ^ static_cast<unsigned>(Clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 20 && display_ < 0; ++attempt) {
      int number = 100 + static_cast<int>(rng() % 800);
      if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
      TryStart(number);
    }
  }
  ~XServer() {
    client_.reset();
    if (server_.pid > 0) {
      kill(server_.pid, SIGTERM);
      server_.Stop(3000);
    }
    if (!auth_.empty()) std::filesystem::remove(auth_);
  }

  bool Ok() const { return client_ != nullptr; }
  const std::string& Why() const { return why_; }
  std::string Name() const { return ":" + std::to_string(display_); }
  const std::string& Auth() const { return auth_; }
  xdriver::Client& client() const { return *client_; }

 private:
  void TryStart(int number) {
    std::string dir = zt_test::TempDir();
    auth_ = dir + "/xauth-" + std::to_string(number);
    std::string cookie;
    std::random_device rd;
    for (int i = 0; i < 16; ++i) {
      char b[3];
      std::snprintf(b, sizeof b, "%02x", rd() & 0xFF);
      cookie += b;
    }
    Child xauth;
    if (!xauth.Start({"/usr/bin/xauth", "-q", "-f", auth_, "add", ":" + std::to_string(number), ".", cookie},
                     EnvironmentWithout({}), false) ||
        xauth.Stop(5000) != 0) {
      why_ = "xauth could not write an auth file";
      return;
    }
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, ready[1], 3);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> argv = {"/usr/bin/Xvfb", ":" + std::to_string(number), "-screen", "0", "1024x768x24",
                                     "-nolisten", "tcp", "-auth", auth_, "-displayfd", "3"};
    std::vector<char*> a;
    for (std::string& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    std::vector<std::string> env = EnvironmentWithout({});
    std::vector<char*> e;
    for (std::string& s : env) e.push_back(s.data());
    e.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, a[0], &fa, nullptr, a.data(), e.data());
    posix_spawn_file_actions_destroy(&fa);
    close(ready[1]);
    if (rc != 0) {
      close(ready[0]);
      why_ = "Xvfb cannot be started";
      return;
    }
    server_.pid = pid;
    // Xvfb writes its display number once it listens; nothing means it failed.
    pollfd p{ready[0], POLLIN, 0};
    char buf[16] = {};
    bool listening = poll(&p, 1, 10000) > 0 && read(ready[0], buf, sizeof buf - 1) > 0;
    close(ready[0]);
    if (!listening) {
      kill(pid, SIGTERM);
      server_.Stop(2000);
      std::filesystem::remove(auth_);
      why_ = "Xvfb did not start on display :" + std::to_string(number);
      return;
    }
    setenv("XAUTHORITY", auth_.c_str(), 1);
    auto client = std::make_unique<xdriver::Client>(":" + std::to_string(number));
    if (!client->Ok()) {
      why_ = "the new Xvfb refuses connections";
      return;
    }
    client_ = std::move(client);
    display_ = number;
  }

  Child server_;
  int display_ = -1;
  std::string auth_;
  std::string why_ = "no free display number";
  std::unique_ptr<xdriver::Client> client_;
};

// Dark pixels (text, not the white ground) inside a rectangle less its border.
int Ink(const xdriver::Shot& s, RECT r) {
  int n = 0;
  for (int y = r.top + 2; y < r.bottom - 2; ++y) {
    for (int x = r.left + 2; x < r.right - 2; ++x) {
      std::uint32_t p = s.At(x, y);
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128) ++n;
    }
  }
  return n;
}

RECT ParseRect(std::istringstream& in) {
  RECT r{};
  in >> r.left >> r.top >> r.right >> r.bottom;
  return r;
}

// The same edit with the same text, drawn by the headless backend in this
// process, for comparing with what the X server shows.
std::vector<std::uint32_t> HeadlessEdit(const gallery::EditLayout& layout, const std::wstring& text, int* width,
                                        int* height) {
  HWND parent = CreateWindowEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                               nullptr);
  HWND edit = CreateWindowEx(0, L"EDIT", L"", layout.style, layout.rect.left, layout.rect.top,
                             layout.rect.right - layout.rect.left, layout.rect.bottom - layout.rect.top, parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(layout.id)), nullptr, nullptr);
  LOGFONTW lf = gallery::EditFont();
  HFONT font = CreateFontIndirectW(&lf);
  SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SetWindowText(edit, text.c_str());
  RECT c{};
  GetClientRect(edit, &c);
  zt_test::Canvas canvas(c.right, c.bottom);
  SendMessage(edit, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
  *width = c.right;
  *height = c.bottom;
  std::vector<std::uint32_t> pixels = canvas.Pixels();
  for (auto& p : pixels) p &= 0xFFFFFF;
  DestroyWindow(parent);
  DeleteObject(font);
  return pixels;
}

}  // namespace

TEST(XvfbTest, TypedKeysClicksTheInputMethodAndTheClipboardReachTheGalleryThroughX) {
  XServer x;
  if (!x.Ok()) GTEST_SKIP() << "no X server for this test: " << x.Why();
  xdriver::Client& X = x.client();

  Child gallery;
  std::vector<std::string> env =
      EnvironmentWithout({"ZT_BACKEND", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "GTK_IM_MODULE"});
  env.push_back("DISPLAY=" + x.Name());
  env.push_back("XAUTHORITY=" + x.Auth());
  env.push_back("GTK_IM_MODULE=gtk-im-context-simple");  // no input-method daemon here
  env.push_back("NO_AT_BRIDGE=1");
  ASSERT_TRUE(gallery.Start({ProgramDir() + "/platform_gallery"}, env, true));
  // With a display and no ZT_BACKEND the program picks the GTK backend.
  ASSERT_EQ(gallery.WaitFor("backend"), "backend gtk");
  std::string ready = gallery.WaitFor("ready");
  ASSERT_FALSE(ready.empty());
  std::istringstream in(ready.substr(6));
  unsigned long xid = 0;
  in >> xid;
  RECT edits[3];
  for (RECT& r : edits) r = ParseRect(in);
  ASSERT_NE(xid, 0u);

  // The native window is mapped where the layer put it.
  ASSERT_TRUE(X.WaitViewable(xid, 10000));
  int wx = 0;
  int wy = 0;
  int ww = 0;
  int wh = 0;
  X.Geometry(xid, &wx, &wy, &ww, &wh);
  EXPECT_EQ(wx, gallery::kWindow.left);
  EXPECT_EQ(wy, gallery::kWindow.top);
  EXPECT_EQ(ww, gallery::kWindow.right - gallery::kWindow.left);
  EXPECT_EQ(wh, gallery::kWindow.bottom - gallery::kWindow.top);

  // No window manager: the test gives the window the keyboard.
  X.Focus(xid);
  X.Click(edits[0].left + 30, edits[0].top + 10);
  EXPECT_EQ(gallery.WaitFor("focus"), "focus 101");
  EXPECT_EQ(Ink(X.Screenshot(), edits[0]), 0);  // still empty
  X.Type("Hello 42");
  EXPECT_FALSE(gallery.WaitFor("text 101 Hello 42").empty());

  X.Click(edits[1].left + 30, edits[1].top + 10);  // the click moves the focus
  EXPECT_EQ(gallery.WaitFor("focus"), "focus 102");
  X.Type("abc");
  X.KeyBackSpace();
  EXPECT_FALSE(gallery.WaitFor("text 102 ab").empty());
  gallery.Send("ime 中文");
  EXPECT_FALSE(gallery.WaitFor("text 102 ab中文").empty());

  // A copy reaches the desktop as UTF-8.
  X.Key('a', true);
  X.Key('c', true);
  auto deadline = Clock::now() + std::chrono::seconds(5);
  std::string copied;
  while (copied != "ab中文" && Clock::now() < deadline) copied = X.ReadClipboard(1000);
  EXPECT_EQ(copied, "ab中文");

  // What another program copies comes in; its ANSI form inside is GBK.
  {
    xdriver::ClipboardOwner other(x.Name(), "粘贴");
    ASSERT_TRUE(other.Owns());
    X.Click(edits[2].left + 30, edits[2].top + 10);
    EXPECT_EQ(gallery.WaitFor("focus"), "focus 103");
    X.Key('v', true);
    EXPECT_FALSE(gallery.WaitFor("text 103 粘贴").empty());
    gallery.Send("cftext");
    EXPECT_EQ(gallery.WaitFor("cftext"), "cftext d5b3ccf9");
  }

  // The server shows what the layer drew.
  std::string own = zt_test::TempDir() + "/own.png";
  gallery.Send("snapshot " + own);
  ASSERT_EQ(gallery.WaitFor("snapshot"), "snapshot done");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  xdriver::Shot shot = X.Screenshot();
  std::filesystem::create_directories(std::string(ZT_BUILD_DIR) + "/snapshots");
  EXPECT_TRUE(xdriver::SavePng(shot, std::string(ZT_BUILD_DIR) + "/snapshots/xvfb_gallery.png"));
  xdriver::Shot drawn = xdriver::LoadPng(own);
  ASSERT_EQ(drawn.width, ww);
  ASSERT_EQ(drawn.height, wh);
  RECT blinking = edits[2];  // the focused edit's caret comes and goes
  OffsetRect(&blinking, -gallery::kWindow.left, -gallery::kWindow.top);
  int differ = 0;
  for (int y = 0; y < drawn.height; ++y) {
    for (int px = 0; px < drawn.width; ++px) {
      if (PtInRect(&blinking, POINT{px, y})) continue;
      if (drawn.At(px, y) != shot.At(gallery::kWindow.left + px, gallery::kWindow.top + y)) ++differ;
    }
  }
  EXPECT_EQ(differ, 0);

  // The typed text shows: the first edit's face is that of an edit holding
  // "Hello 42" drawn here without X.
  int ew = 0;
  int eh = 0;
  std::vector<std::uint32_t> expected = HeadlessEdit(gallery::kEdits[0], L"Hello 42", &ew, &eh);
  RECT client = edits[0];
  InflateRect(&client, -1, -1);  // the border
  ASSERT_EQ(ew, client.right - client.left);
  int mismatched = 0;
  for (int y = 0; y < eh; ++y) {
    for (int px = 0; px < ew; ++px) {
      if (expected[static_cast<size_t>(y) * static_cast<size_t>(ew) + static_cast<size_t>(px)] !=
          shot.At(client.left + px, client.top + y)) {
        ++mismatched;
      }
    }
  }
  EXPECT_EQ(mismatched, 0);
  EXPECT_GT(Ink(shot, edits[0]), 20);

  // A press on the ground starts the caption move loop, which follows the
  // pointer until the button comes up.
  auto originIs = [&](int left, int top, int width, int height) {
    auto until = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < until) {
      X.Geometry(xid, &wx, &wy, &ww, &wh);
      if (wx == left && wy == top && ww == width && wh == height) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  };
  int grabX = gallery::kWindow.left + 100;
  int grabY = gallery::kWindow.top + 260;
  X.MoveTo(grabX, grabY);
  X.Button(true);
  for (int step = 1; step <= 5; ++step) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    X.MoveTo(grabX + 10 * step, grabY + 6 * step);
  }
  X.Button(false);
  EXPECT_TRUE(originIs(gallery::kWindow.left + 50, gallery::kWindow.top + 30, drawn.width, drawn.height))
      << "at " << wx << "," << wy;

  // Maximised, the window fills the work area (the whole screen without a
  // window manager).
  gallery.Send("zoom");
  EXPECT_EQ(gallery.WaitFor("zoom"), "zoomed");
  EXPECT_TRUE(originIs(0, 0, shot.width, shot.height)) << wx << "," << wy << " " << ww << "x" << wh;

  gallery.Send("quit");
  EXPECT_EQ(gallery.WaitFor("bye"), "bye");
  EXPECT_EQ(gallery.Stop(5000), 0);
  EXPECT_EQ(X.Errors(), 0);
}
