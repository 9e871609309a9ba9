// The runtime's process-wide state: initialisation, the engine kind, the
// loop that runs tasks and engine events, the recorder's call log and the
// browsers alive. UI thread only, except PostToLoop.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Windows.h"
#include "platform/web/Cef.h"
#include "platform/web/detail/Engine.h"

namespace zt::web::detail {

class BrowserImpl;

// Runs `work` later from the UI thread's message loop; any thread. False
// (and `work` dropped) before initialisation.
bool PostToLoop(std::function<void()> work);
bool OnUiThread();

// Null before initialisation.
EngineKind* Engines();

// Adds to the call log while the recorder is the engine.
void RecordCall(std::string call);
std::vector<std::string> RecordedCalls();
void ClearRecordedCalls();

// The browsers whose window exists, by window.
void AddBrowser(HWND window, BrowserImpl* browser);
void RemoveBrowser(HWND window);
BrowserImpl* FindBrowser(HWND window);
int BrowserCount();

}  // namespace zt::web::detail
