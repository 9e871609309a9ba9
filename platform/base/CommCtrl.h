// InitCommonControlsEx in the Windows shape. The controls the system uses
// are the window layer's own classes, registered with it, so there is
// nothing to initialise: the call succeeds. Any thread.
#pragma once

#include "platform/base/WinDef.h"

struct INITCOMMONCONTROLSEX {
  DWORD dwSize = sizeof(INITCOMMONCONTROLSEX);
  DWORD dwICC = 0;  // the classes asked for (ICC_ flags)
};

inline BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*) { return TRUE; }
