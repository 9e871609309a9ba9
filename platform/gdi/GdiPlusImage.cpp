// GDI+ images: decoding through gdk-pixbuf, copies, thumbnails, rotation and pixels.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cmath>
#include <cstring>
#include <cwchar>
#include <sys/stat.h>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/gdi/internal/GdiPlusData.h"
#include "platform/gdi/internal/Objects.h"
#include "platform/gdi/internal/Text.h"

using zt::gdi::PixelSurface;

namespace Gdiplus {

namespace {

// Converts a decoded pixbuf into the premultiplied 32-bit surface that the rest of the class works
// on. It copies every pixel and takes no reference to the pixbuf, so both loaders can release
// theirs straight afterwards. Null means either an unsupported sample layout or a surface that
// could not be created.
std::unique_ptr<ImageData> FromPixbuf(GdkPixbuf* pixbuf) {
  int w = gdk_pixbuf_get_width(pixbuf);
  int h = gdk_pixbuf_get_height(pixbuf);
  int channels = gdk_pixbuf_get_n_channels(pixbuf);
  bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  // The loop below reads three bytes per pixel, plus src[3] when there is alpha, so anything other
  // than 8-bit samples with at least three channels would be misread.
  if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3) return nullptr;
  auto surface = PixelSurface::Create(w, h, 0);
  if (!surface) return nullptr;
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  int stride = gdk_pixbuf_get_rowstride(pixbuf);
  surface->BeginPixels();
  for (int y = 0; y < h; ++y) {
    // Rows can be padded, so the start of each comes from the rowstride, not from w * channels.
    // Widening y first keeps the product from overflowing int on very large images.
    const guchar* src = pixels + static_cast<ptrdiff_t>(y) * stride;
    std::uint32_t* dst = surface->Row(y);
    for (int x = 0; x < w; ++x, src += channels) {
      std::uint32_t a = alpha ? src[3] : 255;
      std::uint32_t argb =
          (a << 24) | (static_cast<std::uint32_t>(src[0]) << 16) | (static_cast<std::uint32_t>(src[1]) << 8) | src[2];
      // gdk-pixbuf keeps straight alpha in R, G, B, A byte order, while cairo blends premultiplied
      // values. Bytes 255, 0, 0, 128 are packed as 0x80FF0000 before red is scaled down by the
      // alpha.
      dst[x] = zt::gdi::Premultiply(argb);
    }
  }
  surface->EndPixels();
  auto data = std::make_unique<ImageData>();
  data->surface = std::move(surface);
  // Only the reported format depends on the source; the surface holds 32-bit pixels in both cases,
  // with alpha 255 filled in for opaque images.
  data->format = alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
  return data;
}

std::unique_ptr<ImageData> LoadFile(const WCHAR* filename, Status& status) {
  if (filename == nullptr) {
    status = InvalidParameter;
    return nullptr;
  }
  std::string path = zt::gdi::ToUtf8(filename);
  struct stat st;
  // Checked before decoding so that a missing path or a directory gives Win32Error, while a
  // regular file that cannot be decoded gives UnknownImageFormat.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    status = Win32Error;
    return nullptr;
  }
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
  if (pixbuf == nullptr) {
    g_clear_error(&error);
    status = UnknownImageFormat;
    return nullptr;
  }
  auto data = FromPixbuf(pixbuf);
  g_object_unref(pixbuf);
  status = data ? Ok : OutOfMemory;
  return data;
}

// Feeds the stream to an incremental loader in 64 KB chunks, so its length need not be known. The
// stream is read from its current position and is neither rewound nor released here.
std::unique_ptr<ImageData> LoadStream(IStream* stream, Status& status) {
  if (stream == nullptr) {
    status = InvalidParameter;
    return nullptr;
  }
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  std::vector<BYTE> chunk(64 * 1024);
  bool ok = true;
  for (;;) {
    ULONG got = 0;
    stream->Read(chunk.data(), static_cast<ULONG>(chunk.size()), &got);
    // The byte count alone ends the loop; got is reset on each pass so that a stale count cannot
    // be taken for new data.
    if (got == 0) break;
    if (!gdk_pixbuf_loader_write(loader, chunk.data(), got, nullptr)) {
      ok = false;
      break;
    }
  }
  // Closing comes first in the expression so that it still runs after a failed write. It also
  // completes the decoding, so the pixbuf is fetched only afterwards.
  ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
  GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  // The loader owns this pixbuf, so the pixels must be copied before the loader is released.
  std::unique_ptr<ImageData> data = pixbuf != nullptr ? FromPixbuf(pixbuf) : nullptr;
  g_object_unref(loader);
  status = data ? Ok : UnknownImageFormat;
  return data;
}

// Returns null instead of an ImageData without a surface, because the methods of Image dereference
// data_->surface after checking data_ alone.
std::unique_ptr<ImageData> CopyOf(const ImageData& d) {
  auto copy = std::make_unique<ImageData>();
  copy->surface = d.surface->Copy();
  copy->format = d.format;
  return copy->surface ? std::move(copy) : nullptr;
}

}  // namespace

// ---- Image -------------------------------------------------------------------

Image::Image() = default;
// Null data is how a failed copy arrives here: Clone() then returns a non-null Image whose status
// is OutOfMemory.
Image::Image(std::unique_ptr<ImageData> data) : data_(std::move(data)) {
  if (!data_) lastStatus_ = OutOfMemory;
}
Image::Image(const WCHAR* filename, BOOL) { data_ = LoadFile(filename, lastStatus_); }
Image::Image(IStream* stream, BOOL) { data_ = LoadStream(stream, lastStatus_); }
Image::~Image() = default;

// A failed load still yields an object, so callers must look at GetLastStatus() and not just test
// the pointer. They also own the result.
Image* Image::FromFile(const WCHAR* filename, BOOL icm) { return new Image(filename, icm); }
Image* Image::FromStream(IStream* stream, BOOL icm) { return new Image(stream, icm); }

Image* Image::Clone() const {
  if (!data_) return nullptr;
  return new Image(CopyOf(*data_));
}

UINT Image::GetWidth() const { return data_ ? static_cast<UINT>(data_->surface->Width()) : 0; }
UINT Image::GetHeight() const { return data_ ? static_cast<UINT>(data_->surface->Height()) : 0; }
PixelFormat Image::GetPixelFormat() const { return data_ ? data_->format : 0; }
Status Image::GetLastStatus() const { return lastStatus_; }

Image* Image::GetThumbnailImage(UINT width, UINT height, GetThumbnailImageAbort, void*) {
  if (!data_) return nullptr;
  // One zero is enough to replace both sizes: a request for 0 x 50 gives 120 x 120.
  if (width == 0 || height == 0) width = height = 120;
  auto surface = PixelSurface::Create(static_cast<int>(width), static_cast<int>(height), 0);
  if (!surface) return nullptr;
  cairo_t* cr = cairo_create(surface->Cairo());
  // Each axis is scaled on its own, so the proportions are not kept. A 400 x 200 image shrunk to
  // 120 x 120 uses factors 0.3 and 0.6.
  cairo_scale(cr, static_cast<double>(width) / GetWidth(), static_cast<double>(height) / GetHeight());
  cairo_set_source_surface(cr, data_->surface->Cairo(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // Filtering near the border samples outside the source; padding repeats the edge pixels there,
  // where the default would blend in transparency and fade the edges.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_destroy(cr);
  auto data = std::make_unique<ImageData>();
  data->surface = std::move(surface);
  data->format = PixelFormat32bppPARGB;
  return new Image(std::move(data));
}

// The low two bits of the type give the quarter turns and values from 4 up add a horizontal
// mirror, applied after the turn. Type 5 is therefore one clockwise turn, then a mirror. The
// result is built in a second surface, which replaces the old one only when complete, so a failed
// allocation leaves the image unchanged.
Status Image::RotateFlip(RotateFlipType type) {
  if (!data_) return lastStatus_ = InvalidParameter;
  int turns = static_cast<int>(type) & 3;  // quarter turns clockwise
  bool flipX = static_cast<int>(type) >= 4;
  PixelSurface& src = *data_->surface;
  int w = src.Width();
  int h = src.Height();
  int nw = turns % 2 ? h : w;
  int nh = turns % 2 ? w : h;
  auto dst = PixelSurface::Create(nw, nh, 0);
  if (!dst) return lastStatus_ = OutOfMemory;
  src.BeginPixels();
  dst->BeginPixels();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int nx = x, ny = y;
      // For a 3 x 2 source and one turn, the target is 2 x 3 and pixel (0, 0) lands at (1, 0), the
      // top right corner.
      switch (turns) {
        case 1:
          nx = h - 1 - y;
          ny = x;
          break;
        case 2:
          nx = w - 1 - x;
          ny = h - 1 - y;
          break;
        case 3:
          nx = y;
          ny = w - 1 - x;
          break;
        default: break;
      }
      // Mirrors within the rotated width, hence nw and not w. In the 3 x 2 example with type 5, nx
      // goes from 1 to 0.
      if (flipX) nx = nw - 1 - nx;
      dst->Row(ny)[nx] = src.Row(y)[x];
    }
  }
  dst->EndPixels();
  data_->surface = std::move(dst);
  return Ok;
}

// ---- Bitmap ------------------------------------------------------------------

Bitmap::Bitmap(std::unique_ptr<ImageData> data) : Image(std::move(data)) {}
Bitmap::Bitmap(const WCHAR* filename, BOOL icm) : Image(filename, icm) {}
Bitmap::Bitmap(IStream* stream, BOOL icm) : Image(stream, icm) {}

Bitmap::Bitmap(INT width, INT height, PixelFormat format) {
  auto data = std::make_unique<ImageData>();
  // The 24-bit format has no alpha, so it starts as opaque black; other formats start fully
  // transparent.
  data->surface = PixelSurface::Create(width, height, format == PixelFormat24bppRGB ? 0xFF000000u : 0u);
  data->format = format;
  if (!data->surface) {
    lastStatus_ = InvalidParameter;
    return;
  }
  // Stored only once the surface exists, so a non-null data_ implies a usable surface.
  data_ = std::move(data);
}

Bitmap::Bitmap(HBITMAP bitmap, void*) {
  std::shared_ptr<zt::gdi::BitmapObject> b = zt::gdi::LookUpBitmap(bitmap);
  if (b == nullptr || !b->surface) {
    lastStatus_ = InvalidParameter;
    return;
  }
  // Brings a DIB's surface up to date from its bits before the copy, and only while the bitmap is
  // not selected.
  if (b->isDib && b->selectCount == 0) b->PullBits();
  auto data = std::make_unique<ImageData>();
  // The copy makes this image independent of the handle: later drawing on either does not show in
  // the other.
  data->surface = b->surface->Copy();
  data->format = PixelFormat32bppRGB;
  if (data->surface) data_ = std::move(data);
}

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL icm) { return new Bitmap(filename, icm); }
Bitmap* Bitmap::FromStream(IStream* stream, BOOL icm) { return new Bitmap(stream, icm); }
Bitmap* Bitmap::FromHBITMAP(HBITMAP bitmap, void* palette) { return new Bitmap(bitmap, palette); }

Image* Bitmap::Clone() const {
  if (!data_) return nullptr;
  return new Bitmap(CopyOf(*data_));
}

Bitmap* Bitmap::Clone(const Rect& r, PixelFormat format) const { return Clone(r.X, r.Y, r.Width, r.Height, format); }

// The rectangle must lie wholly inside the image; it is not clipped. With a width of 10, x = 4
// accepts a width of 6 and refuses 7. The format is recorded on the new bitmap while the pixels
// are copied unconverted.
Bitmap* Bitmap::Clone(INT x, INT y, INT width, INT height, PixelFormat format) const {
  if (!data_ || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > data_->surface->Width() ||
      y + height > data_->surface->Height()) {
    lastStatus_ = InvalidParameter;
    return nullptr;
  }
  auto data = std::make_unique<ImageData>();
  data->surface = PixelSurface::Create(width, height, 0);
  data->format = format;
  PixelSurface& src = *data_->surface;
  src.BeginPixels();
  data->surface->BeginPixels();
  for (int row = 0; row < height; ++row) {
    // Copied row by row because the two surfaces differ in width; each pixel takes 4 bytes.
    std::memcpy(data->surface->Row(row), src.Row(y + row) + x, static_cast<size_t>(width) * 4);
  }
  data->surface->EndPixels();
  return new Bitmap(std::move(data));
}

// Coordinates outside the image give InvalidParameter and leave *color untouched. The stored pixel
// is premultiplied, so it is converted back to straight alpha for the caller.
Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
  if (!data_ || color == nullptr || x < 0 || y < 0 || x >= data_->surface->Width() || y >= data_->surface->Height()) {
    return lastStatus_ = InvalidParameter;
  }
  data_->surface->BeginPixels();
  *color = Color(zt::gdi::Unpremultiply(data_->surface->Row(y)[x]));
  return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
  if (!data_ || x < 0 || y < 0 || x >= data_->surface->Width() || y >= data_->surface->Height()) {
    return lastStatus_ = InvalidParameter;
  }
  data_->surface->BeginPixels();
  // Colour channels are scaled by alpha and rounded, so a nearly transparent colour may not read
  // back exactly through GetPixel().
  data_->surface->Row(y)[x] = zt::gdi::Premultiply(color.GetValue());
  data_->surface->EndPixels();
  return Ok;
}

// Flattens the image onto an opaque background: the new surface is filled with that colour, its
// alpha forced to 255, and the image is then blended over it. A background of 0x00FFFFFF thus
// counts as solid white.
Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* bitmap) const {
  if (!data_ || bitmap == nullptr) return lastStatus_ = InvalidParameter;
  auto surface = PixelSurface::Create(data_->surface->Width(), data_->surface->Height(),
                                      0xFF000000u | (background.GetValue() & 0xFFFFFF));
  if (!surface) return lastStatus_ = OutOfMemory;
  cairo_t* cr = cairo_create(surface->Cairo());
  cairo_set_source_surface(cr, data_->surface->Cairo(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  *bitmap = zt::gdi::NewBitmap(std::move(surface));
  return *bitmap != nullptr ? Ok : OutOfMemory;
}

}  // namespace Gdiplus

namespace zt::gdi {

// Gets the size from the file's header without decoding the whole picture. On failure width and
// height keep their previous values.
bool ReadImageSize(const std::string& utf8Path, int& width, int& height) {
  int w = 0;
  int h = 0;
  if (gdk_pixbuf_get_file_info(utf8Path.c_str(), &w, &h) == nullptr || w <= 0 || h <= 0) return false;
  width = w;
  height = h;
  return true;
}

}  // namespace zt::gdi
