/*
 * Exercises the packed date-time value, the run-time creation of a trade view and the posting of
 * trade errors to the trade window. The date tests build a SYSTEMTIME, pack it and read the fields
 * back, so they need no window. The error test is steered through the global pTradeSysWnd: it is
 * null, then a live popup, then the handle of a destroyed one, and is set back to null at the end.
 */
#include "ztwnd/trade/TradeView.h"

#include <gtest/gtest.h>

#include "platform/base/testing/TestWindows.h"
#include "platform/win/PostedPayload.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradeSysHandle.h"

namespace {

SYSTEMTIME Date(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0, int ms = 0) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(y);
  t.wMonth = static_cast<WORD>(m);
  t.wDay = static_cast<WORD>(d);
  t.wHour = static_cast<WORD>(hh);
  t.wMinute = static_cast<WORD>(mm);
  t.wSecond = static_cast<WORD>(ss);
  t.wMilliseconds = static_cast<WORD>(ms);
  // The weekday is fixed whatever the date, as the packed words checked below hold no weekday.
  t.wDayOfWeek = 4;
  return t;
}

TEST(PackedDateTimeTest, FromSystemTimePacksEveryField) {
  PackedDateTime v = PackedDateTime::FromSystemTime(Date(2016, 1, 28, 13, 45, 9, 500));
  // The 500 ms passed in leave no trace: seconds start at bit 26 and the bits below stay zero.
  EXPECT_EQ(v.first, 9u << 26);
  EXPECT_EQ(v.second, 45u | (13u << 6) | (28u << 11) | (1u << 16) | (2016u << 20));
  EXPECT_EQ(v.Year(), 2016);
  EXPECT_EQ(v.Second(), 9);

  // Values wider than their field are cut to it.
  v = PackedDateTime::FromSystemTime(Date(5000, 17, 40, 33, 70, 65));
  // The masks give 904, 1, 8, 1, 6 and 1: an oversized value loses its high bits and does not
  // spill into the neighbouring field.
  EXPECT_EQ(v.Year(), 5000 & 0xFFF);
  EXPECT_EQ(v.Month(), 17 & 0xF);
  EXPECT_EQ(v.Day(), 40 & 0x1F);
  EXPECT_EQ(v.Hour(), 33 & 0x1F);
  EXPECT_EQ(v.Minute(), 70 & 0x3F);
  EXPECT_EQ(v.Second(), 65 & 0x3F);
}

TEST(PackedDateTimeTest, PreviousDayCrossesMonthsYearsAndLeapDays) {
  struct Case {
    int y, m, d, wy, wm, wd;
  } cases[] = {
      {2016, 3, 1, 2016, 2, 29},  {2015, 3, 1, 2015, 2, 28},  {2000, 3, 1, 2000, 2, 29}, {1900, 3, 1, 1900, 2, 28},
      {2016, 1, 1, 2015, 12, 31}, {2016, 1, 15, 2016, 1, 14}, {2016, 5, 1, 2016, 4, 30}, {2016, 12, 1, 2016, 11, 30},
  };
  for (const Case& c : cases) {
    PackedDateTime v = PackedDateTime::FromSystemTime(Date(c.y, c.m, c.d, 13, 45, 9));
    // Holds the seconds, which a step back by a day must leave alone, as it must the hour and
    // minute.
    const std::uint32_t first = v.first;
    v.PreviousDay();
    EXPECT_EQ(v.Year(), c.wy) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(v.Month(), c.wm) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(v.Day(), c.wd) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(v.Hour(), 13);
    EXPECT_EQ(v.Minute(), 45);
    EXPECT_EQ(v.first, first);
  }
}

class TradeViewTest : public zt_test::WindowTest {};

TEST_F(TradeViewTest, PagesAreMadeFromTheirRunTimeClass) {
  CRuntimeClass* rc = RUNTIME_CLASS(CTradeView);
  std::unique_ptr<CObject> object(rc->CreateObject());
  ASSERT_NE(object, nullptr);
  auto* view = DYNAMIC_DOWNCAST(CTradeView, object.get());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CWnd)));
  // Called with no window created for the view, so it has to cope without one.
  view->RefreshView();
}

TEST_F(TradeViewTest, ErrorNoticesReachTheTradeWindowOrAreDropped) {
  int code = 0;
  std::wstring text;
  HWND sys = zt_test::MakePopup(RECT{0, 0, 10, 10}, [&](HWND, UINT msg, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    if (msg != WM_TRADE_NOTIFY_ERROR) return std::nullopt;
    code = static_cast<int>(w);
    // The message hands over ownership of the text, so it is freed here when `owned` goes out of
    // scope.
    if (auto owned = zt::win::TakeOwned<std::wstring>(l)) text = *owned;
    return 0;
  });

  pTradeSysWnd = nullptr;
  EXPECT_FALSE(PostTradeNotifyError(141, "none"));

  pTradeSysWnd = sys;
  EXPECT_TRUE(PostTradeNotifyError(141, "交易密钥不存在"));
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  EXPECT_EQ(code, 141);
  EXPECT_EQ(text, L"交易密钥不存在");

  // A window gone before the post: nothing is queued, the text is freed (sanitizer build).
  DestroyWindow(sys);
  // pTradeSysWnd still holds the old, non-null handle, so a null check alone would not give this
  // result.
  EXPECT_FALSE(PostTradeNotifyError(7000, "late"));
  pTradeSysWnd = nullptr;
}

}  // namespace
