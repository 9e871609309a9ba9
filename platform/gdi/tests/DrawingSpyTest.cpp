// The drawing spy: what painters draw, in call order, with the numbers a
// painter test asserts on, while the pixels come out as without a spy.
#include "platform/gdi/DrawingSpy.h"

#include <gtest/gtest.h>

#include <cwchar>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/gdi/tests/Canvas.h"
#include "platform/mfc/Gdi.h"

using namespace Gdiplus;
using zt::gdi::DrawingSpy;
using zt::gdi::Drawn;

namespace {

// A little of everything a chart painter does, GDI and GDI+ interleaved.
void Paint(HDC dc, Image* image) {
  // The order and number of calls below are what the tests assert: twelve records, looked up by
  // index. Adding or moving a drawing call means changing those indexes and counts.
  HPEN pen = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  MoveToEx(dc, 10, 20, nullptr);
  // The record's starting point comes from the MoveToEx before it, which makes no record of its
  // own.
  LineTo(dc, 60, 20);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 5, 6, 50, 40);
  SelectObject(dc, oldBrush);
  // The old pen goes back in before the delete, since a pen must not be deleted while it is
  // selected into a context.
  SelectObject(dc, oldPen);
  DeleteObject(pen);

  RECT band{0, 50, 80, 60};
  HBRUSH brush = CreateSolidBrush(RGB(200, 100, 50));
  FillRect(dc, &band, brush);
  DeleteObject(brush);
  RECT key{0, 60, 80, 70};
  // Goes through the MFC wrapper, yet is expected as the same kind of record as the FillRect
  // above.
  CDC::FromHandle(dc)->FillSolidRect(&key, RGB(253, 253, 253));

  Graphics g(dc);
  LOGFONTW lf{};
  // A negative height asks for the character height, not the cell height; the spy must report it
  // with its sign.
  lf.lfHeight = -12;
  std::wcscpy(lf.lfFaceName, L"Microsoft Yahei");
  Font font(dc, &lf);
  SolidBrush text(Color(255, 10, 20, 30));
  StringFormat format;
  format.SetAlignment(StringAlignmentFar);
  format.SetLineAlignment(StringAlignmentCenter);
  g.DrawString(L"12.50", -1, &font, RectF(15, 80, 40, 12), &format, &text);
  Pen dashed(Color(255, 57, 133, 230), 1.0f);
  dashed.SetDashStyle(DashStyleDash);
  // On for the polyline only. It is switched off again below, so the records show that the mode is
  // taken at each call: true at index 6, false at index 7.
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  // Three points make two segments, and the spy reports each as a line of its own.
  PointF polyline[] = {PointF(0, 100), PointF(10, 110), PointF(20, 105)};
  g.DrawLines(&dashed, polyline, 3);
  g.SetSmoothingMode(SmoothingModeNone);
  LinearGradientBrush fade(PointF(0, 18), PointF(0, 120), Color(255, 196, 218, 247), Color(0, 255, 255, 255));
  GraphicsPath path;
  // The two lines meet at (30, 110), so the path spans y from 110 to 130: the box expected later
  // has top 110 and height 20.
  path.AddLine(0.0f, 120.0f, 30.0f, 110.0f);
  path.AddLine(30.0f, 110.0f, 30.0f, 130.0f);
  g.FillPath(&fade, &path);
  g.DrawPath(&dashed, &path);
  g.FillRectangle(&text, RectF(40, 110, 10, 5));
  g.DrawRectangle(&dashed, RectF(40, 120, 10, 5));
  g.DrawImage(image, RectF(60, 100, 8, 8), 0, 0, 4, 4, UnitPixel);
}

TEST(DrawingSpy, RecordsEachCallInOrderWithWhatThePainterChose) {
  zt_test::Canvas canvas(100, 140);
  Bitmap image(4, 4);
  // Declared after the canvas, so it is destroyed first, while the context still exists.
  DrawingSpy spy(canvas.dc());
  Paint(canvas.dc(), &image);

  std::vector<zt::gdi::DrawnCall> calls = spy.Calls();
  std::vector<Drawn> order;
  for (const auto& c : calls) order.push_back(c.what);
  EXPECT_EQ(order, (std::vector<Drawn>{Drawn::kLine, Drawn::kRectangle, Drawn::kFill, Drawn::kFill, Drawn::kString,
                                       Drawn::kPlusLine, Drawn::kPlusLine, Drawn::kPathFill, Drawn::kPathOutline,
                                       Drawn::kPlusFill, Drawn::kPlusRectangle, Drawn::kImage}));
  // Stops the test here when the count is off, because the checks below index straight into the
  // vector.
  ASSERT_EQ(calls.size(), 12u);

  const auto& line = calls[0];
  EXPECT_EQ(line.from.x, 10);
  EXPECT_EQ(line.from.y, 20);
  EXPECT_EQ(line.to.x, 60);
  EXPECT_EQ(line.penColor, RGB(1, 2, 3));
  EXPECT_EQ(line.penStyle, PS_DOT);

  const auto& frame = calls[1];
  EXPECT_EQ(frame.rect.left, 5);
  EXPECT_EQ(frame.rect.bottom, 40);
  EXPECT_FALSE(frame.filled);  // the null brush

  EXPECT_EQ(calls[2].fillColor, RGB(200, 100, 50));
  EXPECT_EQ(calls[2].rect.top, 50);
  EXPECT_EQ(calls[3].fillColor, RGB(253, 253, 253));
  EXPECT_EQ(calls[3].rect.top, 60);

  const auto& text = calls[4];
  EXPECT_EQ(text.text, L"12.50");
  EXPECT_EQ(text.box.X, 15);
  EXPECT_EQ(text.box.Y, 80);
  EXPECT_EQ(text.box.Width, 40);
  EXPECT_EQ(text.box.Height, 12);
  EXPECT_EQ(text.alignment, StringAlignmentFar);
  EXPECT_EQ(text.lineAlignment, StringAlignmentCenter);
  // The brush colour with its alpha on top: 255, 10, 20, 30 is FF, 0A, 14, 1E.
  EXPECT_EQ(text.argb, 0xFF0A141Eu);
  EXPECT_EQ(text.font.lfHeight, -12);

  EXPECT_EQ(calls[5].lineFrom.Y, 100);
  EXPECT_EQ(calls[6].lineFrom.X, 10);
  EXPECT_EQ(calls[6].lineTo.X, 20);
  EXPECT_EQ(calls[6].dashStyle, DashStyleDash);
  EXPECT_EQ(calls[6].argb, 0xFF3985E6u);
  EXPECT_TRUE(calls[6].antialias);

  const auto& fill = calls[7];
  EXPECT_TRUE(fill.gradient);
  // For a gradient the single colour reported is its first one: 196, 218, 247 is C4, DA, F7.
  EXPECT_EQ(fill.argb, 0xFFC4DAF7u);
  EXPECT_EQ(fill.box.X, 0);
  EXPECT_EQ(fill.box.Y, 110);
  EXPECT_EQ(fill.box.Height, 20);
  // A lower bound, so the test does not depend on whether the point shared by the two lines is
  // counted once or twice.
  EXPECT_GE(fill.pathPoints, 3);
  EXPECT_FALSE(fill.antialias);

  EXPECT_EQ(calls[9].box.X, 40);
  EXPECT_EQ(calls[10].box.Y, 120);
  // Compares addresses: the record refers to the painter's own image object.
  EXPECT_EQ(calls[11].image, &image);
  EXPECT_EQ(calls[11].box.X, 60);
  EXPECT_EQ(calls[11].source.Width, 4);

  EXPECT_EQ(spy.Count(Drawn::kPlusLine), 2);
  EXPECT_EQ(spy.Texts(), std::vector<std::wstring>{L"12.50"});
  spy.Clear();
  EXPECT_TRUE(spy.Calls().empty());
}

TEST(DrawingSpy, ChangesNothingDrawnAndSeesOnlyItsContext) {
  zt_test::Canvas spied(100, 140);
  zt_test::Canvas plain(100, 140);
  Bitmap image(4, 4);
  DrawingSpy spy(spied.dc());
  Paint(spied.dc(), &image);
  Paint(plain.dc(), &image);
  // Both canvases got the same calls and only one was spied on, so any difference would come from
  // the spy.
  EXPECT_EQ(spied.Pixels(), plain.Pixels());
  EXPECT_EQ(spy.Calls().size(), 12u);

  // The first spy is still installed on the other context. A third painting must reach the new spy
  // alone, leaving the first at its twelve calls.
  DrawingSpy second(plain.dc());
  Paint(plain.dc(), &image);
  EXPECT_EQ(second.Calls().size(), 12u);
  EXPECT_EQ(spy.Calls().size(), 12u);
}

}  // namespace
