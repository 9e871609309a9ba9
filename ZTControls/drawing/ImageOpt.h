// CImageOpt: the process-wide cache of the skin's images, and a few GDI+
// drawing operations the controls share. Every window that shows a skin
// image takes it with AddImage and gives it back with DelImage; one file is
// loaded once however many windows show it. The cache owns the images:
// callers never delete one, and match each successful AddImage with one
// DelImage. UI thread only (the maps have no lock).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ZTControls/ZTControlsExport.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/mfc/Gdi.h"

struct TImgIcon;

class ZTCONTROLS_API CImageOpt {
 public:
  // An image file by its full path (UTF-8 is its key, compared byte by byte:
  // letter case and doubled separators make other entries). Null for a null
  // path, a missing or unreadable file, or an image of width 0.
  static Gdiplus::Image* AddImage(const wchar_t* path);
  // A path relative to the program folder, as the image catalogues write it
  // ("img0\Pop_up_box_logo.png"; '\' is taken for '/').
  static Gdiplus::Image* AddImage(const std::string& path);
  // A resource of a module, keyed by the module as given: a null module
  // loads from the current resource module but keys under null. Bitmap
  // resources (RT_BITMAP) and empty ones give null.
  static Gdiplus::Image* AddImage(unsigned int id, const wchar_t* type, HINSTANCE module);
  // Gives an image back; the last give-back frees it. Null and images the
  // cache does not know are ignored.
  static void DelImage(Gdiplus::Image* image);

  // The outstanding AddImage calls of an image (0 when it is not cached),
  // and the number of cached images, for diagnostics and tests.
  static int GetRefCount(const Gdiplus::Image* image);
  static int GetCachedCount();

  // Attaches a 24-bit bottom-up DIB section of cx by cy to `bitmap` (on the
  // context's output handle, or none when pDC is null). Always 1.
  static int CreateBitmapSection(CDC* pDC, int cx, int cy, CBitmap* bitmap);
  // The whole text measured with GDI+ in the font, cut toward zero.
  static CSize GetTextSize(CDC* pDC, LOGFONTW font, const wchar_t* text);
  // An anti-aliased 1-wide outline whose right and bottom sides run along
  // x + width and y + height; the graphics stays anti-aliased afterwards.
  static void DrawRoundRectange(Gdiplus::Graphics& graphics, Gdiplus::Color color, int x, int y, int width, int height,
                                int rx, int ry);
  // Two crossing rectangles and four corner pies two pixels larger than the
  // corner's diameter, in the graphics' own smoothing mode.
  static void FillRoundRectangle(Gdiplus::Graphics& graphics, Gdiplus::Color color, int x, int y, int width, int height,
                                 int rx, int ry);
};

// CSkinImage: one hold on an image of the cache, taken when it is made
// (AddImage) and given back when it goes (DelImage), so that no window
// gives an image back by hand. Move-only; it converts to the image (null
// when it holds none) for drawing and for controls that borrow it. UI
// thread only, as the cache.
class CSkinImage {
 public:
  CSkinImage() = default;
  explicit CSkinImage(const wchar_t* path) : image_(CImageOpt::AddImage(path)) {}
  explicit CSkinImage(const std::string& path) : image_(CImageOpt::AddImage(path)) {}
  CSkinImage(unsigned int id, const wchar_t* type, HINSTANCE module) : image_(CImageOpt::AddImage(id, type, module)) {}
  ~CSkinImage() { CImageOpt::DelImage(image_); }
  CSkinImage(CSkinImage&& other) noexcept : image_(std::exchange(other.image_, nullptr)) {}
  CSkinImage& operator=(CSkinImage&& other) noexcept {
    if (this != &other) {
      CImageOpt::DelImage(image_);
      image_ = std::exchange(other.image_, nullptr);
    }
    return *this;
  }
  CSkinImage(const CSkinImage&) = delete;
  CSkinImage& operator=(const CSkinImage&) = delete;

  // Takes over the hold of an AddImage call made elsewhere.
  static CSkinImage Adopt(Gdiplus::Image* image) {
    CSkinImage held;
    held.image_ = image;
    return held;
  }
  // Gives the hold back now.
  void Reset() { CImageOpt::DelImage(std::exchange(image_, nullptr)); }

  Gdiplus::Image* Get() const { return image_; }
  operator Gdiplus::Image*() const { return image_; }
  Gdiplus::Image* operator->() const { return image_; }

 private:
  Gdiplus::Image* image_ = nullptr;
};

// Appends a hold on each picture of an icon, in the order its buttons take
// them: normal, light, pressed, disabled.
ZTCONTROLS_API void AppendIconStates(std::vector<CSkinImage>& images, const TImgIcon& icon);

// A COLORREF made an opaque GDI+ colour.
inline Gdiplus::Color OpaqueColor(COLORREF color) {
  return Gdiplus::Color(255, GetRValue(color), GetGValue(color), GetBValue(color));
}
