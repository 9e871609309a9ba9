// Keyed layers read and cleared only where they were drawn on: once
// FillKeyedRows has cleared a layer whole, ComposeKeyedLayers and the next
// FillKeyedRows look only at what each way of drawing said it wrote. For
// every way of drawing, the composition must equal that of the same pixels
// on a layer nothing is known of, and the next clear must leave only the
// key.
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/tests/Canvas.h"

using zt_test::Canvas;

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 80;
constexpr COLORREF kKey = RGB(253, 253, 253);
constexpr COLORREF kGround = RGB(20, 30, 40);
constexpr COLORREF kInk = RGB(200, 40, 90);

LOGFONTW Font(LONG height, bool italic = false, bool underline = false, LONG escapement = 0) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfUnderline = underline ? 1 : 0;
  lf.lfEscapement = escapement;
  wcscpy(lf.lfFaceName, L"Microsoft Yahei");
  return lf;
}

void WithPen(HDC dc, int style, int width, const std::function<void()>& draw) {
  HPEN pen = CreatePen(style, width, kInk);
  HGDIOBJ old = SelectObject(dc, pen);
  draw();
  SelectObject(dc, old);
  DeleteObject(pen);
}

void WithFont(HDC dc, const LOGFONTW& lf, const std::function<void()>& draw) {
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, kInk);
  SetBkMode(dc, TRANSPARENT);
  draw();
  SelectObject(dc, old);
  DeleteObject(font);
}

struct Way {
  const char* name;
  std::function<void(HDC)> draw;
};

std::vector<Way> WaysOfDrawing() {
  return {
      {"thin line",
       [](HDC dc) { WithPen(dc, PS_SOLID, 1, [&] { MoveToEx(dc, 3, 70, nullptr), LineTo(dc, 110, 9); }); }},
      {"wide line past the edge",
       [](HDC dc) { WithPen(dc, PS_SOLID, 7, [&] { MoveToEx(dc, -5, 40, nullptr), LineTo(dc, 60, 90); }); }},
      {"dashed line",
       [](HDC dc) { WithPen(dc, PS_DASH, 1, [&] { MoveToEx(dc, 0, 50, nullptr), LineTo(dc, 120, 52); }); }},
      {"rectangle, ellipse and rounded rectangle",
       [](HDC dc) {
         WithPen(dc, PS_SOLID, 3, [&] {
           Rectangle(dc, 5, 5, 30, 20);
           Ellipse(dc, 40, 10, 90, 60);
           RoundRect(dc, 70, 50, 118, 78, 12, 12);
         });
       }},
      {"fill and opaque text box",
       [](HDC dc) {
         HBRUSH brush = CreateSolidBrush(kInk);
         RECT r{100, 60, 140, 100};
         FillRect(dc, &r, brush);
         DeleteObject(brush);
         SetBkColor(dc, RGB(0, 90, 0));
         RECT box{10, 30, 50, 44};
         ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr);
       }},
      {"text, italic and underlined",
       [](HDC dc) {
         WithFont(dc, Font(-14), [&] { TextOutW(dc, 2, 2, L"Ag 黄金", 5); });
         WithFont(dc, Font(-20, true), [&] { TextOutW(dc, 60, 20, L"fjy", 3); });
         WithFont(dc, Font(-12, false, true), [&] { TextOutW(dc, 10, 60, L"under", 5); });
       }},
      {"turned text and text in a box",
       [](HDC dc) {
         WithFont(dc, Font(-14, false, false, 900), [&] { TextOutW(dc, 100, 75, L"up", 2); });
         WithFont(dc, Font(-12), [&] {
           RECT box{20, 20, 90, 60};
           DrawTextW(dc, L"808.25", -1, &box, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
         });
       }},
      {"text under a moved origin and a clip",
       [](HDC dc) {
         SetViewportOrgEx(dc, 30, 25, nullptr);
         HRGN clip = CreateRectRgn(40, 30, 100, 60);
         SelectClipRgn(dc, clip);
         WithFont(dc, Font(-16), [&] { TextOutW(dc, 5, 5, L"clipped", 7); });
         WithPen(dc, PS_SOLID, 1, [&] { MoveToEx(dc, 0, 0, nullptr), LineTo(dc, 90, 50); });
         SelectClipRgn(dc, nullptr);
         DeleteObject(clip);
         SetViewportOrgEx(dc, 0, 0, nullptr);
       }},
      {"GDI+ fills, lines and text",
       [](HDC dc) {
         Gdiplus::Graphics g(dc);
         Gdiplus::SolidBrush brush(Gdiplus::Color(255, 200, 40, 90));
         g.FillRectangle(&brush, 90.5f, 4.0f, 25.0f, 9.0f);
         g.FillEllipse(&brush, 5, 40, 20, 30);
         g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
         Gdiplus::Pen pen(Gdiplus::Color(160, 0, 0, 255), 2.5f);
         g.DrawLine(&pen, 10.0f, 75.0f, 115.0f, 3.0f);
         const LOGFONTW lf = Font(-13);
         Gdiplus::Font font(dc, &lf);
         g.DrawString(L"MA5:812.30", -1, &font, Gdiplus::PointF(30, 40), &brush);
       }},
      {"GDI+ image and clear",
       [](HDC dc) {
         Gdiplus::Bitmap image(10, 10);
         {
           Gdiplus::Graphics ig(&image);
           ig.Clear(Gdiplus::Color(255, 0, 200, 0));
         }
         Gdiplus::Graphics g(dc);
         g.DrawImage(&image, 50, 50, 15, 15);
         g.SetClip(Gdiplus::RectF(0, 0, 8, 8));
         g.Clear(Gdiplus::Color(255, 10, 10, 200));
       }},
      {"copies, stretches and keyed copies",
       [](HDC dc) {
         Canvas source(20, 20, RGB(0, 0, 200));
         BitBlt(dc, 100, -5, 30, 30, source.dc(), 0, 0, SRCCOPY);
         SetStretchBltMode(dc, HALFTONE);
         StretchBlt(dc, 5, 5, 40, 30, source.dc(), 0, 0, 20, 20, SRCCOPY);
         TransparentBlt(dc, 60, 40, 20, 20, source.dc(), 0, 0, 20, 20, RGB(1, 2, 3));
       }},
      {"raster operations and pixels",
       [](HDC dc) {
         PatBlt(dc, 10, 10, 30, 30, DSTINVERT);
         RECT r{60, 5, 80, 75};
         InvertRect(dc, &r);
         SetPixel(dc, 119, 79, kInk);
         SetPixel(dc, 0, 0, kInk);
       }},
  };
}

// A memory context over a bitmap of the layer's size.
struct Layer {
  Canvas canvas{kWidth, kHeight, kKey};
  HDC dc() const { return canvas.dc(); }
};

// The bottom layer and `top` composed onto a fresh target.
std::vector<std::uint32_t> Composed(HDC bottom, HDC top) {
  Canvas target(kWidth, kHeight, RGB(0, 0, 0));
  const HDC layers[] = {bottom, top};
  EXPECT_TRUE(zt::gdi::ComposeKeyedLayers(target.dc(), kWidth, kHeight, layers, 2, kKey, kGround));
  return target.Pixels();
}

TEST(KeyedLayers, WhatIsComposedAndClearedIsWhatEveryWayOfDrawingWrote) {
  // Under the layer: key, ink and a translucent key, so both sides of every
  // pixel of the layer show.
  Canvas bottom(kWidth, kHeight, RGB(90, 90, 0));
  RECT hole{0, 0, 40, kHeight};
  HBRUSH key = CreateSolidBrush(kKey);
  FillRect(bottom.dc(), &hole, key);
  DeleteObject(key);
  Layer layer;
  ASSERT_TRUE(zt::gdi::FillKeyedRows(layer.dc(), kWidth, kHeight, kKey));
  for (const Way& way : WaysOfDrawing()) {
    SCOPED_TRACE(way.name);
    way.draw(layer.dc());
    // The same pixels on a layer nothing is known of.
    Canvas copy(kWidth, kHeight, kKey);
    BitBlt(copy.dc(), 0, 0, kWidth, kHeight, layer.dc(), 0, 0, SRCCOPY);
    const std::vector<std::uint32_t> expected = Composed(bottom.dc(), copy.dc());
    EXPECT_EQ(Composed(bottom.dc(), layer.dc()), expected);
    EXPECT_NE(expected, Composed(bottom.dc(), nullptr)) << "the way drew nothing";

    ASSERT_TRUE(zt::gdi::FillKeyedRows(layer.dc(), kWidth, kHeight, kKey));
    for (int y = 0; y < kHeight; ++y) {
      ASSERT_EQ(layer.canvas.Row(y, 0, kWidth), std::string(kWidth, '.')) << "row " << y;
    }
  }
}

// Stripes of the key, of ink, and of both half transparent, at odd places,
// so no run of pixels lines up with another.
void Stripes(HDC dc, int offset) {
  Gdiplus::Graphics g(dc);
  const Gdiplus::Color colours[] = {Gdiplus::Color(255, 253, 253, 253), Gdiplus::Color(255, 200, 40, 90),
                                    Gdiplus::Color(128, 253, 253, 253), Gdiplus::Color(128, 10, 200, 10)};
  g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);  // the half transparent pixels stay so
  for (int i = 0; i < 12; ++i) {
    Gdiplus::SolidBrush brush(colours[i % 4]);
    g.FillRectangle(&brush, offset + i * 9, i * 5, 7, 60);
  }
}

TEST(KeyedLayers, TheCompositionIsTheKeyedCopiesItStandsFor) {
  Canvas bottom(kWidth, kHeight, RGB(90, 90, 0));
  Stripes(bottom.dc(), 1);
  Layer top;
  Stripes(top.dc(), 6);
  // What it stands for: the ground, each layer laid by a keyed copy.
  Canvas expected(kWidth, kHeight, kGround);
  for (HDC layer : {bottom.dc(), top.dc()}) {
    TransparentBlt(expected.dc(), 0, 0, kWidth, kHeight, layer, 0, 0, kWidth, kHeight, kKey);
  }
  EXPECT_EQ(Composed(bottom.dc(), top.dc()), expected.Pixels());
  // And again with the top layer cleared whole and drawn on since.
  ASSERT_TRUE(zt::gdi::FillKeyedRows(top.dc(), kWidth, kHeight, kKey));
  Stripes(top.dc(), 3);
  Canvas again(kWidth, kHeight, kGround);
  for (HDC layer : {bottom.dc(), top.dc()}) {
    TransparentBlt(again.dc(), 0, 0, kWidth, kHeight, layer, 0, 0, kWidth, kHeight, kKey);
  }
  EXPECT_EQ(Composed(bottom.dc(), top.dc()), again.Pixels());
}

}  // namespace
