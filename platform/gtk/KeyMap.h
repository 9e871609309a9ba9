// The X keysym to virtual-key table of the GTK backend. A key is named by
// the symbol its key cap shows unshifted ('A' for a and A, '1' for 1 and !,
// VK_OEM_1 for ; and :); keypad symbols keep their Num Lock meaning. Any
// thread; no GTK header needed.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

namespace zt::gtk {

// The virtual key of a keysym; 0 for symbols without one.
ZTPLATFORM_API UINT VirtualKeyOfKeysym(unsigned int keysym);
// Keypad symbols, whose meaning depends on Num Lock rather than on the key.
ZTPLATFORM_API bool IsKeypadKeysym(unsigned int keysym);

}  // namespace zt::gtk
