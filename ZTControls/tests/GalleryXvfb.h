// Starts the controls gallery program (GalleryMain.cpp) on a test's own X
// server, with the shipped skin and configuration of the build's program
// folder, and waits for its ready line. For the xvfb-labelled tests.
#pragma once

#include <string>
#include <vector>

#include "platform/gtk/tests/XServer.h"

namespace controls_gallery {

inline xharness::Shown StartGallery(const xharness::XServer& x, xharness::Child& gallery) {
  std::vector<std::string> env = x.ProgramEnvironment({"ZT_PROGRAM_DIR"});
  env.push_back(std::string("ZT_PROGRAM_DIR=") + ZT_BIN_DIR + "/");
  return xharness::StartShown(gallery, xharness::ProgramDir() + "/ztcontrols_gallery", env);
}

}  // namespace controls_gallery
