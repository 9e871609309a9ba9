// Initialisation, the build revision, task posting and the loop the
// runtime runs on: one message-only window of the UI thread, to which work
// is posted as an owned payload.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/web/Cef.h"
#include "platform/web/detail/Runtime.h"
#include "platform/win/Backend.h"
#include "platform/win/Message.h"
#include "platform/win/PostedPayload.h"
#include "platform/win/Window.h"

namespace zt::web::detail {

namespace {

constexpr int kRevision = 1123;
constexpr wchar_t kLoopClass[] = L"ZtWebRuntimeLoop";
constexpr UINT kRunWork = WM_USER + 1;  // lParam: the key of an owned Work

using Work = std::function<void()>;

// The atomics may be read from other threads and calls is guarded by callsMutex. The browser map
// has no lock and belongs to the UI thread.
struct Runtime {
  std::atomic<int> revision{kRevision};
  std::atomic<HWND> loop{nullptr};
  std::thread::id uiThread;
  std::unique_ptr<EngineKind> engines;
  std::mutex callsMutex;
  std::vector<std::string> calls;
  std::map<HWND, BrowserImpl*> browsers;
};

Runtime& R() {
  static Runtime* runtime = new Runtime;  // lives as long as the process: there is no shutdown
  return *runtime;
}

LRESULT CALLBACK LoopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunWork) {
    // Taking the payload makes this block its owner, so the work is freed after it has run.
    if (std::unique_ptr<Work> work = zt::win::TakeOwned<Work>(lParam)) (*work)();
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND MakeLoopWindow() {
  WNDCLASSW cls{};
  cls.lpfnWndProc = LoopProc;
  cls.lpszClassName = kLoopClass;
  // The result is not checked: a failed registration shows up as a null window below, and a class
  // left from an earlier attempt still serves.
  RegisterClass(&cls);
  return CreateWindowEx(0, kLoopClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

}  // namespace

// Returns false before CefInitialize has made the loop window.
bool PostToLoop(Work work) {
  HWND loop = R().loop.load();
  return loop != nullptr && zt::win::PostOwned(loop, kRunWork, 0, std::make_unique<Work>(std::move(work)));
}

// The loop is tested first because uiThread is meaningful only once the loop has been published.
bool OnUiThread() { return R().loop.load() != nullptr && std::this_thread::get_id() == R().uiThread; }

EngineKind* Engines() { return R().engines.get(); }

// Calls are dropped unless the recorder is the chosen engine, so the list stays empty under
// WebKit.
void RecordCall(std::string call) {
  Runtime& r = R();
  if (r.engines == nullptr || !r.engines->IsRecorder()) return;
  std::lock_guard lock(r.callsMutex);
  r.calls.push_back(std::move(call));
}

std::vector<std::string> RecordedCalls() {
  std::lock_guard lock(R().callsMutex);
  return R().calls;
}

void ClearRecordedCalls() {
  std::lock_guard lock(R().callsMutex);
  R().calls.clear();
}

// The map does not own the browsers, so an entry has to be removed before its browser is
// destroyed.
void AddBrowser(HWND window, BrowserImpl* browser) { R().browsers[window] = browser; }

void RemoveBrowser(HWND window) { R().browsers.erase(window); }

BrowserImpl* FindBrowser(HWND window) {
  // Uses find because operator[] would insert a null entry that BrowserCount would then count.
  auto it = R().browsers.find(window);
  return it == R().browsers.end() ? nullptr : it->second;
}

int BrowserCount() { return static_cast<int>(R().browsers.size()); }

}  // namespace zt::web::detail

using namespace zt::web::detail;

int cef_build_revision() { return R().revision.load(); }

void zt::web::SetBuildRevisionForTesting(int revision) { R().revision = revision; }

bool CefInitialize(const CefSettings& settings, CefRefPtr<CefApp>) {
  Runtime& r = R();
  if (r.loop.load() != nullptr) return false;
  HWND loop = MakeLoopWindow();
  if (loop == nullptr) return false;
  if (std::string(zt::win::GetBackend().Name()) == "gtk") r.engines = MakeWebKit(settings);
  // Also the fallback on gtk when MakeWebKit returns null for lack of a display.
  if (r.engines == nullptr) r.engines = MakeRecorder();
  r.uiThread = std::this_thread::get_id();
  // Stored last: a non-null loop tells other threads that engines and uiThread are set. It also
  // makes a second CefInitialize return false.
  r.loop = loop;
  RecordCall("CefInitialize " + settings.user_agent.ToString());
  return true;
}

bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task) {
  if (task == nullptr) return false;
  // The captured reference keeps the task alive until it runs. The thread id is just handed to
  // Execute; whatever its value, the task runs on the one loop.
  return PostToLoop([threadId, task] { task->Execute(threadId); });
}

bool CefCurrentlyOn(CefThreadId) { return OnUiThread(); }
