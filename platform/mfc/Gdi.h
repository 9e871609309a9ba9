// The device-context and GDI-object classes of the class library, thin
// owners of the GDI handles: CDC with its drawing members (output goes to
// m_hDC, attributes are read from m_hAttribDC), CPaintDC, CClientDC and
// CWindowDC over the window manager's paint seam, and CGdiObject with
// CPen, CBrush, CFont, CBitmap and CRgn, plus CImageList. A CDC made by
// CreateCompatibleDC deletes its context on destruction. UI thread only;
// the temporary objects of FromHandle live until the loop is idle.
//
// Sections: CDC / window contexts / GDI objects / image lists.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/Printer.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/Rect.h"
#include "platform/mfc/String.h"

// Wraps raw GDI handles in C++ objects, so that drawing code passes pens, brushes, bitmaps and
// regions by pointer while the bare handle stays within reach through conversion operators. A
// handle enters a wrapper through a Create call or Attach, and leaves it through Detach or a
// delete. A typical drawing sequence selects an object into a context, draws, and selects the
// previous object back before its own goes out of scope. FromHandle works the other way and gives
// a wrapper for a handle that someone else owns, so its result is for immediate use and must not
// be stored or deleted.
class CWnd;
class CGdiObject;
class CPen;
class CBrush;
class CFont;
class CBitmap;
class CRgn;

// ---- CDC ---------------------------------------------------------------------

// How many temporary device-context, GDI-object and image-list wrappers of
// FromHandle this thread holds now.
ZTPLATFORM_API size_t AfxTempGdiCount();

// Keeping two handles lets output go to one context while colours, modes and text measurements
// come from another. Code that leaves the members and calls GDI through the HDC conversion sees
// m_hDC alone.
class ZTPLATFORM_API CDC : public CObject {
  DECLARE_DYNAMIC(CDC)

 public:
  CDC() = default;
  ~CDC() override;
  // Copying is deleted because two wrappers around one handle would both release it.
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // Public, but assigning it directly leaves m_hAttribDC as it was, and queries would then
  // describe another context than the one drawn on.
  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
  BOOL m_bPrinting = FALSE;

  operator HDC() const { return m_hDC; }
  // Reads the member without testing this, so the CDC pointer itself must be valid; null comes
  // back when no context is attached.
  HDC GetSafeHdc() const { return m_hDC; }
  BOOL Attach(HDC dc);
  // Ownership moves to the caller, who must then release the context; the destructor no longer
  // sees it.
  HDC Detach();
  // The window the DC draws on, when it is a window DC.
  CWnd* GetWindow() const;
  static CDC* FromHandle(HDC dc);
  // Pointers obtained earlier from FromHandle or from the selecting members are stale after this,
  // so no drawing code further up the stack may still be using one.
  static void DeleteTempMap();

  // Contexts and state.
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();
  // Saves nest, and the result is the level to hand to RestoreDC, or 0 on failure. After two saves
  // returning 1 and 2, RestoreDC(1) discards both.
  int SaveDC();
  BOOL RestoreDC(int saved);
  BOOL IsPrinting() const { return m_bPrinting; }
  int GetDeviceCaps(int index) const;
  // Printing (Printer.h); a printer context made by a print dialog.
  int StartDoc(LPDOCINFO info);
  int StartDoc(LPCTSTR docName);
  // Pages nest inside a document: StartDoc, then StartPage, drawing and EndPage for each page,
  // then EndDoc. AbortDoc takes the place of EndDoc when the job is to be dropped.
  int StartPage();
  int EndPage();
  int EndDoc();
  int AbortDoc();

  // Objects: the previous object comes back as a temporary.
  CPen* SelectObject(CPen* pen);
  // An object must not be destroyed while it is selected, so keep the returned pointer and select
  // it back first. A literal nullptr fits several of these overloads equally well and does not
  // compile.
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  CGdiObject* SelectObject(CGdiObject* object);
  // The result is the kind of clip region, not a previous object, so there is nothing to select
  // back.
  int SelectObject(CRgn* region);
  HGDIOBJ SelectObject(HGDIOBJ object);
  // Returned as the base type because the index decides which kind of object is replaced; the
  // caller casts it before restoring.
  CGdiObject* SelectStockObject(int index);
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;

  // Attributes and mapping.
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  int SetBkMode(int mode);
  int GetBkMode() const;
  int SetROP2(int mode);
  int GetROP2() const;
  int SetStretchBltMode(int mode);
  UINT SetTextAlign(UINT align);
  int SetMapMode(int mode);
  int GetMapMode() const;
  // The window origin is the logical point that lands on the viewport origin. In MM_TEXT, with
  // window origin 10 and viewport origin 5, logical x 12 becomes device x 12 - 10 + 5 = 7.
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint OffsetWindowOrg(int dx, int dy);
  CPoint GetWindowOrg() const;
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint OffsetViewportOrg(int dx, int dy);
  CPoint GetViewportOrg() const;
  // Extents count only as a ratio to the viewport extents, and only in the isotropic and
  // anisotropic mapping modes. A window extent of 100 with a viewport extent of 200 turns a
  // logical length of 30 into 60 pixels.
  CSize SetWindowExt(int cx, int cy);
  CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
  CSize SetViewportExt(int cx, int cy);
  CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
  CPoint SetBrushOrg(int x, int y);
  CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
  void LPtoDP(LPPOINT points, int count = 1) const;
  // Converts the two corners in place. Where the mapping mode has y growing upwards, top and
  // bottom may come out in reversed order.
  void LPtoDP(LPRECT rect) const;
  void DPtoLP(LPPOINT points, int count = 1) const;
  void DPtoLP(LPRECT rect) const;

  // Clipping.
  int GetClipBox(LPRECT rect) const;
  // A null region removes the clip region, so drawing is again limited only by the surface itself.
  int SelectClipRgn(CRgn* region);
  int SelectClipRgn(CRgn* region, int mode);
  int IntersectClipRect(int left, int top, int right, int bottom);
  int IntersectClipRect(LPCRECT rect);
  int ExcludeClipRect(int left, int top, int right, int bottom);
  int ExcludeClipRect(LPCRECT rect);
  BOOL PtVisible(int x, int y) const;
  BOOL RectVisible(LPCRECT rect) const;

  // Lines and shapes.
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  // Draws up to the end point but not the end pixel itself, then makes that point the current
  // position for the next call.
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  CPoint GetCurrentPosition() const;
  BOOL Polyline(const POINT* points, int count);
  BOOL Polygon(const POINT* points, int count);
  // The right and bottom edges are exclusive: a rectangle from 0 to 10 covers pixels 0 to 9.
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL Rectangle(LPCRECT rect);
  BOOL RoundRect(int left, int top, int right, int bottom, int width, int height);
  BOOL RoundRect(LPCRECT rect, POINT corner);
  BOOL Ellipse(int left, int top, int right, int bottom);
  BOOL Ellipse(LPCRECT rect);
  void FillRect(LPCRECT rect, CBrush* brush);
  // Fills with the colour, which stays the background colour afterwards.
  void FillSolidRect(LPCRECT rect, COLORREF color);
  // Takes a size where the other shapes take corners: 10, 20, 30, 40 reaches to right 40 and
  // bottom 60.
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void FrameRect(LPCRECT rect, CBrush* brush);
  void InvertRect(LPCRECT rect);
  void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  // The rectangle is not const because BF_ADJUST shrinks it to the area inside the edge.
  BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags);
  // Drawn by exclusive-or, so a second call with the same rectangle erases it.
  void DrawFocusRect(LPCRECT rect);
  BOOL FillRgn(CRgn* region, CBrush* brush);
  BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height);
  BOOL PaintRgn(CRgn* region);
  BOOL InvertRgn(CRgn* region);
  COLORREF SetPixel(int x, int y, COLORREF color);
  COLORREF SetPixel(POINT p, COLORREF color) { return SetPixel(p.x, p.y, color); }
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }

  // Blits.
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
  BOOL BitBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, DWORD rop);
  // SetStretchBltMode on the destination decides how pixels are merged when the image shrinks.
  BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, int srcWidth, int srcHeight,
                  DWORD rop);
  BOOL TransparentBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, int srcWidth, int srcHeight,
                      UINT transparent);

  // Text.
  BOOL TextOut(int x, int y, LPCTSTR text, int count);
  BOOL TextOut(int x, int y, const CString& text);
  // When given, dx holds one advance per character, so it needs at least count entries.
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count, LPINT dx);
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, LPINT dx);
  // With DT_CALCRECT nothing is drawn and the rectangle is resized to fit the text. A count of -1
  // means the text is null-terminated.
  int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format);
  int DrawText(const CString& text, LPRECT rect, UINT format);
  CSize GetTextExtent(LPCTSTR text, int count) const;
  CSize GetTextExtent(const CString& text) const;
  // Forwards to GetTextExtent, so the output and attribute measurements are the same here.
  CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
  BOOL GetTextMetrics(LPTEXTMETRIC metrics) const;
  BOOL GetOutputTextMetrics(LPTEXTMETRIC metrics) const { return GetTextMetrics(metrics); }
  int GetTextFace(int count, LPTSTR face) const;
};

// ---- Window contexts -----------------------------------------------------------

// BeginPaint in the constructor, EndPaint in the destructor.
class ZTPLATFORM_API CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)

 public:
  // Belongs in a WM_PAINT handler, as a local whose scope covers the drawing; BeginPaint also
  // validates the update region.
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  // Its rcPaint bounds the area that needs redrawing.
  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd = nullptr;
};

// Coordinates start at the top left of the client area, and drawing is not tied to a paint
// message.
class ZTPLATFORM_API CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)

 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd = nullptr;
};

// Covers the whole window with its frame and caption, so the origin is the window's corner and not
// the client area's.
class ZTPLATFORM_API CWindowDC : public CDC {
  DECLARE_DYNAMIC(CWindowDC)

 public:
  explicit CWindowDC(CWnd* wnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd = nullptr;
};

// ---- GDI objects ---------------------------------------------------------------

// Owns one GDI object handle and deletes it on destruction.
class ZTPLATFORM_API CGdiObject : public CObject {
  DECLARE_DYNAMIC(CGdiObject)

 public:
  CGdiObject() = default;
  ~CGdiObject() override;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ m_hObject = nullptr;
  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  BOOL Attach(HGDIOBJ object);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  // The count is the buffer size in bytes; the typed getters of the derived classes pass the size
  // of their own structure.
  int GetObject(int count, LPVOID object) const;
  UINT GetObjectType() const;
  BOOL CreateStockObject(int index);
  // Makes no GDI call and only reports whether a handle is held.
  BOOL UnrealizeObject() { return m_hObject != nullptr; }
  static CGdiObject* FromHandle(HGDIOBJ object);
};

class ZTPLATFORM_API CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)

 public:
  CPen() = default;
  // The result of CreatePen is dropped here, so a failure shows only as a null handle afterwards.
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  // A typed view of the untyped base handle. The cast does not check the kind, so whoever attaches
  // a handle must match it to the class.
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  static CPen* FromHandle(HPEN pen);
  BOOL CreatePen(int style, int width, COLORREF color);
  BOOL CreatePenIndirect(LOGPEN* pen);
  int GetLogPen(LOGPEN* pen) const { return GetObject(sizeof(LOGPEN), pen); }
};

class ZTPLATFORM_API CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)

 public:
  CBrush() = default;
  // Explicit, so that a colour, which is a plain integer, does not silently turn into a brush.
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  explicit CBrush(CBitmap* bitmap) { CreatePatternBrush(bitmap); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  static CBrush* FromHandle(HBRUSH brush);
  BOOL CreateSolidBrush(COLORREF color);
  BOOL CreatePatternBrush(CBitmap* bitmap);
  BOOL CreateBrushIndirect(const LOGBRUSH* brush);
  BOOL CreateSysColorBrush(int index);
  int GetLogBrush(LOGBRUSH* brush) const { return GetObject(sizeof(LOGBRUSH), brush); }
};

class ZTPLATFORM_API CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)

 public:
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  static CFont* FromHandle(HFONT font);
  BOOL CreateFontIndirect(const LOGFONTW* font);
  // A negative height asks for a character height and a positive one for a cell height, which
  // includes internal leading.
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, LPCTSTR face);
  // A size in tenths of a point, at 96 pixels per inch.
  BOOL CreatePointFont(int pointSize, LPCTSTR face, CDC* dc = nullptr);
  int GetLogFont(LOGFONTW* font) const { return GetObject(sizeof(LOGFONTW), font); }
};

class ZTPLATFORM_API CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)

 public:
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  static CBitmap* FromHandle(HBITMAP bitmap);
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
  // Pass the context of the target window, not a new memory context: that one holds a monochrome
  // bitmap, and the result would be monochrome too.
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
};

class ZTPLATFORM_API CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)

 public:
  operator HRGN() const { return reinterpret_cast<HRGN>(m_hObject); }
  static CRgn* FromHandle(HRGN region);

  BOOL CreateRectRgn(int left, int top, int right, int bottom);
  BOOL CreateRectRgnIndirect(LPCRECT rect);
  BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
  BOOL CreateEllipticRgnIndirect(LPCRECT rect);
  BOOL CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
  BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
  // Writes into the region this object already holds, so create one first, even an empty one. The
  // result tells the kind of region, or ERROR.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode);
  int CopyRgn(const CRgn* source);
  // Reshapes the existing region and keeps its handle, unlike CreateRectRgn, which makes a new
  // one.
  void SetRectRgn(int left, int top, int right, int bottom);
  void SetRectRgn(LPCRECT rect);
  int OffsetRgn(int dx, int dy);
  int OffsetRgn(POINT offset) { return OffsetRgn(offset.x, offset.y); }
  BOOL PtInRegion(int x, int y) const;
  BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
  BOOL RectInRegion(LPCRECT rect) const;
  int GetRgnBox(LPRECT rect) const;
  BOOL EqualRgn(const CRgn* other) const;

 private:
  BOOL Take(HRGN region);
};

// ---- Image lists ---------------------------------------------------------------

// Owns an image list and destroys it on destruction.
class ZTPLATFORM_API CImageList : public CObject {
  DECLARE_DYNAMIC(CImageList)

 public:
  CImageList() = default;
  ~CImageList() override;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  HIMAGELIST m_hImageList = nullptr;
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  static CImageList* FromHandle(HIMAGELIST list);
  BOOL Attach(HIMAGELIST list);
  HIMAGELIST Detach();

  // Room is made for the initial count, and the list extends by grow images whenever it is full.
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  BOOL DeleteImageList();
  // Returns the index of the first new image, or -1 on failure. The pixels are copied, so the
  // caller still owns both bitmaps.
  int Add(CBitmap* image, CBitmap* mask);
  int Add(CBitmap* image, COLORREF mask);
  BOOL Replace(int index, CBitmap* image, CBitmap* mask);
  // Later images move down: after removing index 1 of five, the old 2 to 4 become 1 to 3, so
  // stored indexes need adjusting.
  BOOL Remove(int index);
  int GetImageCount() const;
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  BOOL Draw(CDC* dc, int index, POINT point, UINT style);
};
