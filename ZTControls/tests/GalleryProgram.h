// What the gallery programs for the Xvfb tests share: a line said on
// stdout at once, a rectangle as "l t r b", the start (backend and skin),
// and the run that hands every line of stdin to the window as an owned
// std::string in WM_GALLERY_COMMAND. Say and Text are safe on any thread;
// StartProgram and RunCommands belong to the UI thread.
#pragma once

#include <string>

#include "platform/base/Windows.h"

namespace controls_gallery {

inline constexpr UINT WM_GALLERY_COMMAND = WM_APP + 1;

void Say(const std::string& line);
std::string Text(const RECT& r);

// Says "backend <name>" and loads the skin ("no skin" and false when it
// cannot).
bool StartProgram();

// Posts each line of stdin to `target` from a reader thread ("quit" once
// more when stdin ends), pumps messages until the quit message, then says
// "bye"; the program's exit code, 0.
int RunCommands(HWND target);

}  // namespace controls_gallery
