// Device contexts and GDI drawing in the Windows shape: memory contexts,
// bitmaps and DIB sections, pens, brushes, fonts, origins, clipping, lines,
// fills, blits, regions and text. Pixels are 32-bit premultiplied ARGB and
// drawing lands on them at once, so GDI and GDI+ calls on one surface
// compose in call order. Integer rules are the GDI ones: LineTo leaves out
// its end pixel, FillRect and Rectangle the right and bottom edges.
// Device contexts belong to the thread that uses them (the UI thread);
// pens, brushes, fonts and bitmaps may be made and deleted on any thread.
//
// Sections: device contexts / objects / attributes and mapping / clipping /
// lines and shapes / blits / text.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"
#include "platform/gdi/Gdi.h"

// ---- Device contexts ---------------------------------------------------------
// A memory context compatible with `hdc` (or with the screen when null); it
// starts with a 1x1 bitmap selected, like on Windows.
ZTPLATFORM_API HDC CreateCompatibleDC(HDC hdc);
ZTPLATFORM_API BOOL DeleteDC(HDC hdc);
// Pushes the context's state; returns its level (1, 2, ...) or 0.
ZTPLATFORM_API int SaveDC(HDC hdc);
// Pops to the given level, or by -saved levels when negative.
ZTPLATFORM_API BOOL RestoreDC(HDC hdc, int saved);
ZTPLATFORM_API int GetDeviceCaps(HDC hdc, int index);

// ---- Objects -----------------------------------------------------------------
ZTPLATFORM_API HGDIOBJ GetStockObject(int object);
// A solid brush of a system colour, owned by the system like a stock object.
ZTPLATFORM_API HBRUSH GetSysColorBrush(int index);
// Pens, brushes, fonts and bitmaps return the previous object; a region
// becomes the clip region and the result is its kind (as a handle value).
ZTPLATFORM_API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
inline HPEN SelectObject(HDC hdc, HPEN pen) {
  return reinterpret_cast<HPEN>(SelectObject(hdc, reinterpret_cast<HGDIOBJ>(pen)));
}
inline HBRUSH SelectObject(HDC hdc, HBRUSH brush) {
  return reinterpret_cast<HBRUSH>(SelectObject(hdc, reinterpret_cast<HGDIOBJ>(brush)));
}
inline HFONT SelectObject(HDC hdc, HFONT font) {
  return reinterpret_cast<HFONT>(SelectObject(hdc, reinterpret_cast<HGDIOBJ>(font)));
}
inline HBITMAP SelectObject(HDC hdc, HBITMAP bitmap) {
  return reinterpret_cast<HBITMAP>(SelectObject(hdc, reinterpret_cast<HGDIOBJ>(bitmap)));
}
// OBJ_PEN, OBJ_BRUSH, OBJ_FONT or OBJ_BITMAP.
ZTPLATFORM_API HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
// Fills a LOGPEN, LOGBRUSH, LOGFONTW or BITMAP; returns the bytes written,
// or the size needed when `out` is null; 0 on failure.
ZTPLATFORM_API int GetObjectW(HGDIOBJ object, int size, LPVOID out);
inline int GetObject(HGDIOBJ object, int size, LPVOID out) { return GetObjectW(object, size, out); }

// Width 0 and 1 draw one pixel wide; PS_DOT, PS_DASH, ... are cosmetic
// patterns whose gaps take the background colour in OPAQUE mode.
ZTPLATFORM_API HPEN CreatePen(int style, int width, COLORREF color);
ZTPLATFORM_API HPEN CreatePenIndirect(const LOGPEN* pen);
ZTPLATFORM_API HBRUSH CreateSolidBrush(COLORREF color);
// The brush keeps a copy of the bitmap's pixels.
ZTPLATFORM_API HBRUSH CreatePatternBrush(HBITMAP bitmap);
ZTPLATFORM_API HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
ZTPLATFORM_API HFONT CreateFontIndirectW(const LOGFONTW* font);
inline HFONT CreateFontIndirect(const LOGFONTW* font) { return CreateFontIndirectW(font); }
ZTPLATFORM_API HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR face);
inline HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                        DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                        DWORD quality, DWORD pitchAndFamily, LPCWSTR face) {
  return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                     outPrecision, clipPrecision, quality, pitchAndFamily, face);
}

// A 32-bit bitmap of any size, opaque black at first.
ZTPLATFORM_API HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// A bitmap from rows of 1, 24 or 32 bits (top-down, word-aligned), or black.
ZTPLATFORM_API HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A 24- or 32-bit BI_RGB section; a positive height lays rows out bottom-up.
// The bits at *bits show the drawing whenever the section is not selected
// into a context, or after GdiFlush; bits written by hand are taken in when
// it is next selected.
ZTPLATFORM_API HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                        DWORD offset);
ZTPLATFORM_API BOOL GdiFlush();

// ---- Attributes and mapping --------------------------------------------------
ZTPLATFORM_API COLORREF SetTextColor(HDC hdc, COLORREF color);
ZTPLATFORM_API COLORREF GetTextColor(HDC hdc);
ZTPLATFORM_API COLORREF SetBkColor(HDC hdc, COLORREF color);
ZTPLATFORM_API COLORREF GetBkColor(HDC hdc);
ZTPLATFORM_API int SetBkMode(HDC hdc, int mode);
ZTPLATFORM_API int GetBkMode(HDC hdc);
ZTPLATFORM_API int SetROP2(HDC hdc, int mode);
ZTPLATFORM_API int GetROP2(HDC hdc);
ZTPLATFORM_API int SetStretchBltMode(HDC hdc, int mode);
ZTPLATFORM_API int GetStretchBltMode(HDC hdc);
ZTPLATFORM_API UINT SetTextAlign(HDC hdc, UINT align);
ZTPLATFORM_API UINT GetTextAlign(HDC hdc);
ZTPLATFORM_API int SetMapMode(HDC hdc, int mode);
ZTPLATFORM_API int GetMapMode(HDC hdc);
ZTPLATFORM_API BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old);
ZTPLATFORM_API BOOL GetWindowOrgEx(HDC hdc, LPPOINT org);
ZTPLATFORM_API BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
ZTPLATFORM_API BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old);
ZTPLATFORM_API BOOL GetViewportOrgEx(HDC hdc, LPPOINT org);
ZTPLATFORM_API BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
// Extents count only in MM_ISOTROPIC and MM_ANISOTROPIC.
ZTPLATFORM_API BOOL SetWindowExtEx(HDC hdc, int cx, int cy, LPSIZE old);
ZTPLATFORM_API BOOL GetWindowExtEx(HDC hdc, LPSIZE ext);
ZTPLATFORM_API BOOL SetViewportExtEx(HDC hdc, int cx, int cy, LPSIZE old);
ZTPLATFORM_API BOOL GetViewportExtEx(HDC hdc, LPSIZE ext);
ZTPLATFORM_API BOOL LPtoDP(HDC hdc, LPPOINT points, int count);
ZTPLATFORM_API BOOL DPtoLP(HDC hdc, LPPOINT points, int count);
ZTPLATFORM_API BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old);

// ---- Clipping ----------------------------------------------------------------
// The bounds of the drawable area in logical units: SIMPLEREGION,
// COMPLEXREGION, NULLREGION or ERROR.
ZTPLATFORM_API int GetClipBox(HDC hdc, LPRECT rect);
// The region (device units) is copied; null removes the clip region.
ZTPLATFORM_API int SelectClipRgn(HDC hdc, HRGN region);
ZTPLATFORM_API int ExtSelectClipRgn(HDC hdc, HRGN region, int mode);
ZTPLATFORM_API int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
ZTPLATFORM_API int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
ZTPLATFORM_API int OffsetClipRgn(HDC hdc, int dx, int dy);
// 1 and the clip region copied into `region`, 0 when there is none, -1 on error.
ZTPLATFORM_API int GetClipRgn(HDC hdc, HRGN region);
ZTPLATFORM_API BOOL PtVisible(HDC hdc, int x, int y);
ZTPLATFORM_API BOOL RectVisible(HDC hdc, const RECT* rect);

// ---- Lines and shapes --------------------------------------------------------
ZTPLATFORM_API BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old);
ZTPLATFORM_API BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pos);
ZTPLATFORM_API BOOL LineTo(HDC hdc, int x, int y);
ZTPLATFORM_API BOOL Polyline(HDC hdc, const POINT* points, int count);
ZTPLATFORM_API BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count);
ZTPLATFORM_API BOOL Polygon(HDC hdc, const POINT* points, int count);
ZTPLATFORM_API BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
ZTPLATFORM_API BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
ZTPLATFORM_API BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
ZTPLATFORM_API int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
ZTPLATFORM_API int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
// Inverts the colours; doing it twice restores them.
ZTPLATFORM_API BOOL InvertRect(HDC hdc, const RECT* rect);
ZTPLATFORM_API BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags);
ZTPLATFORM_API BOOL DrawFocusRect(HDC hdc, const RECT* rect);
ZTPLATFORM_API BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush);
ZTPLATFORM_API BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height);
ZTPLATFORM_API BOOL PaintRgn(HDC hdc, HRGN region);
ZTPLATFORM_API BOOL InvertRgn(HDC hdc, HRGN region);
ZTPLATFORM_API COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
// CLR_INVALID outside the drawable area.
ZTPLATFORM_API COLORREF GetPixel(HDC hdc, int x, int y);

// ---- Blits -------------------------------------------------------------------
// PATCOPY, PATINVERT, DSTINVERT, BLACKNESS and WHITENESS; negative sizes
// extend left or up.
ZTPLATFORM_API BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
ZTPLATFORM_API BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
ZTPLATFORM_API BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                               int srcHeight, DWORD rop);
// Copies every source pixel whose colour is not exactly `transparent`.
ZTPLATFORM_API BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                                   int srcWidth, int srcHeight, UINT transparent);

// ---- Text --------------------------------------------------------------------
// Text widths and metrics come from the text measurer (TextMeasurer.h).
// Fonts honour height, weight, italic, underline, strike-out, escapement
// and the face (through the face table); lfWidth and the per-character
// advances of ExtTextOut are not applied.
ZTPLATFORM_API BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
inline BOOL TextOut(HDC hdc, int x, int y, LPCWSTR text, int count) { return TextOutW(hdc, x, y, text, count); }
ZTPLATFORM_API BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                                const INT* dx);
inline BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
  return ExtTextOutW(hdc, x, y, options, rect, text, count, dx);
}
// Returns the height of the text (with DT_VCENTER or DT_BOTTOM the offset
// from the top to the bottom of the drawn text); 0 on failure. A count of
// -1 means a zero-terminated text.
ZTPLATFORM_API int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format);
inline int DrawText(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  return DrawTextW(hdc, text, count, rect, format);
}
ZTPLATFORM_API BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size);
inline BOOL GetTextExtentPoint32(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
  return GetTextExtentPoint32W(hdc, text, count, size);
}
inline BOOL GetTextExtentPoint(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
  return GetTextExtentPoint32W(hdc, text, count, size);
}
// How many characters fit in maxExtent (when `fit` is given) and the width
// of each prefix (when `dx` is given).
ZTPLATFORM_API BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx,
                                          LPSIZE size);
inline BOOL GetTextExtentExPoint(HDC hdc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx, LPSIZE size) {
  return GetTextExtentExPointW(hdc, text, count, maxExtent, fit, dx, size);
}
ZTPLATFORM_API BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics);
inline BOOL GetTextMetrics(HDC hdc, TEXTMETRICW* metrics) { return GetTextMetricsW(hdc, metrics); }
ZTPLATFORM_API int GetTextFaceW(HDC hdc, int count, LPWSTR face);
