/*
 * Wraps device contexts, drawing objects and image lists in classes that hold one handle at a
 * time. A handle enters through Attach and leaves through Detach; what is still held at
 * destruction is freed, or released in the case of window contexts. FromHandle instead hands out
 * borrowed wrappers from per-thread maps, and DeleteTempMap empties these without freeing the
 * handles, so such pointers must not be stored. CDC forwards drawing to m_hDC and reads most
 * attributes from m_hAttribDC, which Attach sets to the same handle. Selecting an object returns
 * the previous one as a borrowed wrapper, to be selected back before the new object is deleted.
 */
#include "platform/mfc/Gdi.h"

#include <cwchar>
#include <memory>
#include <unordered_map>

#include "platform/mfc/Wnd.h"
#include "platform/win/Message.h"
#include "platform/win/Metrics.h"

IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)
IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CImageList, CObject)

namespace {

// The wrappers are held by pointer, so their addresses stay valid when a map grows. Being
// thread_local, the maps need no lock, but a borrowed wrapper belongs to the thread that asked for
// it.
thread_local std::unordered_map<HDC, std::unique_ptr<CDC>> t_tempDcs;
thread_local std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> t_tempObjects;
thread_local std::unordered_map<HIMAGELIST, std::unique_ptr<CImageList>> t_tempLists;

// The temporary wrapper of a handle, of the class asked for.
template <class T>
T* TempObject(HGDIOBJ h) {
  if (h == nullptr) return nullptr;
  auto& slot = t_tempObjects[h];
  // A wrapper of the wanted class, or of one derived from it, is reused. Otherwise it is replaced:
  // after CGdiObject::FromHandle(h), a call to CPen::FromHandle(h) builds a CPen and ends the
  // earlier wrapper, so the older pointer must no longer be used.
  if (dynamic_cast<T*>(slot.get()) == nullptr) {
    // Without this, destroying the old wrapper would delete the handle that the new one is about
    // to hold.
    if (slot) slot->Detach();
    slot = std::make_unique<T>();
    slot->Attach(h);
  }
  return static_cast<T*>(slot.get());
}

// Lets callers pass a null wrapper, which reaches the system call as a null handle.
HGDIOBJ Handle(const CGdiObject* o) { return o != nullptr ? o->m_hObject : nullptr; }
HDC Handle(const CDC* dc) { return dc != nullptr ? dc->m_hDC : nullptr; }

}  // namespace

// ---- CDC ---------------------------------------------------------------------

CDC::~CDC() {
  // The window context classes detach in their own destructors, which run first, so their handles
  // do not come here to be deleted.
  if (m_hDC != nullptr) ::DeleteDC(Detach());
}

BOOL CDC::Attach(HDC dc) {
  // A null handle is refused, which is how a failed system create turns into FALSE in the Create
  // methods. A wrapper already in use is refused too, so it must be emptied before it is filled
  // again.
  if (dc == nullptr || m_hDC != nullptr) return FALSE;
  m_hDC = m_hAttribDC = dc;
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  return dc;
}

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

CDC* CDC::FromHandle(HDC dc) {
  if (dc == nullptr) return nullptr;
  // Looks in the temporary map alone, so the result for a handle owned by some CDC is a second
  // wrapper, not that CDC.
  auto& temp = t_tempDcs[dc];
  if (!temp) {
    temp = std::make_unique<CDC>();
    temp->Attach(dc);
  }
  return temp.get();
}

// Counts the calling thread's wrappers only.
size_t AfxTempGdiCount() { return t_tempDcs.size() + t_tempObjects.size() + t_tempLists.size(); }

void CDC::DeleteTempMap() {
  // Each wrapper is detached before its map is cleared, since its destructor would otherwise free
  // a handle that belongs to someone else. The objects and image lists below follow the same
  // order.
  for (auto& [h, dc] : t_tempDcs) dc->Detach();
  t_tempDcs.clear();
  for (auto& [h, object] : t_tempObjects) object->Detach();
  t_tempObjects.clear();
  for (auto& [h, list] : t_tempLists) list->Detach();
  t_tempLists.clear();
}

// A null dc gives a memory context compatible with the screen.
BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(Handle(dc))); }

BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  // Detach runs before the system call, so a second DeleteDC returns FALSE and the destructor
  // finds nothing to free.
  return ::DeleteDC(Detach());
}

int CDC::SaveDC() { return ::SaveDC(m_hDC); }
// Takes a level returned by SaveDC, or a negative count relative to now: -1 undoes the latest
// save.
BOOL CDC::RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }

CPen* CDC::SelectObject(CPen* pen) { return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, Handle(pen)))); }
CBrush* CDC::SelectObject(CBrush* brush) {
  return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, Handle(brush))));
}
CFont* CDC::SelectObject(CFont* font) {
  return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, Handle(font))));
}
// A bitmap can be selected only into a memory context, and into one context at a time.
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, Handle(bitmap))));
}
CGdiObject* CDC::SelectObject(CGdiObject* object) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, Handle(object)));
}
int CDC::SelectObject(CRgn* region) {
  // For a region the system call returns a complexity code instead of the previous object, so
  // there is nothing to wrap or to select back. The context uses a copy, and the caller still owns
  // the region.
  return static_cast<int>(reinterpret_cast<INT_PTR>(::SelectObject(m_hDC, Handle(region))));
}
// Works on raw handles and leaves the temporary maps alone.
HGDIOBJ CDC::SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
CGdiObject* CDC::SelectStockObject(int index) {
  // The result is the object that was selected before, not the stock object.
  return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}

// The getters for current objects return borrowed wrappers; the selected objects keep their
// owners.
CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN))); }
CBrush* CDC::GetCurrentBrush() const {
  return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont* CDC::GetCurrentFont() const {
  return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}
CBitmap* CDC::GetCurrentBitmap() const {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

// The colour and mode setters return the previous value, which a caller can pass back later to
// restore it.
COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
COLORREF CDC::SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
int CDC::SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
int CDC::GetROP2() const { return ::GetROP2(m_hAttribDC); }
int CDC::SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
UINT CDC::SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
int CDC::SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
int CDC::GetMapMode() const { return ::GetMapMode(m_hAttribDC); }

CPoint CDC::SetWindowOrg(int x, int y) {
  // The zero start value is what the caller gets if the system call fails. The other origin,
  // extent and position methods do the same.
  POINT old{0, 0};
  ::SetWindowOrgEx(m_hDC, x, y, &old);
  return old;
}
CPoint CDC::OffsetWindowOrg(int dx, int dy) {
  POINT old{0, 0};
  ::OffsetWindowOrgEx(m_hDC, dx, dy, &old);
  return old;
}
CPoint CDC::GetWindowOrg() const {
  POINT p{0, 0};
  ::GetWindowOrgEx(m_hAttribDC, &p);
  return p;
}
CPoint CDC::SetViewportOrg(int x, int y) {
  POINT old{0, 0};
  ::SetViewportOrgEx(m_hDC, x, y, &old);
  return old;
}
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
  POINT old{0, 0};
  ::OffsetViewportOrgEx(m_hDC, dx, dy, &old);
  return old;
}
CPoint CDC::GetViewportOrg() const {
  POINT p{0, 0};
  ::GetViewportOrgEx(m_hAttribDC, &p);
  return p;
}
// Extents take effect only in the isotropic and anisotropic map modes, so SetMapMode has to come
// first.
CSize CDC::SetWindowExt(int cx, int cy) {
  SIZE old{0, 0};
  ::SetWindowExtEx(m_hDC, cx, cy, &old);
  return old;
}
CSize CDC::SetViewportExt(int cx, int cy) {
  SIZE old{0, 0};
  ::SetViewportExtEx(m_hDC, cx, cy, &old);
  return old;
}
CPoint CDC::SetBrushOrg(int x, int y) {
  POINT old{0, 0};
  ::SetBrushOrgEx(m_hDC, x, y, &old);
  return old;
}
void CDC::LPtoDP(LPPOINT points, int count) const { ::LPtoDP(m_hAttribDC, points, count); }
// A RECT is laid out as two consecutive points, left-top and right-bottom, hence the cast and the
// count of 2.
void CDC::LPtoDP(LPRECT rect) const { ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(rect), 2); }
void CDC::DPtoLP(LPPOINT points, int count) const { ::DPtoLP(m_hAttribDC, points, count); }
void CDC::DPtoLP(LPRECT rect) const { ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(rect), 2); }

int CDC::GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }
int CDC::SelectClipRgn(CRgn* region) {
  // A null region removes the clipping. The context takes a copy, so the region can be deleted
  // afterwards.
  return ::SelectClipRgn(m_hDC, region != nullptr ? static_cast<HRGN>(*region) : nullptr);
}
// A null region is accepted only together with RGN_COPY, where it resets the clipping.
int CDC::SelectClipRgn(CRgn* region, int mode) {
  return ::ExtSelectClipRgn(m_hDC, region != nullptr ? static_cast<HRGN>(*region) : nullptr, mode);
}
int CDC::IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
int CDC::IntersectClipRect(LPCRECT r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
int CDC::ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
int CDC::ExcludeClipRect(LPCRECT r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::RectVisible(LPCRECT rect) const { return ::RectVisible(m_hDC, rect); }

CPoint CDC::MoveTo(int x, int y) {
  POINT old{0, 0};
  ::MoveToEx(m_hDC, x, y, &old);
  return old;
}
// The end point itself is not drawn: with a one-pixel pen, a line from (0,0) to (5,0) covers x 0
// to 4.
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
CPoint CDC::GetCurrentPosition() const {
  POINT p{0, 0};
  ::GetCurrentPositionEx(m_hAttribDC, &p);
  return p;
}
BOOL CDC::Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
// Closes the figure and fills it with the current brush, while Polyline leaves it open and
// unfilled.
BOOL CDC::Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
// Outlines with the current pen and fills with the current brush; the right and bottom coordinates
// lie just outside the figure.
BOOL CDC::Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
BOOL CDC::Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
// w and h are the full width and height of the corner ellipse, not its radii.
BOOL CDC::RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
BOOL CDC::RoundRect(LPCRECT r, POINT c) { return ::RoundRect(m_hDC, r->left, r->top, r->right, r->bottom, c.x, c.y); }
BOOL CDC::Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
BOOL CDC::Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
void CDC::FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, static_cast<HBRUSH>(Handle(brush))); }

// Fills by drawing an empty string with an opaque background, which saves creating a brush. The
// context's background colour stays changed, so a caller that needs the old one must restore it.
void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  ::SetBkColor(m_hDC, color);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  // The size becomes edges: (10, 20, 30, 40) fills from (10, 20) up to, but not including, (40,
  // 60).
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush) { ::FrameRect(m_hDC, rect, static_cast<HBRUSH>(Handle(brush))); }
// Inverting the same rectangle twice brings back the original pixels.
void CDC::InvertRect(LPCRECT rect) { ::InvertRect(m_hDC, rect); }

void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  // For a 10 by 5 box at (0,0), the top line covers x 0 to 8 and the left line y 0 to 3. The lines
  // stop one pixel short because the top-right and bottom-left corners take the bottomRight
  // colour.
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  // The negative size places the line inside the box: x + cx = 10 with width -1 spans 10 back to
  // 9, which is column 9. The bottom line uses the same trick for row 4.
  FillSolidRect(x + cx, y, -1, cy, bottomRight);
  FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

// The rectangle is not const because BF_ADJUST shrinks it to the area inside the edge.
BOOL CDC::DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
// Drawn by XOR, so a second call with the same rectangle erases it.
void CDC::DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
BOOL CDC::FillRgn(CRgn* region, CBrush* brush) {
  return ::FillRgn(m_hDC, static_cast<HRGN>(Handle(region)), static_cast<HBRUSH>(Handle(brush)));
}
BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int width, int height) {
  return ::FrameRgn(m_hDC, static_cast<HRGN>(Handle(region)), static_cast<HBRUSH>(Handle(brush)), width, height);
}
BOOL CDC::PaintRgn(CRgn* region) { return ::PaintRgn(m_hDC, static_cast<HRGN>(Handle(region))); }
BOOL CDC::InvertRgn(CRgn* region) { return ::InvertRgn(m_hDC, static_cast<HRGN>(Handle(region))); }
// Returns the colour really set, which may be an approximation of the one asked for.
COLORREF CDC::SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
// Gives CLR_INVALID for a point outside the clipping region.
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
// src may be null for raster operations that use no source, such as BLACKNESS.
BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
  return ::BitBlt(m_hDC, x, y, w, h, Handle(src), sx, sy, rop);
}
// How pixels are merged when shrinking depends on the mode set on this context by
// SetStretchBltMode.
BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
  return ::StretchBlt(m_hDC, x, y, w, h, Handle(src), sx, sy, sw, sh, rop);
}
// Source pixels of the colour key are skipped, leaving the destination as it was.
BOOL CDC::TransparentBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, UINT key) {
  return ::TransparentBlt(m_hDC, x, y, w, h, Handle(src), sx, sy, sw, sh, key);
}

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count) { return ::TextOutW(m_hDC, x, y, text, count); }
BOOL CDC::TextOut(int x, int y, const CString& text) { return TextOut(x, y, text.GetString(), text.GetLength()); }
BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count, LPINT dx) {
  return ::ExtTextOutW(m_hDC, x, y, options, rect, text, count, dx);
}
BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, LPINT dx) {
  return ExtTextOut(x, y, options, rect, text.GetString(), static_cast<UINT>(text.GetLength()), dx);
}
// With DT_CALCRECT nothing is drawn and rect is resized to fit the text. A count of -1 means that
// the text ends at its null.
int CDC::DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) {
  return ::DrawTextW(m_hDC, text, count, rect, format);
}
int CDC::DrawText(const CString& text, LPRECT rect, UINT format) {
  return DrawText(text.GetString(), text.GetLength(), rect, format);
}
// Measures with the font selected at the time of the call, so select the font before measuring.
CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
  SIZE s{0, 0};
  ::GetTextExtentPoint32W(m_hAttribDC, text, count, &s);
  return s;
}
CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }
BOOL CDC::GetTextMetrics(LPTEXTMETRIC metrics) const { return ::GetTextMetricsW(m_hAttribDC, metrics); }
int CDC::GetTextFace(int count, LPTSTR face) const { return ::GetTextFaceW(m_hAttribDC, count, face); }

// ---- Window contexts -----------------------------------------------------------

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(AfxSafeHwnd(wnd)) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC() {
  // A context from BeginPaint must be ended, not deleted. Detaching first keeps the base
  // destructor away from it, and EndPaint finds the handle in m_ps.
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

// A null window handle yields a context for the whole screen.
CClientDC::CClientDC(CWnd* wnd) : m_hWnd(AfxSafeHwnd(wnd)) { Attach(::GetDC(m_hWnd)); }

// Detach supplies the handle and empties the wrapper in one step, so the base destructor has
// nothing to delete. This context has to be released to its window.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

// Covers the whole window including frame and caption, with the origin at the window's top-left
// corner.
CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(AfxSafeHwnd(wnd)) { Attach(::GetWindowDC(m_hWnd)); }

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }

// ---- GDI objects ---------------------------------------------------------------

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ object) {
  // On refusal the wrapper is unchanged and the caller still owns the handle.
  if (object == nullptr || m_hObject != nullptr) return FALSE;
  m_hObject = object;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  // The wrapper is empty afterwards even when the system call fails. An object should be selected
  // out of its context before it is deleted.
  return ::DeleteObject(Detach());
}

// The structure to pass depends on the kind of object, for example LOGFONTW for a font or BITMAP
// for a bitmap.
int CGdiObject::GetObject(int count, LPVOID object) const { return ::GetObjectW(m_hObject, count, object); }
UINT CGdiObject::GetObjectType() const { return ::GetObjectType(m_hObject); }
// Stock objects belong to the system, and the delete call that this wrapper makes later does not
// harm them.
BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }
// Asks for the base class, so whatever wrapper the map already holds for the handle is returned as
// it is.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) { return TempObject<CGdiObject>(object); }

CPen* CPen::FromHandle(HPEN pen) { return TempObject<CPen>(pen); }
BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
BOOL CPen::CreatePenIndirect(LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }

CBrush* CBrush::FromHandle(HBRUSH brush) { return TempObject<CBrush>(brush); }
BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
// Deleting the brush does not delete the bitmap, which stays with its own wrapper.
BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
  return Attach(::CreatePatternBrush(static_cast<HBITMAP>(Handle(bitmap))));
}
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }
// Makes a brush of its own from the present system colour, so the wrapper may delete it. It does
// not follow a later change of the system colours.
BOOL CBrush::CreateSysColorBrush(int index) { return Attach(::CreateSolidBrush(::GetSysColor(index))); }

CFont* CFont::FromHandle(HFONT font) { return TempObject<CFont>(font); }
BOOL CFont::CreateFontIndirect(const LOGFONTW* font) { return Attach(::CreateFontIndirectW(font)); }
BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, LPCTSTR face) {
  return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                              outPrecision, clipPrecision, quality, pitchAndFamily, face));
}
// The context is ignored: sizes are computed for 96 pixels per inch.
BOOL CFont::CreatePointFont(int pointSize, LPCTSTR face, CDC*) {
  LOGFONTW lf{};
  // For 9 points, pointSize is 90: (8640 + 360) / 720 is 12 in integer arithmetic, so the height
  // is -12. The minus sign asks for character height without internal leading.
  lf.lfHeight = -((pointSize * 96 + 360) / 720);  // tenths of a point to pixels, rounded
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  // Copies at most 31 characters; the structure was zeroed, so the last one remains as the
  // terminator.
  if (face != nullptr) std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return TempObject<CBitmap>(bitmap); }
BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bpp, const void* bits) {
  return Attach(::CreateBitmap(width, height, planes, bpp, bits));
}
// Pass the context that will show the bitmap. A fresh memory context holds a monochrome bitmap and
// would give a monochrome result.
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(Handle(dc), width, height));
}

CRgn* CRgn::FromHandle(HRGN region) { return TempObject<CRgn>(reinterpret_cast<HGDIOBJ>(region)); }

// Common end of the region creators: the handle's type is converted and the usual Attach rules
// apply.
BOOL CRgn::Take(HRGN region) { return Attach(reinterpret_cast<HGDIOBJ>(region)); }

BOOL CRgn::CreateRectRgn(int l, int t, int r, int b) { return Take(::CreateRectRgn(l, t, r, b)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) { return Take(::CreateRectRgnIndirect(rect)); }
BOOL CRgn::CreateEllipticRgn(int l, int t, int r, int b) { return Take(::CreateEllipticRgn(l, t, r, b)); }
BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT rect) { return Take(::CreateEllipticRgnIndirect(rect)); }
BOOL CRgn::CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  return Take(::CreateRoundRectRgn(l, t, r, b, w, h));
}
BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  return Take(::CreatePolygonRgn(points, count, fillMode));
}
// The result replaces the contents of this object's region, so a region must have been created
// here first. The second source may be null only for RGN_COPY.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  return ::CombineRgn(*this, a != nullptr ? static_cast<HRGN>(*a) : nullptr,
                      b != nullptr ? static_cast<HRGN>(*b) : nullptr, mode);
}
// Copies into the existing region, so the target needs one beforehand, even an empty one.
int CRgn::CopyRgn(const CRgn* source) { return CombineRgn(source, nullptr, RGN_COPY); }
// Changes the region in place and keeps its handle, unlike CreateRectRgn.
void CRgn::SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(*this, l, t, r, b); }
void CRgn::SetRectRgn(LPCRECT rect) { ::SetRectRgn(*this, rect->left, rect->top, rect->right, rect->bottom); }
int CRgn::OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
BOOL CRgn::RectInRegion(LPCRECT rect) const { return ::RectInRegion(*this, rect); }
int CRgn::GetRgnBox(LPRECT rect) const { return ::GetRgnBox(*this, rect); }
// A null argument compares as unequal and does not reach the system call.
BOOL CRgn::EqualRgn(const CRgn* other) const { return other != nullptr && ::EqualRgn(*this, *other); }

// ---- Image lists ---------------------------------------------------------------

CImageList::~CImageList() { DeleteImageList(); }

CImageList* CImageList::FromHandle(HIMAGELIST list) {
  if (list == nullptr) return nullptr;
  // Image lists need no class check like the one in TempObject, since the map holds a single
  // wrapper class.
  auto& temp = t_tempLists[list];
  if (!temp) {
    temp = std::make_unique<CImageList>();
    temp->Attach(list);
  }
  return temp.get();
}

BOOL CImageList::Attach(HIMAGELIST list) {
  // Same rule as for the other wrappers: an occupied one has to be emptied first.
  if (list == nullptr || m_hImageList != nullptr) return FALSE;
  m_hImageList = list;
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST h = m_hImageList;
  m_hImageList = nullptr;
  return h;
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  return Attach(::ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::DeleteImageList() {
  if (m_hImageList == nullptr) return FALSE;
  // The member is cleared before the list is destroyed, so an explicit call followed by the
  // destructor frees the list once.
  return ::ImageList_Destroy(Detach());
}

// Returns the index of the first new image, or -1 on failure. A strip is cut by the list's image
// width: 64 pixels at width 16 add four images. The list copies the pixels, so the bitmaps remain
// the caller's.
int CImageList::Add(CBitmap* image, CBitmap* mask) {
  return ::ImageList_Add(m_hImageList, static_cast<HBITMAP>(Handle(image)), static_cast<HBITMAP>(Handle(mask)));
}
// Pixels of the mask colour become transparent, so no separate mask bitmap is needed.
int CImageList::Add(CBitmap* image, COLORREF mask) {
  return ::ImageList_AddMasked(m_hImageList, static_cast<HBITMAP>(Handle(image)), mask);
}
BOOL CImageList::Replace(int index, CBitmap* image, CBitmap* mask) {
  return ::ImageList_Replace(m_hImageList, index, static_cast<HBITMAP>(Handle(image)),
                             static_cast<HBITMAP>(Handle(mask)));
}
// Later images move down by one, so indexes kept elsewhere need adjusting. An index of -1 removes
// all images.
BOOL CImageList::Remove(int index) { return ::ImageList_Remove(m_hImageList, index); }
int CImageList::GetImageCount() const { return ::ImageList_GetImageCount(m_hImageList); }
// CLR_NONE as the colour makes images draw with their mask, leaving the background visible.
COLORREF CImageList::SetBkColor(COLORREF color) { return ::ImageList_SetBkColor(m_hImageList, color); }
COLORREF CImageList::GetBkColor() const { return ::ImageList_GetBkColor(m_hImageList); }
BOOL CImageList::Draw(CDC* dc, int index, POINT point, UINT style) {
  return ::ImageList_Draw(m_hImageList, index, Handle(dc), point.x, point.y, style);
}
