// Multimedia timers of the Windows shape. The callbacks of every timer run
// on one timer thread of the process, never on a UI thread; deadlines follow
// the layer's clock, so under the manual clock the callbacks due run when
// AdvanceManualClock moves it, and it returns once they have run.
// Any thread. A callback may kill its own timer or others; it must not wait
// for the thread that advances the manual clock.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

using MMRESULT = UINT;
using LPTIMECALLBACK = void(CALLBACK*)(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

// Starts a timer that calls `proc` (with its id, message 0, `user` and two
// zero words) after `delay` ms, and then every `delay` ms with TIME_PERIODIC.
// The resolution is accepted and not needed. Returns the timer's id, never
// reused while the process runs; 0 when the delay is 0 or `proc` is null.
ZTPLATFORM_API MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags);
// Stops the timer; when its callback is running on the timer thread, waits
// until it has returned (unless called from that callback). Returns
// MMSYSERR_INVALPARAM for an id that is not running.
ZTPLATFORM_API MMRESULT timeKillEvent(UINT timerId);
