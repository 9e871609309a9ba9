// The GTK backend.
//
// Sections: windows / native children / painting / input / input method /
// cursors and capture / clipboard / popup menus / the main loop / entry
// points.
//
// Every GTK call runs on the UI thread. The window manager calls Wait with
// its queue locked; the lock is dropped while GLib runs, so that event
// handlers may queue input. Handlers only queue (input, posted messages):
// no window procedure runs inside a GTK callback.
#include "platform/gtk/GtkBackend.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Region.h"
#include "platform/gtk/KeyMap.h"
#include "platform/win/Input.h"
#include "platform/win/Layered.h"
#include "platform/win/Layer.h"
#include "platform/win/Menu.h"
#include "platform/win/Message.h"
#include "platform/win/Window.h"
#include "platform/win/detail/Text.h"

namespace zt::gtk {

namespace {

using win::InputEvent;
using Kind = win::InputEvent::Kind;
constexpr int kMaxSide = 16384;  // a bogus size must not exhaust memory

class GtkBackend;
GtkBackend* g_backend = nullptr;

struct TopWindow {
  HWND hwnd = nullptr;
  GtkWidget* window = nullptr;
  GtkWidget* overlay = nullptr;  // holds the area, and native children over it
  GtkWidget* area = nullptr;     // the drawing area that shows the pixels
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  RECT rect{};  // where the native window is (the last normal placement)
  bool shown = false;
  bool iconified = false;
  bool shaped = false;
  bool keyed = false;                   // its shape and input follow a colour key
  cairo_region_t* keptShape = nullptr;  // the last shape given for the key
  // The pixels that are not the key colour, as of the last scan, and where
  // paints may have changed them since; the shape is brought up to date
  // once per frame from the two.
  cairo_region_t* kept = nullptr;
  COLORREF keptKey = 0;
  int keptWidth = 0;
  int keptHeight = 0;
  cairo_region_t* stale = nullptr;
  bool shapeDue = false;
  gulong beforePaint = 0;  // the frame clock's handler
};

// A native widget over a window's place (an embedded web view).
struct NativeChild {
  GtkWidget* widget = nullptr;  // our reference
  TopWindow* host = nullptr;    // whose overlay holds it
  GdkRectangle at{0, 0, 0, 0};  // in the host's window coordinates
  bool shown = false;
};

void InjectMouse(Kind kind, POINT pt, int button = 0, int delta = 0) {
  InputEvent e;
  e.kind = kind;
  e.pt = pt;
  e.button = button;
  e.wheelDelta = delta;
  win::InjectInput(e);
}

void InjectKey(Kind kind, UINT vk, wchar_t ch = 0) {
  InputEvent e;
  e.kind = kind;
  e.vk = vk;
  e.ch = ch;
  win::InjectInput(e);
}

void InjectText(const std::wstring& text) {
  for (wchar_t c : text) {
    InputEvent e;
    e.kind = Kind::kImeChar;
    e.ch = c;
    win::InjectInput(e);
  }
}

POINT RootPoint(double x, double y) {
  return POINT{static_cast<LONG>(std::lround(std::floor(x))), static_cast<LONG>(std::lround(std::floor(y)))};
}

const char* CursorName(HCURSOR cursor) {
  auto id = reinterpret_cast<ULONG_PTR>(cursor) & 0xFFFF;
  switch (id) {
    case 32513: return "text";
    case 32514: return "wait";
    case 32515: return "crosshair";
    case 32516: return "n-resize";
    case 32642: return "nwse-resize";
    case 32643: return "nesw-resize";
    case 32644: return "ew-resize";
    case 32645: return "ns-resize";
    case 32646: return "move";
    case 32648: return "not-allowed";
    case 32649: return "pointer";
    case 32650: return "progress";
    case 32651: return "help";
    default: return "default";
  }
}

class GtkBackend final : public win::Backend {
 public:
  GtkBackend() : uiThread_(std::this_thread::get_id()) {
    display_ = gdk_display_get_default();
    im_ = gtk_im_multicontext_new();
    // The input method shows its own composition window: there is no
    // preedit drawing in the edits.
    gtk_im_context_set_use_preedit(im_, FALSE);
    g_signal_connect(im_, "commit", G_CALLBACK(OnCommit), this);
    clipboard_ = gtk_clipboard_get_for_display(display_, GDK_SELECTION_CLIPBOARD);
    clipboardOwner_ = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
    ReadScreen();
    g_signal_connect(gdk_display_get_default_screen(display_), "monitors-changed", G_CALLBACK(OnMonitorsChanged), this);
    // Wakes from sleep are logind's PrepareForSleep(false) on the system
    // bus; without a system bus (containers) there are none.
    g_bus_get(G_BUS_TYPE_SYSTEM, nullptr, OnSystemBus, this);
  }

  ~GtkBackend() override = default;  // lives as long as the process

  const char* Name() const override { return "gtk"; }

  RECT ScreenRect() const override {
    std::lock_guard lock(screenMutex_);
    return screen_;
  }

  RECT WorkArea() const override {
    std::lock_guard lock(screenMutex_);
    return work_;
  }

  // ---- Windows ----------------------------------------------------------------------

  void TopLevelCreated(HWND hwnd, const RECT& rect) override {
    if (std::this_thread::get_id() != uiThread_) uiThread_ = std::this_thread::get_id();
    auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    auto ex = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE));
    HWND owner = GetWindow(hwnd, GW_OWNER);
    // Owned tool popups (drop lists, tips) and unowned top-most ones (a
    // combo's list) are not the desktop's to manage.
    bool popup = (style & WS_POPUP) && (ex & WS_EX_TOOLWINDOW) && (owner != nullptr || (ex & WS_EX_TOPMOST));
    auto tw = std::make_unique<TopWindow>();
    tw->hwnd = hwnd;
    tw->window = gtk_window_new(popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
    GtkWindow* gw = GTK_WINDOW(tw->window);
    // The layer draws every window whole, caption and frame included.
    gtk_window_set_decorated(gw, FALSE);
    gtk_window_set_gravity(gw, GDK_GRAVITY_STATIC);
    gtk_widget_set_app_paintable(tw->window, TRUE);
    if (ex & WS_EX_TOOLWINDOW) {
      gtk_window_set_skip_taskbar_hint(gw, TRUE);
      if (!popup) gtk_window_set_type_hint(gw, GDK_WINDOW_TYPE_HINT_UTILITY);
    }
    if (ex & WS_EX_TOPMOST) gtk_window_set_keep_above(gw, TRUE);
    if (TopWindow* o = Find(owner)) gtk_window_set_transient_for(gw, GTK_WINDOW(o->window));
    wchar_t title[256] = {};
    GetWindowText(hwnd, title, 256);
    gtk_window_set_title(gw, win::detail::WideToUtf8(title).c_str());
    tw->area = gtk_drawing_area_new();
    gtk_widget_set_can_focus(tw->area, TRUE);
    gtk_widget_add_events(tw->area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                        GDK_SCROLL_MASK | GDK_LEAVE_NOTIFY_MASK);
    tw->overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(tw->overlay), tw->area);
    gtk_container_add(GTK_CONTAINER(tw->window), tw->overlay);
    gtk_widget_show(tw->area);
    gtk_widget_show(tw->overlay);
    g_signal_connect(tw->overlay, "get-child-position", G_CALLBACK(OnChildPosition), this);
    g_signal_connect(tw->area, "draw", G_CALLBACK(OnDraw), tw.get());
    g_signal_connect(tw->area, "button-press-event", G_CALLBACK(OnButton), tw.get());
    g_signal_connect(tw->area, "button-release-event", G_CALLBACK(OnButton), tw.get());
    g_signal_connect(tw->area, "motion-notify-event", G_CALLBACK(OnMotion), tw.get());
    g_signal_connect(tw->area, "scroll-event", G_CALLBACK(OnScroll), tw.get());
    g_signal_connect(tw->area, "leave-notify-event", G_CALLBACK(OnLeave), tw.get());
    g_signal_connect(tw->window, "key-press-event", G_CALLBACK(OnKey), tw.get());
    g_signal_connect(tw->window, "key-release-event", G_CALLBACK(OnKey), tw.get());
    g_signal_connect(tw->window, "focus-in-event", G_CALLBACK(OnFocus), tw.get());
    g_signal_connect(tw->window, "focus-out-event", G_CALLBACK(OnFocus), tw.get());
    g_signal_connect(tw->window, "delete-event", G_CALLBACK(OnDelete), tw.get());

    TopWindow* raw = tw.get();
    windows_[hwnd] = std::move(tw);
    Place(*raw, rect);
    gtk_widget_realize(raw->window);
    gtk_widget_realize(raw->area);
    if (GdkFrameClock* clock = gtk_widget_get_frame_clock(raw->window)) {
      raw->beforePaint = g_signal_connect(clock, "before-paint", G_CALLBACK(OnBeforePaint), raw);
    }
    if (cursor_ != nullptr) gdk_window_set_cursor(gtk_widget_get_window(raw->window), CursorFor(cursor_));
  }

  void TopLevelChanged(HWND hwnd, const RECT& rect, bool visible) override {
    TopWindow* tw = Find(hwnd);
    if (tw == nullptr) return;
    bool minimized = (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_MINIMIZE) != 0;
    if (!minimized) Place(*tw, rect);
    Shape(*tw);
    if (visible && !tw->shown) {
      gtk_widget_show(tw->window);  // not show_all: native children keep their own visibility
      tw->shown = true;
    } else if (!visible && tw->shown) {
      gtk_widget_hide(tw->window);
      tw->shown = false;
    }
    if (minimized != tw->iconified) {
      if (minimized) gtk_window_iconify(GTK_WINDOW(tw->window));
      else gtk_window_deiconify(GTK_WINDOW(tw->window));
      tw->iconified = minimized;
    }
    SyncNativeChildren();
  }

  void TopLevelTitleChanged(HWND hwnd, const std::wstring& title) override {
    if (TopWindow* tw = Find(hwnd))
      gtk_window_set_title(GTK_WINDOW(tw->window), win::detail::WideToUtf8(title).c_str());
  }

  void TopLevelDestroyed(HWND hwnd) override {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    if (grabbed_ == hwnd) Ungrab();
    if (trigger_ != nullptr) {  // it may belong to the window that goes
      gdk_event_free(trigger_);
      trigger_ = nullptr;
    }
    for (auto& [h, nc] : natives_) {  // they are not the window's to destroy
      if (nc.host == it->second.get()) Unhost(nc);
    }
    TopWindow& tw = *it->second;
    if (tw.beforePaint != 0) {
      if (GdkFrameClock* clock = gtk_widget_get_frame_clock(tw.window))
        g_signal_handler_disconnect(clock, tw.beforePaint);
    }
    gtk_widget_destroy(tw.window);
    for (cairo_region_t* region : {tw.keptShape, tw.kept, tw.stale}) {
      if (region != nullptr) cairo_region_destroy(region);
    }
    windows_.erase(it);
  }

  void StackingChanged(const std::vector<HWND>& topFirst) override {
    std::vector<HWND> shown;
    for (HWND h : topFirst) {
      TopWindow* tw = Find(h);
      if (tw != nullptr && tw->shown) shown.push_back(h);
    }
    if (shown == stacking_) return;
    stacking_ = shown;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
      if (GdkWindow* g = gtk_widget_get_window(Find(*it)->window)) gdk_window_raise(g);
    }
  }

  win::SurfaceView Surface(HWND topLevel) override {
    TopWindow* tw = Find(topLevel);
    if (tw == nullptr || tw->pixels.empty()) return {};
    return win::SurfaceView{tw->pixels.data(), tw->width, tw->height, tw->width};
  }

  // ---- Native children ---------------------------------------------------------------

  bool AttachNativeChild(HWND hwnd, void* widget) override {
    if (widget == nullptr || !IsWindow(hwnd) || !GTK_IS_WIDGET(widget)) return false;
    DetachNativeChild(hwnd);
    NativeChild nc;
    nc.widget = GTK_WIDGET(g_object_ref(widget));
    natives_[hwnd] = nc;
    SyncNativeChildren();
    return true;
  }

  void DetachNativeChild(HWND hwnd) override {
    auto it = natives_.find(hwnd);
    if (it == natives_.end()) return;
    Unhost(it->second);
    g_object_unref(it->second.widget);
    natives_.erase(it);
  }

  // Native children follow their windows: checked whenever the UI thread
  // looks for work, so moves of any ancestor, hiding and reparenting count.
  void SyncNativeChildren() {
    if (natives_.empty()) return;
    std::vector<HWND> gone;
    for (auto& [hwnd, nc] : natives_) {
      if (!IsWindow(hwnd)) {
        gone.push_back(hwnd);
        continue;
      }
      HWND top = win::TopLevelOf(hwnd);
      TopWindow* tw = Find(top);
      if (tw != nc.host) {
        Unhost(nc);
        if (tw != nullptr) {
          gtk_overlay_add_overlay(GTK_OVERLAY(tw->overlay), nc.widget);
          nc.host = tw;
        }
      }
      if (tw == nullptr) continue;
      RECT r{};
      RECT t{};
      GetWindowRect(hwnd, &r);
      GetWindowRect(top, &t);
      GdkRectangle at{r.left - t.left, r.top - t.top, r.right - r.left, r.bottom - r.top};
      if (at.x != nc.at.x || at.y != nc.at.y || at.width != nc.at.width || at.height != nc.at.height) {
        nc.at = at;
        gtk_widget_queue_resize(nc.widget);
      }
      bool visible = IsWindowVisible(hwnd) && at.width > 0 && at.height > 0;
      if (visible != nc.shown) {
        if (visible) gtk_widget_show(nc.widget);
        else gtk_widget_hide(nc.widget);
        nc.shown = visible;
      }
    }
    for (HWND h : gone) DetachNativeChild(h);
  }

  // ---- Painting -----------------------------------------------------------------------

  // A keyed window is not reshaped here: a paint of many GDI calls would
  // rescan its pixels after each. The area is only noted, shown or not,
  // and the shape follows before the next frame is drawn.
  void SurfacePainted(HWND topLevel, const RECT& area) override {
    TopWindow* tw = Find(topLevel);
    if (tw == nullptr) return;
    if (IsKeyed(tw->hwnd)) {
      MarkShapeStale(*tw, area);
      tw->shapeDue = true;
    }
    if (!tw->shown) return;
    gtk_widget_queue_draw_area(tw->area, area.left, area.top, area.right - area.left, area.bottom - area.top);
  }

  static void OnBeforePaint(GdkFrameClock*, TopWindow* tw) {
    if (tw->shapeDue && g_backend != nullptr) g_backend->Shape(*tw);
  }

  // Nothing waits for a frame while the UI thread is idle: no shape is left
  // behind its pixels then.
  void ShapeDueWindows() {
    for (auto& [h, tw] : windows_) {
      if (tw->shapeDue) Shape(*tw);
    }
  }

  // ---- Cursors and capture ----------------------------------------------------------------

  void CursorChanged(HCURSOR cursor) override {
    cursor_ = cursor;
    GdkCursor* c = CursorFor(cursor);
    for (auto& [h, tw] : windows_) {
      if (GdkWindow* g = gtk_widget_get_window(tw->window)) gdk_window_set_cursor(g, c);
    }
  }

  // While a window holds the capture the pointer is grabbed, so that moves
  // and releases outside our windows still come in.
  void CaptureChanged(HWND capture) override {
    if (capture == nullptr) {
      Ungrab();
      return;
    }
    HWND top = win::TopLevelOf(capture);
    TopWindow* tw = Find(top);
    if (tw == nullptr || !tw->shown) return;
    if (grabbed_ == top) return;
    Ungrab();
    GdkWindow* g = gtk_widget_get_window(tw->area);
    GdkSeat* seat = gdk_display_get_default_seat(display_);
    if (g != nullptr && gdk_seat_grab(seat, g, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr, nullptr, nullptr,
                                      nullptr) == GDK_GRAB_SUCCESS) {
      grabbed_ = top;
    }
  }

  // ---- Popup menus -------------------------------------------------------------------------

  win::MenuAnswer PollMenu(const win::MenuRequest& request) override {
    if (menu_ == nullptr) {
      OpenMenu(request);
      if (menu_ == nullptr) return win::MenuAnswer{win::MenuAnswer::Kind::kDismissed, 0};
    }
    if (!menuDone_) return win::MenuAnswer{win::MenuAnswer::Kind::kPending, 0};
    UINT chosen = menuChoice_;
    CloseMenu();
    if (chosen == 0) return win::MenuAnswer{win::MenuAnswer::Kind::kDismissed, 0};
    return win::MenuAnswer{win::MenuAnswer::Kind::kChosen, chosen};
  }

  // ---- The main loop -----------------------------------------------------------------------

  void Wait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, const std::function<bool()>& ready,
            const std::chrono::steady_clock::time_point* deadline) override {
    if (std::this_thread::get_id() != uiThread_) {
      Backend::Wait(lock, cv, ready, deadline);
      return;
    }
    while (!ready()) {
      guint timeout = 0;
      auto fired = std::make_shared<bool>(false);
      if (deadline != nullptr) {
        auto now = std::chrono::steady_clock::now();
        if (now >= *deadline) return;
        auto ms = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count();
        auto* flag = new std::shared_ptr<bool>(fired);
        timeout = g_timeout_add_full(
            G_PRIORITY_DEFAULT, static_cast<guint>(ms),
            [](gpointer data) -> gboolean {
              **static_cast<std::shared_ptr<bool>*>(data) = true;
              return G_SOURCE_REMOVE;
            },
            flag, [](gpointer data) { delete static_cast<std::shared_ptr<bool>*>(data); });
      }
      lock.unlock();
      SyncNativeChildren();
      ShapeDueWindows();
      g_main_context_iteration(nullptr, TRUE);
      lock.lock();
      if (timeout != 0 && !*fired) g_source_remove(timeout);
    }
  }

  void Wake(std::condition_variable& cv) override {
    cv.notify_all();
    g_main_context_wakeup(nullptr);
  }

  void Poll() override {
    if (std::this_thread::get_id() != uiThread_) return;
    SyncNativeChildren();
    auto now = std::chrono::steady_clock::now();
    if (now - lastPoll_ < std::chrono::milliseconds(1)) return;
    lastPoll_ = now;
    int budget = 64;  // a flood of native events must not starve the queue
    while (budget-- > 0 && g_main_context_iteration(nullptr, FALSE)) continue;
  }

  // ---- Clipboard ---------------------------------------------------------------------------

  void ClipboardChanged(const std::wstring* text) override {
    if (text == nullptr) {
      if (gtk_clipboard_get_owner(clipboard_) == clipboardOwner_) gtk_clipboard_clear(clipboard_);
      return;
    }
    clipboardText_ = win::detail::WideToUtf8(*text);
    static const GtkTargetEntry kTargets[] = {
        {const_cast<gchar*>("UTF8_STRING"), 0, 0},
        {const_cast<gchar*>("text/plain;charset=utf-8"), 0, 0},
        {const_cast<gchar*>("TEXT"), 0, 0},
        {const_cast<gchar*>("STRING"), 0, 0},
    };
    gtk_clipboard_set_with_owner(
        clipboard_, kTargets, G_N_ELEMENTS(kTargets),
        [](GtkClipboard*, GtkSelectionData* data, guint, gpointer) {
          if (g_backend != nullptr) gtk_selection_data_set_text(data, g_backend->clipboardText_.c_str(), -1);
        },
        [](GtkClipboard*, gpointer) {}, clipboardOwner_);
  }

  bool ClipboardFromDesktop(std::wstring* text) override {
    if (std::this_thread::get_id() != uiThread_) return false;
    if (gtk_clipboard_get_owner(clipboard_) == clipboardOwner_) return false;
    gchar* utf8 = gtk_clipboard_wait_for_text(clipboard_);
    *text = utf8 != nullptr ? win::detail::Utf8ToWide(utf8) : std::wstring();
    g_free(utf8);
    return true;
  }

  // ---- Entry points ------------------------------------------------------------------------

  bool Commit(const std::string& utf8) {
    if (std::this_thread::get_id() != uiThread_) return false;
    g_signal_emit_by_name(im_, "commit", utf8.c_str());
    return true;
  }

  unsigned long NativeId(HWND hwnd) {
    TopWindow* tw = Find(hwnd);
    if (tw == nullptr) return 0;
    GdkWindow* g = gtk_widget_get_window(tw->window);
    return g != nullptr && GDK_IS_X11_WINDOW(g) ? gdk_x11_window_get_xid(g) : 0;
  }

 private:
  TopWindow* Find(HWND hwnd) {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second.get();
  }

  void ReadScreen() {
    GdkMonitor* m = gdk_display_get_primary_monitor(display_);
    if (m == nullptr) m = gdk_display_get_monitor(display_, 0);
    if (m == nullptr) return;
    GdkRectangle g{};
    GdkRectangle w{};
    gdk_monitor_get_geometry(m, &g);
    gdk_monitor_get_workarea(m, &w);
    std::lock_guard lock(screenMutex_);
    screen_ = RECT{g.x, g.y, g.x + g.width, g.y + g.height};
    work_ = RECT{w.x, w.y, w.x + w.width, w.y + w.height};
  }

  static void OnMonitorsChanged(GdkScreen*, gpointer self) { static_cast<GtkBackend*>(self)->ReadScreen(); }

  void Unhost(NativeChild& nc) {
    if (nc.host == nullptr) return;
    gtk_container_remove(GTK_CONTAINER(nc.host->overlay), nc.widget);
    nc.host = nullptr;
    nc.shown = false;
    nc.at = GdkRectangle{0, 0, 0, 0};
  }

  static gboolean OnChildPosition(GtkOverlay*, GtkWidget* widget, GdkRectangle* allocation, GtkBackend* self) {
    for (auto& [h, nc] : self->natives_) {
      if (nc.widget == widget) {
        *allocation = nc.at;
        return TRUE;
      }
    }
    return FALSE;
  }

  // Moves and sizes the native window and its pixels (the old pixels stay
  // where they were, new parts are white until painted).
  void Place(TopWindow& tw, const RECT& rect) {
    int width = std::clamp(static_cast<int>(rect.right - rect.left), 0, kMaxSide);
    int height = std::clamp(static_cast<int>(rect.bottom - rect.top), 0, kMaxSide);
    bool sized = false;
    if (width != tw.width || height != tw.height) {
      std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFFFFu);
      for (int y = 0; y < std::min(height, tw.height); ++y) {
        std::copy_n(tw.pixels.begin() + static_cast<std::ptrdiff_t>(y) * tw.width, std::min(width, tw.width),
                    pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
      }
      tw.pixels = std::move(pixels);
      tw.width = width;
      tw.height = height;
      gtk_widget_set_size_request(tw.area, std::max(width, 1), std::max(height, 1));
      gtk_window_resize(GTK_WINDOW(tw.window), std::max(width, 1), std::max(height, 1));
      gtk_widget_queue_draw(tw.area);
      sized = true;
    }
    bool moved = rect.left != tw.rect.left || rect.top != tw.rect.top || tw.rect.right == tw.rect.left;
    // Once the native window exists it is moved directly: GTK's own requests
    // wait for the answers to earlier ones and may land after ours. Until it
    // is shown GTK's request is kept too, as showing moves it there.
    GdkWindow* g = gtk_widget_get_window(tw.window);
    if (moved && (g == nullptr || !tw.shown)) gtk_window_move(GTK_WINDOW(tw.window), rect.left, rect.top);
    if (g != nullptr && (moved || sized)) {
      gdk_window_move_resize(g, rect.left, rect.top, std::max(width, 1), std::max(height, 1));
    }
    tw.rect = rect;
  }

  static bool IsKeyed(HWND hwnd, COLORREF* key = nullptr) {
    COLORREF k = 0;
    DWORD flags = 0;
    if (!GetLayeredWindowAttributes(hwnd, &k, nullptr, &flags) || !(flags & LWA_COLORKEY)) return false;
    if (key != nullptr) *key = k;
    return true;
  }

  // The pixels of `area` that are not the key colour, as rectangles: runs
  // of each row, with equal runs of following rows merged into one band.
  // The first pixel from x on that is (keyed false) or is not (keyed true)
  // the key; eight pixels a time, since a frame rescans whole rows.
  static int SkipPixels(const std::uint32_t* row, int x, int right, std::uint32_t key, bool keyed) {
    using Pixels4 = std::uint32_t __attribute__((vector_size(16)));
    const Pixels4 k{key, key, key, key};
    for (; x + 8 <= right; x += 8) {
      Pixels4 a;
      Pixels4 b;
      __builtin_memcpy(&a, row + x, sizeof a);
      __builtin_memcpy(&b, row + x + 4, sizeof b);
      const Pixels4 stop = keyed ? ((a != k) | (b != k)) : ((a == k) | (b == k));
      std::uint64_t lanes[2];
      __builtin_memcpy(lanes, &stop, sizeof lanes);
      if ((lanes[0] | lanes[1]) != 0) break;
    }
    while (x < right && (row[x] == key) == keyed) ++x;
    return x;
  }

  static cairo_region_t* KeptPixels(const TopWindow& tw, std::uint32_t key, const cairo_rectangle_int_t& area) {
    std::vector<cairo_rectangle_int_t> rects;
    std::vector<std::pair<int, int>> runs;
    std::vector<std::pair<int, int>> previous;
    size_t bandStart = 0;
    const int right = area.x + area.width;
    for (int y = area.y; y < area.y + area.height; ++y) {
      runs.clear();
      const std::uint32_t* row = tw.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(tw.width);
      for (int x = area.x; x < right;) {
        x = SkipPixels(row, x, right, key, true);
        const int start = x;
        x = SkipPixels(row, x, right, key, false);
        if (x > start) runs.emplace_back(start, x);
      }
      if (y > area.y && runs == previous) {
        for (size_t i = bandStart; i < rects.size(); ++i) ++rects[i].height;
        continue;
      }
      bandStart = rects.size();
      for (const auto& [from, to] : runs) rects.push_back(cairo_rectangle_int_t{from, y, to - from, 1});
      previous = runs;
    }
    return cairo_region_create_rectangles(rects.data(), static_cast<int>(rects.size()));
  }

  static void MarkShapeStale(TopWindow& tw, const RECT& area) {
    const int left = std::max(0, static_cast<int>(area.left));
    const int top = std::max(0, static_cast<int>(area.top));
    const int right = std::min(tw.width, static_cast<int>(area.right));
    const int bottom = std::min(tw.height, static_cast<int>(area.bottom));
    if (right <= left || bottom <= top) return;
    if (tw.stale == nullptr) tw.stale = cairo_region_create();
    const cairo_rectangle_int_t r{left, top, right - left, bottom - top};
    cairo_region_union_rectangle(tw.stale, &r);
  }

  // Brings the kept pixels up to date: a new size or key rescans them all,
  // else only the areas painted since the last scan are scanned again.
  static const cairo_region_t* KeptFor(TopWindow& tw, COLORREF key) {
    const std::uint32_t k =
        0xFF000000u | (std::uint32_t{GetRValue(key)} << 16) | (std::uint32_t{GetGValue(key)} << 8) | GetBValue(key);
    if (tw.kept == nullptr || tw.keptKey != key || tw.keptWidth != tw.width || tw.keptHeight != tw.height) {
      if (tw.kept != nullptr) cairo_region_destroy(tw.kept);
      tw.kept = KeptPixels(tw, k, cairo_rectangle_int_t{0, 0, tw.width, tw.height});
      tw.keptKey = key;
      tw.keptWidth = tw.width;
      tw.keptHeight = tw.height;
    } else if (tw.stale != nullptr) {
      for (int i = 0, n = cairo_region_num_rectangles(tw.stale); i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(tw.stale, i, &r);
        cairo_region_subtract_rectangle(tw.kept, &r);
        cairo_region_t* now = KeptPixels(tw, k, r);
        cairo_region_union(tw.kept, now);
        cairo_region_destroy(now);
      }
    }
    if (tw.stale != nullptr) cairo_region_destroy(tw.stale);
    tw.stale = nullptr;
    return tw.kept;
  }

  static void ForgetKept(TopWindow& tw) {
    for (cairo_region_t** region : {&tw.kept, &tw.stale}) {
      if (*region != nullptr) cairo_region_destroy(*region);
      *region = nullptr;
    }
  }

  // The window region cuts the native window too (rounded popups); so does
  // the key colour of a layered window, from its input as well.
  void Shape(TopWindow& tw) {
    tw.shapeDue = false;
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    bool has = GetWindowRgn(tw.hwnd, rgn) != ERROR;
    COLORREF key = 0;
    const bool keyed = IsKeyed(tw.hwnd, &key) && !tw.pixels.empty();
    if (has || keyed) {
      cairo_region_t* shape = cairo_region_create();
      if (!has) {
        cairo_rectangle_int_t all{0, 0, tw.width, tw.height};
        cairo_region_union_rectangle(shape, &all);
      } else if (std::shared_ptr<gdi::Region> r = gdi::FindRegion(rgn)) {
        for (const RECT& rc : r->Rects()) {
          cairo_rectangle_int_t c{rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
          cairo_region_union_rectangle(shape, &c);
        }
      }
      if (keyed) {
        cairo_region_intersect(shape, KeptFor(tw, key));
      } else {
        ForgetKept(tw);
      }
      // Reshaping a native window is a round trip: only when it changed.
      if (!tw.keptShape || !cairo_region_equal(tw.keptShape, shape)) {
        gtk_widget_shape_combine_region(tw.window, shape);
        if (keyed || tw.keyed) gtk_widget_input_shape_combine_region(tw.window, keyed ? shape : nullptr);
        if (tw.keptShape) cairo_region_destroy(tw.keptShape);
        tw.keptShape = cairo_region_reference(shape);
      }
      cairo_region_destroy(shape);
      tw.shaped = true;
      tw.keyed = keyed;
    } else if (tw.shaped) {
      ForgetKept(tw);
      gtk_widget_shape_combine_region(tw.window, nullptr);
      if (tw.keyed) gtk_widget_input_shape_combine_region(tw.window, nullptr);
      if (tw.keptShape) cairo_region_destroy(tw.keptShape);
      tw.keptShape = nullptr;
      tw.shaped = false;
      tw.keyed = false;
    }
    DeleteObject(rgn);
  }

  static void OnSystemBus(GObject*, GAsyncResult* result, gpointer) {
    GDBusConnection* bus = g_bus_get_finish(result, nullptr);
    if (bus == nullptr) return;
    // The connection is kept for the process, like the backend.
    g_dbus_connection_signal_subscribe(bus, "org.freedesktop.login1", "org.freedesktop.login1.Manager",
                                       "PrepareForSleep", "/org/freedesktop/login1", nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                       OnPrepareForSleep, nullptr, nullptr);
  }

  // GTK callbacks only queue: the windows hear of the wake by posted messages.
  static void OnPrepareForSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                GVariant* parameters, gpointer) {
    gboolean sleeping = TRUE;
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
    g_variant_get(parameters, "(b)", &sleeping);
    if (sleeping) return;
    EnumWindows(
        [](HWND hwnd, LPARAM) -> BOOL {
          PostMessage(hwnd, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
          return TRUE;
        },
        0);
  }

  static gboolean OnDraw(GtkWidget*, cairo_t* cr, TopWindow* tw) {
    if (tw->pixels.empty()) return TRUE;
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(tw->pixels.data()),
                                                             CAIRO_FORMAT_RGB24, tw->width, tw->height, tw->width * 4);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(s);
    return TRUE;
  }

  static gboolean OnDelete(GtkWidget*, GdkEvent*, TopWindow* tw) {
    // Closing from the desktop goes the way of the system menu's Close.
    PostMessage(tw->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
  }

  // ---- Input -------------------------------------------------------------------------------

  static int ButtonOf(guint button) {
    switch (button) {
      case 1: return VK_LBUTTON;
      case 2: return VK_MBUTTON;
      case 3: return VK_RBUTTON;
      default: return 0;
    }
  }

  // The last button or key event, which a popup menu opened in its wake
  // names as its trigger (for the grab's device and time).
  void KeepTrigger(const GdkEvent* ev) {
    if (trigger_ != nullptr) gdk_event_free(trigger_);
    trigger_ = gdk_event_copy(ev);
  }

  static gboolean OnButton(GtkWidget*, GdkEventButton* ev, TopWindow* tw) {
    // The layer makes double clicks itself from plain presses.
    if (ev->type != GDK_BUTTON_PRESS && ev->type != GDK_BUTTON_RELEASE) return TRUE;
    // Back from a native child (a web view), the keys are the layer's again.
    if (ev->type == GDK_BUTTON_PRESS && gtk_window_get_focus(GTK_WINDOW(tw->window)) != tw->area) {
      gtk_widget_grab_focus(tw->area);
    }
    int button = ButtonOf(ev->button);
    if (button == 0) return TRUE;
    if (g_backend != nullptr) g_backend->KeepTrigger(reinterpret_cast<GdkEvent*>(ev));
    POINT pt = RootPoint(ev->x_root, ev->y_root);
    POINT cursor{};
    GetCursorPos(&cursor);
    if (cursor.x != pt.x || cursor.y != pt.y) InjectMouse(Kind::kMouseMove, pt);
    InjectMouse(ev->type == GDK_BUTTON_PRESS ? Kind::kButtonDown : Kind::kButtonUp, pt, button);
    return TRUE;
  }

  // A release can be lost on its way: the press grabbed the pointer for a
  // window that was hidden before the release came (a tip that hides on the
  // press). GTK's events say which buttons are really down; one the layer
  // still holds down is released where the pointer is.
  static void ReleaseLostButtons(guint state) {
    static constexpr struct {
      guint mask;
      int vk;
    } kButtons[] = {{GDK_BUTTON1_MASK, VK_LBUTTON}, {GDK_BUTTON2_MASK, VK_MBUTTON}, {GDK_BUTTON3_MASK, VK_RBUTTON}};
    for (const auto& b : kButtons) {
      if ((state & b.mask) != 0 || (GetAsyncKeyState(b.vk) & 0x8000) == 0) continue;
      POINT cursor{};
      GetCursorPos(&cursor);
      InjectMouse(Kind::kButtonUp, cursor, b.vk);
    }
  }

  static gboolean OnMotion(GtkWidget*, GdkEventMotion* ev, TopWindow*) {
    ReleaseLostButtons(ev->state);
    InjectMouse(Kind::kMouseMove, RootPoint(ev->x_root, ev->y_root));
    return TRUE;
  }

  static gboolean OnLeave(GtkWidget*, GdkEventCrossing* ev, TopWindow*) {
    // Leaving for the desktop: the layer's hover and leave tracking needs
    // to see the pointer outside.
    if (ev->mode == GDK_CROSSING_NORMAL) InjectMouse(Kind::kMouseMove, RootPoint(ev->x_root, ev->y_root));
    return TRUE;
  }

  static gboolean OnScroll(GtkWidget*, GdkEventScroll* ev, TopWindow*) {
    int delta = 0;
    if (ev->direction == GDK_SCROLL_UP) delta = WHEEL_DELTA;
    else if (ev->direction == GDK_SCROLL_DOWN) delta = -WHEEL_DELTA;
    if (delta != 0) InjectMouse(Kind::kWheel, RootPoint(ev->x_root, ev->y_root), 0, delta);
    return TRUE;
  }

  static gboolean OnKey(GtkWidget*, GdkEventKey* ev, TopWindow* tw) {
    ReleaseLostButtons(ev->state);
    // A native child with the focus gets its keys the way GTK hands them on.
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(tw->window));
    if (focus != nullptr && focus != tw->area) return FALSE;
    GtkBackend* self = g_backend;
    if (self != nullptr) self->KeepTrigger(reinterpret_cast<GdkEvent*>(ev));
    bool press = ev->type == GDK_KEY_PRESS;
    UINT vk = VirtualKeyOfKeyEvent(ev);
    bool chord = (ev->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0;
    gunichar uc = gdk_keyval_to_unicode(ev->keyval);
    bool printable = uc >= 0x20 && uc != 0x7F;
    if (!chord && self != nullptr) {
      self->PlaceComposition();
      self->committed_.clear();
      self->inFilter_ = true;
      gboolean taken = gtk_im_context_filter_keypress(self->im_, ev);
      self->inFilter_ = false;
      if (taken) {
        if (!press) {
          if (vk != 0) InjectKey(Kind::kKeyUp, vk);
          return TRUE;
        }
        std::wstring text = win::detail::Utf8ToWide(self->committed_);
        if (vk != 0 && text.size() == 1 && static_cast<gunichar>(text[0]) == uc) {
          InjectKey(Kind::kKeyDown, vk, text[0]);  // plain typing: the key and its character
        } else {
          InjectKey(Kind::kKeyDown, VK_PROCESSKEY);  // composing, or composed text
          InjectText(text);
        }
        return TRUE;
      }
    }
    if (vk == 0) {
      if (press && printable && !chord) InjectText(std::wstring(1, static_cast<wchar_t>(uc)));
      return TRUE;
    }
    InjectKey(press ? Kind::kKeyDown : Kind::kKeyUp, vk, press && printable && !chord ? static_cast<wchar_t>(uc) : 0);
    return TRUE;
  }

  // ---- Input method ------------------------------------------------------------------------

  static gboolean OnFocus(GtkWidget* widget, GdkEventFocus* ev, TopWindow*) {
    GtkBackend* self = g_backend;
    if (self == nullptr) return FALSE;
    if (ev->in) {
      self->FocusArrived();
    } else {
      self->ScheduleFocusCheck();
    }
    if (ev->in) {
      gtk_im_context_set_client_window(self->im_, gtk_widget_get_window(widget));
      gtk_im_context_focus_in(self->im_);
    } else {
      gtk_im_context_focus_out(self->im_);
    }
    return FALSE;
  }

  // ---- The desktop's focus ----------------------------------------------------------------

  // Focus coming back is told at once, before the keys that follow it.
  void FocusArrived() {
    if (desktopActive_ || !DesktopFocusIsOurs()) return;
    desktopActive_ = true;
    InputEvent e;
    e.kind = Kind::kAppActive;
    win::InjectInput(e);
  }

  // The focus moving between two of our windows passes through none of
  // them: look a little later where it went.
  void ScheduleFocusCheck() {
    if (focusCheck_ != 0) return;
    focusCheck_ = g_timeout_add(
        100,
        +[](gpointer data) -> gboolean {
          auto* self = static_cast<GtkBackend*>(data);
          self->focusCheck_ = 0;
          const bool ours = self->DesktopFocusIsOurs();
          if (ours != self->desktopActive_) {
            self->desktopActive_ = ours;
            InputEvent e;
            e.kind = ours ? Kind::kAppActive : Kind::kAppInactive;
            win::InjectInput(e);
          }
          return G_SOURCE_REMOVE;
        },
        this);
  }

  // Whether the X focus (under a pointer-root focus, the window under the
  // pointer) lies in one of our top-level windows, popups included.
  bool DesktopFocusIsOurs() {
    Display* x = GDK_DISPLAY_XDISPLAY(display_);
    const ::Window root = DefaultRootWindow(x);
    gdk_x11_display_error_trap_push(display_);
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    if (focus == PointerRoot) {
      ::Window r = None, child = None;
      int rx = 0, ry = 0, wx = 0, wy = 0;
      unsigned mask = 0;
      focus = XQueryPointer(x, root, &r, &child, &rx, &ry, &wx, &wy, &mask) ? child : None;
    }
    bool ours = false;
    for (::Window w = focus; w != None && w != root && !ours;) {
      for (auto& [h, tw] : windows_) {
        GdkWindow* g = gtk_widget_get_window(tw->window);
        if (g != nullptr && GDK_IS_X11_WINDOW(g) && gdk_x11_window_get_xid(g) == w) ours = true;
      }
      ::Window r = None, parent = None;
      ::Window* kids = nullptr;
      unsigned count = 0;
      if (!XQueryTree(x, w, &r, &parent, &kids, &count)) break;
      if (kids != nullptr) XFree(kids);
      w = parent;
    }
    gdk_x11_display_error_trap_pop_ignored(display_);
    return ours;
  }

  // Composed text while a key is being filtered belongs to that key; any
  // other commit is text the input method finished on its own.
  static void OnCommit(GtkIMContext*, const gchar* utf8, gpointer data) {
    auto* self = static_cast<GtkBackend*>(data);
    if (self->inFilter_) {
      self->committed_ += utf8;
      return;
    }
    InjectText(win::detail::Utf8ToWide(utf8));
  }

  // The input method's own window goes below the focus window.
  void PlaceComposition() {
    HWND focus = GetFocus();
    HWND top = focus != nullptr ? win::TopLevelOf(focus) : nullptr;
    TopWindow* tw = Find(top);
    if (tw == nullptr) return;
    RECT f{};
    RECT t{};
    GetWindowRect(focus, &f);
    GetWindowRect(top, &t);
    GdkRectangle area{f.left - t.left, f.top - t.top, 1, f.bottom - f.top};
    gtk_im_context_set_client_window(im_, gtk_widget_get_window(tw->window));
    gtk_im_context_set_cursor_location(im_, &area);
  }

  GdkCursor* CursorFor(HCURSOR cursor) {
    const char* name = CursorName(cursor);
    auto it = cursors_.find(name);
    if (it != cursors_.end()) return it->second;
    GdkCursor* c = gdk_cursor_new_from_name(display_, name);
    if (c == nullptr) c = gdk_cursor_new_from_name(display_, "default");
    cursors_[name] = c;
    return c;
  }

  void Ungrab() {
    if (grabbed_ == nullptr) return;
    gdk_seat_ungrab(gdk_display_get_default_seat(display_));
    grabbed_ = nullptr;
  }

  // ---- Popup menus -------------------------------------------------------------------------

  GtkWidget* BuildMenu(HMENU menu) {
    GtkWidget* m = gtk_menu_new();
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
      UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
      // A submenu's state holds its item count in the high byte, which can
      // look like MF_SEPARATOR (8 to 15 items): a submenu is never one.
      if ((state & MF_SEPARATOR) && GetSubMenu(menu, i) == nullptr) {
        gtk_menu_shell_append(GTK_MENU_SHELL(m), gtk_separator_menu_item_new());
        continue;
      }
      wchar_t text[256] = {};
      GetMenuString(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
      std::wstring label;  // '&' marks the mnemonic; the part after a tab is the shortcut text
      for (const wchar_t* p = text; *p != 0 && *p != L'\t'; ++p) {
        if (*p == L'&' && p[1] == L'&') {
          label += L'&';
          ++p;
        } else if (*p == L'&') {
          label += L'_';
        } else if (*p == L'_') {
          label += L"__";
        } else {
          label += *p;
        }
      }
      GtkWidget* item = (state & MF_CHECKED)
                            ? gtk_check_menu_item_new_with_mnemonic(win::detail::WideToUtf8(label).c_str())
                            : gtk_menu_item_new_with_mnemonic(win::detail::WideToUtf8(label).c_str());
      if (state & MF_CHECKED) gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
      if (state & (MF_GRAYED | MF_DISABLED)) gtk_widget_set_sensitive(item, FALSE);
      if (HMENU sub = GetSubMenu(menu, i)) {
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), BuildMenu(sub));
      } else {
        UINT id = GetMenuItemID(menu, i);
        g_object_set_data(G_OBJECT(item), "zt-id", GUINT_TO_POINTER(id));
        g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* it, gpointer) {
                           if (g_backend != nullptr) {
                             g_backend->menuChoice_ = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(it), "zt-id"));
                           }
                         }),
                         nullptr);
      }
      gtk_menu_shell_append(GTK_MENU_SHELL(m), item);
    }
    return m;
  }

  void OpenMenu(const win::MenuRequest& request) {
    TopWindow* tw = Find(win::TopLevelOf(request.owner));
    if (tw == nullptr || !tw->shown) return;
    menuOwner_ = request.owner;
    menuChoice_ = 0;
    menuDone_ = false;
    menu_ = BuildMenu(request.menu);
    gtk_menu_attach_to_widget(GTK_MENU(menu_), tw->area, nullptr);
    g_signal_connect(menu_, "deactivate", G_CALLBACK(+[](GtkMenuShell*, gpointer) {
                       // The chosen item's activation follows the deactivation.
                       g_idle_add(
                           [](gpointer) -> gboolean {
                             if (g_backend != nullptr && g_backend->menu_ != nullptr) {
                               g_backend->menuDone_ = true;
                               if (IsWindow(g_backend->menuOwner_)) PostMessage(g_backend->menuOwner_, WM_NULL, 0, 0);
                             }
                             return G_SOURCE_REMOVE;
                           },
                           nullptr);
                     }),
                     nullptr);
    gtk_widget_show_all(menu_);
    GdkRectangle at{request.pt.x - tw->rect.left, request.pt.y - tw->rect.top, 1, 1};
    gtk_menu_popup_at_rect(GTK_MENU(menu_), gtk_widget_get_window(tw->area), &at, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, trigger_);
  }

  void CloseMenu() {
    if (menu_ != nullptr) gtk_widget_destroy(menu_);
    menu_ = nullptr;
    menuDone_ = false;
    menuOwner_ = nullptr;
  }

  std::thread::id uiThread_;
  GdkDisplay* display_ = nullptr;
  bool desktopActive_ = true;  // as last told to the window layer
  guint focusCheck_ = 0;
  mutable std::mutex screenMutex_;
  RECT screen_{0, 0, 1920, 1080};
  RECT work_{0, 0, 1920, 1040};
  std::map<HWND, std::unique_ptr<TopWindow>> windows_;
  std::map<HWND, NativeChild> natives_;
  std::vector<HWND> stacking_;
  std::map<std::string, GdkCursor*> cursors_;
  HCURSOR cursor_ = nullptr;
  HWND grabbed_ = nullptr;
  GtkIMContext* im_ = nullptr;
  bool inFilter_ = false;
  std::string committed_;
  GtkClipboard* clipboard_ = nullptr;
  GObject* clipboardOwner_ = nullptr;
  std::string clipboardText_;
  GtkWidget* menu_ = nullptr;
  HWND menuOwner_ = nullptr;
  UINT menuChoice_ = 0;
  bool menuDone_ = false;
  GdkEvent* trigger_ = nullptr;
  std::chrono::steady_clock::time_point lastPoll_{};
};

}  // namespace

UINT VirtualKeyOfKeyEvent(const GdkEventKey* ev) {
  if (IsKeypadKeysym(ev->keyval)) return VirtualKeyOfKeysym(ev->keyval);
  guint plain = 0;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
  if (gdk_keymap_translate_keyboard_state(keymap, ev->hardware_keycode, static_cast<GdkModifierType>(0), ev->group,
                                          &plain, nullptr, nullptr, nullptr)) {
    if (UINT vk = VirtualKeyOfKeysym(plain)) return vk;
  }
  return VirtualKeyOfKeysym(ev->keyval);
}

std::unique_ptr<win::Backend> MakeBackend() {
  // Screen coordinates, window placement and pointer grabs need X (also
  // through XWayland).
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  auto backend = std::make_unique<GtkBackend>();
  g_backend = backend.get();
  return backend;
}

bool CommitInputMethodText(const std::string& utf8) {
  win::GetBackend();
  return g_backend != nullptr && g_backend->Commit(utf8);
}

unsigned long NativeWindowId(HWND topLevel) {
  win::GetBackend();
  return g_backend != nullptr ? g_backend->NativeId(topLevel) : 0;
}

}  // namespace zt::gtk
