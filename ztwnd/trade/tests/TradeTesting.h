// Shared setup of the trade window tests: the shipped "skin.ini" put into
// a test's program folder and loaded; typing as a keyboard does. Test code
// only; UI thread.
#pragma once

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

#include "platform/base/testing/TestSupport.h"
#include "platform/headless/Headless.h"
#include "ztwnd/trade/TradeSkin.h"

namespace zt_trade_test {

inline void LoadShippedSkin(const zt_test::ProgramFolder& program) {
  ASSERT_TRUE(zt_test::WriteFile(program.Path() + "skin.ini",
                                 zt_test::ReadFile(zt_test::SourceDir() + "ztwnd/trade/ship/skin.ini")));
  LoadTradeSkinIni();
}

// Types the text into the focus window as a keyboard does: each character,
// then the release of its key (the edits report key-ups to their parent).
inline void TypeKeys(const std::wstring& text) {
  for (wchar_t c : text) {
    zt::headless::TypeText(std::wstring(1, c));
    const bool alnum = (c >= L'0' && c <= L'9') || std::iswalpha(static_cast<wint_t>(c));
    zt::headless::KeyUp(alnum ? static_cast<UINT>(std::towupper(static_cast<wint_t>(c))) : VK_OEM_PERIOD);
  }
  zt::headless::RunUntilIdle();
}

}  // namespace zt_trade_test
