// The stdin and stdout of the programs that display tests drive: lines said
// on stdout, and commands read from stdin by a thread of their own and
// posted to a window, each line an owned std::string (TakeOwned in the
// handler). End of input posts "quit".
// Test programs only.
#pragma once

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "platform/win/PostedPayload.h"

namespace xharness {

inline void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

inline void ReadCommands(HWND target, UINT message) {
  std::thread reader([target, message] {
    auto post = [&](const std::string& line) {
      zt::win::PostOwned(target, message, 0, std::make_unique<std::string>(line));
    };
    std::string line;
    while (std::getline(std::cin, line)) {
      post(line);
      if (line == "quit") return;
    }
    post("quit");
  });
  reader.detach();
}

}  // namespace xharness
