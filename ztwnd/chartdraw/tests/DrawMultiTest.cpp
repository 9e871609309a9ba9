// The pane list of a chart window: adding, inserting and removing panes,
// and which pane lies under a point (strict containment and hit areas).
#include "ztwnd/chartdraw/DrawMulti.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using T = DrawContext;

MultiItemPtr Pane(DrawContext::DataType type, RECT rect = {0, 0, 0, 0}) {
  auto item = std::make_shared<MultiItem>(type);
  item->rect = rect;
  return item;
}

std::vector<int> Kinds(const CDrawMulti& list) {
  std::vector<int> kinds;
  for (int i = 0; i < list.GetCount(); ++i) kinds.push_back(list.GetItem(i)->type);
  return kinds;
}

// A K-line window's panes: candles with the MA overlay on them, the date
// strip, VOL and MACD, with price labels right and legend strips above.
class KlinePanes : public testing::Test {
 protected:
  static constexpr RECT kMain{10, 20, 800, 300};
  static constexpr RECT kStrip{10, 300, 800, 320};
  static constexpr RECT kVol{10, 340, 800, 420};
  static constexpr RECT kMacd{10, 440, 800, 520};

  void SetUp() override {
    for (auto pane : {Pane(T::kKlineMain, kMain), Pane(T::kKlineMa, kMain), Pane(T::kDateStrip, kStrip),
                      Pane(T::kKlineVol, kVol), Pane(T::kKlineMacd, kMacd)}) {
      ASSERT_TRUE(list.AddItem(pane));
    }
  }

  static int KindOf(const MultiItemPtr& item) { return item ? item->type : -100; }

  CDrawMulti list{6};
};

TEST_F(KlinePanes, HitAreasTakeInThePriceColumnAndTheLegendStripButNeverTheDateStrip) {
  struct Case {
    POINT point;
    int indicator;  // kind HitTestIndicatorPane answers, -100 for none
    int pane;       // kind HitTestPane answers
    int typeAt;     // GetTypeAt
  };
  const Case cases[] = {
      {{800 + 70, 380}, T::kKlineVol, T::kKlineVol, T::kNone},  // in the price column
      {{800 + 72, 380}, -100, -100, T::kNone},
      {{400, 340 - 14}, T::kKlineVol, T::kKlineVol, T::kNone},  // in the legend strip
      {{400, 340 - 15}, -100, -100, T::kNone},
      {{400, 310}, -100, -100, T::kKlineMain},           // the date strip
      {{400, 100}, -100, T::kKlineMain, T::kKlineMain},  // the main pane and its overlay
      {{400, 480}, T::kKlineMacd, T::kKlineMacd, T::kKlineMacd},
      {{10, 480}, -100, -100, T::kNone},  // on the left edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    EXPECT_EQ(KindOf(list.HitTestIndicatorPane(c.point)), c.indicator);
    EXPECT_EQ(KindOf(list.HitTestPane(c.point)), c.pane);
    EXPECT_EQ(list.GetTypeAt(c.point), c.typeAt);
  }
  EXPECT_EQ(list.IndexAt({400, 480}), 4);
  EXPECT_EQ(list.IndexAt({800 + 70, 380}), -1);
  EXPECT_EQ(list.GetRectAt({400, 380}).top, kVol.top);
  EXPECT_EQ(list.GetRectAt({400, 330}).bottom, 0);
}

TEST(DrawMulti, AnOverlayHitIsAnsweredByTheMainPane) {
  CDrawMulti list(6);
  list.AddItem(Pane(T::kKlineMain, {10, 20, 800, 200}));
  list.AddItem(Pane(T::kKlineMa, {10, 220, 800, 300}));
  list.AddItem(Pane(T::kKlineVol, {10, 320, 800, 400}));
  EXPECT_EQ(list.HitTestPane({400, 250}), list.GetItem(0));
  EXPECT_EQ(list.HitTestPane({400, 350}), list.GetItem(2));
  // Without an overlay the indicator panes start right after the main pane.
  CDrawMulti plain(6);
  plain.AddItem(Pane(T::kKlineMain, {10, 20, 800, 200}));
  plain.AddItem(Pane(T::kKlineVol, {10, 220, 800, 300}));
  EXPECT_EQ(plain.HitTestIndicatorPane({400, 250}), plain.GetItem(1));
}

TEST(DrawMulti, RemoveLastPaneKeepsTheMainPaneItsOverlayAndTheDateStrip) {
  struct Case {
    std::initializer_list<DrawContext::DataType> kinds;
    bool removed;
  };
  const Case cases[] = {
      {{T::kKlineMain, T::kKlineMa, T::kDateStrip}, false},
      {{T::kKlineMain, T::kKlineMa, T::kDateStrip, T::kKlineVol}, true},
      {{T::kKlineMain, T::kNone, T::kDateStrip}, false},
      {{T::kKlineMain, T::kDateStrip, T::kKlineVol}, true},
      {{T::kKlineMain, T::kDateStrip}, false},
  };
  for (const Case& c : cases) {
    CDrawMulti list(6);
    for (auto kind : c.kinds) list.AddItem(Pane(kind));
    std::vector<int> before = Kinds(list);
    EXPECT_EQ(list.RemoveLastPane(), c.removed);
    if (c.removed) before.pop_back();
    EXPECT_EQ(Kinds(list), before);
  }
}

TEST(DrawMulti, AddAndInsertRespectTheMaximumAndTheFirstPane) {
  CDrawMulti list(3);
  EXPECT_FALSE(list.InsertPane(Pane(T::kKlineMa)));  // nothing to follow
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(list.AddItem(Pane(T::kKlineMain)));
  EXPECT_TRUE(list.AddItem(Pane(T::kDateStrip)));
  EXPECT_TRUE(list.InsertPane(Pane(T::kKlineBoll)));
  EXPECT_EQ(Kinds(list), (std::vector<int>{T::kKlineMain, T::kKlineBoll, T::kDateStrip}));
  EXPECT_FALSE(list.AddItem(Pane(T::kKlineVol)));
  EXPECT_FALSE(list.InsertPane(Pane(T::kKlineMa)));
  EXPECT_EQ(list.GetCount(), 3);

  CDrawMulti none(0);
  EXPECT_FALSE(none.AddItem(Pane(T::kKlineMain)));
  EXPECT_FALSE(none.InsertPane(Pane(T::kKlineMain)));
}

TEST_F(KlinePanes, PanesByIndexAndByKind) {
  EXPECT_EQ(list.GetItem(-1), nullptr);
  EXPECT_EQ(list.GetItem(list.GetCount()), nullptr);
  EXPECT_EQ(list.GetItem(list.GetCount() - 1)->type, T::kKlineMacd);

  int index = -1;
  EXPECT_TRUE(list.FindByType(T::kKlineMa, index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list.FindByType(T::kKlineKdj, index));
  std::vector<RECT> mains = list.GetRectsOfType(T::kKlineMain);
  ASSERT_EQ(mains.size(), 1u);
  EXPECT_EQ(mains[0].bottom, kMain.bottom);
  list.AddItem(Pane(T::kKlineMacd, {10, 540, 800, 600}));
  std::vector<RECT> macd = list.GetRectsOfType(T::kKlineMacd);
  ASSERT_EQ(macd.size(), 2u);
  EXPECT_EQ(macd[0].top, kMacd.top);
  EXPECT_EQ(macd[1].top, 540);
  EXPECT_EQ(list.GetFirstRect().top, kMain.top);
  EXPECT_EQ(CDrawMulti(6).GetFirstRect().right, 0);

  EXPECT_FALSE(list.RemoveAt(list.GetCount()));
  EXPECT_FALSE(list.RemoveAt(-1));
  EXPECT_TRUE(list.RemoveAt(3));
  EXPECT_EQ(list.GetItem(3)->type, T::kKlineMacd);
}

TEST_F(KlinePanes, PanesAboveAndWithinAnother) {
  // The legend strips of the panes, laid out in the same pass.
  CDrawMulti legends(6);
  legends.AddItem(Pane(T::kKlineMain, {10, 5, 800, 20}));
  legends.AddItem(Pane(T::kKlineVol, {10, 325, 800, 340}));
  MultiItemPtr vol = list.GetItem(3);
  EXPECT_EQ(legends.FindPaneAbove(vol), legends.GetItem(1));
  EXPECT_EQ(legends.FindPaneAbove(list.GetItem(4)), nullptr);
  EXPECT_EQ(legends.FindPaneAbove(nullptr), nullptr);

  EXPECT_EQ(list.FindPaneWithin(Pane(T::kNone, {10, 330, 800, 430})), vol);
  // The date strip lies within this band but is only the third pane.
  EXPECT_EQ(list.FindPaneWithin(Pane(T::kNone, {10, 290, 800, 330})), nullptr);
  EXPECT_EQ(list.FindPaneWithin(nullptr), nullptr);
}

}  // namespace
