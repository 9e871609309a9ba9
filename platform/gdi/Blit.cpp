// Block transfers: PatBlt, BitBlt, StretchBlt and TransparentBlt.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/internal/Dc.h"
#include "platform/gdi/internal/Raster.h"
#include "platform/gdi/internal/TextMarks.h"

using namespace zt::gdi;

namespace {

unsigned RopTable(DWORD rop) { return (rop >> 16) & 0xFF; }
bool UsesSource(unsigned t) { return ((t >> 2) & 0x33) != (t & 0x33); }

// Fills a surface rectangle with a raster operation that reads no source.
void PatternOp(Dc& dc, const RECT& r, unsigned table) {
  Paint p = BrushPaint(dc, *dc.Brush());
  if (p.none) p = ColorPaint(0);
  switch (table) {
    case 0xF0: FillSurfaceRect(dc, r, p); return;                     // PATCOPY
    case 0x55: FillSurfaceRect(dc, r, p, R2_NOT); return;             // DSTINVERT
    case 0x5A: FillSurfaceRect(dc, r, p, R2_XORPEN); return;          // PATINVERT
    case 0x00: FillSurfaceRect(dc, r, ColorPaint(0)); return;         // BLACKNESS
    case 0xFF: FillSurfaceRect(dc, r, ColorPaint(0xFFFFFF)); return;  // WHITENESS
    case 0xAA: return;                                                // destination kept
    default: break;
  }
  PixelSurface* s = dc.Target();
  s->BeginPixels();
  dc.ForEachClipped(r, [&](const RECT& c) {
    for (int y = c.top; y < c.bottom; ++y) {
      std::uint32_t* row = s->Row(y);
      for (int x = c.left; x < c.right; ++x) row[x] = Rop3(table, p.At(x, y), 0, row[x]);
    }
  });
  s->EndPixels(r);
}

// Copies (or combines) source pixels into the destination at dOrg with the
// signed size dSize (surface coordinates), sampling the nearest source pixel.
// With `key`, source pixels of exactly that colour are left out.
bool Transfer(Dc& dst, POINT dOrg, SIZE dSize, Dc& src, POINT sOrg, SIZE sSize, unsigned table, const COLORREF* key) {
  PixelSurface* ds = dst.Target();
  PixelSurface* ss = src.Target();
  if (ds == nullptr || ss == nullptr || dSize.cx == 0 || dSize.cy == 0 || sSize.cx == 0 || sSize.cy == 0) {
    return false;
  }
  RECT dr{std::min(dOrg.x, dOrg.x + dSize.cx), std::min(dOrg.y, dOrg.y + dSize.cy), std::max(dOrg.x, dOrg.x + dSize.cx),
          std::max(dOrg.y, dOrg.y + dSize.cy)};
  bool plain = dSize.cx == sSize.cx && dSize.cy == sSize.cy && dSize.cx > 0 && dSize.cy > 0;
  // Overlapping copies on one surface read from a snapshot.
  std::shared_ptr<PixelSurface> snapshot;
  if (ss == ds) {
    snapshot = ss->Copy();
    ss = snapshot.get();
  }
  ss->BeginPixels();
  ds->BeginPixels();
  Paint pat = BrushPaint(dst, *dst.Brush());
  if (pat.none) pat = ColorPaint(0);
  const bool copy = table == 0xCC && key == nullptr;
  const std::uint32_t keyPixel = key != nullptr ? OpaquePixel(*key) : 0;
  double fx = static_cast<double>(sSize.cx) / dSize.cx;
  double fy = static_cast<double>(sSize.cy) / dSize.cy;
  dst.ForEachClipped(dr, [&](const RECT& c) {
    for (int y = c.top; y < c.bottom; ++y) {
      int sy = plain ? sOrg.y + (y - dOrg.y) : static_cast<int>(std::floor(sOrg.y + (y + 0.5 - dOrg.y) * fy));
      if (sy < 0 || sy >= ss->Height()) continue;
      const std::uint32_t* srow = ss->Row(sy);
      std::uint32_t* drow = ds->Row(y);
      if (plain && (copy || key != nullptr)) {
        int x0 = std::max<int>(c.left, dOrg.x - sOrg.x);
        int x1 = std::min<int>(c.right, dOrg.x - sOrg.x + ss->Width());
        if (x0 >= x1) continue;
        const std::uint32_t* from = srow + (x0 - dOrg.x + sOrg.x);
        if (copy) {
          std::memcpy(drow + x0, from, static_cast<size_t>(x1 - x0) * 4);
          continue;
        }
        // Layers are mostly opaque: the key test is one compare for those.
        for (int x = x0; x < x1; ++x, ++from) {
          const std::uint32_t sp = *from;
          if (sp == keyPixel || ((sp >> 24) != 255 && (Unpremultiply(sp) | 0xFF000000u) == keyPixel)) continue;
          drow[x] = sp;
        }
        continue;
      }
      for (int x = c.left; x < c.right; ++x) {
        int sx = plain ? sOrg.x + (x - dOrg.x) : static_cast<int>(std::floor(sOrg.x + (x + 0.5 - dOrg.x) * fx));
        if (sx < 0 || sx >= ss->Width()) continue;
        std::uint32_t sp = srow[sx];
        if (key != nullptr) {
          std::uint32_t straight = (sp >> 24) == 255 ? sp : (Unpremultiply(sp) | 0xFF000000u);
          if ((straight | 0xFF000000u) == keyPixel) continue;
          drow[x] = sp;
        } else if (copy) {
          drow[x] = sp;
        } else {
          drow[x] = Rop3(table, pat.At(x, y), sp, drow[x]);
        }
      }
    }
  });
  ds->EndPixels(dr);
  if (TrackingText() && (copy || key != nullptr)) {
    RECT sr{std::min(sOrg.x, sOrg.x + sSize.cx), std::min(sOrg.y, sOrg.y + sSize.cy),
            std::max(sOrg.x, sOrg.x + sSize.cx), std::max(sOrg.y, sOrg.y + sSize.cy)};
    CopyMarks(src.Target(), sr, ds, dr, dst.ClipBounds(), key == nullptr);
  }
  return true;
}

// A smoothed copy for HALFTONE stretching.
bool SmoothStretch(Dc& dst, POINT dOrg, SIZE dSize, Dc& src, POINT sOrg, SIZE sSize) {
  cairo_t* cr = dst.Cairo(RECT{dOrg.x, dOrg.y, dOrg.x + dSize.cx, dOrg.y + dSize.cy});
  if (cr == nullptr || src.Target() == nullptr) return false;
  std::shared_ptr<PixelSurface> snapshot;
  PixelSurface* ss = src.Target();
  if (ss == dst.Target()) {
    snapshot = ss->Copy();
    ss = snapshot.get();
  }
  cairo_save(cr);
  cairo_rectangle(cr, dOrg.x, dOrg.y, dSize.cx, dSize.cy);
  cairo_clip(cr);
  cairo_translate(cr, dOrg.x, dOrg.y);
  cairo_scale(cr, static_cast<double>(dSize.cx) / sSize.cx, static_cast<double>(dSize.cy) / sSize.cy);
  cairo_set_source_surface(cr, ss->Cairo(), -sOrg.x, -sOrg.y);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_restore(cr);
  if (TrackingText()) {
    CopyMarks(src.Target(), RECT{sOrg.x, sOrg.y, sOrg.x + sSize.cx, sOrg.y + sSize.cy}, dst.Target(),
              RECT{dOrg.x, dOrg.y, dOrg.x + dSize.cx, dOrg.y + dSize.cy}, dst.ClipBounds());
  }
  return true;
}

BOOL Blit(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
          DWORD rop, const COLORREF* key) {
  std::shared_ptr<Dc> d = LookUpDc(dest);
  if (d == nullptr) return FALSE;
  unsigned table = RopTable(rop);
  POINT dOrg = d->ToSurface(x, y);
  POINT dEnd = d->ToSurface(x + width, y + height);
  SIZE dSize{dEnd.x - dOrg.x, dEnd.y - dOrg.y};
  if (key == nullptr && !UsesSource(table)) {
    RECT r{std::min(dOrg.x, dEnd.x), std::min(dOrg.y, dEnd.y), std::max(dOrg.x, dEnd.x), std::max(dOrg.y, dEnd.y)};
    PatternOp(*d, r, table);
    return TRUE;
  }
  std::shared_ptr<Dc> s = LookUpDc(src);
  if (s == nullptr) return FALSE;
  POINT sOrg = s->ToSurface(srcX, srcY);
  POINT sEnd = s->ToSurface(srcX + srcWidth, srcY + srcHeight);
  SIZE sSize{sEnd.x - sOrg.x, sEnd.y - sOrg.y};
  bool stretched = dSize.cx != sSize.cx || dSize.cy != sSize.cy;
  if (stretched && key == nullptr && table == 0xCC && d->st.stretchMode == HALFTONE && dSize.cx > 0 && dSize.cy > 0 &&
      sSize.cx > 0 && sSize.cy > 0) {
    return SmoothStretch(*d, dOrg, dSize, *s, sOrg, sSize) ? TRUE : FALSE;
  }
  return Transfer(*d, dOrg, dSize, *s, sOrg, sSize, table, key) ? TRUE : FALSE;
}

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  if (UsesSource(RopTable(rop))) return FALSE;
  return Blit(hdc, x, y, width, height, nullptr, 0, 0, 0, 0, rop, nullptr);
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  return Blit(dest, x, y, width, height, src, srcX, srcY, width, height, rop, nullptr);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
                DWORD rop) {
  return Blit(dest, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop, nullptr);
}

namespace {

// Four pixels at a time (the base instruction set has 16-byte vectors).
using Pixels4 = std::uint32_t __attribute__((vector_size(16)));
using Halves = std::uint64_t __attribute__((vector_size(16)));

Pixels4 Load4(const std::uint32_t* p) {
  Pixels4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void Store4(std::uint32_t* p, Pixels4 v) { std::memcpy(p, &v, sizeof v); }

bool AllZero(Pixels4 v) {
  const Halves h = reinterpret_cast<Halves>(v);
  return (h[0] | h[1]) == 0;
}

// Whether the row has a pixel other than the key.
bool RowHasInk(const std::uint32_t* s, int n, std::uint32_t key) {
  Pixels4 any{0, 0, 0, 0};
  const Pixels4 k{key, key, key, key};
  int x = 0;
  for (; x + 4 <= n; x += 4) any |= Load4(s + x) ^ k;
  std::uint32_t i = any[0] | any[1] | any[2] | any[3];
  for (; x < n; ++x) i |= s[x] ^ key;
  return i != 0;
}

// One pixel as a keyed copy lays it: exactly the key, or a translucent
// pixel whose straight colour is the key, leaves what is below (the
// ground, for the bottom layer).
void OverlayPixel(std::uint32_t& d, std::uint32_t p, std::uint32_t key, const std::uint32_t* ground) {
  if (p == key || ((p >> 24) != 255 && (Unpremultiply(p) | 0xFF000000u) == key)) {
    if (ground != nullptr) d = *ground;
    return;
  }
  d = p;
}

// One layer row over the destination row, in one pass: four opaque pixels
// (the usual case) are one select, sixteen opaque ones without the key on
// the bottom layer a copy; others go pixel by pixel.
void OverlayKeyed(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t key, const std::uint32_t* ground) {
  const Pixels4 k{key, key, key, key};
  const Pixels4 alpha{0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
  const std::uint32_t g = ground != nullptr ? *ground : 0;
  const Pixels4 under{g, g, g, g};
  auto four = [&](int x) {
    const Pixels4 v = Load4(s + x);
    if (!AllZero((v & alpha) ^ alpha)) {
      for (int i = 0; i < 4; ++i) OverlayPixel(d[x + i], s[x + i], key, ground);
      return;
    }
    const Pixels4 keyed = v == k;  // all ones where the key is
    if (ground != nullptr) {
      Store4(d + x, (under & keyed) | (v & ~keyed));
    } else if (!AllZero(~keyed)) {
      Store4(d + x, (Load4(d + x) & keyed) | (v & ~keyed));
    }
  };
  int x = 0;
  if (ground != nullptr) {
    for (; x + 16 <= n; x += 16) {
      const Pixels4 a = Load4(s + x), b = Load4(s + x + 4), c = Load4(s + x + 8), e = Load4(s + x + 12);
      if (!AllZero(((a & b & c & e & alpha) ^ alpha) | (a == k) | (b == k) | (c == k) | (e == k))) {
        for (int i = 0; i < 16; i += 4) four(x + i);
        continue;
      }
      Store4(d + x, a);
      Store4(d + x + 4, b);
      Store4(d + x + 8, c);
      Store4(d + x + 12, e);
    }
  }
  for (; x + 4 <= n; x += 4) four(x);
  for (; x < n; ++x) OverlayPixel(d[x], s[x], key, ground);
}

}  // namespace

bool zt::gdi::ComposeKeyedLayers(HDC dest, int width, int height, const HDC* layers, int count, COLORREF key,
                                 COLORREF ground) {
  std::shared_ptr<Dc> d = LookUpDc(dest);
  if (d == nullptr || d->Target() == nullptr || width <= 0 || height <= 0) return d != nullptr;
  const std::uint32_t keyPixel = OpaquePixel(key & 0xFFFFFF);
  const std::uint32_t groundPixel = OpaquePixel(ground & 0xFFFFFF);
  struct Source {
    const PixelSurface* surface;
    POINT origin;  // where the layer's (0, 0) is on its surface
    bool spans;    // outside its written spans the layer holds only the key
  };
  std::vector<std::shared_ptr<Dc>> held;  // the layers stay looked up while read
  std::vector<Source> sources;            // in composition order
  for (int i = 0; i < count; ++i) {
    std::shared_ptr<Dc> layer = layers[i] != nullptr ? LookUpDc(layers[i]) : nullptr;
    if (layer == nullptr || layer->Target() == nullptr || layer->Target() == d->Target()) continue;
    layer->Target()->BeginPixels();
    std::uint32_t uniform = 0;
    const bool spans = layer->Target()->Uniform(uniform) && uniform == keyPixel;
    sources.push_back(Source{layer->Target(), layer->ToSurface(0, 0), spans});
    held.push_back(std::move(layer));
  }
  PixelSurface* ds = d->Target();
  ds->BeginPixels();
  const POINT dOrg = d->ToSurface(0, 0);
  // Row by row, so that the row stays in the cache while every layer is laid over it.
  d->ForEachClipped(RECT{dOrg.x, dOrg.y, dOrg.x + width, dOrg.y + height}, [&](const RECT& c) {
    for (int y = c.top; y < c.bottom; ++y) {
      std::uint32_t* drow = ds->Row(y);
      bool grounded = false;  // the ground under the whole row yet
      for (const Source& src : sources) {
        const int sy = src.origin.y + (y - dOrg.y);
        if (sy < 0 || sy >= src.surface->Height()) continue;
        const int at = dOrg.x - src.origin.x;  // the destination x of the layer's first column
        int begin = std::max<int>(c.left, at);
        int end = std::min<int>(c.right, at + src.surface->Width());
        if (begin >= end) continue;
        if (src.spans) {
          // Only what was written since the layer was all key can show.
          int left = 0;
          int right = 0;
          src.surface->WrittenSpan(sy, left, right);
          begin = std::max(begin, at + left);
          end = std::min(end, at + right);
          if (!grounded) FillPixels(drow + c.left, c.right - c.left, groundPixel);
          grounded = true;
          if (begin < end)
            OverlayKeyed(drow + begin, src.surface->Row(sy) + (begin - at), end - begin, keyPixel, nullptr);
          continue;
        }
        // The first layer that covers the whole row lays the ground itself.
        const bool first = !grounded && begin == c.left && end == c.right;
        if (!grounded && !first) FillPixels(drow + c.left, c.right - c.left, groundPixel);
        grounded = true;
        OverlayKeyed(drow + begin, src.surface->Row(sy) + (begin - at), end - begin, keyPixel,
                     first ? &groundPixel : nullptr);
      }
      if (!grounded) FillPixels(drow + c.left, c.right - c.left, groundPixel);
    }
  });
  ds->EndPixels(RECT{dOrg.x, dOrg.y, dOrg.x + width, dOrg.y + height});
  // The ground covers what was there; every layer's texts are carried over
  // it, an upper layer's keyed pixels leaving the lower ones' in view.
  if (TrackingText()) {
    const RECT to{dOrg.x, dOrg.y, dOrg.x + width, dOrg.y + height};
    const RECT& clip = d->ClipBounds();
    CoverMarks(ds, RECT{std::max(to.left, clip.left), std::max(to.top, clip.top), std::min(to.right, clip.right),
                        std::min(to.bottom, clip.bottom)});
    for (const Source& src : sources) {
      CopyMarks(src.surface, RECT{src.origin.x, src.origin.y, src.origin.x + width, src.origin.y + height}, ds, to,
                clip, false);
    }
  }
  return true;
}

bool zt::gdi::FillKeyedRows(HDC hdc, int width, int height, COLORREF key) {
  std::shared_ptr<Dc> d = LookUpDc(hdc);
  if (d == nullptr || d->Target() == nullptr) return false;
  PixelSurface* s = d->Target();
  const int w = std::min(width, s->Width());
  const int h = std::min(height, s->Height());
  if (w <= 0 || h <= 0) return true;
  const std::uint32_t k = OpaquePixel(key & 0xFFFFFF);
  const bool whole = w == s->Width() && h == s->Height();
  std::uint32_t uniform = 0;
  s->BeginPixels();
  if (whole && s->Uniform(uniform) && uniform == k) {
    // All key but what was written since: only that is filled again.
    for (int y = 0; y < h; ++y) {
      int left = 0;
      int right = 0;
      s->WrittenSpan(y, left, right);
      if (left < right) FillPixels(s->Row(y) + left, right - left, k);
    }
  } else {
    for (int y = 0; y < h; ++y) {
      std::uint32_t* row = s->Row(y);
      if (RowHasInk(row, w, k)) FillPixels(row, w, k);
    }
  }
  s->EndPixels(RECT{0, 0, w, h});
  if (whole) s->SetUniform(k);
  if (TrackingText()) CoverMarks(s, RECT{0, 0, w, h});
  return true;
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, UINT transparent) {
  if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return FALSE;
  COLORREF key = transparent & 0xFFFFFF;
  return Blit(dest, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, SRCCOPY, &key);
}
