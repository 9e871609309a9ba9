/*
 * Turns a calculator's values into positioned draw elements and paints element sets with GDI+.
 * BuildInfoDrawList picks the layout table for a context and empties the target sets, then
 * LayoutInfoItems fills them row by row; PaintDrawElements later draws each visible set according
 * to its kind, including the chart kinds such as candles and bars. The sets in the map are the
 * only link between the two halves. Painting releases the images, so the layout has to be built
 * again before each paint that should show them.
 */
#include "ztwnd/chartdraw/InfoLayoutPaint.h"

#include <cmath>
#include <cstdint>

#include "ZTControls/drawing/ImageOpt.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/format/DataFormatter.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/infolayout/InfoLayoutConfig.h"

namespace {

constexpr int kDefaultInfoFont = 5;
// References at or above this are the feeds' "no value" marks.
constexpr double kNoReference = 4294967295.0;

// Info colours come raw from the style: a key it lacks is black.
COLORREF StyleColor(const std::string& key) { return ZtCfg().GetColor(key); }

void ReleaseImages(CDrawItem& set) { set.m_vecImages.clear(); }

// Replaces the set under the key with an empty, visible one, after dropping the old set's images
// and text boxes. The map owns the result, so a reference from an earlier call for the same key
// must not be used any more.
CDrawItem& MakeSet(DrawItemMap& map, int key, int kind) {
  DrawItemPtr& slot = map[key];
  if (slot != nullptr) {
    ReleaseImages(*slot);
    ClearDrawElementList(slot->m_vecBoxes);
  }
  slot = MakeDrawItemPtr(kind);
  slot->m_bHide = 0;
  return *slot;
}

// The arrow image path of the skin for an arrow set and direction.
std::string ArrowPath(int arrow, bool up) {
  TZtImgInfoNew images;
  if (!ZtCfg().GetZtNewImg(images)) return {};
  const auto& a = images.upanddown;
  // Arrow numbers other than 1 to 3 give an empty path, which means no arrow.
  switch (arrow) {
    case 1: return up ? a.bigup : a.bigdown;
    case 2: return up ? a.midup : a.middown;
    case 3: return up ? a.smlup : a.smldown;
    default: return {};
  }
}

// Zero takes t1, a rise t3 and a fall t2: 0.5 gives t3, -0.5 gives t2.
struct Colours {
  Gdiplus::ARGB t1, t2, t3;
  Gdiplus::ARGB BySign(double d) const { return d == 0 ? t1 : (d > 0 ? t3 : t2); }
};

// The text of a service value, "-" when the calculator lacks it.
std::string ServiceText(const lua_calculator& calc, const InfoLayoutItem& item) {
  CDataFormatter* formatter = CDataFormatter::GetInstance();
  std::int64_t whole = 0;
  std::uint64_t unsignedWhole = 0;
  double real = 0;
  std::string text;
  // The first type that yields the field wins. Numbers pass through the item's format function,
  // while a string is shown as it is stored.
  if (calc.GetInt64(item.field, whole)) return formatter->Format(item.fmt_func, whole);
  if (calc.GetUInt64(item.field, unsignedWhole)) {
    return formatter->Format(item.fmt_func, static_cast<std::int64_t>(unsignedWhole));
  }
  if (calc.GetDouble(item.field, real)) return formatter->Format(item.fmt_func, real);
  if (calc.GetString(item.field, text)) return text;
  return "-";
}

// The colour by the reference fields, and the arrow image's path when the
// value differs from a reference.
std::string ColourByReferences(const lua_calculator& calc, const InfoLayoutItem& item, const Colours& colours,
                               Gdiplus::ARGB& colour) {
  double v = 0;
  calc.GetDouble(item.field, v);
  for (const std::string& name : item.ref_field) {
    double reference = 0;
    // Missing references and "no value" marks are passed over, and the negated comparison skips
    // NaN as well.
    if (!calc.GetDouble(name, reference) || !(reference < kNoReference)) continue;
    // A field that names itself as reference, such as a price change, is coloured by its own sign:
    // -0.3 gives t2. The search goes on, so a later usable reference can still override the
    // colour; this case alone never yields an arrow.
    if (name == item.field) {
      colour = colours.BySign(v);
      continue;
    }
    if (reference == 0) continue;
    // A value of 0 counts as no value yet, not as a fall to zero. Against a reference of 10, a
    // value of 10.5 gives 0.5, so t3 and the up arrow; a value of 0 gives t1 and no arrow. The
    // first usable reference ends the search.
    const double d = v == 0 ? 0 : v - reference;
    colour = colours.BySign(d);
    return d != 0 ? ArrowPath(item.arrow, d > 0) : std::string();
  }
  // Without a usable reference the caller's colour stays, unless the field's own sign has set it.
  return {};
}

// A negative style means the item names no font; 0 is a style of its own.
LOGFONTW ItemFont(int style) { return ZtCfg().GetFontStyle(style < 0 ? kDefaultInfoFont : style); }

}  // namespace

std::string GlobalKeyQuoteCurKlinePreiod() { return zt::gkey::QuoteCurKlinePreiod; }

CDrawItem& MakeInfoTextSet(DrawItemMap& map) { return MakeSet(map, kInfoTextKey, CDrawItem::kTextBoxes); }
CDrawItem& MakeInfoLineSet(DrawItemMap& map) { return MakeSet(map, kInfoLineKey, CDrawItem::kInfoLines); }
CDrawItem& MakeInfoImageSet(DrawItemMap& map) { return MakeSet(map, kInfoImageKey, CDrawItem::kImages); }

// Returns false for draw types without an info layout and leaves the map alone then. The quote
// panel and the order book get texts, lines and arrows; the two data windows get texts only, and a
// null dc, so their texts are not measured and their boxes keep the layout's width.
bool BuildInfoDrawList(DrawContext& context, const RECT& rect, DrawItemMap& map, CDC* dc) {
  int tableId;
  bool allSets = true;
  switch (context.m_DataType) {
    case DrawContext::kQuotePanel: tableId = 0; break;
    case DrawContext::kOrderBook: tableId = 3; break;
    case DrawContext::kKlineInfo:
      tableId = 1;
      allSets = false;
      break;
    case DrawContext::kMinInfo:
      tableId = 2;
      allSets = false;
      break;
    default: return false;
  }
  // The sets are emptied before the calculator is tested, so a context without values shows
  // nothing instead of the elements of the last paint.
  CDrawItem& texts = MakeInfoTextSet(map);
  CDrawItem* lines = allSets ? &MakeInfoLineSet(map) : nullptr;
  CDrawItem* images = allSets ? &MakeInfoImageSet(map) : nullptr;
  std::shared_ptr<lua_calculator> calc = context.GetCalculator();
  if (calc == nullptr) return false;
  std::string obj;
  calc->GetString("Obj", obj);
  // The K-line data window picks its layout by the current period; the others pick it by the
  // object id.
  const std::string key = context.m_DataType == DrawContext::kKlineInfo
                              ? ZtGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurKlinePreiod())
                              : obj;
  // A copy, because LayoutInfoItems moves the top of the rectangle it is given.
  RECT area = rect;
  return LayoutInfoItems(area, *calc, tableId, obj, key, allSets ? dc : nullptr, texts, lines, images);
}

// On success rect.top has moved down by the height of all rows, so the caller learns where the
// content ends; each false return comes before the first row and leaves rect unchanged.
bool LayoutInfoItems(RECT& rect, const lua_calculator& calc, int tableId, const std::string& objId,
                     const std::string& layoutKey, CDC* dc, CDrawItem& texts, CDrawItem* lines, CDrawItem* images) {
  if (objId.empty()) return false;
  // Must come before the items, since ServiceText formats through this same shared formatter.
  CDataFormatter::GetInstance()->SelectFmtObj(objId);
  std::shared_ptr<CItemTable> table = GetInfoLayoutConfig().Find(tableId);
  if (table == nullptr) return false;
  const InfoLayout& layout = table->GetItem(layoutKey);
  if (layout.empty()) return false;

  const Colours colours{ColorRefToArgb(StyleColor("T1")), ColorRefToArgb(StyleColor("T2")),
                        ColorRefToArgb(StyleColor("T3"))};
  const COLORREF defaultBack = StyleColor(tableId == 0 ? "bg1" : "bg8");
  const Gdiplus::ARGB lineColour = ColorRefToArgb(StyleColor("L3"));
  const float l = static_cast<float>(rect.left);
  const float w = static_cast<float>(rect.right - rect.left);

  for (std::size_t r = 0; r < layout.size(); ++r) {
    const InfoLayoutRow& row = layout[r];
    const float h = static_cast<float>(row.height);
    const float t = static_cast<float>(rect.top);
    // Extra width gathered in this row, which pushes the items after it to the right; each row
    // starts again at 0.
    int e = 0;
    for (const InfoLayoutItem& item : row.items) {
      if (item.type == "line") {
        if (lines == nullptr) continue;
        LineRecord line;
        // Positions are a fraction of the panel's width or the row's height plus a pixel offset:
        // with left 10, width 200, xbeg 0.5 and xoffsetbeg 4 the line starts at x = 114.
        line.from = Gdiplus::PointF(l + w * item.xbeg + item.xoffsetbeg, t + h * item.ybeg + item.yoffsetbeg);
        line.to = Gdiplus::PointF(l + w * item.xend + item.xoffsetend, t + h * item.yend + item.yoffsetend);
        // Lengthens the line through the next "deep" rows, stopping at the last one: with deep 2
        // and rows of 20 pixels the end moves down by 40.
        for (int k = 1; k <= item.deep && r + k < layout.size(); ++k) line.to.Y += layout[r + k].height;
        line.color = lineColour;
        lines->m_vecLines.push_back(line);
        continue;
      }
      if (item.type != "text" && item.type != "service") continue;
      DrawElement element;
      // The width comes from the two end positions: over a panel 200 wide, 0.5 to 1 with offsets 0
      // and -4 gives a box 96 wide starting 100 from the left, plus the row's shift so far.
      element.m_rcBack = Gdiplus::RectF(l + w * item.posbeg + item.offsetbeg + e, t,
                                        w * (item.posend - item.posbeg) + (item.offsetend - item.offsetbeg), h);
      element.m_rcBox = element.m_rcBack;
      element.m_font = ItemFont(item.font);
      element.m_clrBack = item.bkclr.empty() ? defaultBack : StyleColor(item.bkclr);
      element.m_strObjId = objId;
      element.m_strField = item.field;
      element.m_nClickCode = item.onclck;
      element.m_nAlign1 = item.align;
      element.m_nAlign2 = Gdiplus::StringAlignmentNear;
      element.m_clrText = colours.t1;
      std::string arrowPath;
      if (item.type == "text") {
        element.m_strText = item.value;
      } else {
        element.m_strText = ServiceText(calc, item);
        // A value the calculator lacks shows "-" in t1 and gets no arrow.
        if (calc.Has(item.field)) arrowPath = ColourByReferences(calc, item, colours, element.m_clrText);
      }
      CSkinImage arrow = images != nullptr && !arrowPath.empty() ? CSkinImage(arrowPath) : CSkinImage();
      ImageRecord image;
      if (dc != nullptr) {
        Gdiplus::RectF bounds;
        MeasureText(element.m_strText, bounds, element.m_font, dc);
        // A text too wide for its box widens it with 8 pixels to spare: for a first item with a
        // text of 75 in a box of 60, e becomes 23, the box grows to 83 and the next item starts 23
        // further right.
        if (bounds.Width > element.m_rcBox.Width) {
          e = static_cast<int>(bounds.Width - element.m_rcBox.Width + 8 + e);
          element.m_rcBox.Width += e;
          element.m_rcBack.Width += e;
        }
        if (arrow != nullptr) {
          const float iw = static_cast<float>(arrow->GetWidth());
          const int ih = static_cast<int>(arrow->GetHeight());
          // Set 3 sits 2 pixels lower than the other sets: in a row at 40 an arrow 9 high goes to
          // 44, or to 42 for sets 1 and 2. The half height is an integer division.
          const float y = t + ih / 2 - (item.arrow == 3 ? 0 : 2);
          image.box = Gdiplus::RectF(l + bounds.Width, y, iw, static_cast<float>(ih));
          image.image = std::move(arrow);
          if (iw + bounds.Width > element.m_rcBack.X + element.m_rcBack.Width) e = static_cast<int>(iw + e);
        }
      }
      // The begin and end offsets add up to one shift, so the text box moves without changing
      // size: 3 and -1 move it by 2. The arrow moves along, while the background stays in its
      // cell.
      const float dx = static_cast<float>(item.ctxoffsetxbeg + item.ctxoffsetxend);
      const float dy = static_cast<float>(item.ctxoffsetybeg + item.ctxoffsetyend);
      element.m_rcBox.X += dx;
      element.m_rcBox.Y += dy;
      texts.m_vecBoxes.push_back(std::move(element));
      // An arrow is loaded only when there is an image set, so images is not null here.
      if (image.image != nullptr) {
        image.box.X += dx;
        image.box.Y += dy;
        images->m_vecImages.push_back(std::move(image));
      }
    }
    rect.top += row.height;
  }
  return true;
}

namespace {

using Gdiplus::Graphics;

void DrawLines(Graphics& g, const std::vector<LineRecord>& lines) {
  for (const LineRecord& line : lines) {
    Gdiplus::Pen pen{Gdiplus::Color(line.color), 1.0f};
    pen.SetDashStyle(static_cast<Gdiplus::DashStyle>(line.dashStyle));
    g.DrawLine(&pen, line.from, line.to);
  }
}

void PaintCandleSet(Graphics& g, const CDrawItem& set) {
  const float half = set.m_fBodyWidth / 2;
  for (const CandleRecord& c : set.m_vecCandles) {
    // Pixel rows grow downward, so a larger open.Y means the close is the higher price. Rising
    // candles are outlined; falling and unchanged ones are filled.
    if (c.open.Y > c.close.Y) {
      Gdiplus::Pen pen{Gdiplus::Color(set.m_clrUp), 1.0f};
      Gdiplus::GraphicsPath path;
      // The wicks stop at the body's edges, which keeps the outlined body empty. With open.Y 120
      // and close.Y 100 the body starts at 100 and is 20 high.
      path.AddLine(c.high, c.close);
      path.AddRectangle(
          Gdiplus::RectF(c.close.X - half, c.close.Y, set.m_fBodyWidth, std::max(1.0f, c.open.Y - c.close.Y)));
      path.AddLine(c.open, c.low);
      g.DrawPath(&pen, &path);
    } else {
      Gdiplus::Pen pen{Gdiplus::Color(set.m_clrDown), 1.0f};
      // One line from high to low suffices here, because the filled body covers its middle. When
      // open equals close the body is still 1 pixel high.
      g.DrawLine(&pen, c.high, c.low);
      Gdiplus::SolidBrush brush{Gdiplus::Color(set.m_clrDown)};
      g.FillRectangle(
          &brush, Gdiplus::RectF(c.open.X - half, c.open.Y, set.m_fBodyWidth, std::max(1.0f, c.close.Y - c.open.Y)));
    }
  }
}

void PaintBarSet(Graphics& g, const CDrawItem& set) {
  const float half = set.m_fBarWidth / 2;
  for (const BarRecord& bar : set.m_vecBars) {
    const Gdiplus::RectF box(bar.x - half, bar.top, set.m_fBarWidth, bar.bottom - bar.top);
    // Equal values count as down and give a filled bar.
    if (bar.value1 > bar.value2) {
      Gdiplus::Pen pen{Gdiplus::Color(set.m_clrBarUp), 1.0f};
      g.DrawRectangle(&pen, box);
    } else {
      Gdiplus::SolidBrush brush{Gdiplus::Color(set.m_clrBarDown)};
      g.FillRectangle(&brush, box);
    }
  }
  // Drawn after the bars so that the lines stay visible over them.
  DrawLines(g, set.m_vecLines);
}

// Info texts: back box first, alignments horizontal then vertical, UTF-8.
void PaintTextBoxes(Graphics& g, HDC hdc, const CDrawItem& set) {
  for (const DrawElement& element : set.m_vecBoxes) {
    const Gdiplus::RectF& back = element.m_rcBack;
    // Both edges are truncated and the width taken from the results, so neighbours meet without a
    // gap: a box from 10.6 to 31.3 fills 10 to 31, and the next one, from 31.3, begins at 31.
    const float x1 = std::trunc(back.X), y1 = std::trunc(back.Y);
    const float x2 = std::trunc(back.X + back.Width), y2 = std::trunc(back.Y + back.Height);
    Gdiplus::SolidBrush backBrush{OpaqueColor(element.m_clrBack)};
    g.FillRectangle(&backBrush, Gdiplus::RectF(x1, y1, x2 - x1, y2 - y1));
    std::wstring wide;
    // A text that cannot be converted is left out, but its background has already been filled.
    if (!AnsiToWide(element.m_strText, wide)) continue;
    Gdiplus::Font font(hdc, &element.m_font);
    Gdiplus::StringFormat format;
    format.SetAlignment(static_cast<Gdiplus::StringAlignment>(element.m_nAlign1));
    format.SetLineAlignment(static_cast<Gdiplus::StringAlignment>(element.m_nAlign2));
    Gdiplus::SolidBrush brush{Gdiplus::Color(element.m_clrText)};
    g.DrawString(wide.c_str(), static_cast<INT>(wide.size()), &font, element.m_rcBox, &format, &brush);
  }
}

// Chart texts; the free texts hang half a font height higher.
void PaintScaleSet(Graphics& g, HDC hdc, const CDrawItem& set) {
  // The grid goes first so that labels and texts lie on top of it.
  DrawLines(g, set.m_vecGrid);
  DrawLines(g, set.m_vecGrid2);
  for (const DrawElement& element : set.m_vecLabels) DrawElementText(g, hdc, element);
  for (const DrawElement& element : set.m_vecTexts) {
    Gdiplus::Font font(hdc, &element.m_font);
    // A font height of 14 gives a shift of -7.
    DrawElementText(g, hdc, element, -font.GetHeight(&g) / 2);
  }
}

void PaintFillSet(Graphics& g, HDC hdc, const CDrawItem& set) {
  // All areas are filled before the first text, so no area can cover a text of this set.
  for (const FillRecord& fill : set.m_vecFills) {
    Gdiplus::SolidBrush brush{Gdiplus::Color(fill.color)};
    g.FillRectangle(&brush, fill.box);
  }
  for (const DrawElement& element : set.m_vecFillTexts) DrawElementText(g, hdc, element);
}

void PaintImageSet(Graphics& g, CDrawItem& set) {
  Gdiplus::ImageAttributes attributes;
  // Mirrored wrapping keeps a scaled image's border from blending with the empty surroundings.
  attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
  for (ImageRecord& record : set.m_vecImages) {
    if (record.image == nullptr) continue;
    g.DrawImage(record.image, record.box, 0, 0, static_cast<Gdiplus::REAL>(record.image->GetWidth()),
                static_cast<Gdiplus::REAL>(record.image->GetHeight()), Gdiplus::UnitPixel, &attributes);
    // The record stays in the list without its image, which is why the loop tests for null; a
    // second paint of the same set draws nothing.
    record.image.Reset();
  }
}

}  // namespace

// Skips empty slots, hidden sets and unknown kinds. Sets are drawn in the map's order, later ones
// over earlier ones.
void PaintDrawElements(CDC* dc, DrawItemMap& map) {
  if (map.empty()) return;
  const HDC hdc = dc->GetSafeHdc();
  Graphics graphics(hdc);
  for (auto& [key, set] : map) {
    if (set == nullptr || set->m_bHide) continue;
    switch (set->m_nKind) {
      case CDrawItem::kCandles: PaintCandleSet(graphics, *set); break;
      // These three kinds share m_vecLines, while kLines2 draws from a list of its own.
      case CDrawItem::kLines:
      case CDrawItem::kInfoLines:
      case CDrawItem::kMinLine: DrawLines(graphics, set->m_vecLines); break;
      case CDrawItem::kBars: PaintBarSet(graphics, *set); break;
      case CDrawItem::kTextBoxes: PaintTextBoxes(graphics, hdc, *set); break;
      case CDrawItem::kLines2: DrawLines(graphics, set->m_vecLines2); break;
      case CDrawItem::kScale: PaintScaleSet(graphics, hdc, *set); break;
      case CDrawItem::kFills: PaintFillSet(graphics, hdc, *set); break;
      case CDrawItem::kImages: PaintImageSet(graphics, *set); break;
      default: break;
    }
  }
}
