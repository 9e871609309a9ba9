// CZTPicture: one picture a window shows. It owns its own copy of a GDI+
// image (loaded from a file or cloned from the caller's), shrunk when it is
// larger than the place it is meant for, and draws it into a device
// context, keeping a thumbnail of the last drawn size so that repeated
// paints of one size scale once. Unlike the image cache it owns what it
// holds. UI thread only.
#pragma once

#include <memory>

#include "ZTControls/ZTControlsExport.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/mfc/Gdi.h"

class ZTCONTROLS_API CZTPicture {
 public:
  CZTPicture();
  // A clone of the other's image (no thumbnail).
  CZTPicture(const CZTPicture& other);
  CZTPicture& operator=(const CZTPicture& other);
  // Takes the other's image and thumbnail; the other is left empty.
  CZTPicture(CZTPicture&& other) noexcept;
  CZTPicture& operator=(CZTPicture&& other) noexcept;
  virtual ~CZTPicture();

  // Nonzero when an image is held.
  operator int() const { return m_pImage != nullptr ? 1 : 0; }

  // Holds a clone of `image` fitted to rc (see Fit); nonzero when held.
  int Load(Gdiplus::Image* image, CRect rc);
  // Holds the file's picture fitted to rc; 0 (and nothing held) when the
  // file is missing or no picture.
  int Load(const wchar_t* path, CRect rc);
  // Draws the picture: at its own size at (0,0) when rc is all zeros; else
  // centred in rc's size from the context's origin, or stretched to rc.
  // Nothing is drawn without a picture. Always 1.
  int Render(CDC* pDC, CRect rc, bool centre);
  // (0,0) when nothing is held.
  CSize GetImageSize() const;

  // Files are loaded with their embedded colour management when set.
  void SetColorManagement(int on) { m_bColorManagement = on; }

  // The thumbnail of the last paint, for tests and diagnostics.
  const Gdiplus::Image* GetThumbnail() const { return m_pThumbnail.get(); }

 private:
  // Holds `image`; when it is larger than a non-empty rc, its thumbnail of
  // exactly rc's size instead (the aspect ratio is not kept).
  void Fit(std::unique_ptr<Gdiplus::Image> image, const CRect& rc);

  int m_bColorManagement = 0;
  std::unique_ptr<Gdiplus::Image> m_pImage;
  std::unique_ptr<Gdiplus::Image> m_pThumbnail;
};
