// The fixture of the quote panel and tick page tests: a client store
// session (the shipped configuration, skin and images, the manual clock,
// the dispatcher; the simulator when a test starts it), the layouts read
// from its program folder, and a host window for the window under test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/base/testing/TestWindows.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/infolayout/InfoLayoutConfig.h"

namespace zt_quote_test {

class PanelTest : public zt_test::WindowTest {
 protected:
  void SetUp() override { DestroyInfoLayoutConfig(); }
  void TearDown() override {
    DestroyInfoLayoutConfig();
    zt_test::WindowTest::TearDown();
  }
  HWND Host(RECT rect) {
    host_ = zt_test::MakePopup(rect);
    return host_;
  }

  zt_test::StoreSession session;
  HWND host_ = nullptr;
};

inline std::uint32_t Argb(COLORREF c) {
  return 0xFF000000u | (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

}  // namespace zt_quote_test
