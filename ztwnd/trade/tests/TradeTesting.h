// Shared setup of the trade window tests: the shipped "skin.ini" put into
// a test's program folder and loaded. Test code only; UI thread.
#pragma once

#include <gtest/gtest.h>

#include "platform/base/testing/TestSupport.h"
#include "ztwnd/trade/TradeSkin.h"

namespace zt_trade_test {

inline void LoadShippedSkin(const zt_test::ProgramFolder& program) {
  ASSERT_TRUE(zt_test::WriteFile(program.Path() + "skin.ini",
                                 zt_test::ReadFile(zt_test::SourceDir() + "ztwnd/trade/ship/skin.ini")));
  LoadTradeSkinIni();
}

}  // namespace zt_trade_test
