// The order confirmation box on the headless backend with the shipped skin
// and real fonts: the press of a button ends it, the buttons sit where the
// skin puts them, the caller paints the content.
#include "ztwnd/trade/OrderConfirmationBox.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "ZTControls/tests/ControlTest.h"
#include "platform/base/testing/Contrast.h"
#include "platform/base/testing/Picture.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/trade/TradeSkin.h"
#include "ztwnd/trade/tests/TradeTesting.h"

namespace {

// A box whose steps run once it is shown.
class ProbeBox : public COrderConfirmationBox {
 public:
  // DoModal does not return until the box ends, so whatever a test does with the open box has to
  // run from here, inside the modal loop.
  std::function<void(ProbeBox&)> onShown;

 protected:
  static constexpr UINT WM_SHOWN = WM_APP + 51;
  BOOL OnInitDialog() override {
    COrderConfirmationBox::OnInitDialog();
    // Posted rather than called directly, so the steps start only after OnInitDialog has returned
    // and the loop is handling messages.
    PostMessage(WM_SHOWN);
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SHOWN) {
      if (onShown) onShown(*this);
      return 0;
    }
    return COrderConfirmationBox::WindowProc(message, wParam, lParam);
  }
};

class OrderConfirmationBoxTest : public zt_controls_test::ControlTest {
 protected:
  // The skin decides the size and place of the buttons, so it is loaded before a test builds its
  // box.
  void SetUp() override {
    ControlTest::SetUp();
    zt_trade_test::LoadShippedSkin(*program);
  }

  // Static, so that the lambda without captures in the nested box test can call it. The point is
  // in screen coordinates.
  static POINT Centre(CWnd& button) {
    CRect rc;
    button.GetWindowRect(&rc);
    return rc.CenterPoint();
  }

  // Pixels near the colour in the middle band of a button, once what was
  // posted has been handled.
  static int CountInButton(CWnd& button, COLORREF colour) {
    zt::headless::RunUntilIdle();
    CRect rc;
    button.GetClientRect(&rc);
    // Adds up the differences of the three channels. Against white, a grey of 240 differs by 45
    // and counts, while a grey of 230 differs by 75 and does not.
    auto near = [colour](COLORREF c) {
      return std::abs(GetRValue(c) - GetRValue(colour)) + std::abs(GetGValue(c) - GetGValue(colour)) +
                 std::abs(GetBValue(c) - GetBValue(colour)) <
             60;
    };
    int count = 0;
    // Eleven rows around the middle, without 3 pixels at either side, which keeps the border out
    // of the count. A button of 90 x 30 gives rows 10 to 20 and columns 3 to 86, or 924 pixels.
    for (int y = rc.Height() / 2 - 5; y <= rc.Height() / 2 + 5; ++y)
      for (int x = 3; x < rc.Width() - 3; ++x) count += near(PixelOf(button, x, y));
    return count;
  }
};

TEST_F(OrderConfirmationBoxTest, PressingConfirmGivesOkAndTheContentIsTheCallers) {
  // Made before the box, so that it is already there when the first text is drawn.
  zt::gdi::TextSpy texts;
  ProbeBox box;
  box.SetTitleText(L"下单确认");
  CRect painted;
  box.SetContentPainter([&](CDC* dc, int l, int t, int r, int b) {
    painted.SetRect(l, t, r, b);
    DrawGdipText(dc, RGB(51, 51, 51), L"买入 Au(T+D) 2 手，价格 385.50", CRect(l + 20, t + 20, r - 20, t + 50), 14,
                 L"Microsoft Yahei", 0, 1, 400);
  });
  // Filled while the box is open and compared after DoModal, when its window no longer exists.
  CRect client, cancel, confirm;
  box.onShown = [&](ProbeBox& self) {
    self.GetClientRect(&client);
    cancel = self.GetCancelRect();
    confirm = self.GetConfirmRect();
    EXPECT_EQ(self.GetConfirmButton()->GetButtonText(), CString(L"确定"));
    EXPECT_EQ(self.GetCancelButton()->GetButtonText(), CString(L"取消"));
    EXPECT_EQ(self.GetStyle() & (WS_CAPTION | WS_THICKFRAME), 0u);
    zt::headless::RunUntilIdle();
    EXPECT_TRUE(zt_test::MatchesPicture(self.m_hWnd, "trade-confirm", {8, 2000}));
    EXPECT_TRUE(zt_test::AllTextReadable(self.m_hWnd, texts));
    // The box ends on the press itself; if it waited for the release, DoModal would not return
    // here.
    Press(Centre(*self.GetConfirmButton()));  // no release
  };
  EXPECT_EQ(box.DoModal(), IDOK);
  // The painter is given the whole client area below the title, including the strip where the
  // buttons sit.
  EXPECT_EQ(painted, CRect(0, box.GetTitleHeight(), client.right, client.bottom))
      << painted.left << "," << painted.top << "," << painted.right << "," << painted.bottom << " in " << client.right
      << "x" << client.bottom;
  // The skin: 90 x 30, 20 from the right, 16 from the bottom, confirm 10 to the left.
  EXPECT_EQ(cancel, CRect(client.right - 110, client.bottom - 46, client.right - 20, client.bottom - 16));
  // Confirm has the size of cancel: it runs from 210 to 120 pixels left of the client's right
  // edge, which leaves the gap of 10 before cancel at 110.
  EXPECT_EQ(confirm, CRect(cancel.left - 100, cancel.top, cancel.left - 10, cancel.bottom));
  // The buttons do not outlive the modal run, and the getter then returns null.
  EXPECT_EQ(box.GetConfirmButton(), nullptr);
}

TEST_F(OrderConfirmationBoxTest, PressingCancelGivesCancelAndHoverWhitensItsText) {
  ProbeBox box;
  box.SetConfirmText(L"立即转账");
  // Text pixels: blue on white at rest, white on blue under the pointer.
  int whiteOver = -1, blueOver = -1, blueAfter = -1, blueBefore = -1, band = 0;
  COLORREF content = 0;
  box.onShown = [&](ProbeBox& self) {
    EXPECT_EQ(self.GetConfirmButton()->GetButtonText(), CString(L"立即转账"));
    content = PixelOf(self, 10, self.GetTitleHeight() + 10);
    CZTButton& cancel = *self.GetCancelButton();
    blueBefore = CountInButton(cancel, COrderConfirmationBox::kBlue);
    CRect rc;
    cancel.GetClientRect(&rc);
    // The number of pixels CountInButton looks at, 11 rows by the width less 6. Half of it
    // separates a blue background from blue text.
    band = 11 * (rc.Width() - 6);
    MoveTo(Centre(cancel));
    whiteOver = CountInButton(cancel, COrderConfirmationBox::kWhite);
    blueOver = CountInButton(cancel, COrderConfirmationBox::kBlue);
    // 60 pixels up is well clear of a button 30 high, so the hover ends.
    MoveTo({Centre(cancel).x, Centre(cancel).y - 60});
    blueAfter = CountInButton(cancel, COrderConfirmationBox::kBlue);
    Press(Centre(cancel));
  };
  EXPECT_EQ(box.DoModal(), IDCANCEL);
  // No painter: the content is only white.
  EXPECT_EQ(content, RGB(255, 255, 255));
  EXPECT_GT(blueBefore, 0);
  // At rest only the text is blue, which is less than half of the band; more would mean a blue
  // background.
  EXPECT_LT(blueBefore, band / 2);
  EXPECT_GT(blueOver, band / 2);  // the hovered background
  EXPECT_GT(whiteOver, 0);
  EXPECT_EQ(blueAfter, blueBefore);
}

TEST_F(OrderConfirmationBoxTest, WithoutSkinKeysTheButtonsAre15AndABoxRunsInsideAnother) {
  // Leaves the section without any keys and reloads it, so the values from SetUp give way to the
  // defaults.
  ASSERT_TRUE(zt_test::WriteFile(program->Path() + "skin.ini", "[TradeSystem]\n"));
  LoadTradeSkinIni();
  ProbeBox outer;
  CRect client, cancel;
  // Starts as a value other than IDOK, so the check below fails if the inner box never ran.
  INT_PTR inner = 0;
  outer.onShown = [&](ProbeBox& self) {
    self.GetClientRect(&client);
    cancel = self.GetCancelRect();
    ProbeBox nested;
    nested.onShown = [](ProbeBox& box) { Press(Centre(*box.GetConfirmButton())); };
    // Runs a second modal loop inside the outer box's message handler. The outer cancel button is
    // pressed only after this one has returned.
    inner = nested.DoModal();
    Press(Centre(*self.GetCancelButton()));
  };
  EXPECT_EQ(outer.DoModal(), IDCANCEL);
  EXPECT_EQ(inner, IDOK);
  // Without keys, width, height and both margins are all 15: from 30 to 15 pixels off the right
  // edge, and the same from the bottom.
  EXPECT_EQ(cancel, CRect(client.right - 30, client.bottom - 30, client.right - 15, client.bottom - 15));
}

}  // namespace
