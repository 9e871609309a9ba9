// Icons in the Windows shape: made from a colour bitmap and a mask
// (CreateIconIndirect), read back (GetIconInfo), drawn with their
// transparency (DrawIconEx) and destroyed. An icon keeps a copy of the
// pixels it was made from. Handles live in the GDI object table and are
// never reused; like other GDI objects an icon may be made and destroyed on
// any thread, and is drawn on the thread of the device context.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

// The colour bitmap is required. Its alpha channel gives the transparency
// when it has one (some pixel neither fully opaque nor fully clear);
// otherwise the mask does: white mask pixels are transparent, and without
// a mask the icon is opaque. An icon (fIcon TRUE) has its hot spot at its
// centre, as on Windows; a cursor keeps the given one.
ZTPLATFORM_API HICON CreateIconIndirect(PICONINFO info);
// Fills the record with the hot spot and new copies of the colour bitmap
// and of the mask, which the caller deletes.
ZTPLATFORM_API BOOL GetIconInfo(HICON icon, PICONINFO info);
// Draws the icon stretched to cx by cy (0: its own size, or the system icon
// size with DI_DEFAULTSIZE). DI_IMAGE alone draws it opaque, DI_MASK alone
// its mask; the step and the flicker-free brush are not used.
ZTPLATFORM_API BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flickerFree,
                               UINT flags);
ZTPLATFORM_API BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
ZTPLATFORM_API BOOL DestroyIcon(HICON icon);
