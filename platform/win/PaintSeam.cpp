// The provider in use: one a test installed, else the drawing layer's.
#include "platform/win/PaintSeam.h"

#include <atomic>

#include "platform/gdi/WindowDc.h"

namespace zt::win {

namespace {

std::atomic<DeviceContextProvider*> g_provider{nullptr};

}  // namespace

DeviceContextProvider::~DeviceContextProvider() = default;

void SetDeviceContextProvider(DeviceContextProvider* provider) { g_provider = provider; }

DeviceContextProvider& GetDeviceContextProvider() {
  DeviceContextProvider* p = g_provider;
  return p != nullptr ? *p : gdi::WindowDcProvider();
}

}  // namespace zt::win
