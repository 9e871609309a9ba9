// The WebKitGTK engine of the gtk backend: one web view per browser, shown
// as a native child at the browser's window, and the context's cookie
// store.
//
// WebKit's signals arrive inside the GLib loop, where the window layer runs
// no window procedure. So navigation decisions are taken asynchronously:
// the decision is kept and the question posted to the runtime's loop, where
// the request handler (and the host's window) answers. Only the context
// menu and key handlers, which WebKit needs answered at once, are asked
// inside the signal.
//
// WebKit tells a navigation's frame only when its response arrives. The
// schemes "qw" and "qm" load nothing: their navigations go ahead, a handler
// of the two schemes answers with an empty response, and that response is
// reported (with its frame) and always refused. Other navigations are
// reported at their decision, as navigations of the main frame.
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "platform/gtk/GtkBackend.h"
#include "platform/web/detail/CookieRules.h"
#include "platform/web/detail/Runtime.h"
#include "platform/win/Backend.h"
#include "platform/win/detail/Text.h"

namespace zt::web::detail {

namespace {

// A GObject reference shared by the closures that may answer through it.
template <class T>
std::shared_ptr<T> Hold(T* object) {
  g_object_ref(object);
  return std::shared_ptr<T>(object, [](T* o) { g_object_unref(o); });
}

// As root in a container the web process's sandbox cannot set up its
// namespaces; without bubblewrap there is none to run.
bool SandboxCanRun() {
  if (geteuid() == 0) return false;
  gchar* bwrap = g_find_program_in_path("bwrap");
  bool found = bwrap != nullptr;
  g_free(bwrap);
  return found;
}

int ModifiersOf(guint state) {
  int m = 0;
  if (state & GDK_SHIFT_MASK) m |= KEY_SHIFT;
  if (state & GDK_CONTROL_MASK) m |= KEY_CTRL;
  if (state & GDK_MOD1_MASK) m |= KEY_ALT;
  if (state & GDK_META_MASK) m |= KEY_META;
  return m;
}

cef_handler_navtype_t NavTypeOf(WebKitNavigationAction* action) {
  switch (webkit_navigation_action_get_navigation_type(action)) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: return NAVTYPE_LINKCLICKED;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: return NAVTYPE_FORMSUBMITTED;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: return NAVTYPE_BACKFORWARD;
    case WEBKIT_NAVIGATION_TYPE_RELOAD: return NAVTYPE_RELOAD;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return NAVTYPE_FORMRESUBMITTED;
    default: return NAVTYPE_OTHER;
  }
}

std::string UriOf(WebKitURIRequest* request) {
  const gchar* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  return uri != nullptr ? uri : "";
}

class WebKitEngine final : public Engine {
 public:
  WebKitEngine(HWND window, PageEvents& events, WebKitWebContext* context, WebKitSettings* settings,
               const CefBrowserSettings& browserSettings)
      : window_(window), events_(events), life_(std::make_shared<bool>(true)) {
    view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new_with_context(context)));
    webkit_web_view_set_settings(view_, settings);
    if (browserSettings.drag_drop_disabled) gtk_drag_dest_unset(GTK_WIDGET(view_));
    g_signal_connect(view_, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
    g_signal_connect(view_, "notify::title", G_CALLBACK(OnTitle), this);
    g_signal_connect(view_, "context-menu", G_CALLBACK(OnContextMenu), this);
    // After WebKit's own handler, which lets a key through only once the
    // page has seen it and left it.
    g_signal_connect_after(view_, "key-press-event", G_CALLBACK(OnKeyAfterPage), this);
    g_signal_connect_after(view_, "key-release-event", G_CALLBACK(OnKeyAfterPage), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(OnLoadFailed), this);
    win::GetBackend().AttachNativeChild(window_, view_);
  }

  ~WebKitEngine() override { Close(); }

  void Load(const std::string& url) override {
    if (view_ != nullptr) webkit_web_view_load_uri(view_, url.c_str());
  }

  void Reload() override {
    if (view_ != nullptr) webkit_web_view_reload(view_);
  }

  void Stop() override {
    if (view_ != nullptr) webkit_web_view_stop_loading(view_);
  }

  bool CanGoBack() override { return view_ != nullptr && webkit_web_view_can_go_back(view_); }

  void GoBack() override {
    if (view_ != nullptr) webkit_web_view_go_back(view_);
  }

  std::string MainUrl() override { return committed_; }

  void Close() override {
    if (view_ == nullptr) return;
    life_.reset();  // questions still queued are answered "ignore"
    g_signal_handlers_disconnect_by_data(view_, this);
    win::GetBackend().DetachNativeChild(window_);
    gtk_widget_destroy(GTK_WIDGET(view_));
    g_object_unref(view_);
    view_ = nullptr;
  }

 private:
  enum class Frame { kMain, kSub, kNewWindow };

  // Posts the question of a kept decision to the loop.
  void Ask(WebKitPolicyDecision* decision, std::string url, Frame frame, cef_handler_navtype_t type, bool redirect) {
    std::shared_ptr<WebKitPolicyDecision> held = Hold(decision);
    std::weak_ptr<bool> life = life_;
    PostToLoop([this, life, held, url, frame, type, redirect] {
      if (life.expired()) {
        webkit_policy_decision_ignore(held.get());
        return;
      }
      bool cancel =
          events_.BeforeBrowse(url, frame == Frame::kMain, frame == Frame::kMain ? committed_ : "", type, redirect);
      if (life.expired() || cancel || IsOwnScheme(url) || frame == Frame::kNewWindow) {
        webkit_policy_decision_ignore(held.get());
        // No second window: a page's new window opens in this view.
        if (!life.expired() && !cancel && frame == Frame::kNewWindow && !IsOwnScheme(url)) Load(url);
        return;
      }
      webkit_policy_decision_use(held.get());
    });
  }

  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 WebKitEngine* self) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      std::string url = UriOf(webkit_response_policy_decision_get_request(response));
      if (!IsOwnScheme(url)) return FALSE;  // WebKit's default
      bool main = webkit_response_policy_decision_is_main_frame_main_resource(response);
      self->Ask(decision, url, main ? Frame::kMain : Frame::kSub, NAVTYPE_OTHER, false);
      return TRUE;
    }
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    std::string url = UriOf(webkit_navigation_action_get_request(action));
    bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    if (!newWindow && IsOwnScheme(url)) {
      webkit_policy_decision_use(decision);  // asked when its response comes
      return TRUE;
    }
    self->Ask(decision, url, newWindow ? Frame::kNewWindow : Frame::kMain, NavTypeOf(action),
              webkit_navigation_action_is_redirect(action));
    return TRUE;
  }

  static void OnTitle(GObject*, GParamSpec*, WebKitEngine* self) {
    const gchar* title = webkit_web_view_get_title(self->view_);
    std::wstring text = win::detail::Utf8ToWide(title != nullptr ? title : "");
    std::weak_ptr<bool> life = self->life_;
    PostToLoop([self, life, text] {
      if (!life.expired()) self->events_.TitleChanged(text);
    });
  }

  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent* event, WebKitHitTestResult*,
                                WebKitEngine* self) {
    gdouble x = 0;
    gdouble y = 0;
    if (event != nullptr) gdk_event_get_coords(event, &x, &y);
    return self->events_.ContextMenu(static_cast<int>(x), static_cast<int>(y)) ? TRUE : FALSE;
  }

  static gboolean OnKeyAfterPage(GtkWidget*, GdkEventKey* event, WebKitEngine* self) {
    auto type = event->type == GDK_KEY_PRESS ? KEYEVENT_RAWKEYDOWN : KEYEVENT_KEYUP;
    int code = static_cast<int>(gtk::VirtualKeyOfKeyEvent(event));
    bool systemKey = (event->state & GDK_MOD1_MASK) != 0;
    return self->events_.KeyEvent(type, code, ModifiersOf(event->state), systemKey, true) ? TRUE : FALSE;
  }

  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, WebKitEngine* self) {
    if (event != WEBKIT_LOAD_COMMITTED) return;
    const gchar* uri = webkit_web_view_get_uri(view);
    self->committed_ = uri != nullptr ? uri : "";
  }

  // Refused own-scheme loads show no error page: the page stays.
  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, WebKitEngine*) {
    bool refused =
        g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
    return refused || (uri != nullptr && IsOwnScheme(uri)) ? TRUE : FALSE;
  }

  HWND window_;
  PageEvents& events_;
  WebKitWebView* view_ = nullptr;
  std::string committed_;       // the main frame's page
  std::shared_ptr<bool> life_;  // gone once the view is closed
};

CefCookie ToCefCookie(SoupCookie* c) {
  CefCookie cookie;
  cookie.name = soup_cookie_get_name(c);
  cookie.value = soup_cookie_get_value(c);
  cookie.domain = soup_cookie_get_domain(c);
  cookie.path = soup_cookie_get_path(c);
  cookie.secure = soup_cookie_get_secure(c);
  cookie.httponly = soup_cookie_get_http_only(c);
  if (GDateTime* expires = soup_cookie_get_expires(c)) {
    cookie.has_expires = true;
    cookie.expires = static_cast<std::time_t>(g_date_time_to_unix(expires));
  }
  return cookie;
}

// The context's cookie manager. Its answers come from WebKit's network
// process inside the GLib loop; visits are handed on to the runtime's loop.
class WebKitCookies final : public CookieStore {
 public:
  explicit WebKitCookies(WebKitCookieManager* manager) : manager_(manager) {}

  bool Set(const std::string& url, const CefCookie& cookie) override {
    CookieAddress at;
    std::string domain = cookie.domain.ToString();
    if (!ParseCookieAddress(url, &at) || !DomainCovers(domain, at.host)) return false;
    int maxAge = -1;  // a session cookie
    if (cookie.has_expires) maxAge = static_cast<int>(std::max<std::time_t>(0, cookie.expires - std::time(nullptr)));
    std::string path = cookie.path.empty() ? "/" : cookie.path.ToString();
    SoupCookie* c = soup_cookie_new(cookie.name.ToString().c_str(), cookie.value.ToString().c_str(),
                                    domain.empty() ? at.host.c_str() : domain.c_str(), path.c_str(), maxAge);
    soup_cookie_set_secure(c, cookie.secure);
    soup_cookie_set_http_only(c, cookie.httponly);
    webkit_cookie_manager_add_cookie(manager_, c, nullptr, OnAdded, nullptr);
    soup_cookie_free(c);
    return true;
  }

  bool Delete(const std::string& url, const std::string& name) override {
    CookieAddress at;
    if (!ParseCookieAddress(url, &at)) return false;
    auto* request = new DeleteRequest{manager_, at.host, name};
    webkit_cookie_manager_get_all_cookies(manager_, nullptr, OnAllForDelete, request);
    return true;
  }

  bool Visit(const std::string& url, bool includeHttpOnly, CefRefPtr<CefCookieVisitor> visitor) override {
    CookieAddress at;
    if (!ParseCookieAddress(url, &at)) return false;
    auto* request = new VisitRequest{manager_, includeHttpOnly, std::move(visitor)};
    webkit_cookie_manager_get_cookies(manager_, url.c_str(), nullptr, OnUrlCookies, request);
    return true;
  }

 private:
  struct DeleteRequest {
    WebKitCookieManager* manager;
    std::string host;
    std::string name;
  };
  struct VisitRequest {
    WebKitCookieManager* manager;
    bool includeHttpOnly;
    CefRefPtr<CefCookieVisitor> visitor;
  };

  static void OnAdded(GObject* manager, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(manager), result, &error);
    if (error != nullptr) g_error_free(error);
  }

  static void OnDeleted(GObject* manager, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    webkit_cookie_manager_delete_cookie_finish(WEBKIT_COOKIE_MANAGER(manager), result, &error);
    if (error != nullptr) g_error_free(error);
  }

  static GList* Finish(GObject* manager, GAsyncResult* result, bool all) {
    GError* error = nullptr;
    GList* list = all ? webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(manager), result, &error)
                      : webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(manager), result, &error);
    if (error != nullptr) g_error_free(error);
    return list;
  }

  // Whatever their path: the name and the host decide.
  static void OnAllForDelete(GObject* manager, GAsyncResult* result, gpointer data) {
    std::unique_ptr<DeleteRequest> request(static_cast<DeleteRequest*>(data));
    GList* list = Finish(manager, result, true);
    for (GList* l = list; l != nullptr; l = l->next) {
      auto* c = static_cast<SoupCookie*>(l->data);
      if (!DomainCovers(soup_cookie_get_domain(c), request->host)) continue;
      if (!request->name.empty() && request->name != soup_cookie_get_name(c)) continue;
      webkit_cookie_manager_delete_cookie(request->manager, c, nullptr, OnDeleted, nullptr);
    }
    g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
  }

  static void OnUrlCookies(GObject* manager, GAsyncResult* result, gpointer data) {
    std::shared_ptr<VisitRequest> request(static_cast<VisitRequest*>(data));
    GList* list = Finish(manager, result, false);
    std::vector<CefCookie> cookies;
    for (GList* l = list; l != nullptr; l = l->next) {
      auto* c = static_cast<SoupCookie*>(l->data);
      if (soup_cookie_get_http_only(c) && !request->includeHttpOnly) continue;
      cookies.push_back(ToCefCookie(c));
    }
    g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
    PostToLoop([request, cookies] {
      VisitCookies(cookies, *request->visitor, [&](const CefCookie& c) {
        SoupCookie* s = soup_cookie_new(c.name.ToString().c_str(), c.value.ToString().c_str(),
                                        c.domain.ToString().c_str(), c.path.ToString().c_str(), -1);
        webkit_cookie_manager_delete_cookie(request->manager, s, nullptr, OnDeleted, nullptr);
        soup_cookie_free(s);
      });
    });
  }

  WebKitCookieManager* manager_;
};

// Own-scheme loads: an empty answer, whose response the engine refuses.
void OnOwnSchemeRequest(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* empty = g_memory_input_stream_new();
  webkit_uri_scheme_request_finish(request, empty, 0, "text/plain");
  g_object_unref(empty);
}

class WebKitKind final : public EngineKind {
 public:
  explicit WebKitKind(const CefSettings& settings)
      : context_(webkit_web_context_new_ephemeral()),
        settings_(webkit_settings_new()),
        cookies_(webkit_web_context_get_cookie_manager(context_)) {
    webkit_web_context_set_sandbox_enabled(context_, SandboxCanRun());
    for (const char* scheme : {"qw", "qm"}) {
      webkit_web_context_register_uri_scheme(context_, scheme, OnOwnSchemeRequest, nullptr, nullptr);
    }
    if (!settings.user_agent.empty()) webkit_settings_set_user_agent(settings_, settings.user_agent.ToString().c_str());
  }

  bool IsRecorder() const override { return false; }

  std::unique_ptr<Engine> MakeEngine(HWND window, PageEvents& events, const CefBrowserSettings& settings) override {
    return std::make_unique<WebKitEngine>(window, events, context_, settings_, settings);
  }

  CookieStore& Cookies() override { return cookies_; }

 private:
  // The process's one context and settings; there is no shutdown.
  WebKitWebContext* context_;
  WebKitSettings* settings_;
  WebKitCookies cookies_;
};

}  // namespace

std::unique_ptr<EngineKind> MakeWebKit(const CefSettings& settings) {
  if (gdk_display_get_default() == nullptr) return nullptr;
  return std::make_unique<WebKitKind>(settings);
}

}  // namespace zt::web::detail
