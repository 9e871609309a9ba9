// Fonts, the face table, cached layouts, the measurers and GDI text output.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <mutex>
#include <unordered_map>

#include "platform/base/WideText.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/TextMeasurer.h"
#include "platform/gdi/internal/Dc.h"
#include "platform/gdi/internal/Printer.h"
#include "platform/gdi/internal/Raster.h"
#include "platform/gdi/internal/Spy.h"
#include "platform/gdi/internal/TextMarks.h"
#include "platform/gdi/internal/Text.h"

namespace zt::gdi {

// ---- Conversions and the face table -----------------------------------------

std::string ToUtf8(std::wstring_view text) { return zt::WideToUtf8Text(text); }

namespace {

constexpr const char* kCjkFace = "Noto Sans CJK SC";
constexpr const char* kLatinFace = "DejaVu Sans";

std::wstring Lower(std::wstring_view s) {
  std::wstring out(s);
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return out;
}

}  // namespace

// Lookup ignores case, but a name that is not in the table is passed on as it was written. A null
// face becomes the empty name, which the table holds, so the last line never sees null. The length
// is bounded by LF_FACESIZE because a full name array need not end in a null.
std::string MappedFace(const wchar_t* face) {
  std::wstring name = face == nullptr ? std::wstring() : Lower(std::wstring_view(face, wcsnlen(face, LF_FACESIZE)));
  static const std::unordered_map<std::wstring, const char*> kTable{
      {L"", kCjkFace},
      {L"microsoft yahei", kCjkFace},
      {L"微软雅黑", kCjkFace},
      {L"ms shell dlg", kCjkFace},
      {L"ms shell dlg 2", kCjkFace},
      {L"simsun", kCjkFace},
      {L"宋体", kCjkFace},
      {L"arial", kLatinFace},
  };
  auto it = kTable.find(name);
  if (it != kTable.end()) return it->second;
  return ToUtf8(std::wstring_view(face, wcsnlen(face, LF_FACESIZE)));
}

// Gives the size without its sign: -16 and 16 both give 16, and 0 stands for a default of 12. What
// the sign means is settled in TextEngine::Lookup.
int FontPixelHeight(const LOGFONTW& font) {
  if (font.lfHeight == 0) return 12;
  return font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
}

// Decides two things: the fake measurer gives these characters a full font height of width, and
// WrapLine may break a line on either side of them.
bool IsWideCharacter(wchar_t c) {
  auto u = static_cast<std::uint32_t>(c);
  return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0x303E) || (u >= 0x3041 && u <= 0x33FF) ||
         (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xA000 && u <= 0xA4CF) ||
         (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
         (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6) || (u >= 0x20000 && u <= 0x3FFFD);
}

// ---- Fonts and layouts -------------------------------------------------------

namespace {

// What tells two resolved fonts apart. The face is stored in lower case and a weight of 0 as
// FW_NORMAL, so spellings of the same request share one FontFace.
struct FontKey {
  std::wstring face;
  int height;
  int weight;
  bool italic;
  bool underline;
  bool strike;
  friend bool operator==(const FontKey&, const FontKey&) = default;
};

struct FontKeyHash {
  size_t operator()(const FontKey& k) const {
    size_t h = std::hash<std::wstring>()(k.face);
    h = h * 31 + static_cast<size_t>(k.height);
    h = h * 31 + static_cast<size_t>(k.weight);
    return h * 8 + (k.italic ? 4 : 0) + (k.underline ? 2 : 0) + (k.strike ? 1 : 0);
  }
};

// One resolved font: its pango description and real metrics.
struct FontFace {
  PangoFontDescription* desc = nullptr;
  // Stays null unless the font is underlined or struck out.
  PangoAttrList* attrs = nullptr;
  FontMetrics metrics;
};

// A shaped line of text with its width and baseline in whole pixels. It does not release the pango
// object itself; FreeLayouts does.
struct Layout {
  PangoLayout* layout = nullptr;
  int width = 0;
  int baseline = 0;
  std::vector<int> prefix;  // filled on first use
  bool hasPrefix = false;
};

// The face is compared by address, which works because faces are held by pointer and never
// removed. The aliased flag is part of the key because the two contexts hint differently, so the
// same text needs a layout for each.
struct LayoutKey {
  const FontFace* face;
  std::wstring text;
  bool aliased;
  friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
};

struct LayoutKeyHash {
  size_t operator()(const LayoutKey& k) const {
    return std::hash<std::wstring>()(k.text) ^ (reinterpret_cast<size_t>(k.face) * 0x9E3779B97F4A7C15ull) ^
           static_cast<size_t>(k.aliased);
  }
};

using LayoutMap = std::unordered_map<LayoutKey, std::unique_ptr<Layout>, LayoutKeyHash>;

// Layout has no destructor, so the pango objects must be released here before the map is cleared;
// a bare clear would leak them.
void FreeLayouts(LayoutMap& m) {
  for (auto& [k, l] : m) g_object_unref(l->layout);
  m.clear();
}

// Everything pango: one font map and context, the fonts and two
// generations of layouts (a layout unused for a whole generation is freed).
class TextEngine {
 public:
  static TextEngine& Get() {
    static TextEngine* engine = new TextEngine;  // lives to process end
    return *engine;
  }

  // Recursive because ShowTextLine and TextLinePath hold it while LayoutTop asks the current
  // measurer for metrics, and the real measurer locks it again on the same thread.
  std::recursive_mutex mutex;

  FontFace& Face(const LOGFONTW& lf) {
    // Runs of text in one font are the rule: remember the last one.
    if (last_ != nullptr && SameFont(lastFont_, lf)) return *last_;
    FontFace& face = Lookup(lf);
    lastFont_ = lf;
    last_ = &face;
    return face;
  }

  // Finds or builds the font for a request. The size is set in absolute units, so one em unit is
  // one pixel whatever the context's resolution. The family list ends with the two fallback faces,
  // for characters the wanted face lacks.
  FontFace& Lookup(const LOGFONTW& lf) {
    FontKey key{Lower(std::wstring_view(lf.lfFaceName, wcsnlen(lf.lfFaceName, LF_FACESIZE))),
                lf.lfHeight,
                lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight,
                lf.lfItalic != 0,
                lf.lfUnderline != 0,
                lf.lfStrikeOut != 0};
    auto it = faces_.find(key);
    if (it != faces_.end()) return *it->second;
    auto face = std::make_unique<FontFace>();
    face->desc = pango_font_description_new();
    std::string families = MappedFace(lf.lfFaceName) + "," + kCjkFace + "," + kLatinFace;
    pango_font_description_set_family(face->desc, families.c_str());
    pango_font_description_set_weight(face->desc, static_cast<PangoWeight>(std::clamp(key.weight, 100, 1000)));
    pango_font_description_set_style(face->desc, key.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    double em = FontPixelHeight(lf);
    pango_font_description_set_absolute_size(face->desc, em * PANGO_SCALE);
    FontMetrics m = Measure(face->desc);
    // The first measurement tells how tall the cell gets at this em, and the em is then scaled by
    // wanted over measured height. A request for 20 that measures 24 becomes 20 * 20 / 24, about
    // 16.7, whose cell is about 20 again.
    if (lf.lfHeight > 0 && m.height > 0) {
      // A positive height is the cell height (ascent + descent), not the em.
      em = em * em / m.height;
      pango_font_description_set_absolute_size(face->desc, em * PANGO_SCALE);
      m = Measure(face->desc);
    }
    // The part of the cell beyond the em, never below zero. With the 16.7 em above and a cell of
    // 20 it is 20 - 17 = 3.
    m.internalLeading = std::max(0, m.height - static_cast<int>(std::lround(em)));
    face->metrics = m;
    if (key.underline || key.strike) {
      face->attrs = pango_attr_list_new();
      if (key.underline) pango_attr_list_insert(face->attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
      if (key.strike) pango_attr_list_insert(face->attrs, pango_attr_strikethrough_new(TRUE));
    }
    // Taken before the pointer is moved into the map; the object itself stays where it is, so the
    // reference stays good.
    FontFace& ref = *face;
    faces_.emplace(std::move(key), std::move(face));
    return ref;
  }

  // Looks in the current generation, then in the previous one, and shapes the text only when both
  // miss. The reference must be used under the engine's mutex, because later calls may free the
  // layout once two generations have passed.
  Layout& LayoutOf(const FontFace& face, std::wstring_view text, bool aliased = false) {
    LayoutKey key{&face, std::wstring(text), aliased};
    auto it = current_.find(key);
    if (it != current_.end()) return *it->second;
    std::unique_ptr<Layout> layout;
    auto old = previous_.find(key);
    if (old != previous_.end()) {
      // Taken out of the old generation before the swap below, which would otherwise free the very
      // layout about to be returned.
      layout = std::move(old->second);
      previous_.erase(old);
    } else {
      layout = Make(aliased ? aliasedContext_ : context_, face, text);
    }
    // When the current map is full, the older one is emptied and the two trade places. The layout
    // after the 4096th therefore starts a new generation, and the 4096 before it survive one more
    // round, or longer if they are asked for again.
    if (current_.size() >= kGeneration) {
      FreeLayouts(previous_);
      previous_.swap(current_);
    }
    Layout& ref = *layout;
    current_.emplace(std::move(key), std::move(layout));
    return ref;
  }

  // Fills the running widths from the shaped line rather than by adding up single characters, so
  // kerning is included. The text must be the one the layout was made from, since its characters
  // are matched to byte positions in it.
  const std::vector<int>& Prefix(Layout& l, std::wstring_view text) {
    if (l.hasPrefix) return l.prefix;
    l.prefix.resize(text.size());
    PangoLayoutLine* line = pango_layout_get_line_readonly(l.layout, 0);
    int byte = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      // Pango counts in UTF-8 bytes: for "a中" the offset is 1 after the first character and 4
      // after the second.
      byte += static_cast<int>(ToUtf8(text.substr(i, 1)).size());
      int x = 0;
      // The last entry takes the layout's own width, so that the final prefix and Layout::width
      // agree.
      if (i + 1 == text.size() || line == nullptr) {
        x = l.width * PANGO_SCALE;
      } else {
        // The leading edge of the next character is where the text so far ends. Each position is
        // rounded on its own, so rounding errors do not add up along the line.
        pango_layout_line_index_to_x(line, byte, FALSE, &x);
      }
      l.prefix[i] = static_cast<int>(std::lround(static_cast<double>(x) / PANGO_SCALE));
    }
    l.hasPrefix = true;
    return l.prefix;
  }

 private:
  static constexpr size_t kGeneration = 4096;

  // Compares just the fields that Lookup reads. The name is compared with its case, so a different
  // spelling merely costs a Lookup, which finds the same face.
  static bool SameFont(const LOGFONTW& a, const LOGFONTW& b) {
    return a.lfHeight == b.lfHeight && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut &&
           wcsncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
  }

  TextEngine() {
    // The font map must exist before MakeContext is called, as both contexts are created from it.
    map_ = pango_cairo_font_map_new();
    context_ = MakeContext(CAIRO_ANTIALIAS_GRAY, CAIRO_HINT_STYLE_SLIGHT);
    // Without grey levels the outlines are fitted to the pixel grid both
    // ways, so thin strokes keep a pixel instead of falling between two.
    aliasedContext_ = MakeContext(CAIRO_ANTIALIAS_NONE, CAIRO_HINT_STYLE_FULL);
  }

  PangoContext* MakeContext(cairo_antialias_t antialias, cairo_hint_style_t hinting) {
    PangoContext* context = pango_font_map_create_context(map_);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, antialias);
    cairo_font_options_set_hint_style(options, hinting);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, 96);
    // The language picks the Chinese forms of characters that Chinese, Japanese and Korean fonts
    // draw differently.
    pango_context_set_language(context, pango_language_from_string("zh-cn"));
    return context;
  }

  // Ascent and descent are rounded up so that a line's cell does not cut its glyphs, and height is
  // their sum after rounding, so the three always agree. The internal leading is left to Lookup,
  // which knows the em.
  FontMetrics Measure(PangoFontDescription* desc) {
    PangoFontMetrics* pm = pango_context_get_metrics(context_, desc, pango_context_get_language(context_));
    FontMetrics m;
    m.ascent = static_cast<int>(std::ceil(static_cast<double>(pango_font_metrics_get_ascent(pm)) / PANGO_SCALE));
    m.descent = static_cast<int>(std::ceil(static_cast<double>(pango_font_metrics_get_descent(pm)) / PANGO_SCALE));
    m.height = m.ascent + m.descent;
    m.aveCharWidth = static_cast<int>(
        std::lround(static_cast<double>(pango_font_metrics_get_approximate_char_width(pm)) / PANGO_SCALE));
    // The em serves as the widest character: a 16 pixel font reports 16.
    m.maxCharWidth =
        static_cast<int>(std::lround(static_cast<double>(pango_font_description_get_size(desc)) / PANGO_SCALE));
    pango_font_metrics_unref(pm);
    return m;
  }

  std::unique_ptr<Layout> Make(PangoContext* context, const FontFace& face, std::wstring_view text) {
    auto l = std::make_unique<Layout>();
    l->layout = pango_layout_new(context);
    pango_layout_set_font_description(l->layout, face.desc);
    if (face.attrs != nullptr) pango_layout_set_attributes(l->layout, face.attrs);
    // Line breaks in the text do not start a new paragraph here, so the layout keeps the one line
    // that Prefix reads.
    pango_layout_set_single_paragraph_mode(l->layout, TRUE);
    std::string utf8 = ToUtf8(text);
    pango_layout_set_text(l->layout, utf8.data(), static_cast<int>(utf8.size()));
    PangoRectangle logical;
    // The logical extents are the advance of the text, including spaces at its ends, which the ink
    // extents would leave out.
    pango_layout_get_extents(l->layout, nullptr, &logical);
    l->width = static_cast<int>(std::lround(static_cast<double>(logical.width) / PANGO_SCALE));
    l->baseline =
        static_cast<int>(std::lround(static_cast<double>(pango_layout_get_baseline(l->layout)) / PANGO_SCALE));
    return l;
  }

  PangoFontMap* map_;
  PangoContext* context_;
  PangoContext* aliasedContext_;
  // Entries are never erased: last_, the layout keys and callers of Face hold plain references to
  // what is in here.
  std::unordered_map<FontKey, std::unique_ptr<FontFace>, FontKeyHash> faces_;
  LayoutMap current_;
  LayoutMap previous_;
  LOGFONTW lastFont_{};
  FontFace* last_ = nullptr;
};

// Measures with the installed fonts.
class RealTextMeasurer final : public TextMeasurer {
 public:
  FontMetrics Metrics(const LOGFONTW& font) override {
    TextEngine& e = TextEngine::Get();
    std::lock_guard lock(e.mutex);
    return e.Face(font).metrics;
  }
  void PrefixWidths(const LOGFONTW& font, std::wstring_view text, std::vector<int>& widths) override {
    TextEngine& e = TextEngine::Get();
    std::lock_guard lock(e.mutex);
    if (text.empty()) {
      widths.clear();
      return;
    }
    Layout& l = e.LayoutOf(e.Face(font), text);
    // Copied out while the lock is held, since a later call may free the layout.
    widths = e.Prefix(l, text);
  }
};

// The measurer in use: current when one is set, else real.
struct MeasurerSlot {
  std::mutex mutex;
  std::shared_ptr<TextMeasurer> current;
  std::shared_ptr<TextMeasurer> real = std::make_shared<RealTextMeasurer>();
};

MeasurerSlot& Slot() {
  static MeasurerSlot* slot = new MeasurerSlot;
  return *slot;
}

// Where the top-left of the pango layout goes so the baseline lands at top + ascent.
double LayoutTop(const LOGFONTW& font, const Layout& l, double top) {
  // The layout's baseline can differ from the font's ascent when a fallback face joins in. With an
  // ascent of 15 and a baseline of 14 the layout goes 1 pixel lower, so mixed lines still share a
  // baseline. The ascent comes from the measurer in use, which may be the fake one.
  return top + GetTextMeasurer().Metrics(font).ascent - l.baseline;
}

// lfEscapement counts tenths of a degree counterclockwise, while cairo turns clockwise on a y-down
// surface, hence the minus: 900 becomes -90 degrees. The line's top left corner becomes the
// origin, so x and top are set to 0 for the drawing that follows. The caller must save and restore
// cr.
void Rotate(cairo_t* cr, const LOGFONTW& font, double& x, double& top) {
  if (font.lfEscapement == 0) return;
  cairo_translate(cr, x, top);
  cairo_rotate(cr, -font.lfEscapement / 10.0 * M_PI / 180.0);
  x = 0;
  top = 0;
}

}  // namespace

// The lock is held until the drawing is done, because the layout belongs to the cache and another
// thread's request could free it.
void ShowTextLine(cairo_t* cr, const LOGFONTW& font, std::wstring_view text, double x, double top, bool antialias) {
  if (text.empty()) return;
  TextEngine& e = TextEngine::Get();
  std::lock_guard lock(e.mutex);
  Layout& l = e.LayoutOf(e.Face(font), text, !antialias);
  cairo_save(cr);
  Rotate(cr, font, x, top);
  const double layoutTop = LayoutTop(font, l, top);
  cairo_move_to(cr, x, layoutTop);
  pango_cairo_show_layout(cr, l.layout);
  // The ink, with a pixel or two for smoothing, is what the text wrote.
  PangoRectangle ink;
  pango_layout_get_pixel_extents(l.layout, &ink, nullptr);
  // The ink offsets count from the layout's origin. This comes before the restore, while a
  // rotation is still in force on cr.
  MarkCairoWritten(cr, x + ink.x, layoutTop + ink.y, ink.width, ink.height, 2);
  cairo_restore(cr);
}

// Adds the glyph outlines to the current path and paints nothing; filling or stroking is up to the
// caller.
void TextLinePath(cairo_t* cr, const LOGFONTW& font, std::wstring_view text, double x, double top) {
  if (text.empty()) return;
  TextEngine& e = TextEngine::Get();
  std::lock_guard lock(e.mutex);
  Layout& l = e.LayoutOf(e.Face(font), text);
  cairo_move_to(cr, x, LayoutTop(font, l, top));
  pango_cairo_layout_path(cr, l.layout);
}

// ---- Measurers ---------------------------------------------------------------

TextMeasurer::~TextMeasurer() = default;

// The last prefix width is the width of the whole text, so a measurer need only supply
// PrefixWidths.
int TextMeasurer::Width(const LOGFONTW& font, std::wstring_view text) {
  if (text.empty()) return 0;
  std::vector<int> widths;
  PrefixWidths(font, text, widths);
  return widths.empty() ? 0 : widths.back();
}

// Null goes back to measuring with the installed fonts.
void SetTextMeasurer(std::shared_ptr<TextMeasurer> measurer) {
  MeasurerSlot& s = Slot();
  std::lock_guard lock(s.mutex);
  s.current = std::move(measurer);
}

// The lock covers just the choice. The reference does not keep the measurer alive, so it must not
// be used after SetTextMeasurer has replaced it.
TextMeasurer& GetTextMeasurer() {
  MeasurerSlot& s = Slot();
  std::lock_guard lock(s.mutex);
  return s.current ? *s.current : *s.real;
}

// Sizes computed from the font height alone, so they do not depend on installed fonts. A height of
// 16 gives descent 3, ascent 13, average width 8 and maximum width 16.
FontMetrics FakeTextMeasurer::Metrics(const LOGFONTW& font) {
  FontMetrics m;
  m.height = FontPixelHeight(font);
  m.descent = m.height / 5;
  m.ascent = m.height - m.descent;
  m.aveCharWidth = m.height / 2;
  m.maxCharWidth = m.height;
  return m;
}

// At height 16 the text "a中b" gives 8, 24 and 32.
void FakeTextMeasurer::PrefixWidths(const LOGFONTW& font, std::wstring_view text, std::vector<int>& widths) {
  int h = FontPixelHeight(font);
  widths.resize(text.size());
  int sum = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    sum += IsWideCharacter(text[i]) ? h : h / 2;
    widths[i] = sum;
  }
}

ScopedFakeTextMetrics::ScopedFakeTextMetrics() { SetTextMeasurer(std::make_shared<FakeTextMeasurer>()); }
// Goes back to the real fonts, not to whatever was set before, so these scopes must not be nested.
ScopedFakeTextMetrics::~ScopedFakeTextMetrics() { SetTextMeasurer(nullptr); }

}  // namespace zt::gdi

// ---- GDI text ----------------------------------------------------------------

using namespace zt::gdi;

namespace {

// A negative count means the text runs to its terminating null; null text gives an empty view
// whatever the count.
std::wstring_view TextOf(LPCWSTR text, int count) {
  if (text == nullptr) return {};
  if (count < 0) return std::wstring_view(text);
  return std::wstring_view(text, static_cast<size_t>(count));
}

void SetSource(cairo_t* cr, COLORREF c) {
  // Just the three colour bytes count; cairo wants each as 0 to 1.
  c &= 0xFFFFFF;
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Draws one line at a surface point, with the opaque background when asked.
void DrawLine(Dc& dc, std::wstring_view text, int x, int top, int width, int height, const RECT* clip) {
  // The point and the clip are on the surface, but width and height are logical and are scaled
  // wherever a box is needed.
  const LOGFONTW font = dc.Font()->font;
  if (dc.st.bkMode == OPAQUE && width > 0) {
    // Width and height are logical; the box is on the surface.
    RECT box{x, top, x + static_cast<int>(std::lround(width * dc.ScaleX())),
             top + static_cast<int>(std::lround(height * dc.ScaleY()))};
    if (clip != nullptr) {
      box = RECT{std::max(box.left, clip->left), std::max(box.top, clip->top), std::min(box.right, clip->right),
                 std::min(box.bottom, clip->bottom)};
    }
    FillSurfaceRect(dc, box, ColorPaint(dc.st.bkColor));
  }
  // The background is filled before the printer is offered the text, so a line the printer takes
  // still has its box. Once taken, the line is not drawn here.
  if (text.empty() || PrinterTakesText(dc, text, x, top, clip)) return;
  cairo_t* cr = dc.Cairo(RECT{0, 0, 0, 0});  // the text marks its ink
  if (cr == nullptr) return;
  cairo_save(cr);
  if (clip != nullptr) {
    cairo_rectangle(cr, clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
    cairo_clip(cr);
  }
  SetSource(cr, dc.st.textColor);
  ShowTextLine(cr, font, text, x, top);
  cairo_restore(cr);
  if (TrackingText()) {
    const RECT line{x, top, x + static_cast<int>(std::lround(width * dc.ScaleX())),
                    top + static_cast<int>(std::lround(height * dc.ScaleY()))};
    const RECT& bounds = dc.ClipBounds();
    // The box is the part of the line that can show, cut by the context's bounds and the caller's
    // clip; the mark gets the uncut line as well.
    RECT box{std::max(line.left, bounds.left), std::max(line.top, bounds.top), std::min(line.right, bounds.right),
             std::min(line.bottom, bounds.bottom)};
    if (clip != nullptr) {
      box = RECT{std::max(box.left, clip->left), std::max(box.top, clip->top), std::min(box.right, clip->right),
                 std::min(box.bottom, clip->bottom)};
    }
    MarkText(dc.Target(), box, line, dc.st.textColor, text);
  }
}

// Takes out the '&' prefix marks: "&&" stands for '&'.
std::wstring StripPrefix(std::wstring_view s) {
  std::wstring out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == L'&') {
      // "&File && Edit" becomes "File & Edit"; a single '&' at the very end is dropped too.
      if (i + 1 < s.size() && s[i + 1] == L'&') {
        out += L'&';
        ++i;
      }
      continue;
    }
    out += s[i];
  }
  return out;
}

// A "\r\n" pair is one break, and a lone '\r' or '\n' is one as well. There is always at least one
// line: empty text gives one empty line, and a break at the end adds an empty line after it.
std::vector<std::wstring> SplitLines(std::wstring_view s) {
  std::vector<std::wstring> lines(1);
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == L'\r' || s[i] == L'\n') {
      if (s[i] == L'\r' && i + 1 < s.size() && s[i + 1] == L'\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += s[i];
    }
  }
  return lines;
}

// Breaks a line into lines no wider than `width`, between words and
// between CJK characters; a word wider than the line is cut.
std::vector<std::wstring> WrapLine(const std::wstring& line, int width, const LOGFONTW& font, TextMeasurer& m) {
  std::vector<std::wstring> out;
  // An empty line is kept, so a blank line in the text still takes up its height.
  if (line.empty()) return {line};
  std::vector<int> prefix;
  m.PrefixWidths(font, line, prefix);
  // With prefix widths 8, 24, 32 the range [1, 3) is 32 - 8 = 24 wide.
  auto widthOf = [&](size_t a, size_t b) {  // [a, b)
    if (b <= a) return 0;
    return prefix[b - 1] - (a == 0 ? 0 : prefix[a - 1]);
  };
  auto breakAfter = [&](size_t i) {  // may a line end after line[i]?
    if (line[i] == L' ' || line[i] == L'\t') return true;
    if (IsWideCharacter(line[i])) return true;
    return i + 1 < line.size() && IsWideCharacter(line[i + 1]);
  };
  size_t start = 0;
  while (start < line.size()) {
    size_t lastBreak = std::string::npos;
    size_t end = start;
    // Takes characters while they fit and remembers the last place to break. At 8 pixels a
    // character, "hello world" in 64 pixels stops at end 8 with lastBreak 6, so the cut falls
    // after the space; the piece is trimmed to "hello" and "world" makes the next line.
    while (end < line.size() && widthOf(start, end + 1) <= width) {
      if (breakAfter(end)) lastBreak = end + 1;
      ++end;
    }
    if (end == line.size()) {
      out.push_back(line.substr(start));
      break;
    }
    size_t cut;
    if (end > start && line[end] == L' ') {
      cut = end;  // the space that did not fit ends the line
    } else if (lastBreak != std::string::npos && lastBreak > start) {
      cut = lastBreak;
    } else if (end > start) {
      cut = end;  // a word wider than the line
    } else {
      // Not even one character fits, yet one is taken, or the loop would never move on.
      cut = start + 1;
    }
    std::wstring piece = line.substr(start, cut - start);
    while (!piece.empty() && piece.back() == L' ') piece.pop_back();
    out.push_back(piece);
    // The spaces at a break belong to neither line, so a continued line does not begin with one,
    // and a tail of nothing but spaces adds no line.
    start = cut;
    while (start < line.size() && line[start] == L' ') ++start;
  }
  return out;
}

// The line cut so that it and "..." fit in `width`.
std::wstring Ellipsize(const std::wstring& line, int width, const LOGFONTW& font, TextMeasurer& m) {
  std::vector<int> prefix;
  m.PrefixWidths(font, line, prefix);
  if (prefix.empty() || prefix.back() <= width) return line;
  // At 8 pixels a character the dots take 24, so a line of 8 characters in 48 pixels keeps 3 and
  // ends as "abc...". When the dots alone are too wide, keep stays 0 and they are returned without
  // any text.
  int dots = m.Width(font, L"...");
  size_t keep = 0;
  while (keep < line.size() && prefix[keep] + dots <= width) ++keep;
  return line.substr(0, keep) + L"...";
}

}  // namespace

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
  std::shared_ptr<Dc> dc = LookUpDc(hdc);
  // Null text is accepted only together with a count of 0; it then measures as empty but still has
  // the height of the font.
  if (dc == nullptr || size == nullptr || (text == nullptr && count != 0)) return FALSE;
  const LOGFONTW font = dc->Font()->font;
  TextMeasurer& m = GetTextMeasurer();
  size->cx = m.Width(font, TextOf(text, count));
  size->cy = m.Metrics(font).height;
  return TRUE;
}

// The size is that of the whole text, even when maxExtent is reached earlier; fit tells how many
// characters stay within it. Prefix widths 8, 24, 32 with a limit of 30 give a fit of 2.
BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx, LPSIZE size) {
  std::shared_ptr<Dc> dc = LookUpDc(hdc);
  if (dc == nullptr || size == nullptr || (text == nullptr && count != 0)) return FALSE;
  const LOGFONTW font = dc->Font()->font;
  TextMeasurer& m = GetTextMeasurer();
  std::vector<int> prefix;
  m.PrefixWidths(font, TextOf(text, count), prefix);
  if (fit != nullptr) {
    int n = 0;
    while (n < static_cast<int>(prefix.size()) && prefix[static_cast<size_t>(n)] <= maxExtent) ++n;
    *fit = n;
  }
  // The caller's array must have room for one width per character measured.
  if (dx != nullptr) std::copy(prefix.begin(), prefix.end(), dx);
  size->cx = prefix.empty() ? 0 : prefix.back();
  size->cy = m.Metrics(font).height;
  return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm) {
  std::shared_ptr<Dc> dc = LookUpDc(hdc);
  if (dc == nullptr || tm == nullptr) return FALSE;
  const LOGFONTW font = dc->Font()->font;
  FontMetrics m = GetTextMeasurer().Metrics(font);
  *tm = TEXTMETRICW{};
  tm->tmHeight = m.height;
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmInternalLeading = m.internalLeading;
  tm->tmAveCharWidth = m.aveCharWidth;
  tm->tmMaxCharWidth = m.maxCharWidth;
  // Reported the way Lookup treats it, where 0 means normal weight.
  tm->tmWeight = font.lfWeight == 0 ? FW_NORMAL : font.lfWeight;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = font.lfItalic;
  tm->tmUnderlined = font.lfUnderline;
  tm->tmStruckOut = font.lfStrikeOut;
  tm->tmPitchAndFamily = font.lfPitchAndFamily;
  tm->tmCharSet = font.lfCharSet;
  return TRUE;
}

// Gives the name the font was asked for by, not the face it is mapped to. For "Arial" a null
// buffer returns 6, room for the ending null included, while a buffer of 4 receives "Ari" and
// returns 3, without the null.
int GetTextFaceW(HDC hdc, int count, LPWSTR face) {
  std::shared_ptr<Dc> dc = LookUpDc(hdc);
  if (dc == nullptr) return 0;
  const LOGFONTW chosen = dc->Font()->font;
  const wchar_t* name = chosen.lfFaceName;
  int n = static_cast<int>(wcsnlen(name, LF_FACESIZE));
  if (face == nullptr) return n + 1;
  if (count <= 0) return 0;
  int copy = std::min(n, count - 1);
  std::wmemcpy(face, name, static_cast<size_t>(copy));
  face[copy] = L'\0';
  return copy;
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT*) {
  std::shared_ptr<Dc> dc = LookUpDc(hdc);
  if (dc == nullptr || (text == nullptr && count != 0)) return FALSE;
  std::wstring_view s = TextOf(text, static_cast<int>(count));
  const LOGFONTW font = dc->Font()->font;
  TextMeasurer& m = GetTextMeasurer();
  FontMetrics fm = m.Metrics(font);
  int width = m.Width(font, s);
  UINT align = dc->st.textAlign;
  // The current position takes the place of the x and y passed in.
  if (align & TA_UPDATECP) {
    x = dc->st.position.x;
    y = dc->st.position.y;
  }
  int left = x;
  // TA_CENTER contains the bit of TA_RIGHT, so masking with it tells left, right and centre apart.
  // At x 100 a width of 40 starts at 60 when right-aligned and at 80 when centred.
  switch (align & TA_CENTER) {
    case TA_RIGHT: left = x - width; break;
    case TA_CENTER: left = x - width / 2; break;
    default: break;
  }
  int top = y;
  // TA_BASELINE masks the vertical choice the same way. With y 100, height 16 and ascent 13, the
  // top is 84 for the bottom and 87 for the baseline.
  switch (align & TA_BASELINE) {
    case TA_BOTTOM: top = y - fm.height; break;
    case TA_BASELINE: top = y - fm.ascent; break;
    default: break;
  }
  if (align & TA_UPDATECP) dc->st.position.x = (align & TA_CENTER) == TA_RIGHT ? x - width : x + width;
  RECT clip{};
  if (rect != nullptr) {
    // The surface form of the rectangle serves both the fill here and the clipping of the text
    // below.
    clip = dc->ToSurface(*rect);
    if (options & ETO_OPAQUE) {
      if (Spying()) {
        DrawnCall call;
        call.what = Drawn::kFill;
        call.rect = *rect;
        call.filled = true;
        call.fillColor = dc->st.bkColor;
        ReportDrawn(hdc, call);
      }
      FillSurfaceRect(*dc, clip, ColorPaint(dc->st.bkColor));
    }
  }
  POINT p = dc->ToSurface(left, top);
  int savedMode = dc->st.bkMode;
  // DrawLine reads the mode from the context, so it is switched off for this one call and put back
  // after it; otherwise the text would paint a second background, possibly beyond the rectangle.
  if (options & ETO_OPAQUE) dc->st.bkMode = TRANSPARENT;  // the rectangle is the background
  DrawLine(*dc, s, p.x, p.y, width, fm.height, (rect != nullptr && (options & ETO_CLIPPED)) ? &clip : nullptr);
  dc->st.bkMode = savedMode;
  return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
  // Refused here because -1 would survive the cast to UINT and back, and TextOf would read it as
  // the whole string.
  if (count < 0) return FALSE;
  return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

// Splits the text into lines, wraps and shortens them as the format asks, measures them, and then
// either reports the size or draws line by line.
int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  std::shared_ptr<Dc> dc = LookUpDc(hdc);
  if (dc == nullptr || rect == nullptr || text == nullptr) return 0;
  const LOGFONTW font = dc->Font()->font;
  TextMeasurer& m = GetTextMeasurer();
  const int lineHeight = m.Metrics(font).height;
  std::wstring s(TextOf(text, count));
  if (!(format & DT_NOPREFIX)) s = StripPrefix(s);
  const int width = rect->right - rect->left;
  const bool single = (format & DT_SINGLELINE) != 0;

  std::vector<std::wstring> lines;
  if (single) {
    std::wstring one;
    for (wchar_t c : s) {
      // Line breaks are dropped without a space in their place: "a\r\nb" becomes "ab".
      if (c != L'\r' && c != L'\n') one += c;
    }
    lines.push_back(std::move(one));
  } else {
    for (std::wstring& line : SplitLines(s)) {
      if (format & DT_WORDBREAK) {
        for (std::wstring& piece : WrapLine(line, width, font, m)) lines.push_back(std::move(piece));
      } else {
        lines.push_back(std::move(line));
      }
    }
  }
  if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
    for (std::wstring& line : lines) line = Ellipsize(line, width, font, m);
  }
  // Measured after shortening, so centring and right alignment use the text as it will be drawn.
  std::vector<int> widths;
  int maxWidth = 0;
  for (const std::wstring& line : lines) {
    widths.push_back(m.Width(font, line));
    maxWidth = std::max(maxWidth, widths.back());
  }
  const int total = lineHeight * static_cast<int>(lines.size());

  // Nothing is drawn here. Wrapping has already used the width passed in, and the right edge is
  // then set to the widest line, which may be narrower.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + maxWidth;
    rect->bottom = rect->top + total;
    return total;
  }

  int y = rect->top;
  if (single && (format & DT_VCENTER)) {
    // In a rectangle 40 high a line of 16 starts 12 below the top. If the rectangle is only 10
    // high the offset is -3, so the line sticks out evenly above and below.
    y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
  } else if (single && (format & DT_BOTTOM)) {
    y = rect->bottom - lineHeight;
  }
  const int startY = y;
  RECT clip = dc->ToSurface(*rect);
  const RECT* clipPtr = (format & DT_NOCLIP) ? nullptr : &clip;
  for (size_t i = 0; i < lines.size(); ++i) {
    int x = rect->left;
    if (format & DT_CENTER) {
      x = rect->left + (width - widths[i]) / 2;
    } else if (format & DT_RIGHT) {
      x = rect->right - widths[i];
    }
    // Lines advance in logical units and each is converted by itself, so rounding does not build
    // up from line to line.
    POINT p = dc->ToSurface(x, y);
    DrawLine(*dc, lines[i], p.x, p.y, widths[i], lineHeight, clipPtr);
    y += lineHeight;
  }
  // The distance from the top of the rectangle to the bottom of the line: 12 + 16 = 28 in the
  // centred case above.
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return startY - rect->top + lineHeight;
  return total;
}
