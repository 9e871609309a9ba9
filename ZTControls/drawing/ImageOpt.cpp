/*
 * Shares GDI+ images across the process through one set of maps, and adds drawing and measuring
 * helpers that do not touch it. Each AddImage overload looks for its key first and loads only on a
 * miss; both outcomes end in Hold, which counts the new user. DelImage counts down and, at zero,
 * takes the image out of the maps before freeing it. The maps refer to the same image pointers, so
 * they must be changed together.
 */
#include "ZTControls/drawing/ImageOpt.h"

#include <map>
#include <memory>
#include <tuple>

#include "platform/base/Paths.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Resource.h"
#include "ztbase/style/ImageCatalog.h"
#include "ztbase/text/Encoding.h"

using Gdiplus::Image;

namespace {

// Holds the type as its own string, so an entry does not depend on the caller's pointer staying
// valid.
struct ResourceKey {
  HINSTANCE module;
  unsigned int id;
  std::wstring type;
  bool operator<(const ResourceKey& o) const { return std::tie(module, id, type) < std::tie(o.module, o.id, o.type); }
};

// A cached image has an entry in counts and in either paths or resources; one loaded from a
// resource also has its stream in streams.
struct Cache {
  std::map<std::string, Image*> paths;
  std::map<ResourceKey, Image*> resources;
  std::map<const Image*, int> counts;
  std::map<const Image*, IStream*> streams;  // a resource image reads from its stream as long as it lives
};

// Never destroyed: windows may give images back during static destruction,
// and images still held at exit are left to the process's end.
Cache& TheCache() {
  static Cache* cache = new Cache;
  return *cache;
}

// Integer resource types key by number, named ones by name.
std::wstring TypeKey(const wchar_t* type) {
  if (IS_INTRESOURCE(type)) return L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(type));
  return type;
}

// Loaded images of width 0 count as failures like any other.
std::unique_ptr<Image> Usable(std::unique_ptr<Image> image) {
  // GDI+ constructors report failure through the status, not by throwing. Returning null here also
  // destroys the rejected image.
  if (image->GetLastStatus() != Gdiplus::Ok || image->GetWidth() == 0) return nullptr;
  return image;
}

Image* Hold(Image* image) {
  // A new image has no entry yet; operator[] makes one at 0, so its first hold counts as 1.
  ++TheCache().counts[image];
  return image;
}

}  // namespace

Image* CImageOpt::AddImage(const wchar_t* path) {
  if (path == nullptr) return nullptr;
  Cache& cache = TheCache();
  std::string key = zt::WideToUtf8(std::wstring(path));
  if (auto it = cache.paths.find(key); it != cache.paths.end()) return Hold(it->second);
  std::unique_ptr<Image> image = Usable(std::make_unique<Image>(path, FALSE));
  // Failures are not remembered, so the next call for the same path tries the file again.
  if (!image) return nullptr;
  Image* held = image.release();
  cache.paths.emplace(std::move(key), held);
  return Hold(held);
}

Image* CImageOpt::AddImage(const std::string& path) {
  std::wstring full = zt::Utf8ToWide(zt::GetProgramFolder() + zt::NormalizeSlashes(path));
  return AddImage(full.c_str());
}

Image* CImageOpt::AddImage(unsigned int id, const wchar_t* type, HINSTANCE module) {
  if (type == nullptr) return nullptr;
  Cache& cache = TheCache();
  ResourceKey key{module, id, TypeKey(type)};
  if (auto it = cache.resources.find(key); it != cache.resources.end()) return Hold(it->second);
  HINSTANCE from = module != nullptr ? module : AfxGetResourceHandle();
  // RT_BITMAP is an integer resource type, so comparing the pointer values is enough. Such
  // resources lack the bitmap file header that GDI+ needs to recognise the format.
  if (from == nullptr || type == RT_BITMAP) return nullptr;
  // Only the low 16 bits select the resource, while the cache key keeps the whole id: 0x10005
  // loads resource 5 but has an entry of its own.
  HRSRC found = FindResource(from, MAKEINTRESOURCE(static_cast<WORD>(id & 0xFFFF)), type);
  if (found == nullptr) return nullptr;
  DWORD size = SizeofResource(from, found);
  HGLOBAL loaded = LoadResource(from, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr || size == 0) return nullptr;
  IStream* stream = SHCreateMemStream(static_cast<const BYTE*>(bytes), size);
  if (stream == nullptr) return nullptr;
  std::unique_ptr<Image> image = Usable(std::make_unique<Image>(stream, FALSE));
  // Usable has already destroyed the failed image, so nothing reads from the stream any more when
  // it is released.
  if (!image) {
    stream->Release();
    return nullptr;
  }
  Image* held = image.release();
  cache.resources.emplace(std::move(key), held);
  cache.streams.emplace(held, stream);
  return Hold(held);
}

// After two AddImage calls the first return lowers the count from 2 to 1 and stops; the second
// reaches 0 and frees the image. From then on the pointer must not be used.
void CImageOpt::DelImage(Image* image) {
  Cache& cache = TheCache();
  auto count = cache.counts.find(image);
  if (image == nullptr || count == cache.counts.end()) return;
  if (--count->second > 0) return;
  cache.counts.erase(count);
  bool fromResource = false;
  // The maps are ordered by key, not by image, so the entry has to be searched for. It must go
  // before the image is deleted, or a later AddImage would hand out a dangling pointer.
  for (auto it = cache.resources.begin(); it != cache.resources.end(); ++it) {
    if (it->second == image) {
      cache.resources.erase(it);
      fromResource = true;
      break;
    }
  }
  if (!fromResource) {
    for (auto it = cache.paths.begin(); it != cache.paths.end(); ++it) {
      if (it->second == image) {
        cache.paths.erase(it);
        break;
      }
    }
  }
  IStream* stream = nullptr;
  if (auto it = cache.streams.find(image); it != cache.streams.end()) {
    stream = it->second;
    cache.streams.erase(it);
  }
  // The image goes before its stream, because it may read from the stream until it is destroyed.
  delete image;
  if (stream != nullptr) stream->Release();
}

int CImageOpt::GetRefCount(const Image* image) {
  const Cache& cache = TheCache();
  // Compares the address only and never looks into the image.
  auto it = cache.counts.find(image);
  return it == cache.counts.end() ? 0 : it->second;
}

int CImageOpt::GetCachedCount() { return static_cast<int>(TheCache().counts.size()); }

int CImageOpt::CreateBitmapSection(CDC* pDC, int cx, int cy, CBitmap* bitmap) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = cx;
  info.bmiHeader.biHeight = cy;  // positive: rows run bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = ::CreateDIBSection(pDC != nullptr ? pDC->m_hDC : nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // The result does not tell whether the section was made; a caller checks the bitmap's handle, as
  // XXXMS_MEMDC does.
  if (section != nullptr && bitmap != nullptr) bitmap->Attach(section);
  return 1;
}

CSize CImageOpt::GetTextSize(CDC* pDC, LOGFONTW font, const wchar_t* text) {
  // Declared before the graphics object, so that the fallback context outlives it.
  CDC screen;
  HDC hdc = pDC != nullptr ? pDC->m_hDC : nullptr;
  if (hdc == nullptr) {
    screen.CreateCompatibleDC(nullptr);
    hdc = screen.m_hDC;
  }
  Gdiplus::Graphics graphics(hdc);
  Gdiplus::Font gdiFont(hdc, &font);
  Gdiplus::RectF bounds;
  // A layout rectangle of zero size sets no limit, so the text is not wrapped or cut.
  graphics.MeasureString(text != nullptr ? text : L"", -1, &gdiFont, Gdiplus::RectF(0, 0, 0, 0), &bounds);
  return CSize(static_cast<int>(bounds.Width), static_cast<int>(bounds.Height));
}

void CImageOpt::DrawRoundRectange(Gdiplus::Graphics& graphics, Gdiplus::Color color, int x, int y, int width,
                                  int height, int rx, int ry) {
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::Pen pen(color, 1.0f);
  graphics.DrawLine(&pen, x + rx, y, x + width - rx, y);
  graphics.DrawLine(&pen, x + rx, y + height, x + width - rx, y + height);
  graphics.DrawLine(&pen, x, y + ry, x, y + height - ry);
  graphics.DrawLine(&pen, x + width, y + ry, x + width, y + height - ry);
  // Angles run clockwise from the positive x axis, so 180 to 270 degrees is the top left corner.
  // Each arc's box is a full ellipse: with width 100 and rx 5 the right ones start at 90 and meet
  // the top line's end at 95.
  graphics.DrawArc(&pen, x, y, 2 * rx, 2 * ry, 180.0f, 90.0f);
  graphics.DrawArc(&pen, x + width - 2 * rx, y + height - 2 * ry, 2 * rx, 2 * ry, 360.0f, 90.0f);
  graphics.DrawArc(&pen, x + width - 2 * rx, y, 2 * rx, 2 * ry, 270.0f, 90.0f);
  graphics.DrawArc(&pen, x, y + height - 2 * ry, 2 * rx, 2 * ry, 90.0f, 90.0f);
}

void CImageOpt::FillRoundRectangle(Gdiplus::Graphics& graphics, Gdiplus::Color color, int x, int y, int width,
                                   int height, int rx, int ry) {
  Gdiplus::SolidBrush brush(color);
  // For 100 by 40 with radii 5 this fills y 5 to 35 at full width, and the next call fills x 5 to
  // 95 at full height. Only the four corners are left for the pies, whose boxes are 12 by 12.
  graphics.FillRectangle(&brush, x, y + ry, width, height - 2 * ry);
  graphics.FillRectangle(&brush, x + rx, y, width - 2 * rx, height);
  const int pw = 2 * rx + 2;
  const int ph = 2 * ry + 2;
  graphics.FillPie(&brush, x, y, pw, ph, 180.0f, 90.0f);
  graphics.FillPie(&brush, x + width - pw, y + height - ph, pw, ph, 360.0f, 90.0f);
  graphics.FillPie(&brush, x + width - pw, y, pw, ph, 270.0f, 90.0f);
  graphics.FillPie(&brush, x, y + height - ph, pw, ph, 90.0f, 90.0f);
}

void AppendIconStates(std::vector<CSkinImage>& images, const TImgIcon& icon) {
  // Appends four entries even when a picture fails to load; that one holds null, so the positions
  // of the other states do not shift.
  for (const std::string* path : {&icon.normal, &icon.light, &icon.press, &icon.disabled}) images.emplace_back(*path);
}
