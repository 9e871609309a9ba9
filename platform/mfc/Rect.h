// CPoint, CSize and CRect: the class library's geometry values over POINT,
// SIZE and RECT (GDI rules: right and bottom are outside). Plain values.
#pragma once

#include "platform/base/Windows.h"

// Adds no fields, so it keeps the layout of SIZE. It stands before CPoint because the difference
// of two points returns a CSize.
class CSize : public SIZE {
 public:
  constexpr CSize() : SIZE{0, 0} {}
  constexpr CSize(int cx, int cy) : SIZE{cx, cy} {}
  constexpr CSize(SIZE s) : SIZE(s) {}
  constexpr explicit CSize(POINT p) : SIZE{p.x, p.y} {}
  // The halves go through SHORT to keep their sign: 0xFFFF0010 gives cx 16 and cy -1, not 65535.
  constexpr explicit CSize(DWORD packed)
      : SIZE{static_cast<SHORT>(LOWORD(packed)), static_cast<SHORT>(HIWORD(packed))} {}
  constexpr bool operator==(SIZE o) const { return cx == o.cx && cy == o.cy; }
  constexpr bool operator!=(SIZE o) const { return !(*this == o); }
  void operator+=(SIZE o) {
    cx += o.cx;
    cy += o.cy;
  }
  void operator-=(SIZE o) {
    cx -= o.cx;
    cy -= o.cy;
  }
  void SetSize(int x, int y) {
    cx = x;
    cy = y;
  }
  constexpr CSize operator+(SIZE o) const { return CSize(cx + o.cx, cy + o.cy); }
  constexpr CSize operator-(SIZE o) const { return CSize(cx - o.cx, cy - o.cy); }
  constexpr CSize operator-() const { return CSize(-cx, -cy); }
};

class CPoint : public POINT {
 public:
  constexpr CPoint() : POINT{0, 0} {}
  constexpr CPoint(int x_, int y_) : POINT{x_, y_} {}
  constexpr CPoint(POINT p) : POINT(p) {}
  // Explicit, like the reverse conversion in CSize, so a size does not silently become a position.
  constexpr explicit CPoint(SIZE s) : POINT{s.cx, s.cy} {}
  // From a packed LPARAM of a mouse message (signed 16-bit halves).
  constexpr explicit CPoint(LPARAM packed) : POINT{GET_X_LPARAM(packed), GET_Y_LPARAM(packed)} {}
  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  void Offset(POINT p) { Offset(p.x, p.y); }
  void Offset(SIZE s) { Offset(s.cx, s.cy); }
  void SetPoint(int x_, int y_) {
    x = x_;
    y = y_;
  }
  constexpr bool operator==(POINT o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(POINT o) const { return !(*this == o); }
  void operator+=(SIZE s) { Offset(s); }
  void operator-=(SIZE s) { Offset(-s.cx, -s.cy); }
  void operator+=(POINT p) { Offset(p); }
  void operator-=(POINT p) { Offset(-p.x, -p.y); }
  constexpr CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  constexpr CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  constexpr CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
  // Two points subtract to a distance, hence CSize; subtracting a SIZE moves the point and stays a
  // CPoint.
  constexpr CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
  constexpr CPoint operator-() const { return CPoint(-x, -y); }
};

class CRect : public RECT {
 public:
  constexpr CRect() : RECT{0, 0, 0, 0} {}
  constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  constexpr CRect(const RECT& r) : RECT(r) {}
  // Null gives the all-zero rectangle here, whereas CopyRect dereferences its argument and needs a
  // real one.
  constexpr CRect(const RECT* r) : RECT(r != nullptr ? *r : RECT{0, 0, 0, 0}) {}
  // The size is added to the corner: point (10,20) with size (30,40) gives right 40 and bottom 60.
  // The two-point form below takes its corners as they come, without sorting them.
  constexpr CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
  constexpr CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr CSize Size() const { return CSize(Width(), Height()); }
  // Returns a live view of left and top, so writing to it moves that corner alone and changes the
  // size. The cast relies on RECT storing left, top, right, bottom in that order and on CPoint
  // adding no field or virtual method to POINT.
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
  constexpr CPoint TopLeft() const { return CPoint(left, top); }
  constexpr CPoint BottomRight() const { return CPoint(right, bottom); }
  // Integer division rounds toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  constexpr CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // Points at this object itself, so a function that fills a RECT writes straight into it.
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  // Reversed edges count as empty too. (5,5,5,5) is empty yet not null, since IsRectNull wants
  // four zeros.
  constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
  constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // (0,0,10,10) holds (9,9) but not (10,9). A rectangle with equal or reversed edges holds no
  // point.
  constexpr bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  constexpr bool EqualRect(const RECT& r) const {
    return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
  }

  void SetRect(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void SetRect(POINT tl, POINT br) { SetRect(tl.x, tl.y, br.x, br.y); }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void CopyRect(const RECT* r) { *static_cast<RECT*>(this) = *r; }
  // Both sides move, so the width grows by twice dx: (10,10,20,20) with 2 and 3 becomes
  // (8,7,22,23).
  void InflateRect(int dx, int dy) {
    left -= dx;
    top -= dy;
    right += dx;
    bottom += dy;
  }
  void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
  // The fields of r are margins for the four sides here, not coordinates.
  void InflateRect(const RECT& r) {
    left -= r.left;
    top -= r.top;
    right += r.right;
    bottom += r.bottom;
  }
  void InflateRect(int l, int t, int r, int b) {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  // Nothing stops the edges from crossing: (0,0,4,4) deflated by 3 is (3,3,1,1), which IsRectEmpty
  // reports as empty.
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
  void DeflateRect(const RECT& r) {
    left += r.left;
    top += r.top;
    right -= r.right;
    bottom -= r.bottom;
  }
  void DeflateRect(int l, int t, int r, int b) {
    left += l;
    top += t;
    right -= r;
    bottom -= b;
  }
  void OffsetRect(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  // right is set first because Width() still needs the old left: edges 10 and 30 moved to 5 give
  // right 25, then left 5.
  void MoveToX(int x) {
    right = x + Width();
    left = x;
  }
  void MoveToY(int y) {
    bottom = y + Height();
    top = y;
  }
  void MoveToXY(int x, int y) {
    MoveToX(x);
    MoveToY(y);
  }
  void MoveToXY(POINT p) { MoveToXY(p.x, p.y); }
  // Swaps each axis by itself: (30,5,10,25) becomes (10,5,30,25). PtInRect needs this order to
  // find anything.
  void NormalizeRect() {
    if (left > right) {
      LONG t = left;
      left = right;
      right = t;
    }
    if (top > bottom) {
      LONG t = top;
      top = bottom;
      bottom = t;
    }
  }
  // These three store their result in this object. Their bodies follow the class, after the
  // include of Window.h.
  BOOL IntersectRect(const RECT* a, const RECT* b);
  BOOL UnionRect(const RECT* a, const RECT* b);
  BOOL SubtractRect(const RECT* a, const RECT* b);

  constexpr bool operator==(const RECT& r) const { return EqualRect(r); }
  constexpr bool operator!=(const RECT& r) const { return !EqualRect(r); }
  // The operand type picks the meaning: a POINT or SIZE moves the rectangle, a RECT pushes each
  // side out by its own field.
  void operator+=(POINT p) { OffsetRect(p); }
  void operator+=(SIZE s) { OffsetRect(s); }
  void operator+=(const RECT& r) { InflateRect(r); }
  void operator-=(POINT p) { OffsetRect(-p.x, -p.y); }
  void operator-=(SIZE s) { OffsetRect(-s.cx, -s.cy); }
  void operator-=(const RECT& r) { DeflateRect(r); }
  // This rectangle is both source and destination, so the called function has to read its inputs
  // before it writes the result.
  void operator&=(const RECT& r) { IntersectRect(this, &r); }
  void operator|=(const RECT& r) { UnionRect(this, &r); }
  CRect operator+(POINT p) const {
    CRect c(*this);
    c.OffsetRect(p);
    return c;
  }
  CRect operator-(POINT p) const {
    CRect c(*this);
    c.OffsetRect(-p.x, -p.y);
    return c;
  }
  CRect operator+(SIZE s) const {
    CRect c(*this);
    c.OffsetRect(s);
    return c;
  }
  CRect operator-(SIZE s) const {
    CRect c(*this);
    c.OffsetRect(-s.cx, -s.cy);
    return c;
  }
  CRect operator&(const RECT& r) const {
    CRect c;
    c.IntersectRect(this, &r);
    return c;
  }
  CRect operator|(const RECT& r) const {
    CRect c;
    c.UnionRect(this, &r);
    return c;
  }
};

#include "platform/win/Window.h"

// The leading :: is needed: inside the class scope the bare name finds the two-argument member
// instead of the global function.
inline BOOL CRect::IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b); }
inline BOOL CRect::UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b); }
inline BOOL CRect::SubtractRect(const RECT* a, const RECT* b) { return ::SubtractRect(this, a, b); }
