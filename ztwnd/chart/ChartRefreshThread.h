// ChartRefreshThread: the refresh worker of a full chart window. It waits
// for a wake-up, posts the window its refresh message, then pauses (5000 ms
// unless a test shortened it); wake-ups during the pause merge into one
// further post right after it, so the posts are at least a pause apart and
// the last wake-up of a burst is always followed by one. The pause waits
// on the stop event, so stopping returns at once.
//
// Threading: Wake, SetWindow and the destructor may be called from any
// thread; the worker touches only its events and the window handle, which
// it only posts to.
#pragma once

#include <atomic>
#include <thread>

#include "platform/base/Event.h"
#include "platform/base/Windows.h"
#include "ztwnd/ZtWndExport.h"

class ZTWND_API ChartRefreshThread {
 public:
  // Starts the worker; nothing is posted until a window is set.
  explicit ChartRefreshThread(UINT message);
  // Signals stop, then wake, and joins the worker.
  ~ChartRefreshThread();
  ChartRefreshThread(const ChartRefreshThread&) = delete;
  ChartRefreshThread& operator=(const ChartRefreshThread&) = delete;

  void SetWindow(HWND hwnd) { m_hWnd.store(hwnd); }
  void Wake() { m_wake.SetEvent(); }

  // The pause after each post, for every chart window made afterwards.
  static void SetPauseMs(DWORD ms);
  static DWORD PauseMs();

 private:
  void Run();

  const UINT m_message;
  const DWORD m_pauseMs;
  std::atomic<HWND> m_hWnd{nullptr};
  CEvent m_wake;  // auto-reset, like the stop event
  CEvent m_stop;
  std::thread m_thread;
};
