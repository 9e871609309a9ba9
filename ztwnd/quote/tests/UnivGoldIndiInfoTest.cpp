// The precious-metal ratio panel: its figures from built replies, its
// border lines, and its six subscriptions against the in-process simulator
// and the real data centre, with a picture of the panel over live prices.
#include <gtest/gtest.h>

#include <limits>

#include "platform/base/testing/Picture.h"
#include "platform/base/testing/TestWindows.h"
#include "protocol/msgid.pb.h"
#include "protocol/quote.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"
#include "ztwnd/quote/UnivGoldIndiInfoWnd.h"

namespace {

// Builds a reply in the two layers UpdateData takes apart: a Response with one QuoteData and one
// last price per pair, serialized into the msgdata of a BaseMsg whose head says Msg_Response.
ztproto::BaseMsg Prices(const std::vector<std::pair<std::string, double>>& prices) {
  ztproto::Response rsp;
  rsp.set_result(ztproto::ErrServiceOK);
  rsp.set_service(ztproto::ServiceDyna);
  for (const auto& [obj, last] : prices) {
    ztproto::QuoteData* data = rsp.add_data();
    data->set_obj(obj);
    data->mutable_dynas()->add_lastprice(last);
  }
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_msgid(ztproto::Msg_Response);
  rsp.SerializeToString(msg.mutable_body()->mutable_msgdata());
  return msg;
}

// COLORREF holds red in its low byte while the picture's pixels hold blue there, so the channels
// are placed one by one and the alpha is set to opaque. RGB(0x11, 0x22, 0x33) is the COLORREF
// 0x00332211 and becomes 0xFF112233.
std::uint32_t Argb(COLORREF c) {
  return 0xFF000000u | (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

// Each of the four figures is followed by a space, the last one too, so the expected texts end in
// a space.
std::wstring Texts(const CUnivGoldIndiInfoWnd& panel) {
  std::wstring out;
  for (int group = 0; group < 4; ++group) out += std::wstring(panel.GetValueText(group).GetString()) + L" ";
  return out;
}

TEST(UnivGoldIndiInfo, FiguresFollowTheValidPrices) {
  CUnivGoldIndiInfoWnd panel;
  EXPECT_EQ(Texts(panel), L"- - - - ");
  // The first three figures are gold over silver, palladium and platinum: 2000 / 25 = 80.00, 2000
  // / 1000 = 2.00 and 2000 / 800 = 2.50. The lower-case id shows that ids match whatever their
  // case.
  panel.UpdateData(Prices({{"xau.gold", 2000},
                           {"XAG.GOLD", 25},
                           {"XPD.GOLD", 1000},
                           {"XAP.GOLD", 800},
                           {"Ag(T+D).SGE", 5800},
                           {"USDCNY.FOREX", 7.2},
                           {"Au(T+D).SGE", 1}}));
  EXPECT_EQ(Texts(panel), L"80.00 2.00 2.50 3 ");

  // A bad price spoils what uses it, the others stay.
  for (double bad : {0.0, -1.0, 4294967295.0, std::numeric_limits<double>::quiet_NaN()}) {
    // Only silver is sent, so the panel must still hold the other prices from the first reply. The
    // first and the fourth figure use silver and turn to "-".
    panel.UpdateData(Prices({{"XAG.GOLD", bad}}));
    EXPECT_EQ(Texts(panel), L"- 2.00 2.50 - ") << bad;
    // Restores silver so that each bad value meets a complete panel, and so that the check after
    // the loop finds all four figures.
    panel.UpdateData(Prices({{"XAG.GOLD", 25}}));
  }
  // Not a response, or no body: dropped.
  ztproto::BaseMsg push = Prices({{"XAU.GOLD", 1}});
  // Gold at 1 would make the first figure 1 / 25 = 0.04 if the message were applied, so the
  // unchanged texts below prove that it was dropped.
  push.mutable_head()->set_msgid(ztproto::Msg_PushData);
  panel.UpdateData(push);
  ztproto::BaseMsg bodiless = Prices({{"XAU.GOLD", 1}});
  bodiless.clear_body();
  panel.UpdateData(bodiless);
  EXPECT_EQ(Texts(panel), L"80.00 2.00 2.50 3 ");
}

class UnivGoldIndiSimTest : public zt_test::WindowTest {
 protected:
  // The market file's reference day, where the international prices match
  // the Shanghai ones.
  void SetUp() override {
    ASSERT_TRUE(session.StartSimulator([](ztsim::SimOptions& o) { o.startLocal = "2026-01-05 10:00:00"; }));
  }
  zt_test::StoreSession session;
};

TEST_F(UnivGoldIndiSimTest, SubscribesSixSnapshotsAndDrawsItsBorders) {
  HWND host = zt_test::MakePopup({0, 0, 700, 40});
  // The journal is shared by the whole session, so the panel's requests are counted from here.
  const size_t before = session.Sim().QuoteRequests().size();
  CUnivGoldIndiInfoWnd panel;
  panel.SetBorderStyle(CUnivGoldIndiInfoWnd::EmBorderBottom);
  ASSERT_TRUE(panel.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 700, 30), CWnd::FromHandle(host), 1005));
  ASSERT_TRUE(session.PassUntil([&] { return session.Sim().QuoteRequests().size() >= before + 6; }));
  const auto journal = session.Sim().QuoteRequests();
  // The requests are expected in slot order, request before + i carrying the id of slot i.
  for (int i = 0; i < CUnivGoldIndiInfoWnd::kSlots; ++i) {
    const auto& r = journal[before + i].request;
    EXPECT_EQ(r.service(), ztproto::ServiceDyna);
    EXPECT_EQ(r.sub(), ztproto::SubOn);
    EXPECT_EQ(r.objs(0), CUnivGoldIndiInfoWnd::kSlotIds[i]);
  }
  // The timer applies the answers.
  ASSERT_TRUE(session.PassUntil([&] {
    // The clock is simulated, so each pass moves it on by a second to let the panel's timer fire.
    session.Clock().Advance(1000);
    return panel.GetValueText(3) != L"-" && panel.GetValueText(0) != L"-";
  }));
  panel.UpdateWindow();
  const zt_test::Picture picture = zt_test::PictureOf(panel.m_hWnd);
  const std::uint32_t line = Argb(ZtCfg().GetColor("L4"));
  const std::uint32_t back = Argb(ZtCfg().GetColor("bg8"));
  // The panel is 700 by 30, so y 29 is its bottom row. With the bottom style only that row has the
  // line colour; the top row and the left column keep the background.
  EXPECT_EQ(picture.At(350, 29), line);
  EXPECT_EQ(picture.At(350, 0), back);
  EXPECT_EQ(picture.At(0, 15), back);
  zt_test::SaveSnapshot(picture, "quote_ratio_panel");

  panel.SetBorderStyle(CUnivGoldIndiInfoWnd::EmBorderAll);
  panel.Invalidate();
  panel.UpdateWindow();
  const zt_test::Picture framed = zt_test::PictureOf(panel.m_hWnd);
  // One point in the middle of each edge: top row 0, bottom row 29, left column 0 and right column
  // 699.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{350, 0}, {350, 29}, {0, 15}, {699, 15}}) {
    EXPECT_EQ(framed.At(x, y), line) << x << "," << y;
  }

  // Counted anew just before the window goes, so the next six requests are the ones its
  // destruction causes.
  const size_t open = session.Sim().QuoteRequests().size();
  panel.DestroyWindow();
  ASSERT_TRUE(session.PassUntil([&] { return session.Sim().QuoteRequests().size() >= open + 6; }));
  const auto cancelled = session.Sim().QuoteRequests();
  for (size_t i = open; i < open + 6; ++i) EXPECT_EQ(cancelled[i].request.sub(), ztproto::SubOff);
}

}  // namespace
