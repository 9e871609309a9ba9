// Regions: combination, the shapes of the GDI calls and the handle API.
#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Region.h"

using zt::gdi::Region;

// Checks regions as sets of pixels, first through the Region class and then through the GDI handle
// calls. Results are judged by area, by single points inside and outside, and by equality, so the
// tests do not fix how a region is cut into rectangles.
TEST(RegionTest, CombinationFollowsSetRules) {
  Region a(RECT{0, 0, 10, 10});
  Region b(RECT{5, 5, 15, 15});
  // Each square covers 100 and they share 25: the union is 200 - 25 = 175, the difference 75, and
  // the exclusive or 150.
  struct Case {
    int mode;
    int area;
    POINT in;
    POINT out;
  } cases[] = {
      {RGN_OR, 175, {12, 12}, {12, 2}},
      {RGN_AND, 25, {7, 7}, {2, 2}},
      {RGN_DIFF, 75, {2, 2}, {7, 7}},
      {RGN_XOR, 150, {12, 12}, {7, 7}},
  };
  for (const Case& c : cases) {
    Region r = Region::Combine(a, b, c.mode);
    int area = 0;
    // Adding up the areas is right only because the rectangles of a region do not overlap.
    for (const RECT& part : r.Rects()) area += (part.right - part.left) * (part.bottom - part.top);
    EXPECT_EQ(area, c.area) << c.mode;
    EXPECT_TRUE(r.Contains(c.in.x, c.in.y)) << c.mode;
    EXPECT_FALSE(r.Contains(c.out.x, c.out.y)) << c.mode;
  }
  // The same set built another way compares equal (bands are canonical).
  Region u = Region::Combine(Region(RECT{0, 0, 10, 5}), Region(RECT{0, 5, 10, 10}), RGN_OR);
  EXPECT_EQ(u, a);
  EXPECT_EQ(u.Complexity(), SIMPLEREGION);
  EXPECT_TRUE(Region::Combine(a, a, RGN_DIFF).IsEmpty());
}

TEST(RegionTest, ShapesKeepTheirCornersOutAndRightBottomEdgesExcluded) {
  Region rr = Region::RoundRect(0, 0, 100, 40, 10, 10);
  // A 10 by 10 corner ellipse has a radius of 5, so the top edge starts near x = 5.
  EXPECT_FALSE(rr.Contains(0, 0));
  EXPECT_TRUE(rr.Contains(5, 0));
  EXPECT_TRUE(rr.Contains(0, 20));
  EXPECT_FALSE(rr.Contains(100, 20));
  EXPECT_FALSE(rr.Contains(50, 40));
  // A star: the centre is outside with even-odd filling, inside with winding.
  POINT star[] = {{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}};
  EXPECT_FALSE(Region::Polygon(star, 5, ALTERNATE).Contains(50, 45));
  EXPECT_TRUE(Region::Polygon(star, 5, WINDING).Contains(50, 45));
  // A tip of the star is enclosed once, so it is inside under either rule.
  EXPECT_TRUE(Region::Polygon(star, 5, ALTERNATE).Contains(50, 10));
}

TEST(RegionTest, HandlesCombineOffsetAndAreDeletedOnce) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateEllipticRgn(0, 0, 20, 20);
  // CombineRgn writes into an existing region, so an empty one is made first.
  HRGN dest = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(dest, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(OffsetRgn(dest, 100, 0), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(dest, 105, 5));
  EXPECT_FALSE(PtInRegion(dest, 5, 5));
  RECT box{};
  GetRgnBox(dest, &box);
  EXPECT_EQ(box.left, 100);
  EXPECT_EQ(box.right, 120);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(a)), OBJ_REGION);
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_FALSE(DeleteObject(a));
  // The handle `a` is dead by now, so combining with it reports an error.
  EXPECT_EQ(CombineRgn(dest, a, b, RGN_AND), ERROR);
  DeleteObject(b);
  DeleteObject(dest);
}
