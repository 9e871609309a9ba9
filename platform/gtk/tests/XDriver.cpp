// The X side of the display tests.
#include "platform/gtk/tests/XDriver.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

namespace xdriver {

namespace {

using Clock = std::chrono::steady_clock;

// Acts as a separate X client for the display tests: it sends input through XTest, looks at
// windows and screen pixels, and reads or owns the clipboard. Client works over one connection,
// and its waiting methods poll until a deadline because the program under test reacts in its own
// time. ClipboardOwner has a second connection, served by its own thread. X errors from both end
// up in this process-wide counter, and the free functions at the end analyse, save and load the
// Shots that Client takes.
std::atomic<int> g_errors{0};
// Set while looking at other clients' windows, which may go at any moment.
std::atomic<bool> g_windowsMayGo{false};

// Xlib's default handler ends the process on a protocol error; this one counts it and carries on.
// BadWindow is forgiven only while the flag is set. Xlib ignores the return value.
int CountError(Display*, XErrorEvent* e) {
  if (!(g_windowsMayGo && e->error_code == BadWindow)) ++g_errors;
  return 0;
}

}  // namespace

struct Client::Impl {
  Display* dpy = nullptr;
};

// The error handler is global to the process and goes in before the connection opens. A failed
// open leaves dpy null, so callers must check Ok() before using the other methods, which don't
// test it.
Client::Client(const std::string& display) : impl_(std::make_unique<Impl>()) {
  XSetErrorHandler(CountError);
  impl_->dpy = XOpenDisplay(display.c_str());
}

Client::~Client() {
  if (impl_->dpy != nullptr) XCloseDisplay(impl_->dpy);
}

bool Client::Ok() const { return impl_->dpy != nullptr; }

// The count covers the whole process, not this client. Errors arrive asynchronously, so one caused
// by a request just sent may not be included yet.
int Client::Errors() const { return g_errors.load(); }

// Viewable means that the window and its ancestors are all mapped. A timeout of 0 returns false
// without looking.
bool Client::WaitViewable(unsigned long window, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < deadline) {
    XWindowAttributes wa{};
    if (XGetWindowAttributes(impl_->dpy, window, &wa) && wa.map_state == IsViewable) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Waits for a popup to appear or, with shown false, for the last one to go. A popup here is a
// viewable override-redirect child of the root, the kind that window managers leave alone.
bool Client::WaitPopup(bool shown, int timeoutMs) {
  Display* d = impl_->dpy;
  auto popupShown = [d] {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return false;
    bool found = false;
    // A listed window may be destroyed before its attributes are asked for. Each query waits for
    // its reply, so the resulting BadWindow arrives while the flag is still set.
    g_windowsMayGo = true;
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes wa{};
      found = XGetWindowAttributes(d, children[i], &wa) && wa.override_redirect && wa.map_state == IsViewable &&
              wa.c_class == InputOutput;
    }
    g_windowsMayGo = false;
    if (children != nullptr) XFree(children);
    return found;
  };
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < deadline) {
    if (popupShown() == shown) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Lists the viewable top-level windows, topmost first. Input-only windows are left out, as they
// show nothing.
std::vector<TopWindow> Client::Windows() {
  Display* d = impl_->dpy;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<TopWindow> shown;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return shown;
  const Atom name = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  g_windowsMayGo = true;
  // The root lists its children bottom to top.
  for (unsigned i = count; i > 0; --i) {
    TopWindow top;
    // With count 3 this visits children 2, 1, 0. Counting i down to 1 keeps the unsigned index
    // from wrapping below zero.
    top.id = children[i - 1];
    XWindowAttributes wa{};
    if (!XGetWindowAttributes(d, top.id, &wa) || wa.map_state != IsViewable || wa.c_class != InputOutput) continue;
    top.x = wa.x;
    top.y = wa.y;
    top.width = wa.width;
    top.height = wa.height;
    top.popup = wa.override_redirect;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* text = nullptr;
    // The length is in 32-bit units, so up to 4096 bytes of title are read. A window without the
    // property keeps an empty title.
    if (XGetWindowProperty(d, top.id, name, 0, 1024, False, utf8, &type, &format, &items, &after, &text) == Success &&
        text != nullptr) {
      top.title.assign(reinterpret_cast<const char*>(text), items);
      XFree(text);
    }
    shown.push_back(std::move(top));
  }
  // Brings in outstanding errors before the flag is cleared, so that they are still forgiven.
  XSync(d, False);
  g_windowsMayGo = false;
  if (children != nullptr) XFree(children);
  return shown;
}

void Client::Geometry(unsigned long window, int* x, int* y, int* width, int* height) {
  XWindowAttributes wa{};
  XGetWindowAttributes(impl_->dpy, window, &wa);
  Window child = 0;
  // Translating the window's own origin gives its screen position even inside a window manager's
  // frame, where wa.x and wa.y would be relative to that frame.
  XTranslateCoordinates(impl_->dpy, window, DefaultRootWindow(impl_->dpy), 0, 0, x, y, &child);
  *width = wa.width;
  *height = wa.height;
}

// Checks before looking at the clock, so even a timeout of 0 makes one comparison. Position and
// size must all match in the same pass.
bool Client::WaitPlaced(unsigned long window, int x, int y, int width, int height, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int sx = 0, sy = 0, sw = 0, sh = 0;
    Geometry(window, &sx, &sy, &sw, &sh);
    if (sx == x && sy == y && sw == width && sh == height) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The window must be viewable, or the server answers with an error. The sync makes sure the server
// has handled the change before any key is sent.
void Client::Focus(unsigned long window) {
  XSetInputFocus(impl_->dpy, window, RevertToPointerRoot, CurrentTime);
  XSync(impl_->dpy, False);
}

// Moves first, because a button event happens wherever the pointer is. The flush only sends the
// events; callers have to wait for the effect themselves.
void Client::Click(int x, int y, int button) {
  XTestFakeMotionEvent(impl_->dpy, -1, x, y, 0);
  XTestFakeButtonEvent(impl_->dpy, static_cast<unsigned>(button), True, 0);
  XTestFakeButtonEvent(impl_->dpy, static_cast<unsigned>(button), False, 0);
  XFlush(impl_->dpy);
}

void Client::MoveTo(int x, int y) {
  XTestFakeMotionEvent(impl_->dpy, -1, x, y, 0);
  XFlush(impl_->dpy);
}

// Press and release are separate so that MoveTo calls between them make a drag. The button stays
// down until the call with false.
void Client::Button(bool down) {
  XTestFakeButtonEvent(impl_->dpy, 1, down ? True : False, 0);
  XFlush(impl_->dpy);
}

void Client::Key(unsigned long keysym, bool ctrl, bool withShift) {
  Display* d = impl_->dpy;
  KeyCode code = XKeysymToKeycode(d, keysym);
  if (code == 0) return;
  // Shift is needed when the key's unshifted symbol differs from the wanted one: 'a' matches level
  // 0 and goes alone, while 'A' finds the same key and adds Shift.
  bool shift = withShift || XkbKeycodeToKeysym(d, code, 0, 0) != keysym;
  KeyCode control = XKeysymToKeycode(d, XK_Control_L);
  KeyCode shiftKey = XKeysymToKeycode(d, XK_Shift_L);
  if (ctrl) XTestFakeKeyEvent(d, control, True, 0);
  if (shift) XTestFakeKeyEvent(d, shiftKey, True, 0);
  XTestFakeKeyEvent(d, code, True, 0);
  XTestFakeKeyEvent(d, code, False, 0);
  // Modifiers go up after the key and in reverse order, so none stays held for the next call.
  if (shift) XTestFakeKeyEvent(d, shiftKey, False, 0);
  if (ctrl) XTestFakeKeyEvent(d, control, False, 0);
  XFlush(d);
}

void Client::Type(const std::string& ascii) {
  // ASCII codes of printable characters are their keysyms, so no table is needed. The cast keeps a
  // negative char from becoming a huge keysym.
  for (char c : ascii) Key(static_cast<unsigned char>(c));
}

void Client::KeyBackSpace() { Key(XK_BackSpace); }

Shot Client::Screenshot() {
  Display* d = impl_->dpy;
  Window root = DefaultRootWindow(d);
  XWindowAttributes wa{};
  XGetWindowAttributes(d, root, &wa);
  Shot s;
  XImage* img =
      XGetImage(d, root, 0, 0, static_cast<unsigned>(wa.width), static_cast<unsigned>(wa.height), AllPlanes, ZPixmap);
  if (img == nullptr) return s;
  s.width = wa.width;
  s.height = wa.height;
  s.rgb.resize(static_cast<size_t>(s.width) * static_cast<size_t>(s.height));
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      // Rows follow each other without padding: at width 640, pixel (3, 2) is at index 1283. The
      // mask keeps the low 24 bits, read elsewhere as 0xRRGGBB.
      s.rgb[static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)] =
          static_cast<std::uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF;
    }
  }
  XDestroyImage(img);
  return s;
}

void Client::PaintDesktop(std::uint32_t rgb) {
  Display* d = impl_->dpy;
  Window root = DefaultRootWindow(d);
  XColor colour{};
  // X colour channels have 16 bits. Multiplying by 257 repeats the byte, so 0x80 becomes 0x8080
  // and 0xFF the full 0xFFFF.
  colour.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 257);
  colour.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 257);
  colour.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
  XAllocColor(d, DefaultColormap(d, DefaultScreen(d)), &colour);
  XSetWindowBackground(d, root, colour.pixel);
  // Setting the background repaints nothing by itself; clearing the window does.
  XClearWindow(d, root);
  XSync(d, False);
}

// Takes at least one screenshot. On failure shot holds the last one, which the caller can examine.
bool Client::WaitScreen(const std::function<bool(const Shot&)>& wanted, Shot& shot, int timeoutMs) {
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    shot = Screenshot();
    if (wanted(shot)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (Clock::now() < until);
  return false;
}

// Returns early once a screen is wanted and identical to the one taken 100 ms before, so
// half-drawn states are passed over. On timeout it returns the last screenshot, which may not
// satisfy wanted.
Shot Client::SettledScreen(const std::function<bool(const Shot&)>& wanted, int timeoutMs) {
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  Shot last = Screenshot();
  while (Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Shot next = Screenshot();
    if (wanted(next) && next.rgb == last.rgb) return next;
    last = std::move(next);
  }
  return last;
}

std::string Client::ReadClipboard(int timeoutMs) {
  Display* d = impl_->dpy;
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom prop = XInternAtom(d, "ZT_CLIP", False);
  // The clipboard's owner is asked to write its text to a property on the window w, and reports
  // back with a SelectionNotify event.
  XConvertSelection(d, clipboard, utf8, prop, w, CurrentTime);
  XFlush(d);
  std::string out;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < deadline) {
    XEvent ev;
    if (XCheckTypedWindowEvent(d, w, SelectionNotify, &ev)) {
      // None means there is no owner or it refused. The result is then an empty string, the same
      // as on timeout or for empty text.
      if (ev.xselection.property != None) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(d, w, prop, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count, &after, &data);
        if (data != nullptr) {
          out.assign(reinterpret_cast<char*>(data), count);
          XFree(data);
        }
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  XDestroyWindow(d, w);
  return out;
}

// Once the thread runs, only Serve uses the connection until the destructor has joined it. The
// text and atoms are set before that and don't change.
struct ClipboardOwner::Impl {
  Display* dpy = nullptr;
  Window win = 0;
  Atom clipboard = 0;
  Atom utf8 = 0;
  Atom targets = 0;
  std::string text;
  bool owned = false;
  std::atomic<bool> stop{false};
  std::thread thread;

  void Serve() {
    while (!stop) {
      // Polling instead of blocking in XNextEvent lets the loop notice stop within a few
      // milliseconds.
      while (XPending(dpy) > 0) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type != SelectionRequest) continue;
        XSelectionRequestEvent& rq = ev.xselectionrequest;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = rq.requestor;
        reply.selection = rq.selection;
        reply.target = rq.target;
        reply.time = rq.time;
        // Older requestors may name no property; the convention is then to use the target's name.
        reply.property = rq.property != None ? rq.property : rq.target;
        if (rq.target == targets) {
          // Xlib takes format 32 data as an array of longs, which is what Atom is.
          Atom list[] = {targets, utf8};
          XChangeProperty(dpy, rq.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<unsigned char*>(list), 2);
        } else if (rq.target == utf8) {
          XChangeProperty(dpy, rq.requestor, reply.property, utf8, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        } else {
          // Any other target is refused by answering with no property, so the requestor isn't left
          // waiting.
          reply.property = None;
        }
        XSendEvent(dpy, rq.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(dpy);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
};

ClipboardOwner::ClipboardOwner(const std::string& display, std::string utf8) : impl_(std::make_unique<Impl>()) {
  Impl& i = *impl_;
  i.text = std::move(utf8);
  i.dpy = XOpenDisplay(display.c_str());
  // Without a display no thread starts and Owns() stays false.
  if (i.dpy == nullptr) return;
  i.win = XCreateSimpleWindow(i.dpy, DefaultRootWindow(i.dpy), 0, 0, 1, 1, 0, 0, 0);
  i.clipboard = XInternAtom(i.dpy, "CLIPBOARD", False);
  i.utf8 = XInternAtom(i.dpy, "UTF8_STRING", False);
  i.targets = XInternAtom(i.dpy, "TARGETS", False);
  XSetSelectionOwner(i.dpy, i.clipboard, i.win, CurrentTime);
  XSync(i.dpy, False);
  // XSetSelectionOwner reports no result, so ownership is confirmed by asking the server.
  i.owned = XGetSelectionOwner(i.dpy, i.clipboard) == i.win;
  i.thread = std::thread([&i] { i.Serve(); });
}

ClipboardOwner::~ClipboardOwner() {
  impl_->stop = true;
  // The thread must be finished before its connection is closed. It isn't joinable if the display
  // never opened.
  if (impl_->thread.joinable()) impl_->thread.join();
  if (impl_->dpy != nullptr) XCloseDisplay(impl_->dpy);
}

bool ClipboardOwner::Owns() const { return impl_->owned; }

namespace {

// Sums the differences of the three channels, from 0 to 765: 0x102030 and 0x203040 are 48 apart.
int Distance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16})
    d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
  return d;
}

}  // namespace

// Finds the rows holding text within the given area, as pairs of first and last row, both
// inclusive. x1 and bottom are exclusive, and the area is clipped to the shot. The commonest
// colour is taken as the background; in a tie the lowest colour value wins, since the map is
// ordered.
std::vector<std::pair<int, int>> TextBands(const Shot& shot, int x0, int x1, int top, int bottom) {
  x0 = std::max(x0, 0);
  top = std::max(top, 0);
  std::map<std::uint32_t, int> counts;
  for (int y = top; y < bottom && y < shot.height; ++y) {
    for (int x = x0; x < x1 && x < shot.width; ++x) ++counts[shot.At(x, y)];
  }
  std::uint32_t ground = 0;
  int most = 0;
  for (const auto& [colour, n] : counts) {
    if (n > most) {
      most = n;
      ground = colour;
    }
  }
  std::vector<std::pair<int, int>> bands;
  for (int y = top; y < bottom && y < shot.height; ++y) {
    bool ink = false;
    // The threshold ignores faint shades: on white, 0xC0C0C0 differs by 189 and doesn't count,
    // while 0x808080 differs by 381 and does.
    for (int x = x0; x < x1 && x < shot.width && !ink; ++x) ink = Distance(shot.At(x, y), ground) > 200;
    if (!ink) continue;
    // A single blank row doesn't split a band: after one ending at 10, ink on row 12 extends it
    // and ink on row 13 starts another.
    if (!bands.empty() && bands.back().second >= y - 2) {
      bands.back().second = y;
    } else {
      bands.emplace_back(y, y);
    }
  }
  return bands;
}

bool SavePng(const Shot& s, const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, s.width, s.height);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < s.height; ++y) {
    // Copied row by row because cairo's stride may be wider than the pixels. RGB24 uses 32-bit
    // words with an unused top byte, so the values fit unchanged.
    std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride,
                &s.rgb[static_cast<size_t>(y) * static_cast<size_t>(s.width)], static_cast<size_t>(s.width) * 4);
  }
  // Cairo must be told that the pixels were changed behind its back.
  cairo_surface_mark_dirty(surface);
  bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

Shot LoadPng(const std::string& path) {
  Shot s;
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  // A failed load still yields a surface object, in an error state, so it is destroyed below
  // either way and the Shot is returned unfilled.
  if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(png);
    s.width = cairo_image_surface_get_width(png);
    s.height = cairo_image_surface_get_height(png);
    int stride = cairo_image_surface_get_stride(png);
    const unsigned char* data = cairo_image_surface_get_data(png);
    s.rgb.resize(static_cast<size_t>(s.width) * static_cast<size_t>(s.height));
    for (int y = 0; y < s.height; ++y) {
      // The top byte is masked off below, so that loaded pixels compare equal to those of
      // Screenshot.
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < s.width; ++x)
        s.rgb[static_cast<size_t>(y) * static_cast<size_t>(s.width) + x] = row[x] & 0xFFFFFF;
    }
  }
  cairo_surface_destroy(png);
  return s;
}

}  // namespace xdriver
