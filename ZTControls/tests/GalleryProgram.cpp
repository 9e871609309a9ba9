/*
 * Drives a gallery window by text lines: a reader thread posts stdin to it while the calling
 * thread pumps messages.
 */
#include "ZTControls/tests/GalleryProgram.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>

#include "ZTControls/tests/Gallery.h"
#include "platform/mfc/Afx.h"
#include "platform/win/Backend.h"
#include "platform/win/PostedPayload.h"

namespace controls_gallery {

namespace {

void Post(HWND target, const std::string& line) {
  zt::win::PostOwned(target, WM_GALLERY_COMMAND, 0, std::make_unique<std::string>(line));
}

}  // namespace

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  // Piped output is block-buffered, so without the flush a waiting reader would see nothing.
  std::fflush(stdout);
}

std::string Text(const RECT& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
         std::to_string(r.bottom);
}

bool StartProgram() {
  Say(std::string("backend ") + zt::win::GetBackend().Name());
  if (LoadSkin()) return true;
  Say("no skin");
  return false;
}

int RunCommands(HWND target) {
  std::thread reader([target] {
    std::string line;
    while (std::getline(std::cin, line)) {
      Post(target, line);
      // Returning here keeps "quit" from being posted twice.
      if (line == "quit") return;
    }
    Post(target, "quit");
  });
  // Detached because getline may still be blocking when the loop ends; the thread holds its own
  // copy of target.
  reader.detach();
  while (AfxPumpMessage()) {
  }
  Say("bye");
  return 0;
}

}  // namespace controls_gallery
