// Image lists in the common-controls shape: equal-sized images cut from a
// bitmap strip, made transparent by a mask bitmap or a mask colour, and
// drawn onto device contexts. Handles are never reused. UI thread only.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

ZTPLATFORM_API HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
ZTPLATFORM_API BOOL ImageList_Destroy(HIMAGELIST list);
// Cuts the bitmap into images as wide as the list's; with ILC_MASK, white
// mask pixels are transparent. Returns the index of the first new image or -1.
ZTPLATFORM_API int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// With ILC_MASK, pixels of exactly the mask colour are transparent.
ZTPLATFORM_API int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
ZTPLATFORM_API BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// -1 removes every image.
ZTPLATFORM_API BOOL ImageList_Remove(HIMAGELIST list, int index);
ZTPLATFORM_API int ImageList_GetImageCount(HIMAGELIST list);
ZTPLATFORM_API BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// CLR_NONE (the default) draws ILD_NORMAL images transparently.
ZTPLATFORM_API COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
ZTPLATFORM_API COLORREF ImageList_GetBkColor(HIMAGELIST list);
// ILD_NORMAL, ILD_TRANSPARENT, ILD_MASK, ILD_BLEND25 and ILD_BLEND50.
ZTPLATFORM_API BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style);
