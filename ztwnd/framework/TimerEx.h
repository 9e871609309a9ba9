// CTimerEx: owns one periodic multimedia timer (MmSystem.h) whose ticks call
// OnTimer on the timer thread. The owner starts and kills the timer, from
// one thread at a time; the destructor kills it. A derived class whose
// OnTimer uses its own members kills the timer in its own destructor,
// before they are gone: a kill returns only after a tick in progress.
#pragma once

#include "platform/win/MmSystem.h"
#include "ztwnd/ZtWndExport.h"

class ZTWND_API CTimerEx {
 public:
  CTimerEx() = default;
  virtual ~CTimerEx();
  CTimerEx(const CTimerEx&) = delete;
  CTimerEx& operator=(const CTimerEx&) = delete;

  // A tick, on the timer thread; nothing here.
  virtual void OnTimer(UINT timerId, UINT msg, DWORD dw1, DWORD dw2);

 protected:
  // Kills a running timer, then starts one ticking every `period` ms;
  // false when none could be started.
  bool StartTimer(UINT period, UINT resolution);
  void KillTimer();

  UINT m_nTimerId = 0;  // 0 while no timer runs

 private:
  static void CALLBACK TimerProc(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);
};
