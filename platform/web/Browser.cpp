// Browsers: creation as a child window, the program's calls (posted to the
// engine), the engine's reports (handed to the client's handlers) and the
// handlers' defaults.
#include "platform/web/detail/Browser.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/web/detail/Runtime.h"
#include "platform/win/Message.h"
#include "platform/win/Window.h"

namespace zt::web::detail {

namespace {

constexpr wchar_t kBrowserClass[] = L"ZtWebBrowserWindow";

// The counted reference keeps the browser object alive for as long as a caller holds the frame,
// even after the window has gone; the browser's own closed_ checks then answer.
class MainFrame final : public CefFrame {
 public:
  explicit MainFrame(CefRefPtr<BrowserImpl> browser) : browser_(std::move(browser)) {}
  void LoadURL(const CefString& url) override { browser_->LoadInMainFrame(url.ToString()); }
  bool IsMain() override { return true; }
  CefString GetURL() override { return browser_->MainFrameUrl(); }

 private:
  CefRefPtr<BrowserImpl> browser_;
  IMPLEMENT_REFCOUNTING(MainFrame);
};

// A frame inside the page (or a window the page asks for): only reported.
class OtherFrame final : public CefFrame {
 public:
  explicit OtherFrame(std::string url) : url_(std::move(url)) {}
  void LoadURL(const CefString&) override {}
  bool IsMain() override { return false; }
  CefString GetURL() override { return url_; }

 private:
  std::string url_;
  IMPLEMENT_REFCOUNTING(OtherFrame);
};

class Request final : public CefRequest {
 public:
  explicit Request(std::string url) : url_(std::move(url)) {}
  CefString GetURL() override { return url_; }

 private:
  std::string url_;
  IMPLEMENT_REFCOUNTING(Request);
};

// The local reference keeps the browser alive through WindowGone, whose last step drops the
// runtime's own count. A window destroyed before Start has registered it has no browser to tell.
LRESULT CALLBACK BrowserWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    if (CefRefPtr<BrowserImpl> browser = FindBrowser(hwnd)) browser->WindowGone();
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterBrowserClass() {
  static const bool registered = [] {
    WNDCLASSW cls{};
    cls.lpfnWndProc = BrowserWindowProc;
    cls.lpszClassName = kBrowserClass;
    cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    return RegisterClass(&cls) != 0;
  }();
  (void)registered;
}

void CreateNow(const CefWindowInfo& info, CefRefPtr<CefClient> client, const std::string& url,
               const CefBrowserSettings& settings) {
  // The parent may have gone meanwhile: then there is no browser, silently.
  if (info.m_hWndParent != nullptr && !IsWindow(info.m_hWndParent)) return;
  RegisterBrowserClass();
  HWND window = CreateWindowEx(0, kBrowserClass, L"", info.m_dwStyle, info.m_x, info.m_y, info.m_nWidth, info.m_nHeight,
                               info.m_hWndParent, nullptr, nullptr, nullptr);
  if (window == nullptr) return;
  // This reference covers Start, during which the handler may already destroy the window and so
  // drop the runtime's count.
  CefRefPtr<BrowserImpl> browser = new BrowserImpl(window, std::move(client));
  browser->Start(settings, url);
}

}  // namespace

BrowserImpl::BrowserImpl(HWND window, CefRefPtr<CefClient> client) : window_(window), client_(std::move(client)) {}

void BrowserImpl::Start(const CefBrowserSettings& settings, const std::string& url) {
  AddRef();  // the runtime's reference while the window lives
  // Registered before the handler runs, so that a WM_DESTROY raised inside OnAfterCreated finds
  // the browser and WindowGone can balance the AddRef.
  AddBrowser(window_, this);
  // Needed before OnAfterCreated: the handler may at once call CanGoBack, which asks the engine
  // directly.
  engine_ = Engines()->MakeEngine(window_, *this, settings);
  if (CefRefPtr<CefLifeSpanHandler> life = client_->GetLifeSpanHandler()) life->OnAfterCreated(this);
  // OnAfterCreated may have destroyed the window, hence the look at closed_. An empty address
  // means no first load.
  if (!closed_ && !url.empty()) engine_->Load(url);
}

void BrowserImpl::WindowGone() {
  if (closed_) return;
  // Set first, so that engine reports arriving during Close and tasks still queued are turned away
  // instead of reaching the handlers or the engine.
  closed_ = true;
  engine_->Close();
  RemoveBrowser(window_);
  if (CefRefPtr<CefLifeSpanHandler> life = client_->GetLifeSpanHandler()) life->OnBeforeClose(this);
  client_ = nullptr;  // the client keeps the browser, so the browser lets go of the client
  // Must stay last: it may delete this object when nobody else holds a reference, so no member may
  // be touched after it.
  Release();
}

// Logged at the call, even on a closed browser. The task owns a copy of the address and a
// reference to the browser, so both outlast the caller.
void BrowserImpl::LoadInMainFrame(const std::string& url) {
  RecordCall("LoadURL " + url);
  CefRefPtr<BrowserImpl> self(this);
  PostToLoop([self, url] {
    if (!self->closed_) self->engine_->Load(url);
  });
}

std::string BrowserImpl::MainFrameUrl() { return closed_ ? std::string() : engine_->MainUrl(); }

// Shared path of StopLoad, GoBack and Reload. closed_ is tested when the task runs, not when it is
// posted, since the window may go in between.
void BrowserImpl::PostToEngine(void (Engine::*call)()) {
  CefRefPtr<BrowserImpl> self(this);
  PostToLoop([self, call] {
    if (!self->closed_) (self->engine_.get()->*call)();
  });
}

void BrowserImpl::StopLoad() {
  RecordCall("StopLoad");
  PostToEngine(&Engine::Stop);
}

void BrowserImpl::ParentWindowWillClose() { RecordCall("ParentWindowWillClose"); }

// The task carries only the window handle. DestroyWindow sends WM_DESTROY, which leads to
// WindowGone, so a close by the program and the loss of the parent window end in the same cleanup.
void BrowserImpl::CloseBrowser() {
  RecordCall("CloseBrowser");
  HWND window = window_;
  PostToLoop([window] {
    if (IsWindow(window)) DestroyWindow(window);
  });
}

bool BrowserImpl::CanGoBack() { return !closed_ && engine_->CanGoBack(); }

void BrowserImpl::GoBack() {
  RecordCall("GoBack");
  PostToEngine(&Engine::GoBack);
}

void BrowserImpl::Reload() {
  RecordCall("Reload");
  PostToEngine(&Engine::Reload);
}

// Each call makes a new object, so tell frames apart by IsMain, not by pointer.
CefRefPtr<CefFrame> BrowserImpl::GetMainFrame() { return new MainFrame(this); }

// True cancels. A closed browser cancels everything, as client_ is null by then; without a request
// handler everything may load. The request carries the address asked for, the main frame the
// engine's current one.
bool BrowserImpl::BeforeBrowse(const std::string& url, bool mainFrame, const std::string& frameUrl,
                               cef_handler_navtype_t type, bool redirect) {
  if (closed_) return true;
  CefRefPtr<CefRequestHandler> handler = client_->GetRequestHandler();
  if (handler == nullptr) return false;
  CefRefPtr<CefFrame> frame = mainFrame ? GetMainFrame() : CefRefPtr<CefFrame>(new OtherFrame(frameUrl));
  return handler->OnBeforeBrowse(this, frame, new Request(url), type, redirect);
}

void BrowserImpl::TitleChanged(const std::wstring& title) {
  if (closed_) return;
  if (CefRefPtr<CefDisplayHandler> handler = client_->GetDisplayHandler()) handler->OnTitleChange(this, title);
}

bool BrowserImpl::KeyEvent(cef_handler_keyevent_type_t type, int code, int modifiers, bool systemKey,
                           bool afterScript) {
  if (closed_) return false;
  CefRefPtr<CefKeyboardHandler> handler = client_->GetKeyboardHandler();
  return handler != nullptr && handler->OnKeyEvent(this, type, code, modifiers, systemKey, afterScript);
}

// After closing the answer is true, no menu; a missing handler answers false and lets the menu
// appear.
bool BrowserImpl::ContextMenu(int x, int y) {
  if (closed_) return true;
  CefRefPtr<CefMenuHandler> handler = client_->GetMenuHandler();
  CefMenuInfo info;
  info.x = x;
  info.y = y;
  return handler != nullptr && handler->OnBeforeMenu(this, info);
}

bool IsOwnScheme(const std::string& url) {
  if (url.size() < 5) return false;
  std::string head = url.substr(0, 5);
  for (char& c : head) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return head == "qw://" || head == "qm://";
}

}  // namespace zt::web::detail

using namespace zt::web::detail;

// True promises no browser, only a queued creation: CreateNow still gives up when the parent has
// gone. Refused calls are not logged. The task works on copies, since the caller's arguments may
// be gone when it runs.
bool CefBrowser::CreateBrowser(CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                               const CefBrowserSettings& settings) {
  if (Engines() == nullptr || client == nullptr || !OnUiThread()) return false;
  std::string address = url.ToString();
  RecordCall("CreateBrowser " + address);
  CefWindowInfo info = windowInfo;
  return PostToLoop([info, client, address, settings] { CreateNow(info, client, address, settings); });
}

void CefLifeSpanHandler::OnAfterCreated(CefRefPtr<CefBrowser>) {}
void CefLifeSpanHandler::OnBeforeClose(CefRefPtr<CefBrowser>) {}

bool CefRequestHandler::OnBeforeBrowse(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest>, NavType,
                                       bool) {
  return false;
}

bool CefMenuHandler::OnBeforeMenu(CefRefPtr<CefBrowser>, const CefMenuInfo&) { return false; }

void CefDisplayHandler::OnTitleChange(CefRefPtr<CefBrowser>, const CefString&) {}

bool CefKeyboardHandler::OnKeyEvent(CefRefPtr<CefBrowser>, KeyEventType, int, int, bool, bool) { return false; }

// A client overrides only the kinds it handles; BrowserImpl tests for null before each use.
CefRefPtr<CefLifeSpanHandler> CefClient::GetLifeSpanHandler() { return nullptr; }
CefRefPtr<CefRequestHandler> CefClient::GetRequestHandler() { return nullptr; }
CefRefPtr<CefMenuHandler> CefClient::GetMenuHandler() { return nullptr; }
CefRefPtr<CefDisplayHandler> CefClient::GetDisplayHandler() { return nullptr; }
CefRefPtr<CefKeyboardHandler> CefClient::GetKeyboardHandler() { return nullptr; }
