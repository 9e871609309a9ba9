#include "ZTControls/drawing/MemDC.h"

#include <iterator>
#include <utility>
#include <vector>

#include "ZTControls/drawing/ImageOpt.h"

namespace {

// The buffers of the last paints, by size: a paint every frame would else
// allocate and clear a screen-sized bitmap each time. A kept buffer is
// filled with the background like a new one, so the picture is the same.
class SpareBuffers {
 public:
  ~SpareBuffers() {
    for (const auto& [size, bitmap] : spare_) ::DeleteObject(bitmap);
  }
  // The newest of the size: the one the last paint of it left.
  HBITMAP Take(int width, int height) {
    for (auto it = spare_.rbegin(); it != spare_.rend(); ++it) {
      if (it->first.cx == width && it->first.cy == height) {
        HBITMAP bitmap = it->second;
        pixels_ -= Pixels(it->first);
        spare_.erase(std::next(it).base());
        return bitmap;
      }
    }
    return nullptr;
  }
  void Give(int width, int height, HBITMAP bitmap) {
    spare_.emplace_back(SIZE{width, height}, bitmap);
    pixels_ += Pixels(spare_.back().first);
    // The oldest go first, past the count or the pixels kept.
    while (spare_.size() > kKept || (pixels_ > kKeptPixels && spare_.size() > 1)) {
      pixels_ -= Pixels(spare_.front().first);
      ::DeleteObject(spare_.front().second);
      spare_.erase(spare_.begin());
    }
  }

 private:
  // A page of several buffered panes (the tick page: the page, its frame
  // and four grids) repaints without a new buffer; about 24 MB at most.
  static constexpr size_t kKept = 4;
  static constexpr long long kKeptPixels = 3LL * 1920 * 1080;
  static long long Pixels(SIZE s) { return static_cast<long long>(s.cx) * s.cy; }

  std::vector<std::pair<SIZE, HBITMAP>> spare_;
  long long pixels_ = 0;
};

// Paint handlers run on the UI thread; each thread keeps its own.
thread_local SpareBuffers t_spare;

}  // namespace

XXXMS_MEMDC::XXXMS_MEMDC(CDC* pDC, Fill fill) { Build(pDC, nullptr, fill); }

XXXMS_MEMDC::XXXMS_MEMDC(CDC* pDC, CRect& rect) { Build(pDC, &rect, Fill::kBackground); }

void XXXMS_MEMDC::Build(CDC* pDC, const CRect* rect, Fill fill) {
  m_pDC = pDC;
  m_bMemDC = !pDC->IsPrinting();
  if (!m_bMemDC) {
    BorrowTarget();
    return;
  }
  if (rect != nullptr) {
    m_rect = *rect;
  } else {
    pDC->GetClipBox(&m_rect);
  }
  if (!CreateCompatibleDC(pDC)) {
    BorrowTarget();
    return;
  }
  if (HBITMAP spare = t_spare.Take(m_rect.Width(), m_rect.Height())) {
    m_bitmap.Attach(spare);
    m_bSpare = TRUE;
  } else if (m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height())) {
    m_bSpare = TRUE;
  } else {
    CImageOpt::CreateBitmapSection(pDC, m_rect.Width(), m_rect.Height(), &m_bitmap);
  }
  if (m_bitmap.GetSafeHandle() == nullptr) {
    // Neither buffer can be made (a rectangle too large or inverted): the
    // paint still happens, unbuffered, as on a printer.
    DeleteDC();
    BorrowTarget();
    return;
  }
  m_oldBitmap = SelectObject(&m_bitmap);
  SetWindowOrg(m_rect.left, m_rect.top);
  if (fill == Fill::kBackground) FillSolidRect(m_rect, pDC->GetBkColor());
}

void XXXMS_MEMDC::BorrowTarget() {
  m_bMemDC = FALSE;
  m_hDC = m_pDC->m_hDC;
  m_hAttribDC = m_pDC->m_hAttribDC;
  m_bPrinting = m_pDC->m_bPrinting;
}

XXXMS_MEMDC::~XXXMS_MEMDC() {
  if (m_bMemDC) {
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    if (m_oldBitmap != nullptr) SelectObject(m_oldBitmap);
    if (m_bSpare) {
      t_spare.Give(m_rect.Width(), m_rect.Height(), static_cast<HBITMAP>(m_bitmap.Detach()));
    } else {
      m_bitmap.DeleteObject();
    }
    DeleteDC();
  } else {
    // The handles belong to the target.
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
  }
}
