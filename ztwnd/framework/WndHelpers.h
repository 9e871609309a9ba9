// Free helpers of the windows: narrow/wide conversion of CStrings (narrow
// text is GBK), GBK-aware splitting of fields, colour and font specs, GDI+
// text and line drawing, the program folder, the clipboard's text, and the
// destruction of owned child windows. None keeps state; the text functions
// are safe on any thread, the drawing and clipboard functions belong to the
// UI thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/GdiPlus.h"
#include "platform/mfc/Gdi.h"
#include "platform/mfc/String.h"
#include "ztwnd/ZtWndExport.h"

// The CString forms of ztbase's converters (UtfToAnsi, AnsiToUtf).
// Wide text to GBK, up to the first zero byte of the result.
ZTWND_API std::string UnicodeToAnsi(const CString& text);
// GBK text, up to its first zero byte, to wide text.
ZTWND_API CString AnsiToUnicode(const std::string& text);

// The size of NextToken's output buffer; tokens keep at most one byte less.
inline constexpr int kTokenBufferSize = 128;
// Reads one token of `text` up to `separator` into `out` (GBK-aware: the
// second byte of a double-byte character is never a separator), trims its
// blanks, and returns the position after the separator or the text's end.
ZTWND_API const char* NextToken(const char* text, char separator, char (&out)[kTokenBufferSize]);
// Appends every token of the text to `fields`: "a||b" gives a, "" and b;
// "a|" gives a; the empty text none.
ZTWND_API void SplitFields(const std::string& text, char separator, std::vector<std::string>& fields);

// The folder of the running program, ending in "/".
ZTWND_API CString GetExeDirectory();

// The clipboard's text in GBK, opened with `owner`; false when the
// clipboard cannot be opened (another window holds it) or holds no text.
// UI thread.
ZTWND_API bool ReadClipboardText(HWND owner, std::string& text);

// Destroys each child window, then frees them all, in the order given.
template <class... Child>
void DestroyChildren(std::unique_ptr<Child>&... children) {
  ((children && children->GetSafeHwnd() != nullptr ? (void)children->DestroyWindow() : (void)0), ...);
  (children.reset(), ...);
}

// "r,g,b" (each decimal, 0x-hexadecimal or 0-octal, low 8 bits kept) as a
// COLORREF. Components that are missing or unreadable come from `fallback`.
ZTWND_API COLORREF ParseRgbColor(const std::string& text, COLORREF fallback = 0);

// "height,width,weight,underline,face" as a LOGFONTW (other members 0).
// Fields the text does not have come from `fallback`; the face keeps at
// most 31 characters.
ZTWND_API LOGFONTW ParseFontSpec(const std::string& text);
ZTWND_API LOGFONTW ParseFontSpec(const std::string& text, const LOGFONTW& fallback);

// Draws one line of text into the rectangle with GDI+ alignments (0 near,
// 1 centre, 2 far) in an opaque colour; returns the measured width, 0
// without a context.
ZTWND_API int DrawGdipText(CDC* dc, COLORREF color, const CString& text, const RECT& rect, int fontHeight,
                           const CString& faceName, int hAlign, int vAlign, int weight);
// The width DrawGdipText gives the text, measured without drawing (to lay
// text out before the paint).
ZTWND_API int GdipTextWidth(const CString& text, int fontHeight, const CString& faceName, int weight);
// Width and height of the text's outline in the font.
ZTWND_API Gdiplus::SizeF MeasureGdipText(Gdiplus::Font* font, const Gdiplus::StringFormat* format, const CString& text);
// A one-pixel opaque line between the points.
ZTWND_API void DrawGdipLine(CDC* dc, COLORREF color, POINT from, POINT to);
