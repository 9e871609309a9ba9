/*
 * Runs one worker that turns wake-ups into posted messages, spaced by a pause copied at
 * construction.
 */
#include "ztwnd/chart/ChartRefreshThread.h"

#include "platform/win/Message.h"

namespace {

std::atomic<DWORD> g_pauseMs{5000};

}  // namespace

ChartRefreshThread::ChartRefreshThread(UINT message)
    : m_message(message), m_pauseMs(g_pauseMs.load()), m_thread([this] { Run(); }) {}

ChartRefreshThread::~ChartRefreshThread() {
  // Stop goes first: a worker released by the wake event must already find stop set, or it would
  // post once more before leaving.
  m_stop.SetEvent();
  m_wake.SetEvent();
  m_thread.join();
}

void ChartRefreshThread::SetPauseMs(DWORD ms) { g_pauseMs.store(ms); }

DWORD ChartRefreshThread::PauseMs() { return g_pauseMs.load(); }

void ChartRefreshThread::Run() {
  while (m_stop.Wait(0) != WAIT_OBJECT_0) {
    m_wake.Wait(INFINITE);
    if (m_stop.Wait(0) == WAIT_OBJECT_0) break;
    if (HWND hwnd = m_hWnd.load(); hwnd != nullptr) ::PostMessage(hwnd, m_message, 0, 0);
    if (m_stop.Wait(m_pauseMs) == WAIT_OBJECT_0) break;
  }
}
