// The drawing records of the chart and info painters: a painter first
// computes geometry into records, leaves some in the data context for the
// painters after it (cross-hair, labels, overlays), then draws them.
// DrawElement is one text with its box; CDrawItem is a record set of one
// kind, held through a shared pointer. Plain values: one thread at a time
// (the UI thread); a set published in a context is replaced, not changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZTControls/drawing/ImageOpt.h"
#include "platform/base/Windows.h"
#include "platform/gdi/GdiPlus.h"
#include "ztwnd/ZtWndExport.h"

// One text, or a text over a filled back box (info layouts).
struct ZTWND_API DrawElement {
  Gdiplus::RectF m_rcBox;                // layout rectangle of the text, device pixels
  Gdiplus::ARGB m_clrText = 0xFF000000;  // opaque black
  Gdiplus::RectF m_rcBack;               // filled behind the text (info layouts)
  COLORREF m_clrBack = 0;
  // Chart painters store the system code page (UTF-8 here), info layouts UTF-8.
  std::string m_strText;
  std::string m_strText2;  // kept, never drawn
  LOGFONTW m_font{};
  // GDI+ string alignments (0 near, 1 centre, 2 far). Chart painters put
  // the vertical one first, info layouts the horizontal one.
  int m_nAlign1 = 0;
  int m_nAlign2 = 0;
  int m_nClickCode = 0;    // info layouts: the item's "onclck"
  std::string m_strObjId;  // info layouts: instrument id of the element
  std::string m_strField;  // info layouts: name of the value shown
};

// A candle: its four prices as points on the bar's x.
struct CandleRecord {
  Gdiplus::PointF high;
  Gdiplus::PointF low;
  Gdiplus::PointF open;
  Gdiplus::PointF close;
  std::int64_t time = 0;  // seconds since 1970
};

// A 1-pixel line.
struct LineRecord {
  Gdiplus::PointF from;
  Gdiplus::PointF to;
  Gdiplus::ARGB color = 0xFF000000;
  int dashStyle = Gdiplus::DashStyleSolid;
  std::int64_t value = 0;
};

// A bar box from top to bottom around x; outlined when value1 > value2.
struct BarRecord {
  float x = 0;
  float top = 0;
  float bottom = 0;
  float value1 = 0;
  float value2 = 0;
};

// An image scaled into a box. The image is a hold on the image cache;
// whoever draws the record gives it back.
struct ImageRecord {
  Gdiplus::RectF box;
  CSkinImage image;
};

struct FillRecord {
  Gdiplus::ARGB color = 0xFF000000;
  Gdiplus::RectF box;
};

// A record set. Its kind says which lists it holds.
class ZTWND_API CDrawItem {
 public:
  enum Kind : int {
    kCandles = 0,    // m_vecCandles
    kLines = 1,      // m_vecLines
    kBars = 2,       // m_vecBars and m_vecLines
    kInfoLines = 4,  // m_vecLines
    kTextBoxes = 6,  // m_vecBoxes
    kLines2 = 7,     // m_vecLines2
    kScale = 8,      // m_vecLabels, m_vecTexts, m_vecGrid, m_vecGrid2
    kMinLine = 9,    // m_vecLines: the time-share price line
    kFills = 10,     // m_vecFills and m_vecFillTexts
    kImages = 11,    // m_vecImages
  };

  explicit CDrawItem(int kind) : m_nKind(kind) {}

  int m_bHide = 0;  // 1 keeps the generic painter from drawing the set
  int m_nKind;
  std::vector<LineRecord> m_vecLines;
  Gdiplus::ARGB m_clrLine = 0xFF000000;
  std::vector<DrawElement> m_vecBoxes;
  std::vector<ImageRecord> m_vecImages;
  std::vector<CandleRecord> m_vecCandles;
  Gdiplus::ARGB m_clrUp = 0xFF000000;
  Gdiplus::ARGB m_clrDown = 0xFF000000;
  float m_fBodyWidth = 0;
  std::vector<BarRecord> m_vecBars;
  Gdiplus::ARGB m_clrBarUp = 0xFF000000;    // outline of rising bars
  Gdiplus::ARGB m_clrBarDown = 0xFF000000;  // fill of the others
  float m_fBarWidth = 0;
  std::vector<DrawElement> m_vecLabels;
  std::vector<DrawElement> m_vecTexts;
  std::vector<LineRecord> m_vecGrid;
  std::vector<LineRecord> m_vecGrid2;
  std::vector<LineRecord> m_vecLines2;
  std::vector<FillRecord> m_vecFills;
  std::vector<DrawElement> m_vecFillTexts;
};

using DrawItemPtr = std::shared_ptr<CDrawItem>;

// A new record set of the kind under a shared pointer.
ZTWND_API DrawItemPtr MakeDrawItemPtr(int kind);

// Destroy every element and give the vector's storage back.
ZTWND_API void ClearDrawElementList(std::vector<DrawElement>& elements);
ZTWND_API void FreeDrawElements(std::vector<DrawElement>& elements);
