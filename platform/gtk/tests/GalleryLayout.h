// The layout of the gallery window, shared by the program and the test that
// drives it under Xvfb (which rebuilds single edits headless to compare).
#pragma once

#include <cwchar>

#include "platform/base/Windows.h"

namespace gallery {

constexpr RECT kWindow{40, 30, 520, 350};  // screen
constexpr DWORD kLineStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kMultiStyle =
    WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;

struct EditLayout {
  UINT id;
  RECT rect;  // in the window
  DWORD style;
};
constexpr EditLayout kEdits[] = {
    {101, {20, 20, 240, 46}, kLineStyle},
    {102, {20, 60, 240, 86}, kLineStyle},
    {103, {20, 100, 240, 190}, kMultiStyle},
};
constexpr UINT kLabelId = 104;
constexpr UINT kMonthCalId = 105;

inline LOGFONTW EditFont() {
  LOGFONTW lf{};
  lf.lfHeight = -14;
  lf.lfWeight = FW_NORMAL;
  std::wcsncpy(lf.lfFaceName, L"Microsoft Yahei", LF_FACESIZE - 1);
  return lf;
}

}  // namespace gallery
