// Device contexts over pixels that someone else owns (a top-level window's
// back-store: the window contexts of WindowDc.h are made this way), and PNG
// snapshots of bitmaps and contexts. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"
#include "platform/gdi/Region.h"

namespace zt::gdi {

// Premultiplied ARGB32 rows, top-down; stride in bytes (a multiple of 4).
struct PixelBuffer {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// A context drawing on `target`: device (0,0) lies at `origin` of the
// buffer, and nothing is drawn outside `visible` (buffer coordinates), so
// the window layer can clip out children and siblings. The caller keeps
// the pixels alive until DeleteDC.
ZTPLATFORM_API HDC CreateSurfaceDC(const PixelBuffer& target, POINT origin, const Region& visible);
// The same over a bitmap (a back-store made with CreateCompatibleBitmap).
ZTPLATFORM_API HDC CreateBitmapDC(HBITMAP target, POINT origin, const Region& visible);
// A bitmap over pixels the caller owns and keeps alive (never freed by DeleteObject).
ZTPLATFORM_API HBITMAP CreateBitmapOver(const PixelBuffer& pixels);
// The pixels of a 32-bit bitmap, for reading or writing between drawing
// calls (the window layer's screen copy); empty for an unknown handle.
ZTPLATFORM_API PixelBuffer GetBitmapPixels(HBITMAP bitmap);

// The pixels a context draws on (the bitmap selected into a memory context,
// a window's back-store), valid until the next drawing call; empty for an
// unknown handle.
ZTPLATFORM_API PixelBuffer GetDCPixels(HDC hdc);

// Stacked memory contexts composed onto `dest` in one pass over width x
// height from (0, 0): each pixel is the one of the topmost layer (the last
// of `layers`) that is not exactly `key` there, else `ground`; a layer
// smaller than the area gives nothing beyond its bitmap. The same as
// TransparentBlt of each layer in order onto a bitmap of `ground` and a
// BitBlt of that, without the bitmap and the copies; a layer last cleared
// whole by FillKeyedRows is read only where it was drawn on since. Null
// layers are skipped; false for an unknown destination.
ZTPLATFORM_API bool ComposeKeyedLayers(HDC dest, int width, int height, const HDC* layers, int count, COLORREF key,
                                       COLORREF ground);
// Fills width x height from the surface's (0, 0) of a memory context with
// the key, as FillSolidRect would, writing only the rows that hold another
// colour (a layer of mostly key is read, not written). Once it has cleared
// the whole bitmap, the next clear writes only what was drawn since and
// reads nothing. False for an unknown context.
ZTPLATFORM_API bool FillKeyedRows(HDC hdc, int width, int height, COLORREF key);

// Writes the bitmap (or the bitmap selected into a memory context, or the
// surface of a context) as a PNG file; false on failure.
ZTPLATFORM_API bool SaveBitmapPng(HBITMAP bitmap, const std::string& path);
ZTPLATFORM_API bool SaveDCPng(HDC hdc, const std::string& path);
ZTPLATFORM_API bool SavePixelsPng(const PixelBuffer& pixels, const std::string& path);
// Reads a PNG file as premultiplied ARGB32 rows, top-down and tightly packed;
// false when it cannot be read.
ZTPLATFORM_API bool LoadPixelsPng(const std::string& path, std::vector<std::uint32_t>* pixels, int* width, int* height);

}  // namespace zt::gdi
