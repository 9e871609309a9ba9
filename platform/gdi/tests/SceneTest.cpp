// A small scene of controls-like drawing, written to
// <build>/snapshots/gdi-scene.png for a person to look at: a title bar, a
// nine-slice button, an edit box, a quote grid and a candle chart, mixing
// GDI and GDI+ as the skinned controls and painters do.
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/Surface.h"

using namespace Gdiplus;

namespace {

// Paints one picture into a memory bitmap, saves it as PNG, then loads the file and checks a few
// pixels. GDI calls and a GDI+ Graphics share the same device context, so the order of the calls
// decides what covers what. Small helpers create, select, restore and delete their own brushes and
// pens, which leaves the context's selection as they found it. The numbers are fixed pixel
// positions, and several of them depend on each other across the sections.
constexpr int kWidth = 520;
constexpr int kHeight = 340;

LOGFONTW Face(const wchar_t* face, LONG height, LONG weight = FW_NORMAL) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  // Copies at most LF_FACESIZE - 1 characters; the zeroed struct supplies the terminator even for
  // a name that fills the field.
  std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

void Fill(HDC dc, int l, int t, int r, int b, COLORREF c) {
  RECT rect{l, t, r, b};
  HBRUSH brush = CreateSolidBrush(c);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// The end point itself is not drawn, as LineTo leaves it out.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF c, int style = PS_SOLID) {
  HPEN pen = CreatePen(style, 1, c);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  // The pen must be out of the context before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
}

// A 9x9 button skin: a rounded, anti-aliased face with a darker rim.
std::unique_ptr<Bitmap> ButtonSkin() {
  auto skin = std::make_unique<Bitmap>(9, 9);
  Graphics g(skin.get());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  GraphicsPath path;
  // Four quarter arcs run clockwise from the top left, and the path joins them with straight
  // lines. The right and lower arcs are shifted by one, so the outline spans 0.5 to 7.5, and the
  // half-pixel positions centre the one-pixel rim on whole pixels.
  path.AddArc(0.5f, 0.5f, 6, 6, 180, 90);
  path.AddArc(1.5f, 0.5f, 6, 6, 270, 90);
  path.AddArc(1.5f, 1.5f, 6, 6, 0, 90);
  path.AddArc(0.5f, 1.5f, 6, 6, 90, 90);
  path.CloseFigure();
  LinearGradientBrush face(PointF(0, 0), PointF(0, 9), Color(255, 92, 150, 230), Color(255, 40, 90, 180));
  g.FillPath(&face, &path);
  Pen rim(Color(255, 20, 50, 120), 1.0f);
  // Drawn after the face so that the rim lies on top of it.
  g.DrawPath(&rim, &path);
  return skin;
}

// Corners keep their size, edges stretch in one direction and the centre in both. The target has
// to be wider and higher than 6 for the middle parts to have a size. A 74x26 button splits into
// columns of 3, 68 and 3 and rows of 3, 20 and 3.
void NineSlice(Graphics& g, Bitmap* skin, int x, int y, int w, int h) {
  ImageAttributes flip;
  // Keeps filtering at the skin's border from mixing in transparency, which would show as seams
  // between the parts.
  flip.SetWrapMode(WrapModeTileFlipXY);
  const int c = 3;  // corner size in the skin
  // Target positions, target sizes and source positions by column: for x = 12 and w = 74 the
  // columns start at 12, 15 and 83 and read from 0, 3 and 6 in the skin.
  const int xs[] = {x, x + c, x + w - c}, ws[] = {c, w - 2 * c, c}, sx[] = {0, c, 9 - c};
  const int ys[] = {y, y + c, y + h - c}, hs[] = {c, h - 2 * c, c}, sy[] = {0, c, 9 - c};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      g.DrawImage(skin, Rect(xs[col], ys[row], ws[col], hs[row]), sx[col], sy[row], col == 1 ? 9 - 2 * c : c,
                  row == 1 ? 9 - 2 * c : c, UnitPixel, &flip);
    }
  }
}

// Needs a context with a bitmap of kWidth by kHeight selected. The font is put back at the end,
// but text colour and background mode stay changed.
void DrawScene(HDC dc) {
  Fill(dc, 0, 0, kWidth, kHeight, RGB(24, 28, 36));
  Graphics g(dc);

  // Title bar: a gradient with the title in a CJK face.
  LinearGradientBrush title(PointF(0, 0), PointF(kWidth, 0), Color(255, 178, 34, 34), Color(255, 60, 10, 10));
  g.FillRectangle(&title, 0, 0, kWidth, 30);
  const LOGFONTW titleFace = Face(L"微软雅黑", -16, FW_BOLD);
  Font titleFont(dc, &titleFace);
  SolidBrush white(Color(255, 255, 255, 255));
  StringFormat middle;
  middle.SetLineAlignment(StringAlignmentCenter);
  g.DrawString(L"黄金T+D 行情终端", -1, &titleFont, RectF(12, 0, 300, 30), &middle, &white);

  // Buttons drawn from one nine-slice skin, captions by DrawText.
  auto skin = ButtonSkin();
  const LOGFONTW uiFace = Face(L"MS Shell Dlg", -12);
  HFONT ui = CreateFontIndirectW(&uiFace);
  HGDIOBJ oldFont = SelectObject(dc, ui);
  // Without this, each caption would paint a box of background colour over the skin.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  const wchar_t* captions[] = {L"买入", L"卖出", L"撤单"};
  for (int i = 0; i < 3; ++i) {
    NineSlice(g, skin.get(), 12 + i * 84, 42, 74, 26);
    // The same box as the button above: 12 + 74 = 86, and the step of 84 leaves a gap of 10.
    RECT r{12 + i * 84, 42, 86 + i * 84, 68};
    DrawTextW(dc, captions[i], -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  }

  // An edit box: sunken edge, white face, text cut with an ellipsis.
  RECT edit{270, 42, 506, 68};
  Fill(dc, edit.left, edit.top, edit.right, edit.bottom, RGB(255, 255, 255));
  // BF_ADJUST shrinks the rectangle to the area inside the edge, so the text box below must be
  // computed after this call.
  DrawEdge(dc, &edit, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  SetTextColor(dc, RGB(30, 30, 30));
  RECT text{edit.left + 4, edit.top, edit.right - 4, edit.bottom};
  DrawTextW(dc, L"Au(T+D).SGE 上海黄金交易所 延期交收合约", -1, &text,
            DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);

  // A quote grid: header, striped rows, grid lines and right-aligned prices.
  const int gx = 12, gy = 80, rowH = 22, colW[] = {90, 70, 70, 70, 70};
  const wchar_t* head[] = {L"合约", L"最新", L"涨跌", L"买价", L"卖价"};
  const wchar_t* names[] = {L"Au(T+D)", L"Ag(T+D)", L"mAu(T+D)", L"Au99.99", L"Pt99.95", L"iAu99.99"};
  Fill(dc, gx, gy, gx + 370, gy + rowH, RGB(48, 54, 66));
  for (int r = 0; r < 6; ++r) {
    // Row 0 is the header, so data row r lies between r + 1 and r + 2 row heights.
    Fill(dc, gx, gy + rowH * (r + 1), gx + 370, gy + rowH * (r + 2), r % 2 ? RGB(30, 34, 42) : RGB(36, 40, 50));
  }
  int x = gx;
  for (int c = 0; c < 5; ++c) {
    RECT h{x, gy, x + colW[c] - 6, gy + rowH};
    SetTextColor(dc, RGB(200, 200, 210));
    DrawTextW(dc, head[c], -1, &h, DT_SINGLELINE | DT_VCENTER | (c == 0 ? DT_CENTER : DT_RIGHT));
    for (int r = 0; r < 6; ++r) {
      RECT cell{x + 4, gy + rowH * (r + 1), x + colW[c] - 6, gy + rowH * (r + 2)};
      wchar_t buf[32];
      double price = 560.0 + r * 13.37 + c * 0.25;
      // Spreads rises and falls over the grid without any data: row 1, column 2 gives 3 % 3 = 0, a
      // fall, while row 2, column 2 is a rise.
      bool up = (r + c) % 3 != 0;
      if (c == 0) {
        SetTextColor(dc, RGB(230, 230, 120));
        DrawTextW(dc, names[r], -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        continue;
      }
      // Column 2 shows a signed change, the others a price. Row 2 gives +2.50 in column 2, and 560
      // + 26.74 + 0.25 = 586.99 in column 1.
      std::swprintf(buf, 32, c == 2 ? L"%+.2f" : L"%.2f", c == 2 ? (up ? 1.25 * r : -0.75 * r) : price);
      SetTextColor(dc, up ? RGB(235, 64, 52) : RGB(40, 190, 90));
      DrawTextW(dc, buf, -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
    x += colW[c];
    // x has already moved on, so x - 1 is the last pixel column of the cell just finished.
    Line(dc, x - 1, gy, x - 1, gy + rowH * 7, RGB(70, 76, 90));
  }
  // Eight lines close seven rows, the header and six of data.
  for (int r = 0; r <= 7; ++r) Line(dc, gx, gy + rowH * r, gx + 370, gy + rowH * r, RGB(70, 76, 90));

  // A candle chart beside the grid: GDI candles, a dotted hour mark, a
  // smoothed average line and a gradient under it.
  const int cx = 392, cy = 80, cw = 116, ch = 154;
  Fill(dc, cx, cy, cx + cw, cy + ch, RGB(16, 18, 24));
  Line(dc, cx, cy + ch / 2, cx + cw, cy + ch / 2, RGB(90, 90, 110), PS_DOT);
  std::vector<PointF> average;
  HBRUSH fall = CreateSolidBrush(RGB(40, 190, 90));
  for (int i = 0; i < 14; ++i) {
    int xc = cx + 6 + i * 8;
    double mid = cy + 80 + 30 * std::sin(i * 0.6);
    // These are screen positions, where a smaller y is a higher price. For i = 0 the middle is
    // 160, open is 151 and close is 170, so the candle falls.
    int open = static_cast<int>(mid + ((i % 3) - 1) * 9);
    int close = static_cast<int>(mid - ((i % 4) - 1.5) * 7);
    COLORREF colour = close < open ? RGB(235, 64, 52) : RGB(40, 190, 90);
    // The wick reaches 8 pixels past the body at both ends and is drawn first, so the body covers
    // its middle.
    Line(dc, xc, std::min(open, close) - 8, xc, std::max(open, close) + 8, colour);
    if (close < open) {
      HPEN pen = CreatePen(PS_SOLID, 1, colour);
      HGDIOBJ oldPen = SelectObject(dc, pen);
      HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      // Blanks out the wick inside a rising candle, since the outline drawn next has no fill of
      // its own.
      Fill(dc, xc - 2, close, xc + 3, open, RGB(16, 18, 24));
      Rectangle(dc, xc - 2, close, xc + 3, open);
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      DeleteObject(pen);
    } else {
      // Keeps the body at least one pixel high when open and close are equal.
      RECT body{xc - 2, open, xc + 3, std::max(close, open + 1)};
      FillRect(dc, &body, fall);
    }
    average.emplace_back(static_cast<REAL>(xc), static_cast<REAL>(mid));
  }
  DeleteObject(fall);
  GraphicsPath area;
  area.AddLines(average.data(), static_cast<INT>(average.size()));
  // Carries the line down to the chart's bottom and back to the left, turning it into a closed
  // shape that can be filled.
  area.AddLine(average.back(), PointF(average.back().X, static_cast<REAL>(cy + ch)));
  area.AddLine(PointF(average.back().X, static_cast<REAL>(cy + ch)),
               PointF(average.front().X, static_cast<REAL>(cy + ch)));
  area.CloseFigure();
  LinearGradientBrush under(PointF(0, static_cast<REAL>(cy)), PointF(0, static_cast<REAL>(cy + ch)),
                            Color(160, 57, 133, 230), Color(0, 57, 133, 230));
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  // Filled over the finished candles and tinting them; the alpha falls from 160 at the top to 0 at
  // the bottom.
  g.FillPath(&under, &area);
  Pen averagePen(Color(255, 209, 109, 18), 1.5f);
  g.DrawLines(&averagePen, average.data(), static_cast<INT>(average.size()));
  g.SetSmoothingMode(SmoothingModeNone);

  // A legend line of the chart, measured and laid out piece by piece.
  const LOGFONTW legendFace = Face(L"Microsoft Yahei", -12);
  Font legend(dc, &legendFace);
  const wchar_t* items[] = {L"MA5", L"MA10", L"MA20"};
  const Color colours[] = {Color(255, 255, 255, 255), Color(255, 230, 200, 60), Color(255, 200, 80, 220)};
  REAL lx = 12;
  for (int i = 0; i < 3; ++i) {
    SolidBrush b(colours[i]);
    g.DrawString(items[i], -1, &legend, PointF(lx, 246), &b);
    RectF box;
    g.MeasureString(items[i], -1, &legend, PointF(0, 0), &box);
    // The next item starts after the measured width plus 20, so the spacing follows the font.
    lx += box.Width + 20;
  }

  // Check boxes from an image list, and a resize line drawn by inversion.
  HDC strip = CreateCompatibleDC(dc);
  HBITMAP stripBitmap = CreateCompatibleBitmap(dc, 26, 13);
  HGDIOBJ oldStrip = SelectObject(strip, stripBitmap);
  Fill(strip, 0, 0, 26, 13, RGB(255, 0, 255));
  for (int i = 0; i < 2; ++i) {
    Fill(strip, i * 13 + 1, 1, i * 13 + 12, 12, RGB(240, 240, 240));
    HBRUSH frame = CreateSolidBrush(RGB(90, 90, 90));
    RECT f{i * 13 + 1, 1, i * 13 + 12, 12};
    FrameRect(strip, &f, frame);
    DeleteObject(frame);
  }
  Line(strip, 16, 6, 18, 9, RGB(20, 20, 20));
  // Starts at the point the first stroke left out, so the tick has no gap. Both strokes have x
  // above 13 and so fall in the second picture.
  Line(strip, 18, 9, 23, 3, RGB(20, 20, 20));
  // The bitmap must be free of this context before the image list reads it.
  SelectObject(strip, oldStrip);
  HIMAGELIST checks = ImageList_Create(13, 13, ILC_COLOR24 | ILC_MASK, 2, 1);
  ImageList_AddMasked(checks, stripBitmap, RGB(255, 0, 255));
  SetTextColor(dc, RGB(220, 220, 220));
  const wchar_t* options[] = {L"止损", L"止盈"};
  for (int i = 0; i < 2; ++i) {
    ImageList_Draw(checks, i, dc, 12 + i * 80, 276, ILD_NORMAL);
    TextOutW(dc, 30 + i * 80, 275, options[i], 2);
  }
  ImageList_Destroy(checks);
  DeleteObject(stripBitmap);
  DeleteDC(strip);
  // The line stands in the gap between the grid, which ends at 382, and the chart, which starts at
  // 392. Inverting twice would restore what was there.
  PatBlt(dc, 384, 80, 2, 154, DSTINVERT);

  SelectObject(dc, oldFont);
  DeleteObject(ui);
}

}  // namespace

TEST(GdiScene, RendersControlsLikeDrawingToPng) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
  HGDIOBJ old = SelectObject(dc, bitmap);
  DrawScene(dc);

  std::filesystem::path folder = std::filesystem::path(ZT_BUILD_DIR) / "snapshots";
  std::filesystem::create_directories(folder);
  std::string file = (folder / "gdi-scene.png").string();
  ASSERT_TRUE(zt::gdi::SaveBitmapPng(bitmap, file));

  // Loads the file again, so the size and colour checks below cover saving as well as drawing.
  Bitmap written(std::wstring(file.begin(), file.end()).c_str());
  ASSERT_EQ(written.GetLastStatus(), Ok);
  EXPECT_EQ(written.GetWidth(), static_cast<UINT>(kWidth));
  Color c;
  // The lowest row of the title bar, left of the text that starts at 12, where the gradient is
  // still close to its first colour.
  written.GetPixel(1, 29, &c);
  EXPECT_GT(c.GetR(), 150);  // the title bar starts red
  // The middle of the first button, 12 + 74 / 2, two pixels below its top and so above the
  // caption.
  written.GetPixel(12 + 37, 44, &c);
  EXPECT_GT(c.GetB(), c.GetR());                                         // a blue button face
  EXPECT_EQ(GetPixel(dc, 385, 150), RGB(255 - 24, 255 - 28, 255 - 36));  // the inverted resize line
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
