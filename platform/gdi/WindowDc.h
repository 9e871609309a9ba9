// Device contexts over windows: the provider behind BeginPaint, GetDC and
// GetWindowDC, drawing straight into the top-level window's pixels (so
// drawing outside a paint shows at once), clipped to what the window
// manager says is visible; and PNG snapshots of windows. A window context
// is released before its top-level window changes size (the pixels it draws
// on are the top-level's). UI thread only.
#pragma once

#include <string>

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"
#include "platform/gdi/Surface.h"
#include "platform/win/PaintSeam.h"

namespace zt::gdi {

// The window manager's built-in provider.
ZTPLATFORM_API win::DeviceContextProvider& WindowDcProvider();

// What a window shows (its whole window rectangle), as a view into its
// top-level window's pixels valid until the next drawing; empty when the
// window has no pixels.
ZTPLATFORM_API PixelBuffer GetWindowPixels(HWND hwnd);

// Writes what a window shows (its whole window rectangle) as a PNG file;
// false when the window has no pixels or the file cannot be written.
ZTPLATFORM_API bool SaveWindowPng(HWND hwnd, const std::string& path);

}  // namespace zt::gdi
