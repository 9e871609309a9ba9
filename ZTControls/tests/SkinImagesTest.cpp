// The skin pictures the controls load themselves: each fixed path and each
// catalogue entry they read is beside the program (build/bin) and decodes
// through the image cache.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ZTControls/drawing/ImageOpt.h"
#include "platform/base/Paths.h"
#include "ztbase/config/ZtCfg.h"

// Puts the fixed paths and the catalogue's entries into one list, so both kinds go through the
// same checks and a failure names its path.
TEST(SkinImages, TheControlsPicturesAreBesideTheProgramAndDecode) {
  ::setenv(zt::kProgramFolderEnv, ZT_BIN_DIR "/", 1);
  // The configuration is created and loaded only after the program folder variable is set, so that
  // the lookups see the build's folder rather than the test's own.
  ZtCfg cfg;
  cfg.LoadOtherFile();
  TZtImgInfoNew catalogue;
  ASSERT_TRUE(cfg.GetZtNewImg(catalogue));
  const std::string paths[] = {
      "img0\\Pop_up_box_logo.png",
      "img0\\window\\ui_kit_03.png",
      "img0\\btn\\close_nor.png",
      "img0\\btn\\close_hover.png",
      "img0\\btn\\close_click.png",
      "img0\\btn\\btn_icon2.png",
      "img0\\btn\\btn_icon3.png",
      "img0\\jiantou\\jiantou_do1.png",
      "img0\\scrollbar\\scrollbar_up.png",
      "img0\\scrollbar\\scrollbar_bg.png",
      "img0\\scrollbar\\scrollbar_down.png",
      "img0\\scrollbar\\scrollbar_updown.png",
      "img0\\scrollbar\\scrollbar_nor.png",
      "img0\\scrollbar\\scrollbar_hover.png",
      "img0\\scrollbar\\scrollbar_click.png",
      catalogue.downarrow,
      catalogue.window.bigwindows.bigwindows_nor,
      catalogue.window.bigwindows.bigwindows_down,
      catalogue.window.minwindows.miniwindow_nor,
      catalogue.window.minwindows.miniwindow_down,
      catalogue.window.closewindows.closewindow_nor,
  };
  for (const std::string& path : paths) {
    // An empty entry is caught before loading, which tells a gap in the catalogue from a picture
    // that fails to load. Either failure ends the test at that path.
    ASSERT_FALSE(path.empty()) << "a catalogue entry the controls read is missing";
    Gdiplus::Image* image = CImageOpt::AddImage(path);
    ASSERT_NE(image, nullptr) << path;
    EXPECT_GT(image->GetHeight(), 0u) << path;
    // Each AddImage is paired with a DelImage, so the loop keeps no hold on a picture it has
    // checked.
    CImageOpt::DelImage(image);
  }
  ::unsetenv(zt::kProgramFolderEnv);
}
