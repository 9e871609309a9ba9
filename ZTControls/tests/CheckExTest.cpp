// The check box on the headless backend: toggling by a click with the
// notification sent to the parent, SetValue without one, presses and
// releases on either side of it, its size with the fake text measurer, the
// disabled look, missing images, and the cache references it holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/check/CheckEx.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/tests/ControlTest.h"

using namespace zt::headless;
using zt_controls_test::ControlTest;

namespace {

constexpr UINT kId = 1501;
constexpr COLORREF kBack = RGB(20, 30, 40);

// The check box with its register function in reach.
class CProbeCheck : public CCheckEx {
 public:
  using CCheckEx::m_bPressed;
  using CCheckEx::RegisterWindowClass;
};

class CheckTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    spy->Only({WM_CHECKEX_CHANGED});
    for (const char* path : {"img\\checkbox_normal.png", "img\\checkbox_selected.png", "img\\checkbox_disable.PNG",
                             "img\\checkbox_selected_disabled.png"}) {
      boxes.push_back(CImageOpt::AddImage(std::string(path)));
      ASSERT_NE(boxes.back(), nullptr) << path;
    }
  }
  void TearDown() override {
    check.reset();
    if (!disabledHanded) {
      CImageOpt::DelImage(boxes[2]);
      CImageOpt::DelImage(boxes[3]);
    }
    ControlTest::TearDown();
  }
  // A check box with the enabled images (the box holds them from here on).
  CProbeCheck& Make(const CString& caption = L"abcde") {
    check = std::make_unique<CProbeCheck>();
    EXPECT_TRUE(check->Create(&host, kId));
    check->SetIndex(9);
    check->SetString(caption);
    check->SetBkColorEx(kBack);
    check->SetImageEx(boxes[0], boxes[1], nullptr, nullptr);
    check->MoveWindowEx(20, 20);
    RunUntilIdle();
    return *check;
  }
  POINT Inside() { return OnScreen(*check, 4, 4); }
  POINT Outside() { return OnScreen(*check, -10, 4); }
  // A click apart from the last one in time: two quick ones make a double click.
  void Click(POINT p) {
    Press(p);
    Release(p);
    clock.Advance(1000);
  }

  ManualClock clock;
  std::unique_ptr<CProbeCheck> check;
  // One reference each: the enabled pair handed to the box by Make, the
  // disabled pair given back at the end unless a test hands it too.
  std::vector<Gdiplus::Image*> boxes;
  bool disabledHanded = false;
};

bool Near(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) < 40 && std::abs(GetGValue(a) - GetGValue(b)) < 40 &&
         std::abs(GetBValue(a) - GetBValue(b)) < 40;
}

}  // namespace

TEST_F(CheckTest, AClickTogglesAndTellsTheParentTheNewStateAndTheIndex) {
  CCheckEx& c = Make();
  Click(Inside());
  EXPECT_EQ(c.GetValue(), 1);
  Click(Inside());
  EXPECT_EQ(c.GetValue(), 0);
  std::vector<SpiedMessage> seen = spy->Messages();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].wParam, 1u);
  EXPECT_EQ(seen[1].wParam, 0u);
  for (const SpiedMessage& m : seen) {
    EXPECT_EQ(m.lParam, 9);
    EXPECT_EQ(m.how, zt::win::Delivery::kSent);
  }
  c.SetValue(1);
  RunUntilIdle();
  EXPECT_EQ(c.GetValue(), 1);
  EXPECT_EQ(spy->Count(WM_CHECKEX_CHANGED), 2);  // SetValue tells nobody
}

TEST_F(CheckTest, OnlyAPressOnTheBoxFollowedByAReleaseOnItToggles) {
  CProbeCheck& c = Make();
  Press(Outside());
  Release(Inside());
  EXPECT_EQ(c.GetValue(), 0);
  Press(Inside());
  Release(Outside());  // the release goes elsewhere: the press stays
  EXPECT_EQ(c.GetValue(), 0);
  EXPECT_TRUE(c.m_bPressed);
  Release(Inside());
  EXPECT_EQ(c.GetValue(), 1);
  EXPECT_FALSE(c.m_bPressed);
  EXPECT_EQ(spy->Count(WM_CHECKEX_CHANGED), 1);
}

TEST_F(CheckTest, ThePlaceIsTheBoxAndTheCaptionOrTheSecondImage) {
  UseFakeText();
  LOGFONTW font{};
  font.lfHeight = -16;  // 8 pixels a character
  CCheckEx& c = Make();
  c.SetFont(font);
  c.MoveWindowEx(CPoint(30, 40));
  EXPECT_EQ(c.GetWindowRectEx(), CRect(30, 40, 30 + 16 + 6 + 40, 40 + 18));
  CRect placed;
  c.GetWindowRect(&placed);
  host.ScreenToClient(&placed);
  EXPECT_EQ(placed, c.GetWindowRectEx());

  Gdiplus::Bitmap second(30, 24);
  c.SetImgCheckFlag(1, &second);
  c.MoveWindowEx(30, 40);
  EXPECT_EQ(c.GetWindowRectEx(), CRect(30, 40, 30 + 16 + 6 + 30, 40 + 26));

  // Without images the box counts as 0x0.
  CCheckEx bare;
  ASSERT_TRUE(bare.Create(&host, kId + 1));
  bare.SetFont(font);
  bare.SetString(L"ab");
  bare.MoveWindowEx(0, 100);
  EXPECT_EQ(bare.GetWindowRectEx(), CRect(0, 100, 6 + 16, 102));
  bare.Invalidate();
  RunUntilIdle();
}

TEST_F(CheckTest, ADisabledBoxWithoutDisabledImagesDrawsTheCaptionButNoBox) {
  CCheckEx& c = Make(L"买入确认");
  c.SetTextColorEx(RGB(255, 255, 255));
  c.SetGrayColor(RGB(255, 0, 0));
  c.Invalidate();
  auto boxShows = [&] {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        if (PixelOf(c, x, y + 1) != kBack) return true;
      }
    }
    return false;
  };
  auto captionIn = [&](COLORREF want) {
    CRect rc;
    c.GetClientRect(&rc);
    for (int y = 0; y < rc.Height(); ++y) {
      for (int x = 19; x < rc.Width(); ++x) {
        if (Near(PixelOf(c, x, y), want)) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(boxShows());
  EXPECT_TRUE(captionIn(RGB(255, 255, 255)));
  c.EnableWindow(FALSE);
  c.Invalidate();
  EXPECT_FALSE(boxShows());
  EXPECT_TRUE(captionIn(RGB(255, 0, 0)));
  c.SetImageEx(nullptr, nullptr, boxes[2], boxes[3]);
  disabledHanded = true;
  c.Invalidate();
  EXPECT_TRUE(boxShows());
}

TEST_F(CheckTest, TheBoxGivesBackTheImagesItReplacesAndHoldsAndNotTheSecondImage) {
  CCheckEx& c = Make();
  Gdiplus::Image* other = CImageOpt::AddImage(std::string("img\\checkbox_hover.png"));
  ASSERT_NE(other, nullptr);
  const int held = CImageOpt::GetRefCount(boxes[0]);
  c.SetImageEx(boxes[0], nullptr, nullptr, nullptr);  // the same again: kept
  EXPECT_EQ(CImageOpt::GetRefCount(boxes[0]), held);
  c.SetImageEx(other, nullptr, nullptr, nullptr);
  EXPECT_EQ(CImageOpt::GetRefCount(boxes[0]), held - 1);
  Gdiplus::Image* second = CImageOpt::AddImage(std::string("img\\checkbox_pressed.png"));
  c.SetImgCheckFlag(1, second);
  const int before = CImageOpt::GetCachedCount();
  check.reset();
  EXPECT_EQ(CImageOpt::GetRefCount(other), 0);
  EXPECT_EQ(CImageOpt::GetRefCount(boxes[1]), 0);
  EXPECT_EQ(CImageOpt::GetRefCount(second), 1);
  EXPECT_LT(CImageOpt::GetCachedCount(), before);
  CImageOpt::DelImage(second);
}

TEST_F(CheckTest, TheFactoryMakesAShownBoxWhoseIndexIsItsIdAndTheClassCanBeRegistered) {
  std::unique_ptr<CCheckEx> c(CCheckEx::GetCheckExCtrl(1, L"记住密码", kBack, kId + 2, &host));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetIndex(), static_cast<int>(kId + 2));
  EXPECT_EQ(c->GetValue(), 1);
  EXPECT_EQ(c->GetString().Str(), std::wstring(L"记住密码"));
  EXPECT_TRUE(c->IsWindowVisible());
  EXPECT_TRUE(c->GetStyle() & WS_TABSTOP);
  CProbeCheck probe;
  EXPECT_TRUE(probe.RegisterWindowClass());
  EXPECT_TRUE(probe.RegisterWindowClass());
  WNDCLASS cls{};
  EXPECT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), L"CheckEx", &cls));
  EXPECT_TRUE(cls.style & CS_DBLCLKS);
  EXPECT_EQ(cls.hbrBackground, nullptr);
}
