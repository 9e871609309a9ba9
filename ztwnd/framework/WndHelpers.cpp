#include "ztwnd/framework/WndHelpers.h"

#include <cstdlib>
#include <cstring>

#include "ZTControls/button/ZTButton.h"
#include "platform/base/Paths.h"
#include "platform/win/Clipboard.h"
#include "ztbase/text/Encoding.h"

std::string UnicodeToAnsi(const CString& text) {
  std::string out = zt::WideToGbk(text.GetString(), static_cast<size_t>(text.GetLength()));
  return out.substr(0, out.find('\0'));
}

CString AnsiToUnicode(const std::string& text) { return CString(zt::GbkToWide(text.c_str(), std::strlen(text.c_str()))); }

std::vector<std::string> SplitText(const std::string& text, const std::string& delimiter) {
  std::vector<std::string> pieces;
  if (delimiter.empty()) return {text};
  const std::string all = text + delimiter;
  size_t i = 0;
  while (i < all.size()) {
    size_t p = all.find(delimiter, i);
    if (p == std::string::npos) break;
    pieces.push_back(all.substr(i, p - i));
    i = p + delimiter.size();
  }
  return pieces;
}

const char* NextToken(const char* text, char separator, char (&out)[kTokenBufferSize]) {
  constexpr size_t kKeep = kTokenBufferSize - 1;
  if (*text == separator) {
    out[0] = '\0';
    return text + 1;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  size_t n = 0;
  while (*p != '\0' && *p != static_cast<unsigned char>(separator)) {
    // A GBK lead byte takes its trail byte with it, which may be 0x7C ('|').
    if (*p > 0x80 && *p != 0xFF && p[1] >= 0x40 && p[1] != 0xFF) {
      if (n < kKeep) out[n++] = static_cast<char>(p[0]);
      if (n < kKeep) out[n++] = static_cast<char>(p[1]);
      p += 2;
      continue;
    }
    if (n < kKeep) out[n++] = static_cast<char>(*p);
    ++p;
  }
  while (n > 0 && out[n - 1] == ' ') --n;
  size_t lead = 0;
  while (lead < n && out[lead] == ' ') ++lead;
  std::memmove(out, out + lead, n - lead);
  out[n - lead] = '\0';
  return reinterpret_cast<const char*>(*p == '\0' ? p : p + 1);
}

void SplitFields(const std::string& text, char separator, std::vector<std::string>& fields) {
  const char* p = text.c_str();
  while (*p != '\0') {
    char token[kTokenBufferSize] = {};
    p = NextToken(p, separator, token);
    fields.emplace_back(token);
  }
}

bool IsNumericText(int mode, const std::string& text) {
  if (text.empty()) return false;
  size_t points = 0;
  for (char c : text) {
    if (c == '.') {
      ++points;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  if (mode == 2) return points == 0;
  if (mode == 1) return points <= 1;
  return false;
}

int DayOfYear(int year, int month, int day) {
  static constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day + kBefore[month - 1] + (leap && month > 2 ? 1 : 0);
}

namespace {

struct Entry {
  const char* code;
  const char* text;
};

constexpr Entry kOrderStatus[] = {
    {"1", "正在申报"}, {"2", "无效"},   {"3", "部成部撤"}, {"c", "全部成交"},
    {"d", "已撤销"},   {"o", "已报入"}, {"p", "部分成交"}, {"s", "系统撤销"},
};

constexpr Entry kTradeType[] = {
    {"4011", "现货买入"},   {"4012", "现货卖出"},       {"4021", "远期开多仓"},     {"4022", "远期开空仓"},
    {"4041", "延期开多仓"}, {"4042", "延期开空仓"},     {"4043", "延期平多仓"},     {"4044", "延期平空仓"},
    {"4045", "延期收金"},   {"4046", "延期交金"},       {"4047", "延期中立仓收金"}, {"4048", "延期中立仓交金"},
};

}  // namespace

std::string OrderStatusText(const std::string& code) {
  for (const Entry& e : kOrderStatus)
    if (code == e.code) return e.text;
  return code;
}

std::string TradeTypeText(const std::string& code) {
  for (const Entry& e : kTradeType)
    if (code == e.code) return e.text;
  return "未知类型";
}

std::string TradeTypeCode(const std::string& text) {
  for (const Entry& e : kTradeType)
    if (text == e.text) return e.code;
  return "";
}

std::string GetExchangeId(const std::string&) { return "SGE"; }

CString GetExeDirectory() { return CString(zt::Utf8ToWide(zt::GetProgramFolder())); }

bool ReadClipboardText(HWND owner, std::string& text) {
  if (!::OpenClipboard(owner)) return false;
  bool read = false;
  if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
    if (const char* bytes = static_cast<const char*>(::GlobalLock(data))) {
      text.assign(bytes, strnlen(bytes, ::GlobalSize(data)));
      read = true;
    }
    ::GlobalUnlock(data);
  }
  ::CloseClipboard();
  return read;
}

COLORREF ParseRgbColor(const std::string& text, COLORREF fallback) {
  BYTE parts[3] = {GetRValue(fallback), GetGValue(fallback), GetBValue(fallback)};
  const char* p = text.c_str();
  for (int i = 0; i < 3; ++i) {
    char* end = nullptr;
    long v = std::strtol(p, &end, 0);
    if (end == p) break;
    parts[i] = static_cast<BYTE>(v & 0xFF);
    p = end;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p != ',') break;
    ++p;
  }
  return RGB(parts[0], parts[1], parts[2]);
}

LOGFONTW ParseFontSpec(const std::string& text) { return ParseFontSpec(text, LOGFONTW{}); }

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
  lf.lfUnderline = f.size() > 3 ? (number(3, 0) == 1 ? 1 : 0) : fallback.lfUnderline;
  std::wstring face = f.size() > 4 && !f[4].empty() ? std::wstring(AnsiToUnicode(f[4]).GetString())
                                                    : std::wstring(fallback.lfFaceName);
  face.resize(std::min<size_t>(face.size(), LF_FACESIZE - 1));
  std::wmemcpy(lf.lfFaceName, face.c_str(), face.size() + 1);
  return lf;
}

int DrawGdipText(CDC* dc, COLORREF color, const CString& text, const RECT& rect, int fontHeight,
                 const CString& faceName, int hAlign, int vAlign, int weight) {
  if (dc == nullptr || dc->GetSafeHdc() == nullptr) return 0;
  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  LOGFONTW lf{};
  lf.lfHeight = fontHeight;
  lf.lfWeight = weight;
  std::wcsncpy(lf.lfFaceName, faceName.GetString(), LF_FACESIZE - 1);
  Gdiplus::Font font(dc->GetSafeHdc(), &lf);
  Gdiplus::StringFormat format(0, 0);
  format.SetAlignment(static_cast<Gdiplus::StringAlignment>(hAlign));
  format.SetLineAlignment(static_cast<Gdiplus::StringAlignment>(vAlign));
  Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(color), GetGValue(color), GetBValue(color)));
  Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                        static_cast<Gdiplus::REAL>(rect.right - rect.left),
                        static_cast<Gdiplus::REAL>(rect.bottom - rect.top));
  graphics.DrawString(text.GetString(), text.GetLength(), &font, layout, &format, &brush);
  return static_cast<int>(MeasureGdipText(&font, &format, text).Width);
}

Gdiplus::SizeF MeasureGdipText(Gdiplus::Font* font, const Gdiplus::StringFormat* format, const CString& text) {
  if (font == nullptr) return {};
  Gdiplus::FontFamily family;
  font->GetFamily(&family);
  Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
  path.AddString(text.GetString(), text.GetLength(), &family, font->GetStyle(), font->GetSize(),
                 Gdiplus::RectF(0, 0, 0, 0), format);
  Gdiplus::RectF bounds;
  path.GetBounds(&bounds);
  return {bounds.Width, bounds.Height};
}

void SetBlueButtonFaces(CZTButton& button) {
  constexpr COLORREF kWhite = RGB(255, 255, 255);
  button.SetPureButton(TRUE, kTradeBlue, kTradeBlueHover, kTradeBluePressed, kTradeButtonDisabled);
  button.SetPureTextColor(kWhite, kWhite, kWhite, kWhite);
}

std::unique_ptr<CZTButton> MakeBlueButton(CWnd* parent, UINT id, COLORREF back, const LOGFONTW& font,
                                          const wchar_t* caption) {
  auto button = std::make_unique<CZTButton>();
  button->CreateEx(WS_CHILD | WS_VISIBLE, parent, id);
  button->SetIndex(static_cast<int>(id));
  SetBlueButtonFaces(*button);
  button->SetBackColor(back);
  button->SetFont(font);
  button->SetButtonText(caption);
  return button;
}

void DrawGdipLine(CDC* dc, COLORREF color, POINT from, POINT to) {
  if (dc == nullptr || dc->GetSafeHdc() == nullptr) return;
  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  Gdiplus::Pen pen(Gdiplus::Color(255, GetRValue(color), GetGValue(color), GetBValue(color)), 1.0f);
  graphics.DrawLine(&pen, from.x, from.y, to.x, to.y);
}
