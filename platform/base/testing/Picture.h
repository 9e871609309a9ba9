// Pictures of owner-drawn output for tests: what a window or a memory
// context shows is saved as build/snapshots/<name>.png for a person to look
// at, and compared with a reference picture kept beside the test, in
// pictures/<name>.png of the test source's folder. A failed comparison
// names the snapshot, the reference and a difference picture
// (build/snapshots/<name>.diff.png: differing pixels red over a faded copy
// of the reference). With ZT_UPDATE_PICTURES=1 in the environment the
// snapshot becomes the reference instead. UI thread only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <source_location>
#include <string>
#include <vector>

#include "platform/base/Windows.h"

namespace zt_test {

// Straight (not premultiplied) ARGB pixels, top-down rows without padding.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;

  bool Empty() const { return argb.empty(); }
  std::uint32_t At(int x, int y) const {
    return argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

// What a window shows (its whole window rectangle); empty when it has no pixels.
Picture PictureOf(HWND hwnd);
// The bitmap a memory context draws on; empty for an unknown context.
Picture PictureOf(HDC memoryDc);
// A PNG file; empty when it cannot be read.
Picture LoadPicture(const std::string& path);
bool SavePicture(const Picture& picture, const std::string& path);

// build/snapshots/ of the build tree (created when missing), ending in '/'.
std::string SnapshotDir();
// Saves the picture as build/snapshots/<name>.png; returns the path, or
// empty when it cannot be written or the picture is empty.
std::string SaveSnapshot(const Picture& picture, const std::string& name);
inline std::string SaveSnapshot(HWND hwnd, const std::string& name) { return SaveSnapshot(PictureOf(hwnd), name); }
inline std::string SaveSnapshot(HDC memoryDc, const std::string& name) {
  return SaveSnapshot(PictureOf(memoryDc), name);
}

// How far a picture may stray from its reference: a pixel differs when any
// of its four channels is off by more than `channel`, and at most
// `differentPixels` pixels may differ.
struct PictureTolerance {
  int channel = 0;
  int differentPixels = 0;
};

struct PictureComparison {
  bool sameSize = false;
  int differentPixels = 0;  // beyond the channel tolerance, and those only one picture has
  int largestChannelDifference = 0;
  Picture difference;  // red where pixels differ, the reference faded elsewhere
};
PictureComparison ComparePictures(const Picture& actual, const Picture& reference, int channelTolerance);

// Saves the snapshot <name> and compares it with `reference` (a PNG path).
testing::AssertionResult MatchesPictureFile(const Picture& actual, const std::string& name,
                                            const std::string& reference, PictureTolerance tolerance = {});

// Saves the snapshot <name> and compares it with pictures/<name>.png beside
// the calling test's source file:
//   EXPECT_TRUE(zt_test::MatchesPicture(button.m_hWnd, "button-hover"));
testing::AssertionResult MatchesPicture(const Picture& actual, const std::string& name, PictureTolerance tolerance = {},
                                        std::source_location where = std::source_location::current());
inline testing::AssertionResult MatchesPicture(HWND hwnd, const std::string& name, PictureTolerance tolerance = {},
                                               std::source_location where = std::source_location::current()) {
  return MatchesPicture(PictureOf(hwnd), name, tolerance, where);
}
inline testing::AssertionResult MatchesPicture(HDC memoryDc, const std::string& name, PictureTolerance tolerance = {},
                                               std::source_location where = std::source_location::current()) {
  return MatchesPicture(PictureOf(memoryDc), name, tolerance, where);
}

// The reference picture of <name> for a test source file.
std::string ReferencePicturePath(const std::string& testFile, const std::string& name);

}  // namespace zt_test
