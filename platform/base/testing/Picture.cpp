/*
 * Turns window, memory context and PNG pixels into straight ARGB pictures and compares them with
 * reference files. Pixels are premultiplied at the drawing and PNG boundary, so Straight runs on
 * the way in and Premultiplied on the way out, and the comparison sees straight values.
 * MatchesPicture finds the reference beside the calling test and hands over to MatchesPictureFile,
 * which saves the snapshot first, then either copies it over the reference or loads both files and
 * passes them to ComparePictures. An empty picture stands for failure throughout.
 */
#include "platform/base/testing/Picture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/gdi/Surface.h"
#include "platform/gdi/WindowDc.h"
#include "platform/win/Layered.h"
#include "platform/win/Window.h"

namespace fs = std::filesystem;

namespace zt_test {

namespace {

constexpr std::uint32_t kDifferent = 0xFFFF0000;

// Divides each colour by alpha, rounding to nearest: channel 64 at alpha 128 becomes (64 * 255 +
// 64) / 128 = 128. Alpha 0 returns early, which avoids the division by zero and makes all fully
// transparent pixels equal. The cap at 255 keeps a channel larger than its alpha from spilling
// into the next one.
std::uint32_t Straight(std::uint32_t p) {
  std::uint32_t a = p >> 24;
  if (a == 0) return 0;
  if (a == 255) return p;
  auto channel = [&](int shift) { return std::min<std::uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a); };
  return (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

// The way back: 128 at alpha 128 becomes (128 * 128 + 127) / 255 = 64. Low alpha loses detail:
// channel 100 at alpha 2 is stored as 1, which Straight turns into 128.
std::uint32_t Premultiplied(std::uint32_t p) {
  std::uint32_t a = p >> 24;
  if (a == 255) return p;
  auto channel = [&](int shift) { return (((p >> shift) & 0xFF) * a + 127) / 255; };
  return (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

Picture FromPremultiplied(const zt::gdi::PixelBuffer& pixels) {
  Picture picture;
  if (pixels.pixels == nullptr || pixels.width <= 0 || pixels.height <= 0) return picture;
  picture.width = pixels.width;
  picture.height = pixels.height;
  picture.argb.reserve(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height));
  const auto* bytes = reinterpret_cast<const unsigned char*>(pixels.pixels);
  for (int y = 0; y < pixels.height; ++y) {
    // The stride counts bytes, not pixels, so the row address is worked out on a byte pointer; row
    // padding never reaches the picture.
    const auto* row = reinterpret_cast<const std::uint32_t*>(bytes + static_cast<ptrdiff_t>(y) * pixels.stride);
    for (int x = 0; x < pixels.width; ++x) picture.argb.push_back(Straight(row[x]));
  }
  return picture;
}

int ChannelDifference(std::uint32_t a, std::uint32_t b) {
  int largest = 0;
  // Alpha counts like a colour: 0xFF102030 against 0xFF10282C differs by 0, 0, 8 and 4, so the
  // result is 8.
  for (int shift = 0; shift < 32; shift += 8) {
    int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    largest = std::max(largest, d);
  }
  return largest;
}

// The reference pixel as a light grey, so that red differences stand out.
std::uint32_t Faded(std::uint32_t p) {
  std::uint32_t lum = (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
  // Squeezes brightness into the top quarter: black gives 255 - 63 = 192 and white stays 255. The
  // result is opaque whatever the alpha of the reference.
  std::uint32_t v = 255 - (255 - lum) / 4;
  return 0xFF000000 | (v << 16) | (v << 8) | v;
}

}  // namespace

Picture PictureOf(HWND hwnd) {
  Picture picture = FromPremultiplied(zt::gdi::GetWindowPixels(hwnd));
  // A colour-keyed window shows the desktop through its key colour.
  COLORREF key = 0;
  DWORD flags = 0;
  // Child windows are not asked for a colour key; their pixels stay as read.
  const bool topLevel = !(GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD);
  if (topLevel && GetLayeredWindowAttributes(hwnd, &key, nullptr, &flags) && (flags & LWA_COLORKEY)) {
    // A COLORREF holds red in its low byte and the pixels hold blue there, so the key is reordered
    // before comparing.
    const std::uint32_t rgb =
        (std::uint32_t{GetRValue(key)} << 16) | (std::uint32_t{GetGValue(key)} << 8) | GetBValue(key);
    for (std::uint32_t& p : picture.argb) {
      // Alpha is left out of the match, and the whole pixel is cleared, so keyed pixels equal any
      // other fully transparent one.
      if ((p & 0xFFFFFF) == rgb) p = 0;
    }
  }
  return picture;
}

Picture PictureOf(HDC memoryDc) { return FromPremultiplied(zt::gdi::GetDCPixels(memoryDc)); }

Picture LoadPicture(const std::string& path) {
  Picture picture;
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  if (!zt::gdi::LoadPixelsPng(path, &pixels, &width, &height)) return picture;
  picture.width = width;
  picture.height = height;
  picture.argb.reserve(pixels.size());
  for (std::uint32_t p : pixels) picture.argb.push_back(Straight(p));
  return picture;
}

bool SavePicture(const Picture& picture, const std::string& path) {
  if (picture.Empty()) return false;
  std::vector<std::uint32_t> pixels;
  pixels.reserve(picture.argb.size());
  for (std::uint32_t p : picture.argb) pixels.push_back(Premultiplied(p));
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  // The buffer only points into the local vector, which must outlive this call. Its rows have no
  // padding, hence four bytes per pixel as the stride.
  return zt::gdi::SavePixelsPng(zt::gdi::PixelBuffer{pixels.data(), picture.width, picture.height, picture.width * 4},
                                path);
}

std::string SnapshotDir() {
  std::string dir = ZT_BUILD_DIR "/snapshots/";
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir;
}

std::string SaveSnapshot(const Picture& picture, const std::string& name) {
  // A name may contain a subfolder, since SavePicture creates the parent folders of the path.
  std::string path = SnapshotDir() + name + ".png";
  return SavePicture(picture, path) ? path : std::string();
}

PictureComparison ComparePictures(const Picture& actual, const Picture& reference, int channelTolerance) {
  PictureComparison result;
  result.sameSize = actual.width == reference.width && actual.height == reference.height;
  Picture& diff = result.difference;
  diff.width = std::max(actual.width, reference.width);
  diff.height = std::max(actual.height, reference.height);
  // The difference starts all red and covers the larger width and height; only matching pixels are
  // painted over. For 10x4 against 8x5 it is 10x5, and the 18 pixels outside the shared 8x4 area
  // stay red and are counted.
  diff.argb.assign(static_cast<size_t>(diff.width) * static_cast<size_t>(diff.height), kDifferent);
  for (int y = 0; y < diff.height; ++y) {
    for (int x = 0; x < diff.width; ++x) {
      bool inActual = x < actual.width && y < actual.height;
      bool inReference = x < reference.width && y < reference.height;
      std::uint32_t& out = diff.argb[static_cast<size_t>(y) * static_cast<size_t>(diff.width) + static_cast<size_t>(x)];
      if (!inActual || !inReference) {
        ++result.differentPixels;
        continue;
      }
      int d = ChannelDifference(actual.At(x, y), reference.At(x, y));
      // Recorded before the tolerance is applied, so it can be above zero when no pixel counts as
      // different. Pixels outside the shared area do not enter it.
      result.largestChannelDifference = std::max(result.largestChannelDifference, d);
      // A difference equal to the tolerance still matches.
      if (d > channelTolerance) {
        ++result.differentPixels;
      } else {
        out = Faded(reference.At(x, y));
      }
    }
  }
  return result;
}

testing::AssertionResult MatchesPictureFile(const Picture& actual, const std::string& name,
                                            const std::string& reference, PictureTolerance tolerance) {
  if (actual.Empty()) return testing::AssertionFailure() << "picture " << name << ": nothing to look at";
  // Saved before any reference is looked for, so a failing or first run leaves a picture to look
  // at.
  std::string snapshot = SaveSnapshot(actual, name);
  if (snapshot.empty()) return testing::AssertionFailure() << "picture " << name << ": cannot write the snapshot";
  const char* update = std::getenv("ZT_UPDATE_PICTURES");
  // Only the exact value "1" updates. The run then succeeds without comparing anything.
  if (update != nullptr && std::string(update) == "1") {
    std::error_code ec;
    fs::create_directories(fs::path(reference).parent_path(), ec);
    // The copy sets the error code anew, so the check below reports the copy alone; a folder that
    // could not be created shows up here too.
    fs::copy_file(snapshot, reference, fs::copy_options::overwrite_existing, ec);
    if (ec) return testing::AssertionFailure() << "picture " << name << ": cannot write " << reference;
    return testing::AssertionSuccess() << "picture " << name << " written to " << reference;
  }
  Picture expected = LoadPicture(reference);
  if (expected.Empty()) {
    return testing::AssertionFailure() << "picture " << name << ": no reference picture at " << reference
                                       << "\n  look at the snapshot " << snapshot
                                       << " and, when it is right, run the test with ZT_UPDATE_PICTURES=1";
  }
  // Both sides as the PNG files hold them, so that translucent pixels
  // round the same way.
  Picture saved = LoadPicture(snapshot);
  PictureComparison c = ComparePictures(saved, expected, tolerance.channel);
  // A different size fails however many differing pixels are allowed.
  if (c.sameSize && c.differentPixels <= tolerance.differentPixels) return testing::AssertionSuccess();
  std::string diffPath = SnapshotDir() + name + ".diff.png";
  SavePicture(c.difference, diffPath);
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << "picture " << name << " differs from its reference: ";
  if (!c.sameSize) {
    failure << saved.width << "x" << saved.height << " against " << expected.width << "x" << expected.height;
  } else {
    failure << c.differentPixels << " pixels off by more than " << tolerance.channel << " (at most "
            << tolerance.differentPixels << " allowed), the largest difference " << c.largestChannelDifference;
  }
  return failure << "\n  snapshot:   " << snapshot << "\n  reference:  " << reference << "\n  difference: " << diffPath;
}

std::string ReferencePicturePath(const std::string& testFile, const std::string& name) {
  // A compiler run by ccache with a base directory sees sources by paths
  // relative to the build folder, where the compiler runs.
  fs::path folder = fs::path(testFile).parent_path();
  // With the build folder /w/build, ../gui/ATest.cpp gives /w/build/../gui, which lexically_normal
  // shortens to /w/gui without touching the disk, so the pictures folder need not exist yet.
  if (folder.is_relative()) folder = fs::path(ZT_BUILD_DIR) / folder;
  return (folder.lexically_normal() / "pictures" / (name + ".png")).string();
}

testing::AssertionResult MatchesPicture(const Picture& actual, const std::string& name, PictureTolerance tolerance,
                                        std::source_location where) {
  // The default argument for the location is evaluated at the call, so file_name() is the test's
  // source. Wrappers have to pass their own location on, or the folder would be theirs.
  return MatchesPictureFile(actual, name, ReferencePicturePath(where.file_name(), name), tolerance);
}

}  // namespace zt_test
