// Layered windows read back. A layered window with LWA_COLORKEY
// (SetLayeredWindowAttributes, Window.h) shows the desktop wherever it
// paints the key colour: pictures of it leave those pixels clear, and the
// gtk backend cuts them from the native window's shape and input. Any
// thread.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

// FALSE for a window that is not layered or has no attributes yet.
ZTPLATFORM_API BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);
