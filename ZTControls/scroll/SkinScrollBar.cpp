/*
 * The bar keeps a copy of the owner's scroll information and derives the thumb's length and start
 * from it; painting and hit testing share that geometry. A page press does not move the thumb: it
 * notifies the parent, which scrolls and sends new information back. During a drag nTrackPos
 * carries the position, and -1 there means that nPos counts. Two timers, one after the other,
 * repeat a held page press. Notifications are sent synchronously, so the parent's handler has
 * finished when Notify returns.
 */
#include "ZTControls/scroll/SkinScrollBar.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "platform/win/Input.h"

namespace {

// The order must follow the slot enum, because a look is added to kStartCap, kMiddle or kEndCap to
// find its picture. The caps use one picture in all three looks; the middles differ.
constexpr const char* kPictures[CSkinScrollBar::kImageCount] = {
    "img0\\scrollbar\\scrollbar_up.png",     "img0\\scrollbar\\scrollbar_bg.png",
    "img0\\scrollbar\\scrollbar_down.png",   "img0\\scrollbar\\scrollbar_updown.png",
    "img0\\scrollbar\\scrollbar_updown.png", "img0\\scrollbar\\scrollbar_updown.png",
    "img0\\scrollbar\\scrollbar_nor.png",    "img0\\scrollbar\\scrollbar_hover.png",
    "img0\\scrollbar\\scrollbar_click.png",  "img0\\scrollbar\\scrollbar_updown.png",
    "img0\\scrollbar\\scrollbar_updown.png", "img0\\scrollbar\\scrollbar_updown.png"};

// The thumb length a drag divides by: at least 6 pixels.
int DragThumb(const SCROLLINFO& si, int length) {
  // std::clamp needs a lower bound not above the upper one, so a bar shorter than 6 pixels leaves
  // early.
  if (length < 6) return 0;
  const std::int64_t range = static_cast<std::int64_t>(si.nMax) - si.nMin + 1;
  // Range 0..500, page 200 and a bar of 200 pixels give 200 * 200 / 501 = 79. An empty range
  // counts as a thumb filling the bar.
  std::int64_t thumb = range > 0 ? static_cast<std::int64_t>(si.nPage) * length / range : length;
  return static_cast<int>(std::clamp<std::int64_t>(thumb, 6, length));
}

}  // namespace

IMPLEMENT_DYNAMIC(CSkinScrollBar, CScrollBar)

BEGIN_MESSAGE_MAP(CSkinScrollBar, CScrollBar)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_TIMER()
END_MESSAGE_MAP()

CSkinScrollBar::CSkinScrollBar() {
  for (int i = 0; i < kImageCount; ++i) m_images[i] = CSkinImage(std::string(kPictures[i]));
  // Without the up arrow or the middle picture the thickness stays at its default of 20. The
  // offset centres the arrow: a thickness of 12 and an arrow 8 wide leave 2 pixels on each side.
  if (m_images[kUp] != nullptr) {
    if (m_images[kMiddle] != nullptr) m_nThickness = static_cast<int>(m_images[kMiddle]->GetWidth());
    m_nArrowOffset = (m_nThickness - static_cast<int>(m_images[kUp]->GetWidth())) / 2;
  }
}

CSkinScrollBar::~CSkinScrollBar() {
  // The window goes while the object is still a complete CSkinScrollBar, then the paint buffer is
  // freed.
  DestroyWindow();
  ReleaseMemDC();
}

BOOL CSkinScrollBar::IsVertical() const { return (GetStyle() & SBS_VERT) != 0; }

// ---- Geometry -----------------------------------------------------------------------------

int CSkinScrollBar::ThumbPosition() const { return m_si.nTrackPos == -1 ? m_si.nPos : m_si.nTrackPos; }

int CSkinScrollBar::GetThumbLength() const {
  // 64-bit sums: any range the owner gives must draw without overflow.
  const std::int64_t range = static_cast<std::int64_t>(m_si.nMax) - m_si.nMin + 1;
  const std::int64_t scrollable = range - static_cast<std::int64_t>(m_si.nPage);
  // When the page covers the range there is nothing to scroll and no thumb. The same test catches
  // an empty or reversed range, so the division below cannot be by zero, and the length test keeps
  // the clamp's bounds in order.
  if (scrollable <= 0 || m_nLength < kMinThumb) return 0;
  const std::int64_t thumb = static_cast<std::int64_t>(m_si.nPage) * m_nLength / range;
  return static_cast<int>(std::clamp<std::int64_t>(thumb, kMinThumb, m_nLength));
}

int CSkinScrollBar::GetThumbStart() const {
  const int thumb = GetThumbLength();
  const int free = std::max(m_nLength - thumb, 0);
  const std::int64_t scrollable =
      static_cast<std::int64_t>(m_si.nMax) - m_si.nMin - static_cast<std::int64_t>(m_si.nPage) + 1;
  // With nothing to scroll the thumb length is 0, so the start falls in the middle of the bar and
  // HitTest splits it into two page halves.
  if (scrollable <= 0) return free / 2;
  // Scales the position to the pixels the thumb can travel. With range 0..500, page 200, length
  // 200 and thumb 79, free is 121 and scrollable 301: position 150 starts at 60, position 301 at
  // 121, the far end.
  const std::int64_t start = static_cast<std::int64_t>(ThumbPosition()) * free / scrollable;
  return static_cast<int>(std::clamp<std::int64_t>(start, 0, free));
}

CRect CSkinScrollBar::Oriented(int alongStart, int alongEnd, int acrossStart, int acrossEnd) const {
  return IsVertical() ? CRect(acrossStart, alongStart, acrossEnd, alongEnd)
                      : CRect(alongStart, acrossStart, alongEnd, acrossEnd);
}

CRect CSkinScrollBar::GetRect(UINT part) const {
  const int start = GetThumbStart();
  const int end = start + GetThumbLength();
  switch (part) {
    case SB_PAGEUP: return Oriented(0, start, 0, m_nThickness);
    case SB_THUMBTRACK: {
      // The normal start cap sets the thumb's width across the bar for the three looks; DrawThumb
      // stretches the other pieces to it.
      const Gdiplus::Image* cap = m_images[kStartCap];
      const int width = cap != nullptr ? static_cast<int>(cap->GetWidth()) : m_nThickness;
      const int offset = (m_nThickness - width) / 2;
      return Oriented(start, end, offset, offset + width);
    }
    case SB_PAGEDOWN: return Oriented(end, m_nLength, 0, m_nThickness);
    default: return CRect(0, 0, 0, 0);
  }
}

int CSkinScrollBar::HitTest(CPoint point) const {
  // OnMouseLeave relies on this: it passes (-1, -1) to mean that the pointer is over no part.
  if (point.x < 0 || point.y < 0) return -1;
  const int along = Along(point);
  const int start = GetThumbStart();
  if (along < start) return SB_PAGEUP;
  // The end is exclusive: a thumb starting at 60 with length 79 covers 60 to 138. There is no
  // upper limit after it, so a point beyond the bar's end counts as SB_PAGEDOWN.
  if (along < start + GetThumbLength()) return SB_THUMBTRACK;
  return SB_PAGEDOWN;
}

// ---- Scroll information ----------------------------------------------------------------------

LRESULT CSkinScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case SBM_SETSCROLLINFO: {
      const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
      if (info == nullptr) return 0;
      // The whole structure is copied whatever fMask says, so the sender must fill in every field.
      // That includes nTrackPos: any value but -1 is where the thumb is drawn.
      m_si = *info;
      if (wParam != 0) Redraw();
      return 1;
    }
    case SBM_GETSCROLLINFO: {
      auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
      if (info == nullptr) return 0;
      if (info->fMask & SIF_RANGE) {
        info->nMin = m_si.nMin;
        info->nMax = m_si.nMax;
      }
      if (info->fMask & SIF_PAGE) info->nPage = m_si.nPage;
      if (info->fMask & SIF_POS) info->nPos = m_si.nPos;
      if (info->fMask & SIF_TRACKPOS) info->nTrackPos = m_si.nTrackPos;
      return 1;
    }
    // Swallowed so that the platform's own scroll bar handling, such as its context menu, does not
    // run.
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_LBUTTONDBLCLK: return 0;
    default: return CScrollBar::WindowProc(message, wParam, lParam);
  }
}

// ---- Painting -----------------------------------------------------------------------------------

Gdiplus::Image* CSkinScrollBar::Picture(int slot) {
  Gdiplus::Image* upright = m_images[slot];
  if (upright == nullptr || IsVertical()) return upright;
  // The cache's pictures are shared by every bar: turn a copy of our own.
  if (m_rotated[slot] == nullptr) {
    m_rotated[slot].reset(upright->Clone());
    // A turn by 270 degrees clockwise brings the picture's top edge to the left, so the up arrow
    // and the start cap land where a horizontal bar begins.
    if (m_rotated[slot] != nullptr) m_rotated[slot]->RotateFlip(Gdiplus::Rotate270FlipNone);
  }
  return m_rotated[slot].get();
}

void CSkinScrollBar::Put(Gdiplus::Graphics& graphics, int slot, int along, int length, int across, int thick) {
  Gdiplus::Image* picture = Picture(slot);
  // Callers may pass a zero or negative length, for example the track of a bar shorter than its
  // two arrows; such a piece is left out.
  if (picture == nullptr || length <= 0 || thick <= 0) return;
  Gdiplus::ImageAttributes wrap;
  // Stretching samples pixels beyond the picture's edge. Mirroring the picture there keeps the
  // ends from fading into transparency.
  wrap.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
  const CRect rc = Oriented(along, along + length, across, across + thick);
  graphics.DrawImage(picture, Gdiplus::Rect(rc.left, rc.top, rc.Width(), rc.Height()), 0, 0,
                     static_cast<INT>(picture->GetWidth()), static_cast<INT>(picture->GetHeight()), Gdiplus::UnitPixel,
                     &wrap);
}

void CSkinScrollBar::DrawSpan(Gdiplus::Graphics& graphics) {
  // Sizes along and across the bar of the upright pictures.
  auto along = [this](int slot) { return m_images[slot] ? static_cast<int>(m_images[slot]->GetHeight()) : 0; };
  auto across = [this](int slot) { return m_images[slot] ? static_cast<int>(m_images[slot]->GetWidth()) : 0; };
  const int up = along(kUp);
  const int down = along(kDown);
  Put(graphics, kUp, 0, up, m_nArrowOffset, across(kUp));
  Put(graphics, kDown, m_nLength - down, down, m_nArrowOffset, across(kDown));
  // The track fills what the arrows leave: a bar of 200 with arrows of 16 gets a track from 16
  // with length 168.
  Put(graphics, kTrack, up, m_nLength - up - down, (m_nThickness - across(kTrack)) / 2, across(kTrack));
}

void CSkinScrollBar::DrawThumb(Gdiplus::Graphics& graphics, int look) {
  look = std::clamp(look, 0, 2);
  const int length = GetThumbLength();
  if (length <= 0) return;
  const int start = GetThumbStart();
  const CRect thumb = GetRect(SB_THUMBTRACK);
  const int across = IsVertical() ? thumb.left : thumb.top;
  const int thick = IsVertical() ? thumb.Width() : thumb.Height();
  auto along = [this](int slot) { return m_images[slot] ? static_cast<int>(m_images[slot]->GetHeight()) : 0; };
  // Each cap gets at most half the thumb, so the two never overlap. A thumb of 30 with caps of 20
  // draws 15 and 15, and the middle shrinks to nothing.
  const int head = std::min(along(kStartCap + look), length / 2);
  const int tail = std::min(along(kEndCap + look), length / 2);
  Put(graphics, kStartCap + look, start, head, across, thick);
  Put(graphics, kMiddle + look, start + head, length - head - tail, across, thick);
  Put(graphics, kEndCap + look, start + length - tail, tail, across, thick);
}

void CSkinScrollBar::ReleaseMemDC() {
  if (m_memDC == nullptr) return;
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back in before
  // the delete, and the DC goes last.
  if (m_hOldBitmap != nullptr) ::SelectObject(m_memDC->m_hDC, m_hOldBitmap);
  m_hOldBitmap = nullptr;
  m_memBitmap.DeleteObject();
  m_memDC.reset();
}

void CSkinScrollBar::Redraw() {
  if (GetSafeHwnd() != nullptr) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Nothing to erase: OnPaint copies a complete picture over the client area, which avoids flicker.
BOOL CSkinScrollBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CSkinScrollBar::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  if (rc.IsRectEmpty()) return;
  // The buffer is built at the first paint and reused until OnSize drops it, so its size matches
  // the client area.
  if (m_memDC == nullptr) {
    m_memDC = std::make_unique<CDC>();
    m_memDC->CreateCompatibleDC(nullptr);
    m_memDC->SetStretchBltMode(HALFTONE);
    CImageOpt::CreateBitmapSection(m_memDC.get(), rc.Width(), rc.Height(), &m_memBitmap);
    m_hOldBitmap = ::SelectObject(m_memDC->m_hDC, m_memBitmap.GetSafeHandle());
  }
  m_memDC->FillSolidRect(rc, m_clrBk);
  {
    // The inner block ends the Graphics object before the copy below, so its drawing has reached
    // the bitmap by then.
    Gdiplus::Graphics graphics(m_memDC->m_hDC);
    DrawSpan(graphics);
    DrawThumb(graphics, m_bDrag ? kLookPressed : m_nThumbLook);
  }
  dc.BitBlt(0, 0, rc.Width(), rc.Height(), m_memDC.get(), 0, 0, SRCCOPY);
}

void CSkinScrollBar::OnSize(UINT type, int cx, int cy) {
  CScrollBar::OnSize(type, cx, cy);
  m_nLength = IsVertical() ? cy : cx;
  ReleaseMemDC();
}

// ---- Mouse ----------------------------------------------------------------------------------------

void CSkinScrollBar::Notify(int code, int pos) {
  CWnd* parent = GetParent();
  if (parent == nullptr) return;
  // Only the low 16 bits of the position fit into the message. The handler runs before this
  // returns and may destroy the bar, which is why callers check the handle before using the window
  // again.
  parent->SendMessage(IsVertical() ? WM_VSCROLL : WM_HSCROLL,
                      MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(m_hWnd));
}

// A bar no longer than its thumb has nothing to drag over (and the drag
// would divide by zero).
bool CSkinScrollBar::CanDrag() const { return m_nLength > std::max(GetThumbLength(), DragThumb(m_si, m_nLength)); }

// The base class is not called: the platform's scroll bar would start its own tracking loop on a
// press.
void CSkinScrollBar::OnLButtonDown(UINT, CPoint point) {
  SetCapture();
  const int part = HitTest(point);
  if (part == SB_THUMBTRACK) {
    if (!CanDrag()) return;
    m_bDrag = TRUE;
    m_ptDrag = point;
    // The drag is measured from this position and the press point, not from the previous move, so
    // rounding does not add up.
    m_nDragPos = m_si.nPos;
    m_si.nTrackPos = m_si.nPos;
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_SKINSCROLL_TRACK, 0, 0);
  } else if (part != -1) {
    m_nClickPart = part;
    m_bPressedLeft = false;
    Notify(part, 0);
    if (GetSafeHwnd() == nullptr) return;
    // The first page step has been sent already; the timer waits half a second before the repeats
    // begin.
    SetTimer(kDelayTimer, 500);
  }
  Redraw();
}

void CSkinScrollBar::OnMouseMove(UINT, CPoint point) {
  // A leave request is good for one WM_MOUSELEAVE, so OnMouseLeave clears the flag and the next
  // move asks again. The x test keeps OnMouseLeave's made-up point from asking.
  if (!m_bTracking && point.x >= 0) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    m_bTracking = ::TrackMouseEvent(&track);
  }
  if (m_bDrag) {
    if (!CanDrag()) return;
    const int thumb = DragThumb(m_si, m_nLength);
    const std::int64_t span = static_cast<std::int64_t>(m_si.nMax) - m_si.nPage - m_si.nMin + 1;
    const std::int64_t moved = Along(point) - Along(m_ptDrag);
    // The std::max keeps the upper bound from dropping below nMin, which std::clamp requires.
    const std::int64_t top = std::max<std::int64_t>(
        m_si.nMin, static_cast<std::int64_t>(m_si.nMax) - m_si.nMin - static_cast<std::int64_t>(m_si.nPage) + 1);
    // Pixels become positions by the ratio of span to free travel. Range 0..500, page 200 and
    // length 200 give a span of 301 over 121 pixels, so a move of 60 from position 0 gives 149.
    const int pos =
        static_cast<int>(std::clamp<std::int64_t>(m_nDragPos + moved * span / (m_nLength - thumb), m_si.nMin, top));
    // Moves that round to the same position are neither redrawn nor reported. After Notify the bar
    // is not touched again.
    if (pos != m_si.nTrackPos) {
      m_si.nTrackPos = pos;
      Redraw();
      Notify(SB_THUMBTRACK, pos);
    }
    return;
  }
  if (m_nClickPart != -1) {
    // Sliding off the pressed area pauses the repeat in OnTimer, and sliding back resumes it. The
    // hover look does not change while a press is held.
    m_bPressedLeft = HitTest(point) != m_nClickPart;
    return;
  }
  const int part = HitTest(point);
  if (part == m_nHoverPart) return;
  const int before = m_nThumbLook;
  if (part == SB_THUMBTRACK) {
    m_nThumbLook = kLookHover;
  } else if (m_nHoverPart == SB_THUMBTRACK) {
    m_nThumbLook = m_bPressedLeft ? kLookPressed : kLookNormal;
  }
  m_nHoverPart = part;
  if (m_nThumbLook != before) Redraw();
}

void CSkinScrollBar::OnLButtonUp(UINT, CPoint) {
  if (GetCapture() == this) ReleaseCapture();
  if (m_bDrag) {
    m_bDrag = FALSE;
    // Saved before the reset to -1, since the message below still has to report where the drag
    // ended.
    const int pos = m_si.nTrackPos;
    m_si.nTrackPos = -1;
    Notify(SB_THUMBPOSITION, pos);
    if (GetSafeHwnd() == nullptr) return;
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_SKINSCROLL_TRACK, 1, 0);
    Redraw();
  } else if (m_nClickPart != -1) {
    // One of the two timers runs at a time, and m_bRepeating tells which one.
    KillTimer(m_bRepeating ? kRepeatTimer : kDelayTimer);
    m_bRepeating = false;
    m_nClickPart = -1;
    Redraw();
  }
}

void CSkinScrollBar::OnMouseLeave() {
  m_bTracking = 0;
  // The capture keeps a drag going outside the bar; it ends at the release.
  if (m_bDrag) return;
  // Reuses the move logic with a point over no part: it drops the hover look, or pauses a held
  // page press.
  OnMouseMove(0, CPoint(-1, -1));
}

void CSkinScrollBar::OnTimer(UINT_PTR id) {
  if (id == kDelayTimer) {
    // The first tick swaps the timers and then goes on to send a step, so a held press pages at
    // about 0, 500, 600 and 700 ms.
    KillTimer(kDelayTimer);
    SetTimer(kRepeatTimer, 100);
    m_bRepeating = true;
  } else if (id != kRepeatTimer) {
    CScrollBar::OnTimer(id);
    return;
  }
  if (m_bPressedLeft || (m_nClickPart != SB_PAGEUP && m_nClickPart != SB_PAGEDOWN)) return;
  CPoint cursor;
  ::GetCursorPos(&cursor);
  // A pointer held still sends no mouse messages, so its position is asked for at each tick.
  ScreenToClient(&cursor);
  // The page presses stop once the thumb has come under the pointer.
  if (HitTest(cursor) != m_nClickPart) {
    KillTimer(kRepeatTimer);
    m_bRepeating = false;
    return;
  }
  Notify(m_nClickPart, 0);
}
