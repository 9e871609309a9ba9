// Where the browser host of the display test puts its window and browser,
// shared by the host program and the test that clicks into it.
#pragma once

#include "platform/base/Windows.h"

namespace host_layout {

inline constexpr RECT kWindow{120, 90, 120 + 720, 90 + 480};  // on the screen
inline constexpr RECT kBrowser{16, 44, 720 - 16, 480 - 16};   // in the window's client area
inline constexpr COLORREF kGround = RGB(0x1F, 0x3A, 0x5F);

}  // namespace host_layout
