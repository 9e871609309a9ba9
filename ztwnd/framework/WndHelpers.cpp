/*
 * Converts, splits and parses text for the windows and draws text and lines with GDI+. SplitFields
 * walks a text with NextToken, and ParseFontSpec takes its fields from there. DrawGdipText and
 * GdipTextWidth build their font in one place and measure through MeasureGdipText, so a width
 * computed for the layout matches the one returned by the paint.
 */
#include "ztwnd/framework/WndHelpers.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/Paths.h"
#include "platform/win/Clipboard.h"
#include "ztbase/text/Encoding.h"
#include "ztbase/text/TextConverters.h"

std::string UnicodeToAnsi(const CString& text) { return std::string(UtfToAnsi(text.GetString())); }

CString AnsiToUnicode(const std::string& text) { return CString(static_cast<const wchar_t*>(AnsiToUtf(text.c_str()))); }

// Copies bytes up to the separator, then cuts spaces (not tabs) from both ends. For " a b |c" and
// '|' it leaves "a b" in `out` and returns the position of "c".
const char* NextToken(const char* text, char separator, char (&out)[kTokenBufferSize]) {
  constexpr size_t kKeep = kTokenBufferSize - 1;
  if (*text == separator) {
    out[0] = '\0';
    return text + 1;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  size_t n = 0;
  // The scan goes on when the buffer is full and merely stops storing, so the returned position
  // lies behind the whole token, however long it is.
  while (*p != '\0' && *p != static_cast<unsigned char>(separator)) {
    // A GBK lead byte takes its trail byte with it, which may be 0x7C ('|').
    if (*p > 0x80 && *p != 0xFF && p[1] >= 0x40 && p[1] != 0xFF) {
      if (n < kKeep) out[n++] = static_cast<char>(p[0]);
      if (n < kKeep) out[n++] = static_cast<char>(p[1]);
      p += 2;
      continue;
    }
    // A lead byte right before the terminator lands here as well, since zero is below 0x40; taking
    // it as a pair would step over the end of the text.
    if (n < kKeep) out[n++] = static_cast<char>(*p);
    ++p;
  }
  while (n > 0 && out[n - 1] == ' ') --n;
  size_t lead = 0;
  while (lead < n && out[lead] == ' ') ++lead;
  // Source and target can overlap, which memmove allows and memcpy does not.
  std::memmove(out, out + lead, n - lead);
  out[n - lead] = '\0';
  // At the end of the text the position stays on the terminator, which is what ends the loop in
  // SplitFields.
  return reinterpret_cast<const char*>(*p == '\0' ? p : p + 1);
}

// Existing elements of `fields` stay. The text "|" gives one empty field: NextToken returns the
// position after the separator, which is already the end.
void SplitFields(const std::string& text, char separator, std::vector<std::string>& fields) {
  const char* p = text.c_str();
  while (*p != '\0') {
    char token[kTokenBufferSize] = {};
    p = NextToken(p, separator, token);
    fields.emplace_back(token);
  }
}

CString GetExeDirectory() { return CString(zt::Utf8ToWide(zt::GetProgramFolder())); }

bool ReadClipboardText(HWND owner, std::string& text) {
  if (!::OpenClipboard(owner)) return false;
  bool read = false;
  if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
    if (const char* bytes = static_cast<const char*>(::GlobalLock(data))) {
      // The size of the block bounds the search for the terminator. The copy is made before the
      // unlock and the close, after which the bytes may no longer be used.
      text.assign(bytes, strnlen(bytes, ::GlobalSize(data)));
      read = true;
    }
    ::GlobalUnlock(data);
  }
  ::CloseClipboard();
  return read;
}

// Reads from left to right and stops at the first part that is no number, so later parts come from
// the fallback too: "10,x,30" over RGB(1, 2, 3) gives 10, 2, 3.
COLORREF ParseRgbColor(const std::string& text, COLORREF fallback) {
  BYTE parts[3] = {GetRValue(fallback), GetGValue(fallback), GetBValue(fallback)};
  const char* p = text.c_str();
  for (int i = 0; i < 3; ++i) {
    char* end = nullptr;
    // Base 0 lets the prefix choose the notation: "0x10" is 16 and "010" is 8.
    long v = std::strtol(p, &end, 0);
    if (end == p) break;
    // Only the low byte counts, so 300 becomes 44 and -1 becomes 255.
    parts[i] = static_cast<BYTE>(v & 0xFF);
    p = end;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p != ',') break;
    ++p;
  }
  return RGB(parts[0], parts[1], parts[2]);
}

LOGFONTW ParseFontSpec(const std::string& text) { return ParseFontSpec(text, LOGFONTW{}); }

// The fallback applies by field count, except for the face. "-12,,700" gives height -12, weight
// 700 and width 0, because the empty second field exists and reads as 0; underline and face come
// from the fallback.
LOGFONTW ParseFontSpec(const std::string& text, const LOGFONTW& fallback) {
  std::vector<std::string> f;
  SplitFields(text, ',', f);
  LOGFONTW lf{};
  auto number = [&](size_t i, LONG dflt) {
    return i < f.size() ? static_cast<LONG>(std::strtol(f[i].c_str(), nullptr, 10)) : dflt;
  };
  lf.lfHeight = number(0, fallback.lfHeight);
  lf.lfWidth = number(1, fallback.lfWidth);
  lf.lfWeight = number(2, fallback.lfWeight);
  // Only the number 1 switches underlining on; any other value in the field gives 0.
  lf.lfUnderline = f.size() > 3 ? (number(3, 0) == 1 ? 1 : 0) : fallback.lfUnderline;
  std::wstring face =
      f.size() > 4 && !f[4].empty() ? std::wstring(AnsiToUnicode(f[4]).GetString()) : std::wstring(fallback.lfFaceName);
  face.resize(std::min<size_t>(face.size(), LF_FACESIZE - 1));
  // The count includes the terminator, for which the cut above left room.
  std::wmemcpy(lf.lfFaceName, face.c_str(), face.size() + 1);
  return lf;
}

namespace {

LOGFONTW GdipTextFont(int fontHeight, const CString& faceName, int weight) {
  LOGFONTW lf{};
  lf.lfHeight = fontHeight;
  lf.lfWeight = weight;
  // At most LF_FACESIZE - 1 characters are copied into the zeroed structure, so the last one stays
  // zero and ends even a name that was cut.
  std::wcsncpy(lf.lfFaceName, faceName.GetString(), LF_FACESIZE - 1);
  return lf;
}

}  // namespace

int DrawGdipText(CDC* dc, COLORREF color, const CString& text, const RECT& rect, int fontHeight,
                 const CString& faceName, int hAlign, int vAlign, int weight) {
  if (dc == nullptr || dc->GetSafeHdc() == nullptr) return 0;
  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  const LOGFONTW lf = GdipTextFont(fontHeight, faceName, weight);
  Gdiplus::Font font(dc->GetSafeHdc(), &lf);
  Gdiplus::StringFormat format(0, 0);
  format.SetAlignment(static_cast<Gdiplus::StringAlignment>(hAlign));
  format.SetLineAlignment(static_cast<Gdiplus::StringAlignment>(vAlign));
  // COLORREF carries no alpha and orders its bytes differently from a GDI+ colour, so the parts
  // are passed one by one with alpha 255.
  Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(color), GetGValue(color), GetBValue(color)));
  Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                        static_cast<Gdiplus::REAL>(rect.right - rect.left),
                        static_cast<Gdiplus::REAL>(rect.bottom - rect.top));
  graphics.DrawString(text.GetString(), text.GetLength(), &font, layout, &format, &brush);
  // The cast drops the fraction: a width of 41.9 returns 41.
  return static_cast<int>(MeasureGdipText(&font, &format, text).Width);
}

int GdipTextWidth(const CString& text, int fontHeight, const CString& faceName, int weight) {
  const LOGFONTW lf = GdipTextFont(fontHeight, faceName, weight);
  // The outline's width does not depend on the context or the alignment.
  Gdiplus::Font font(nullptr, &lf);
  Gdiplus::StringFormat format(0, 0);
  return static_cast<int>(MeasureGdipText(&font, &format, text).Width);
}

// Turns the text into an outline path and takes the bounds of that path. Blanks at the end have no
// outline and so add nothing to the width. A null font gives a zero size.
Gdiplus::SizeF MeasureGdipText(Gdiplus::Font* font, const Gdiplus::StringFormat* format, const CString& text) {
  if (font == nullptr) return {};
  Gdiplus::FontFamily family;
  font->GetFamily(&family);
  Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
  // The empty layout rectangle sets no limit, so the text is not wrapped to a width.
  path.AddString(text.GetString(), text.GetLength(), &family, font->GetStyle(), font->GetSize(),
                 Gdiplus::RectF(0, 0, 0, 0), format);
  Gdiplus::RectF bounds;
  path.GetBounds(&bounds);
  return {bounds.Width, bounds.Height};
}

void DrawGdipLine(CDC* dc, COLORREF color, POINT from, POINT to) {
  if (dc == nullptr || dc->GetSafeHdc() == nullptr) return;
  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  Gdiplus::Pen pen(Gdiplus::Color(255, GetRValue(color), GetGValue(color), GetBValue(color)), 1.0f);
  graphics.DrawLine(&pen, from.x, from.y, to.x, to.y);
}
