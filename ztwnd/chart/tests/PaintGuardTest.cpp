#include "ztwnd/chart/PaintGuard.h"

#include <gtest/gtest.h>

namespace {

TEST(PaintGuardTest, RequestsDuringAPaintCollapseIntoOneMoreRepaint) {
  PaintGuard guard;
  EXPECT_FALSE(guard.DeferIfPainting());  // idle: the caller posts itself

  guard.BeginPaint();
  EXPECT_TRUE(guard.IsPainting());
  EXPECT_TRUE(guard.DeferIfPainting());
  EXPECT_TRUE(guard.DeferIfPainting());
  EXPECT_TRUE(guard.EndPaint());  // one more repaint for both requests
  EXPECT_FALSE(guard.IsPainting());

  guard.BeginPaint();
  EXPECT_FALSE(guard.EndPaint());  // nothing asked for meanwhile
}

}  // namespace
