// Shared pieces of the shell's Xvfb tests that show the simulator's pages
// in a host program: a program folder whose page addresses point at the
// simulator of the test, and the search of the pages' link colour on the
// screen. Test code; one thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/base/testing/TestSupport.h"
#include "platform/gtk/tests/XDriver.h"
#include "platform/gtk/tests/XServer.h"

namespace zt_shell_test {

// The shipped configuration with the skin's pictures, and the pages of
// "urlCfg.json" on the simulator's web port instead of the shipped one.
inline void PreparePageFolder(const zt_test::ProgramFolder& folder, int webPort) {
  folder.CopyShippedCfg();
  for (const char* pictures : {"img0", "img"}) {
    std::filesystem::create_directory_symlink(zt_test::SourceDir() + "cfg/images/" + pictures,
                                              folder.Path() + pictures);
  }
  std::string urls = zt_test::ReadFile(folder.Cfg("urlCfg.json"));
  const std::string shipped = "127.0.0.1:17080";
  const std::string ours = "127.0.0.1:" + std::to_string(webPort);
  for (size_t at = urls.find(shipped); at != std::string::npos; at = urls.find(shipped, at + ours.size())) {
    urls.replace(at, shipped.size(), ours);
  }
  ASSERT_TRUE(zt_test::WriteFile(folder.Cfg("urlCfg.json"), urls));
}

// The pages' link colour (#1570ca), give or take the font's smoothing.
inline bool NearLink(std::uint32_t rgb) {
  auto near = [](int a, int b) { return std::abs(a - b) <= 24; };
  auto part = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  return near(part(rgb, 16), 0x15) && near(part(rgb, 8), 0x70) && near(part(rgb, 0), 0xCA);
}

// The top-left pixel of link colour inside `area`, polled until the page has drawn.
inline bool FindLink(xdriver::Client& X, const RECT& area, POINT& at, xdriver::Shot& shot) {
  const auto until = xharness::Clock::now() + std::chrono::seconds(60);
  do {
    shot = X.Screenshot();
    for (int y = area.top; y < area.bottom && y < shot.height; ++y) {
      for (int x = area.left; x < area.right && x < shot.width; ++x) {
        if (NearLink(shot.At(x, y))) {
          at = {x, y};
          return true;
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (xharness::Clock::now() < until);
  return false;
}

}  // namespace zt_shell_test
