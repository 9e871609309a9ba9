// The seam where device contexts attach to a window's surface. The window
// manager asks the provider for an HDC in BeginPaint, GetDC and GetWindowDC
// and for the default background erase. The built-in provider is the
// drawing layer's (platform/gdi/WindowDc.h); tests may install their own.
// UI thread only.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"
#include "platform/gdi/Region.h"

namespace zt::win {

enum class DcKind { kPaint, kClient, kWindow };

class ZTPLATFORM_API DeviceContextProvider {
 public:
  virtual ~DeviceContextProvider();
  // A DC that draws on `hwnd`, its origin at the client area (kPaint,
  // kClient) or the window rectangle (kWindow), clipped to `clip` given in
  // window coordinates.
  virtual HDC Acquire(HWND hwnd, DcKind kind, const gdi::Region& clip) = 0;
  virtual void Release(HDC dc) = 0;
  virtual HWND WindowOf(HDC dc) = 0;
  // The default WM_ERASEBKGND: fill `rect` (DC coordinates) with `brush`;
  // false when it could not.
  virtual bool FillWithBrush(HDC dc, const RECT& rect, HBRUSH brush) = 0;
};

// NULL restores the built-in provider.
ZTPLATFORM_API void SetDeviceContextProvider(DeviceContextProvider* provider);
ZTPLATFORM_API DeviceContextProvider& GetDeviceContextProvider();

}  // namespace zt::win
