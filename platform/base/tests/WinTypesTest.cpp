/*
 * Checks that the Windows type widths, packing macros, colours and socket error codes provided
 * here have the values that Windows code expects.
 */
#include <gtest/gtest.h>
#include <netdb.h>

#include <cerrno>

#include "platform/base/Windows.h"
#include "platform/base/Winsock.h"

TEST(WinTypesTest, WidthsMatchWindows) {
  static_assert(sizeof(LONG) == 4 && sizeof(DWORD) == 4 && sizeof(BOOL) == 4);
  static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*));
  static_assert(sizeof(LOGFONTW::lfFaceName) / sizeof(WCHAR) == 32);
  // Red sits in the lowest byte, so 0x11, 0x22, 0x33 reads backwards as 0x332211.
  EXPECT_EQ(RGB(0x11, 0x22, 0x33), 0x00332211u);
  EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
  // Mouse coordinates are signed 16-bit halves.
  LPARAM lp = MAKELPARAM(static_cast<WORD>(-5), 7);
  EXPECT_EQ(GET_X_LPARAM(lp), -5);
  EXPECT_EQ(GET_Y_LPARAM(lp), 7);
}

TEST(WinTypesTest, GdiplusColorIsArgb) {
  Gdiplus::Color c(0xFF, 0x33, 0x66, 0xCC);
  // Here alpha is on top and blue lowest, the reverse byte order of a COLORREF, so ToCOLORREF has
  // to swap red and blue.
  EXPECT_EQ(c.GetValue(), 0xFF3366CCu);
  EXPECT_EQ(c.GetR(), 0x33);
  EXPECT_EQ(c.ToCOLORREF(), RGB(0x33, 0x66, 0xCC));
  EXPECT_EQ(Gdiplus::Color(1, 2, 3).GetA(), 255);
}

TEST(WinTypesTest, ErrnoAndResolverTable) {
  struct Row {
    int err;
    int wsa;
  } rows[] = {{0, 0},
              {ECONNREFUSED, WSAECONNREFUSED},
              {ECONNRESET, WSAECONNRESET},
              {EPIPE, WSAECONNRESET},
              {ETIMEDOUT, WSAETIMEDOUT},
              {EHOSTUNREACH, WSAEHOSTUNREACH},
              {ENETUNREACH, WSAENETUNREACH},
              {EADDRINUSE, WSAEADDRINUSE},
              {EINTR, WSAEINTR},
              {ENOTCONN, WSAENOTCONN},
              {EDOM, WSAEINVAL}};
  // EPIPE and ECONNRESET share one code, and EDOM, which is no socket error, shows the WSAEINVAL
  // fallback.
  for (const Row& r : rows) {
    EXPECT_EQ(zt::ErrnoToWinsock(r.err), r.wsa) << r.err;
  }
  EXPECT_EQ(zt::ResolverErrorToWinsock(EAI_NONAME), WSAHOST_NOT_FOUND);
  EXPECT_EQ(zt::ResolverErrorToWinsock(EAI_AGAIN), WSATRY_AGAIN);
  EXPECT_EQ(zt::ResolverErrorToWinsock(0), 0);
}
