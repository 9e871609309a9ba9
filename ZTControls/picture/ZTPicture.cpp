/*
 * Holds one GDI+ image and draws it through a cached scaled copy. Both Load forms pass their image
 * to Fit, which replaces the old one and shrinks what is too large; Render rebuilds the thumbnail
 * only when the drawn size changes. Since only the size is compared, whatever replaces m_pImage
 * must replace or drop m_pThumbnail as well.
 */
#include "ZTControls/picture/ZTPicture.h"

namespace {

std::unique_ptr<Gdiplus::Image> Thumbnail(Gdiplus::Image& image, int width, int height) {
  // A negative size would turn into a huge unsigned one in the call below.
  if (width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<Gdiplus::Image> thumb(
      image.GetThumbnailImage(static_cast<UINT>(width), static_cast<UINT>(height), nullptr, nullptr));
  if (thumb == nullptr || thumb->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return thumb;
}

}  // namespace

CZTPicture::CZTPicture() = default;

CZTPicture::CZTPicture(const CZTPicture& other)
    : m_bColorManagement(other.m_bColorManagement),
      m_pImage(other.m_pImage != nullptr ? other.m_pImage->Clone() : nullptr) {}

CZTPicture& CZTPicture::operator=(const CZTPicture& other) {
  if (this == &other) return *this;
  // Without this, Render would go on drawing the old picture whenever the target size stayed the
  // same.
  m_pThumbnail.reset();
  m_pImage.reset(other.m_pImage != nullptr ? other.m_pImage->Clone() : nullptr);
  m_bColorManagement = other.m_bColorManagement;
  return *this;
}

CZTPicture::CZTPicture(CZTPicture&& other) noexcept
    : m_bColorManagement(other.m_bColorManagement),
      m_pImage(std::move(other.m_pImage)),
      m_pThumbnail(std::move(other.m_pThumbnail)) {}

CZTPicture& CZTPicture::operator=(CZTPicture&& other) noexcept {
  if (this == &other) return *this;
  m_pImage = std::move(other.m_pImage);
  m_pThumbnail = std::move(other.m_pThumbnail);
  m_bColorManagement = other.m_bColorManagement;
  return *this;
}

CZTPicture::~CZTPicture() = default;

void CZTPicture::Fit(std::unique_ptr<Gdiplus::Image> image, const CRect& rc) {
  m_pThumbnail.reset();
  // Also done for null, so a failed load drops the previous picture. An empty rc sets no limit on
  // the size.
  m_pImage = std::move(image);
  if (m_pImage == nullptr || rc.IsRectEmpty()) return;
  const int width = static_cast<int>(m_pImage->GetWidth());
  const int height = static_cast<int>(m_pImage->GetHeight());
  // One side too large is enough: a 200 x 50 image in a 100 x 100 rc becomes exactly 100 x 100. If
  // the scaling fails, the full image is kept.
  if (width <= rc.Width() && height <= rc.Height()) return;
  if (std::unique_ptr<Gdiplus::Image> smaller = Thumbnail(*m_pImage, rc.Width(), rc.Height())) {
    m_pImage = std::move(smaller);
  }
}

int CZTPicture::Load(Gdiplus::Image* image, CRect rc) {
  std::unique_ptr<Gdiplus::Image> copy(image != nullptr ? image->Clone() : nullptr);
  if (copy != nullptr && copy->GetLastStatus() != Gdiplus::Ok) copy.reset();
  Fit(std::move(copy), rc);
  return m_pImage != nullptr ? 1 : 0;
}

int CZTPicture::Load(const wchar_t* path, CRect rc) {
  std::unique_ptr<Gdiplus::Image> bitmap;
  if (path != nullptr) bitmap = std::make_unique<Gdiplus::Bitmap>(path, m_bColorManagement);
  // A file that gives no picture is not held: nothing is drawn, and the
  // picture reports itself empty.
  if (bitmap != nullptr && (bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetWidth() == 0)) bitmap.reset();
  Fit(std::move(bitmap), rc);
  return m_pImage != nullptr ? 1 : 0;
}

int CZTPicture::Render(CDC* pDC, CRect rc, bool centre) {
  if (pDC == nullptr || m_pImage == nullptr) return 1;
  Gdiplus::Graphics graphics(pDC->m_hDC);
  const int w = static_cast<int>(m_pImage->GetWidth());
  const int h = static_cast<int>(m_pImage->GetHeight());
  CRect target;
  if (rc.left == 0 && rc.top == 0 && rc.right == 0 && rc.bottom == 0) {
    target = CRect(0, 0, w, h);
  } else if (centre) {
    // Only rc's size counts, not its position: a 40 x 20 picture in a 100 x 60 rc is drawn at (30,
    // 20). A picture larger than rc gets a negative offset and overlaps evenly.
    const int x = (rc.Width() - w) / 2;
    const int y = (rc.Height() - h) / 2;
    target = CRect(x, y, x + w, y + h);
  } else {
    target = rc;
  }
  if (m_pThumbnail == nullptr || static_cast<int>(m_pThumbnail->GetWidth()) != target.Width() ||
      static_cast<int>(m_pThumbnail->GetHeight()) != target.Height()) {
    // Scaled from m_pImage, not from the last thumbnail, so quality is not lost step by step. A
    // target without area gives null, and nothing is drawn.
    m_pThumbnail = Thumbnail(*m_pImage, target.Width(), target.Height());
  }
  if (m_pThumbnail != nullptr) {
    graphics.DrawImage(m_pThumbnail.get(), target.left, target.top, target.Width(), target.Height());
  }
  return 1;
}

CSize CZTPicture::GetImageSize() const {
  if (m_pImage == nullptr) return CSize(0, 0);
  return CSize(static_cast<int>(m_pImage->GetWidth()), static_cast<int>(m_pImage->GetHeight()));
}
