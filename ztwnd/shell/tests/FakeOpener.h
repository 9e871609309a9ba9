// An "xdg-open" of the test's own, first on the PATH, that appends each
// address it is given to a file: no page ever reaches a real browser.
// Test code only; call it before anything opens a page.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/testing/TestSupport.h"

namespace zt_shell_test {

// Installs the opener; returns the file it writes to.
inline std::string InstallFakeOpener() {
  const std::string bin = zt_test::TempDir() + "bin/";
  const std::string out = zt_test::TempDir() + "opened.txt";
  if (!zt_test::WriteFile(bin + "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$ZT_OPENER_OUT\"\n")) return {};
  ::chmod((bin + "xdg-open").c_str(), 0755);
  ::setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
  ::setenv("ZT_OPENER_OUT", out.c_str(), 1);
  return out;
}

// The addresses opened so far, once there are at least `atLeast` (or after a few seconds).
inline std::vector<std::string> OpenedAddresses(const std::string& file, size_t atLeast) {
  std::vector<std::string> lines;
  zt_test::WaitUntil([&] {
    lines.clear();
    std::istringstream in(zt_test::ReadFile(file));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines.size() >= atLeast;
  });
  return lines;
}

}  // namespace zt_shell_test
