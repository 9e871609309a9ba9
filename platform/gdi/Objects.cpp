// Pens, brushes, fonts, bitmaps, DIB sections and the stock objects.
#include <array>
#include <cstring>
#include <cwchar>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/internal/Dc.h"
#include "platform/gdi/internal/Objects.h"
#include "platform/win/Metrics.h"

namespace zt::gdi {

namespace {

// Makes pens, brushes, fonts and bitmaps, and turns their handles back into objects. A stock
// handle is computed from an index into a fixed table, and a look-up tries that range before the
// table of created objects; the typed look-ups then refuse an object of another type. A DIB
// section holds its pixels twice, as the bits the caller writes to and as the surface that is
// drawn on. PullBits carries the bits to the surface before it is read, unless the bitmap is
// selected, and PushBits carries drawing back to the bits on GdiFlush.
constexpr int kDefaultBitmapIndex = 20;
constexpr int kSysBrushFirst = 21;  // then one brush per system colour
constexpr int kSysColorCount = 31;
constexpr int kStockCount = kSysBrushFirst + kSysColorCount;
constexpr ULONG_PTR kStockBase = 0x1000;

LOGFONTW StockLogFont() {
  LOGFONTW lf{};
  lf.lfHeight = -12;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  // The structure starts zeroed and one character less than the array is copied, so the name
  // always ends in a zero.
  std::wcsncpy(lf.lfFaceName, L"MS Shell Dlg", LF_FACESIZE - 1);
  return lf;
}

std::shared_ptr<Object> MakeSolidBrush(COLORREF c, UINT style = BS_SOLID) {
  auto b = std::make_shared<BrushObject>();
  b->style = style;
  b->color = c;
  return b;
}

struct StockTable {
  // Indexed by the Windows stock object number. Numbers the constructor does not fill stay null,
  // and GetStockObject and LookUp then give null for them.
  std::array<std::shared_ptr<Object>, kStockCount> objects;
  StockTable() {
    objects[WHITE_BRUSH] = MakeSolidBrush(RGB(255, 255, 255));
    objects[LTGRAY_BRUSH] = MakeSolidBrush(RGB(192, 192, 192));
    objects[GRAY_BRUSH] = MakeSolidBrush(RGB(128, 128, 128));
    objects[DKGRAY_BRUSH] = MakeSolidBrush(RGB(64, 64, 64));
    objects[BLACK_BRUSH] = MakeSolidBrush(RGB(0, 0, 0));
    objects[NULL_BRUSH] = MakeSolidBrush(0, BS_NULL);
    objects[WHITE_PEN] = std::make_shared<PenObject>(PS_SOLID, 0, RGB(255, 255, 255));
    objects[BLACK_PEN] = std::make_shared<PenObject>(PS_SOLID, 0, RGB(0, 0, 0));
    objects[NULL_PEN] = std::make_shared<PenObject>(PS_NULL, 0, 0);
    for (int f : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT,
                  DEFAULT_GUI_FONT}) {
      objects[f] = std::make_shared<FontObject>(StockLogFont());
    }
    objects[DC_BRUSH] = MakeSolidBrush(RGB(255, 255, 255));
    objects[DC_PEN] = std::make_shared<PenObject>(PS_SOLID, 0, RGB(0, 0, 0));
    auto bitmap = std::make_shared<BitmapObject>();
    bitmap->surface = PixelSurface::Create(1, 1, 0xFF000000u);
    objects[kDefaultBitmapIndex] = std::move(bitmap);
    // The system colours are read once, while the table is being built. GetSysColor must not come
    // back into Stock(), whose static is still being initialised at this point.
    for (int i = 0; i < kSysColorCount; ++i) objects[kSysBrushFirst + i] = MakeSolidBrush(::GetSysColor(i));
  }
};

StockTable& Stock() {
  static StockTable* table = new StockTable;  // never destroyed: contexts may outlive static destruction
  return *table;
}

// Handles are spaced 16 apart from kStockBase: the default bitmap, index 20, is 0x1000 + 320 =
// 0x1140.
HGDIOBJ StockHandle(int index) { return reinterpret_cast<HGDIOBJ>(kStockBase + static_cast<ULONG_PTR>(index) * 16); }

// The reverse of StockHandle: 0x1140 gives 20, 0x1141 gives -1 because it falls between two
// handles, and 0x1340 gives -1 because index 52 is past the end of the table.
int StockIndex(HGDIOBJ h) {
  auto v = reinterpret_cast<ULONG_PTR>(h);
  if (v < kStockBase || (v - kStockBase) % 16 != 0) return -1;
  auto i = static_cast<int>((v - kStockBase) / 16);
  return i < kStockCount ? i : -1;
}

HGDIOBJ Add(std::shared_ptr<Object> o) { return AddObject(std::move(o)); }

// Bytes in a DIB row, rounded up to a multiple of 4: 5 pixels at 24 bits are 120 bits, (120 + 31)
// / 32 = 4 words, so 16 bytes with one of padding.
int DibStride(int width, int bpp) { return ((width * bpp + 31) / 32) * 4; }

}  // namespace

// Stock handles are told by their number and never reach FindObject, so the handles of created
// objects must stay out of the stock range.
std::shared_ptr<Object> LookUp(HGDIOBJ handle) {
  if (handle == nullptr) return nullptr;
  int i = StockIndex(handle);
  if (i >= 0) return Stock().objects[static_cast<size_t>(i)];
  return FindObject(handle);
}
namespace {

// The object as its final class when it is one (the type tells, without a
// dynamic cast on every drawing call).
template <class T>
std::shared_ptr<T> LookUpAs(HGDIOBJ h, DWORD type) {
  std::shared_ptr<Object> o = LookUp(h);
  // The cast is unchecked, so the type constant passed in must belong to T. A null handle, an
  // unknown one and an object of another type all give null.
  return o != nullptr && o->Type() == type ? std::static_pointer_cast<T>(std::move(o)) : nullptr;
}

}  // namespace

std::shared_ptr<PenObject> LookUpPen(HGDIOBJ h) { return LookUpAs<PenObject>(h, OBJ_PEN); }
std::shared_ptr<BrushObject> LookUpBrush(HGDIOBJ h) { return LookUpAs<BrushObject>(h, OBJ_BRUSH); }
std::shared_ptr<FontObject> LookUpFont(HGDIOBJ h) { return LookUpAs<FontObject>(h, OBJ_FONT); }
std::shared_ptr<BitmapObject> LookUpBitmap(HGDIOBJ h) { return LookUpAs<BitmapObject>(h, OBJ_BITMAP); }
// Goes by the number alone, so the handle of an unfilled table slot counts as stock too.
bool IsStockObject(HGDIOBJ h) { return StockIndex(h) >= 0; }

HGDIOBJ DefaultBitmap() { return StockHandle(kDefaultBitmapIndex); }
HGDIOBJ DefaultPen() { return StockHandle(BLACK_PEN); }
HGDIOBJ DefaultBrush() { return StockHandle(WHITE_BRUSH); }
HGDIOBJ DefaultFont() { return StockHandle(SYSTEM_FONT); }

// Passes a null surface on as a null handle, so a caller can hand over the result of
// PixelSurface::Create untested.
HBITMAP NewBitmap(std::shared_ptr<PixelSurface> surface) {
  if (!surface) return nullptr;
  auto b = std::make_unique<BitmapObject>();
  b->surface = std::move(surface);
  return reinterpret_cast<HBITMAP>(Add(std::move(b)));
}

// Gives the surface ready for reading its rows, BeginPixels included. A DIB section that is not
// selected first takes in what the caller wrote to its bits. While it is selected the surface may
// hold drawing that the bits lack, and PullBits would overwrite it.
std::shared_ptr<PixelSurface> BitmapSurface(HBITMAP bitmap) {
  std::shared_ptr<BitmapObject> b = LookUpBitmap(reinterpret_cast<HGDIOBJ>(bitmap));
  if (b == nullptr || !b->surface) return nullptr;
  if (b->isDib && b->selectCount == 0) b->PullBits();
  b->surface->BeginPixels();
  return b->surface;
}

// Copies the surface into the caller's bits. At 32 bits the rows go over unchanged, alpha
// included; at 24 bits the alpha has no place, so the colour is unpremultiplied and stored as
// blue, green, red. It only reads the surface, hence no EndPixels.
void BitmapObject::PushBits() {
  if (!isDib || !surface) return;
  int w = surface->Width();
  int h = surface->Height();
  int stride = DibStride(w, bitsPerPixel);
  surface->BeginPixels();
  for (int y = 0; y < h; ++y) {
    // A bottom-up DIB stores its last row first: with a height of 3, surface row 0 goes to row 2
    // of the bits.
    std::uint8_t* dst = dibBits.data() + static_cast<size_t>(dibBottomUp ? h - 1 - y : y) * stride;
    const std::uint32_t* src = surface->Row(y);
    if (bitsPerPixel == 32) {
      std::memcpy(dst, src, static_cast<size_t>(w) * 4);
    } else {
      for (int x = 0; x < w; ++x) {
        std::uint32_t p = Unpremultiply(src[x]);
        dst[x * 3] = static_cast<std::uint8_t>(p);
        dst[x * 3 + 1] = static_cast<std::uint8_t>(p >> 8);
        dst[x * 3 + 2] = static_cast<std::uint8_t>(p >> 16);
      }
    }
  }
}

// The opposite of PushBits, replacing each surface pixel. 24-bit pixels come in opaque, while
// 32-bit ones keep the alpha byte the caller wrote. EndPixels closes the direct writes.
void BitmapObject::PullBits() {
  if (!isDib || !surface) return;
  int w = surface->Width();
  int h = surface->Height();
  int stride = DibStride(w, bitsPerPixel);
  surface->BeginPixels();
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = dibBits.data() + static_cast<size_t>(dibBottomUp ? h - 1 - y : y) * stride;
    std::uint32_t* dst = surface->Row(y);
    if (bitsPerPixel == 32) {
      std::memcpy(dst, src, static_cast<size_t>(w) * 4);
    } else {
      for (int x = 0; x < w; ++x) {
        dst[x] = 0xFF000000u | (static_cast<std::uint32_t>(src[x * 3 + 2]) << 16) |
                 (static_cast<std::uint32_t>(src[x * 3 + 1]) << 8) | src[x * 3];
      }
    }
  }
  surface->EndPixels();
}

}  // namespace zt::gdi

using namespace zt::gdi;

HGDIOBJ GetStockObject(int object) {
  // The system colour brushes and the default bitmap share the table but are not stock objects to
  // callers; they are reached through GetSysColorBrush and DefaultBitmap.
  if (object < 0 || object >= kSysBrushFirst || object == kDefaultBitmapIndex) return nullptr;
  if (!Stock().objects[static_cast<size_t>(object)]) return nullptr;
  return StockHandle(object);
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kSysColorCount) return nullptr;
  // Gives the shared table entry, not a new brush: index 5 is slot 26, handle 0x11A0.
  return reinterpret_cast<HBRUSH>(StockHandle(kSysBrushFirst + index));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // Keeps the line style and drops the other pen flags: PS_GEOMETRIC | PS_DOT, 0x10002, becomes
  // PS_DOT. What is left above PS_INSIDEFRAME is refused.
  style &= 0x0F;
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  return reinterpret_cast<HPEN>(Add(std::make_unique<PenObject>(style, width < 0 ? 0 : width, color & 0xFFFFFF)));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  return pen == nullptr ? nullptr : CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) { return reinterpret_cast<HBRUSH>(Add(MakeSolidBrush(color & 0xFFFFFF))); }

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  std::shared_ptr<BitmapObject> b = LookUpBitmap(reinterpret_cast<HGDIOBJ>(bitmap));
  if (b == nullptr || !b->surface) return nullptr;
  // Brings the surface up to date with the caller's bits before it is copied, under the same
  // condition as in BitmapSurface.
  if (b->isDib && b->selectCount == 0) b->PullBits();
  auto brush = std::make_unique<BrushObject>();
  brush->style = BS_PATTERN;
  // The brush gets its own copy, so it does not share a surface with the bitmap it was made from.
  brush->pattern = b->surface->Copy();
  if (!brush->pattern) return nullptr;
  return reinterpret_cast<HBRUSH>(Add(std::move(brush)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (brush == nullptr) return nullptr;
  switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    // No new object is made here: the result is the shared stock brush.
    case BS_NULL: return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default: return nullptr;
  }
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (font == nullptr) return nullptr;
  // Works on a copy because the input is const and its face name may fill the array without a
  // final zero.
  LOGFONTW lf = *font;
  lf.lfFaceName[LF_FACESIZE - 1] = L'\0';
  return reinterpret_cast<HFONT>(Add(std::make_unique<FontObject>(lf)));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR face) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // A longer name is cut to LF_FACESIZE - 1 characters; a null one leaves the name empty.
  if (face != nullptr) std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  if (width < 0 || height < 0) return nullptr;
  // An empty size gives a bitmap of 1 by 1 rather than a failure, even when just one side is 0.
  if (width == 0 || height == 0) width = height = 1;
  return NewBitmap(PixelSurface::Create(width, height, 0xFF000000u));
}

// Each accepted depth is widened to the surface's 32-bit pixels, and bitsPerPixel keeps the depth
// asked for so that GetObjectW can report it. Without bits the bitmap starts opaque black.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bpp, const void* bits) {
  if (width <= 0 || height <= 0 || planes != 1) return nullptr;
  if (bpp != 1 && bpp != 24 && bpp != 32) return nullptr;
  auto surface = PixelSurface::Create(width, height, 0xFF000000u);
  if (!surface) return nullptr;
  if (bits != nullptr) {
    // Device-dependent rows are word-aligned.
    int stride = ((width * static_cast<int>(bpp) + 15) / 16) * 2;
    auto* src = static_cast<const std::uint8_t*>(bits);
    surface->BeginPixels();
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* row = src + static_cast<size_t>(y) * stride;
      std::uint32_t* dst = surface->Row(y);
      for (int x = 0; x < width; ++x) {
        if (bpp == 1) {
          // The highest bit of a byte is its leftmost pixel: x = 10 is in byte 1 under the mask
          // 0x80 >> 2 = 0x20. A set bit is white, a clear one black.
          dst[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFFFu : 0xFF000000u;
        } else if (bpp == 24) {
          dst[x] = 0xFF000000u | (static_cast<std::uint32_t>(row[x * 3 + 2]) << 16) |
                   (static_cast<std::uint32_t>(row[x * 3 + 1]) << 8) | row[x * 3];
        } else {
          std::uint32_t p;
          // Copied bytewise because the caller's buffer need not be aligned for a 32-bit read.
          std::memcpy(&p, row + x * 4, 4);
          dst[x] = p | 0xFF000000u;
        }
      }
    }
    surface->EndPixels();
  }
  auto b = std::make_unique<BitmapObject>();
  b->surface = std::move(surface);
  b->bitsPerPixel = static_cast<int>(bpp);
  return reinterpret_cast<HBITMAP>(Add(std::move(b)));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  // Cleared before the checks, so a failed call leaves the caller with a null pointer.
  if (bits != nullptr) *bits = nullptr;
  if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB) return nullptr;
  if (h.biBitCount != 24 && h.biBitCount != 32) return nullptr;
  int width = h.biWidth;
  int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  // The starting colour matches what zeroed bits mean: opaque black at 24 bits, which have no
  // alpha, and fully clear at 32.
  auto surface = PixelSurface::Create(width, height, h.biBitCount == 24 ? 0xFF000000u : 0u);
  if (!surface) return nullptr;
  auto b = std::make_unique<BitmapObject>();
  b->surface = std::move(surface);
  b->bitsPerPixel = h.biBitCount;
  b->isDib = true;
  // A negative biHeight marks a top-down DIB; its size is the absolute value taken above.
  b->dibBottomUp = h.biHeight > 0;
  b->dibBits.assign(static_cast<size_t>(DibStride(width, h.biBitCount)) * height, 0);
  // The caller keeps this pointer into the vector, so dibBits must not be resized or reassigned
  // for the rest of the bitmap's life.
  if (bits != nullptr) *bits = b->dibBits.data();
  return reinterpret_cast<HBITMAP>(Add(std::move(b)));
}

// Lets callers see finished drawing in their DIB bits. It goes through the device contexts and
// pushes the bitmap selected in each, so a DIB section that is selected nowhere is not touched.
BOOL GdiFlush() {
  ForEachDc([](Dc& dc) {
    if (std::shared_ptr<BitmapObject> b = LookUpBitmap(dc.st.bitmap); b != nullptr && b->isDib) b->PushBits();
  });
  return TRUE;
}

int GetObjectW(HGDIOBJ object, int size, LPVOID out) {
  std::shared_ptr<Object> o = LookUp(object);
  if (o == nullptr) return 0;
  // Shared ending for each type: a null out asks for the size needed, a buffer that is too small
  // gets 0 with nothing written, and otherwise the byte count is returned.
  auto give = [&](const auto& value) -> int {
    int n = static_cast<int>(sizeof(value));
    if (out == nullptr) return n;
    if (size < n) return 0;
    std::memcpy(out, &value, sizeof(value));
    return n;
  };
  if (auto* pen = dynamic_cast<PenObject*>(o.get())) {
    return give(LOGPEN{static_cast<UINT>(pen->style), POINT{pen->width, 0}, pen->color});
  }
  if (auto* brush = dynamic_cast<BrushObject*>(o.get())) {
    return give(LOGBRUSH{brush->style, brush->color, 0});
  }
  if (auto* font = dynamic_cast<FontObject*>(o.get())) {
    return give(font->font);
  }
  if (auto* bitmap = dynamic_cast<BitmapObject*>(o.get())) {
    BITMAP bm{};
    bm.bmWidth = bitmap->surface->Width();
    bm.bmHeight = bitmap->surface->Height();
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(bitmap->bitsPerPixel);
    bm.bmWidthBytes = bitmap->isDib ? DibStride(bm.bmWidth, bitmap->bitsPerPixel) : bm.bmWidth * 4;
    bm.bmBits = bitmap->isDib ? bitmap->dibBits.data() : nullptr;
    return give(bm);
  }
  return 0;
}
