// GDI functions of the Windows shape over our own objects: deletion and
// regions (they clip hit testing and painting). Device contexts and drawing
// are in DeviceContext.h, GDI+ in GdiPlus.h. UI-thread use, except that
// objects may be made and deleted on any thread.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

// ---- Objects ----------------------------------------------------------------
ZTPLATFORM_API BOOL DeleteObject(HGDIOBJ object);
inline BOOL DeleteObject(HRGN object) { return DeleteObject(reinterpret_cast<HGDIOBJ>(object)); }
ZTPLATFORM_API DWORD GetObjectType(HGDIOBJ object);

// ---- Regions ----------------------------------------------------------------
ZTPLATFORM_API HRGN CreateRectRgn(int left, int top, int right, int bottom);
ZTPLATFORM_API HRGN CreateRectRgnIndirect(const RECT* rect);
ZTPLATFORM_API HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
ZTPLATFORM_API HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
ZTPLATFORM_API HRGN CreateEllipticRgnIndirect(const RECT* rect);
ZTPLATFORM_API HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
// Stores the combination of src1 and src2 in dest; returns the region kind
// (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR.
ZTPLATFORM_API int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
ZTPLATFORM_API BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
ZTPLATFORM_API int OffsetRgn(HRGN region, int dx, int dy);
ZTPLATFORM_API BOOL PtInRegion(HRGN region, int x, int y);
ZTPLATFORM_API BOOL RectInRegion(HRGN region, const RECT* rect);
ZTPLATFORM_API int GetRgnBox(HRGN region, LPRECT rect);
ZTPLATFORM_API BOOL EqualRgn(HRGN a, HRGN b);
