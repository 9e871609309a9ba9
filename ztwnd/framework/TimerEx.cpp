/*
 * Runs one periodic timer whose ticks find the object through the address given to timeSetEvent,
 * so the object must outlive the timer.
 */
#include "ztwnd/framework/TimerEx.h"

CTimerEx::~CTimerEx() { KillTimer(); }

void CTimerEx::OnTimer(UINT, UINT, DWORD, DWORD) {}

bool CTimerEx::StartTimer(UINT period, UINT resolution) {
  // A second start would otherwise overwrite the id of the running timer, and nothing could kill
  // it any more.
  KillTimer();
  m_nTimerId = timeSetEvent(period, resolution, &CTimerEx::TimerProc, reinterpret_cast<DWORD_PTR>(this),
                            TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  return m_nTimerId != 0;
}

void CTimerEx::KillTimer() {
  if (m_nTimerId == 0) return;
  timeKillEvent(m_nTimerId);
  m_nTimerId = 0;
}

void CALLBACK CTimerEx::TimerProc(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2) {
  auto* self = reinterpret_cast<CTimerEx*>(user);
  if (self == nullptr) return;
  self->OnTimer(timerId, msg, static_cast<DWORD>(dw1), static_cast<DWORD>(dw2));
}
