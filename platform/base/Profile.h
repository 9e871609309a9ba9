// The Windows profile (INI) reader: GetPrivateProfileStringA and
// GetPrivateProfileIntA over our own parser. Section and key names compare
// without regard to ASCII case, the first matching section and key win,
// names and values are trimmed of blanks, lines starting with ';' are
// comments. The file is read on every call (no cache). Any thread.
#pragma once

#include "platform/base/Export.h"
#include "platform/base/WinDef.h"

// Copies the value (or the default, trailing blanks removed) into the
// buffer, cut to size - 1 bytes and zero-terminated; returns the bytes
// copied. A missing or unreadable file gives the default.
ZTPLATFORMBASE_API DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                                                  DWORD size, LPCSTR fileName);

// The value's leading decimal digits (after an optional sign) as a number,
// 0 when it has none; the default when the key is missing.
ZTPLATFORMBASE_API UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
