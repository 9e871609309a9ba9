// The backend in use and the default behaviour of the backend interface.
#include "platform/win/Backend.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/gtk/GtkBackend.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/win/Message.h"
#include "platform/win/Power.h"
#include "platform/win/Window.h"

namespace zt::win {

// Picks the process's one backend and supplies the defaults for the optional parts of the backend
// interface. The first GetBackend call takes a name from RequestedBackendName, tries GTK if that
// is the name, and otherwise or on failure settles on headless. Most defaults do nothing or answer
// false, while the default Wait and Wake belong together: both work on the condition variable
// their caller passes in.
Backend::~Backend() = default;

void Backend::TopLevelTitleChanged(HWND, const std::wstring&) {}

void Backend::StackingChanged(const std::vector<HWND>&) {}

void Backend::SurfacePainted(HWND, const RECT&) {}

void Backend::CursorChanged(HCURSOR) {}

void Backend::CaptureChanged(HWND) {}

void Backend::Poll() {}

void Backend::ClipboardChanged(const std::wstring*) {}

bool Backend::ClipboardFromDesktop(std::wstring*) { return false; }

// `ready` is tested under the lock before sleeping and after each wakeup, so a spurious wakeup
// does not end the wait. With a deadline the call can also return while `ready` is still false.
void Backend::Wait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, const std::function<bool()>& ready,
                   const std::chrono::steady_clock::time_point* deadline) {
  if (deadline != nullptr) cv.wait_until(lock, *deadline, ready);
  else cv.wait(lock, ready);
}

void Backend::Wake(std::condition_variable& cv) { cv.notify_all(); }

bool Backend::AttachNativeChild(HWND, void*) { return false; }

void Backend::DetachNativeChild(HWND) {}

void BroadcastResumeFromSleep() {
  EnumWindows(
      [](HWND hwnd, LPARAM) -> BOOL {
        SendMessage(hwnd, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
        return TRUE;
      },
      0);
}

std::string RequestedBackendName() {
  const char* env = std::getenv("ZT_BACKEND");
  // An empty ZT_BACKEND counts as unset, so the display variables decide.
  if (env != nullptr && *env != 0) return env;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  bool display = (x11 != nullptr && *x11 != 0) || (wayland != nullptr && *wayland != 0);
  return display ? "gtk" : "headless";
}

Backend& GetBackend() {
  // Initialised once even if threads race here; the released pointer is never deleted.
  static Backend* backend = [] {
    std::string name = RequestedBackendName();
    if (name == "gtk") {
      if (std::unique_ptr<Backend> b = gtk::MakeBackend()) return b.release();
      std::fprintf(stderr, "ztplatform: the display cannot be opened; using the headless backend\n");
    } else if (name != "headless") {
      std::fprintf(stderr, "ztplatform: unknown backend \"%s\"; using headless\n", name.c_str());
    }
    return headless::MakeBackend().release();
  }();
  return *backend;
}

}  // namespace zt::win
