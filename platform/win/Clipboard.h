// The clipboard and global memory blocks of the Windows shape. The clipboard
// lives in process; a backend with a desktop mirrors its text there (the
// GTK backend as UTF-8) and brings in what other programs copy when the
// clipboard is opened. CF_TEXT holds GBK text and
// CF_UNICODETEXT wide text (wchar_t); either is converted to the other on
// request. Global memory may be used from any thread; the clipboard from the
// UI thread.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

// ---- Global memory -------------------------------------------------------------
// A GMEM_FIXED block's handle is its address; a GMEM_MOVEABLE block's handle
// stays the same across GlobalReAlloc and GlobalLock gives its address.
ZTPLATFORM_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
ZTPLATFORM_API HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags);
ZTPLATFORM_API LPVOID GlobalLock(HGLOBAL mem);
ZTPLATFORM_API BOOL GlobalUnlock(HGLOBAL mem);
ZTPLATFORM_API SIZE_T GlobalSize(HGLOBAL mem);
ZTPLATFORM_API HGLOBAL GlobalFree(HGLOBAL mem);
ZTPLATFORM_API HGLOBAL GlobalHandle(LPCVOID address);

// ---- Clipboard -----------------------------------------------------------------
// OpenClipboard fails while another window holds it open.
ZTPLATFORM_API BOOL OpenClipboard(HWND owner);
ZTPLATFORM_API BOOL CloseClipboard();
ZTPLATFORM_API BOOL EmptyClipboard();
// The clipboard takes the block (it must not be freed by the caller).
ZTPLATFORM_API HANDLE SetClipboardData(UINT format, HANDLE mem);
// The block stays the clipboard's; valid until the clipboard changes.
ZTPLATFORM_API HANDLE GetClipboardData(UINT format);
ZTPLATFORM_API BOOL IsClipboardFormatAvailable(UINT format);
ZTPLATFORM_API HWND GetClipboardOwner();
ZTPLATFORM_API HWND GetOpenClipboardWindow();
ZTPLATFORM_API UINT RegisterClipboardFormat(LPCWSTR name);
ZTPLATFORM_API int CountClipboardFormats();
