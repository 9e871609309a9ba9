// The recorder engine of the headless backend and its test interface
// (Recorder.h): history with an index, one cookie map, scripted events.
#include <algorithm>

#include "platform/web/Recorder.h"
#include "platform/web/detail/Browser.h"
#include "platform/web/detail/CookieRules.h"
#include "platform/web/detail/Runtime.h"
#include "platform/win/Window.h"

namespace zt::web::detail {

namespace {

// The invariant is that index_ stays at -1 while history_ is empty and otherwise names an existing
// entry, which MainUrl relies on when it subscripts the vector.
class RecorderEngine final : public Engine {
 public:
  explicit RecorderEngine(PageEvents& events) : events_(events) {}

  // Returns true when the navigation is cancelled, which is also the answer once the engine is
  // closed; the handler is not asked then.
  bool Navigate(const std::string& url, bool mainFrame, cef_handler_navtype_t type) {
    if (closed_) return true;
    bool cancelled = events_.BeforeBrowse(url, mainFrame, mainFrame ? MainUrl() : std::string(), type, false);
    // The handler may close the browser while it is being asked, so closed_ is tested again
    // afterwards. Subframe navigations, empty addresses and own-scheme addresses are reported but
    // leave the history as it was.
    if (!cancelled && mainFrame && !closed_ && !url.empty() && !IsOwnScheme(url)) {
      // Going somewhere new drops the entries ahead of the current one. With a, b, c and index_ at
      // 1, a navigation to d leaves a, b, d and index_ at 2. On the first navigation index_ is -1,
      // so this resizes to 0.
      history_.resize(static_cast<size_t>(index_ + 1));
      history_.push_back(url);
      ++index_;
    }
    return cancelled;
  }

  void Load(const std::string& url) override { Navigate(url, true, NAVTYPE_OTHER); }

  // Asks the handler but ignores its answer, since a reload changes neither the history nor the
  // index.
  void Reload() override {
    if (index_ >= 0 && !closed_) events_.BeforeBrowse(MainUrl(), true, MainUrl(), NAVTYPE_RELOAD, false);
  }

  void Stop() override {}

  bool CanGoBack() override { return index_ > 0; }

  void GoBack() override {
    if (index_ <= 0 || closed_) return;
    // Taken as a copy because the handler could start a navigation that resizes history_, leaving
    // a reference into it dangling.
    const std::string previous = history_[static_cast<size_t>(index_ - 1)];
    // The index moves only if the handler lets the step through and has not closed the engine. The
    // entries ahead are kept until the next recorded navigation cuts them off.
    if (!events_.BeforeBrowse(previous, true, MainUrl(), NAVTYPE_BACKFORWARD, false) && !closed_) --index_;
  }

  std::string MainUrl() override { return index_ >= 0 ? history_[static_cast<size_t>(index_)] : std::string(); }

  void Close() override { closed_ = true; }

  PageEvents& events() { return events_; }
  const std::vector<std::string>& history() const { return history_; }
  int index() const { return index_; }

 private:
  PageEvents& events_;
  std::vector<std::string> history_;
  int index_ = -1;
  bool closed_ = false;
};

class RecorderCookies final : public CookieStore {
 public:
  // Refuses an address that takes no cookies and a domain that does not cover the address's host;
  // nothing is stored then.
  bool Set(const std::string& url, const CefCookie& cookie) override {
    CookieAddress at;
    std::string domain = cookie.domain.ToString();
    if (!ParseCookieAddress(url, &at) || !DomainCovers(domain, at.host)) return false;
    recorder::StoredCookie c;
    c.url = url;
    c.name = cookie.name.ToString();
    c.value = cookie.value.ToString();
    // An empty domain is replaced by the host, so that later matching and erasing have a concrete
    // domain to compare.
    c.domain = domain.empty() ? at.host : domain;
    c.path = cookie.path.empty() ? "/" : cookie.path.ToString();
    c.secure = cookie.secure;
    c.httponly = cookie.httponly;
    c.has_expires = cookie.has_expires;
    // Must come before the push, or the new cookie would be erased with the old one. A replaced
    // cookie thus moves to the end of the visiting order.
    Erase(c.name, c.domain, c.path);  // a cookie replaces its namesake
    cookies_.push_back(std::move(c));
    return true;
  }

  // The cookie's path plays no part, and an empty name matches every cookie whose domain covers
  // the host. True means the address was acceptable, even if nothing was removed.
  bool Delete(const std::string& url, const std::string& name) override {
    CookieAddress at;
    if (!ParseCookieAddress(url, &at)) return false;
    std::erase_if(cookies_, [&](const recorder::StoredCookie& c) {
      return DomainCovers(c.domain, at.host) && (name.empty() || c.name == name);
    });
    return true;
  }

  bool Visit(const std::string& url, bool includeHttpOnly, CefRefPtr<CefCookieVisitor> visitor) override {
    CookieAddress at;
    if (!ParseCookieAddress(url, &at)) return false;
    // The matches are copied out first because the visitor may ask for deletions, and erasing from
    // cookies_ while looping over it would invalidate the iteration.
    std::vector<CefCookie> sent;
    for (const recorder::StoredCookie& c : cookies_) {
      if (!DomainCovers(c.domain, at.host) || !PathCovers(c.path, at.path)) continue;
      // A secure cookie is shown to https addresses alone, and an http-only one just when the
      // caller asks for those.
      if ((c.secure && at.scheme != "https") || (c.httponly && !includeHttpOnly)) continue;
      CefCookie cookie;
      cookie.name = c.name;
      cookie.value = c.value;
      cookie.domain = c.domain;
      cookie.path = c.path;
      cookie.secure = c.secure;
      cookie.httponly = c.httponly;
      cookie.has_expires = c.has_expires;
      sent.push_back(cookie);
    }
    // The removal callback finds the stored cookie by the name, domain and path of the copy, which
    // were taken over unchanged above.
    VisitCookies(sent, *visitor,
                 [this](const CefCookie& c) { Erase(c.name.ToString(), c.domain.ToString(), c.path.ToString()); });
    return true;
  }

  const std::vector<recorder::StoredCookie>& all() const { return cookies_; }

 private:
  // Name, domain and path together identify a cookie: the same name under "/" and "/a" makes two
  // cookies.
  void Erase(const std::string& name, const std::string& domain, const std::string& path) {
    std::erase_if(cookies_, [&](const recorder::StoredCookie& old) {
      return old.name == name && old.domain == domain && old.path == path;
    });
  }

  std::vector<recorder::StoredCookie> cookies_;
};

// Holds one cookie store for the engines it makes, so browsers share their cookies while each has
// its own history.
class RecorderKind final : public EngineKind {
 public:
  bool IsRecorder() const override { return true; }
  std::unique_ptr<Engine> MakeEngine(HWND, PageEvents& events, const CefBrowserSettings&) override {
    return std::make_unique<RecorderEngine>(events);
  }
  CookieStore& Cookies() override { return cookies_; }
  const RecorderCookies& cookies() const { return cookies_; }

 private:
  RecorderCookies cookies_;
};

// Null if the browser is not a BrowserImpl, has no engine, or runs on another kind of engine. The
// test functions below turn that into a default answer.
RecorderEngine* EngineOf(const CefRefPtr<CefBrowser>& browser) {
  auto* impl = dynamic_cast<BrowserImpl*>(browser.get());
  return impl != nullptr ? dynamic_cast<RecorderEngine*>(impl->engine()) : nullptr;
}

}  // namespace

std::unique_ptr<EngineKind> MakeRecorder() { return std::make_unique<RecorderKind>(); }

}  // namespace zt::web::detail

namespace zt::web::recorder {

using namespace zt::web::detail;

bool Active() { return Engines() != nullptr && Engines()->IsRecorder(); }

CefRefPtr<CefBrowser> BrowserIn(HWND parent) {
  if (BrowserImpl* b = FindBrowser(parent)) return b;
  // Looks at direct children only, not deeper descendants, and returns the first one that has a
  // browser.
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (BrowserImpl* b = FindBrowser(child)) return b;
  }
  return nullptr;
}

int OpenBrowsers() { return BrowserCount(); }

// Without a recorder engine the navigation counts as cancelled, matching what a closed engine
// answers.
bool Navigate(CefRefPtr<CefBrowser> browser, const std::string& url, Frame frame, cef_handler_navtype_t type) {
  RecorderEngine* engine = EngineOf(browser);
  return engine == nullptr || engine->Navigate(url, frame == Frame::kMain, type);
}

void Title(CefRefPtr<CefBrowser> browser, const std::wstring& title) {
  if (RecorderEngine* engine = EngineOf(browser)) engine->events().TitleChanged(title);
}

bool Key(CefRefPtr<CefBrowser> browser, cef_handler_keyevent_type_t type, int code, int modifiers, bool afterScript) {
  RecorderEngine* engine = EngineOf(browser);
  return engine != nullptr && engine->events().KeyEvent(type, code, modifiers, false, afterScript);
}

bool ContextMenu(CefRefPtr<CefBrowser> browser, int x, int y) {
  RecorderEngine* engine = EngineOf(browser);
  return engine == nullptr || engine->events().ContextMenu(x, y);
}

std::vector<std::string> History(CefRefPtr<CefBrowser> browser) {
  RecorderEngine* engine = EngineOf(browser);
  return engine != nullptr ? engine->history() : std::vector<std::string>();
}

// -1 means either no recorder engine or no recorded page yet.
int HistoryIndex(CefRefPtr<CefBrowser> browser) {
  RecorderEngine* engine = EngineOf(browser);
  return engine != nullptr ? engine->index() : -1;
}

std::vector<StoredCookie> Cookies() {
  if (!Active()) return {};
  // The static cast depends on the Active check above, as RecorderKind is the kind that answers
  // true to IsRecorder.
  return static_cast<RecorderKind*>(Engines())->cookies().all();
}

std::vector<std::string> Calls() { return RecordedCalls(); }

void ClearCalls() { ClearRecordedCalls(); }

}  // namespace zt::web::recorder
