#include "ztwnd/trade/TradeView.h"

IMPLEMENT_DYNCREATE(CTradeView, CWnd)

BEGIN_MESSAGE_MAP(CTradeView, CWnd)
END_MESSAGE_MAP()

BEGIN_ZT_MSGMAP(CTradeView, CZtCmdTarget)
END_ZT_MSGMAP()

// The CZtCmdTarget part detaches from the dispatcher in its own destructor,
// which runs before the window part's.
CTradeView::~CTradeView() = default;

void CTradeView::RefreshView() {}

PackedDateTime PackedDateTime::FromSystemTime(const SYSTEMTIME& time) {
  PackedDateTime v;
  v.first = static_cast<std::uint32_t>(time.wSecond & 0x3F) << 26;
  v.second = static_cast<std::uint32_t>(time.wMinute & 0x3F) | (static_cast<std::uint32_t>(time.wHour & 0x1F) << 6);
  v.SetDate(time.wYear, time.wMonth, time.wDay);
  return v;
}

void PackedDateTime::SetDate(int year, int month, int day) {
  second = (second & 0x7FF) | (static_cast<std::uint32_t>(day & 0x1F) << 11) |
           (static_cast<std::uint32_t>(month & 0xF) << 16) | (static_cast<std::uint32_t>(year & 0xFFF) << 20);
}

void PackedDateTime::PreviousDay() {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int year = Year(), month = Month(), day = Day();
  if (day != 1) {
    --day;
  } else if (month == 1) {
    --year;
    month = 12;
    day = 31;
  } else {
    --month;
    // A month field outside 1-12 has no length: keep the day at 1.
    day = month >= 1 && month <= 12 ? kDays[month - 1] : 1;
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) day = 29;
  }
  SetDate(year, month, day);
}
