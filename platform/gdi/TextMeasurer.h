// The text measurer: every width, height and font metric the layer uses for
// layout (GetTextExtent, GetTextMetrics, DrawText, MeasureString, DrawString
// alignment, text paths) comes from the installed measurer. The default one
// measures the installed fonts; tests install FakeTextMeasurer so layouts do
// not depend on them. Glyphs are always drawn from the real fonts.
// SetTextMeasurer and measuring belong to the UI thread.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

namespace zt::gdi {

struct FontMetrics {
  int height = 0;  // line height, ascent + descent
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
};

class ZTPLATFORM_API TextMeasurer {
 public:
  virtual ~TextMeasurer();
  virtual FontMetrics Metrics(const LOGFONTW& font) = 0;
  // widths[i] = width of text[0..i] on one line, without wrapping.
  virtual void PrefixWidths(const LOGFONTW& font, std::wstring_view text, std::vector<int>& widths) = 0;
  // Width of the whole text on one line.
  int Width(const LOGFONTW& font, std::wstring_view text);
};

// Installs the measurer for every later call; null restores the font-based one.
ZTPLATFORM_API void SetTextMeasurer(std::shared_ptr<TextMeasurer> measurer);
ZTPLATFORM_API TextMeasurer& GetTextMeasurer();

// The pixel height of a font: |lfHeight|, or 12 when lfHeight is 0.
ZTPLATFORM_API int FontPixelHeight(const LOGFONTW& font);
// Characters that take a full em: CJK ideographs, kana, hangul, full-width forms.
ZTPLATFORM_API bool IsWideCharacter(wchar_t c);

// The shared fake metrics: each character is half the font height wide
// (rounded down), a CJK character the full height; a line is the font
// height high, of which a fifth (rounded down) is descent.
class ZTPLATFORM_API FakeTextMeasurer : public TextMeasurer {
 public:
  FontMetrics Metrics(const LOGFONTW& font) override;
  void PrefixWidths(const LOGFONTW& font, std::wstring_view text, std::vector<int>& widths) override;
};

// Installs the fake measurer while it lives (for tests).
class ZTPLATFORM_API ScopedFakeTextMetrics {
 public:
  ScopedFakeTextMetrics();
  ~ScopedFakeTextMetrics();
  ScopedFakeTextMetrics(const ScopedFakeTextMetrics&) = delete;
  ScopedFakeTextMetrics& operator=(const ScopedFakeTextMetrics&) = delete;
};

}  // namespace zt::gdi
