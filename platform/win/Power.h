// The system's power notices. When the computer wakes from sleep every
// top-level window receives WM_POWERBROADCAST with PBT_APMRESUMEAUTOMATIC:
// the gtk backend posts it when logind announces the wake (PrepareForSleep
// false on the system bus); tests of the headless backend call
// BroadcastResumeFromSleep, which sends it. UI thread.
#pragma once

#include "platform/PlatformExport.h"

namespace zt::win {

ZTPLATFORM_API void BroadcastResumeFromSleep();

}  // namespace zt::win
