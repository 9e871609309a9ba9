// The month-calendar control ("SysMonthCal32"): a month with its title and
// two arrows, the weekday names and a 6 x 7 grid of days, today framed and
// the selection filled in the system colours. A click on a day, or Enter,
// selects it and sends MCN_SELECT (NMSELCHANGE) by WM_NOTIFY to the parent;
// the arrows and Page Up/Down change the month, arrow keys move by a day or
// a week. UI thread only.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/base/SysTime.h"
#include "platform/base/Windows.h"

struct NMSELCHANGE {
  NMHDR nmhdr;
  SYSTEMTIME stSelStart;
  SYSTEMTIME stSelEnd;
};
using LPNMSELCHANGE = NMSELCHANGE*;

namespace zt::win {

// Where the parts of a calendar of this client size lie: the title band
// with its arrows, the weekday row and the day cells (row 0-5, column 0-6,
// Sunday first).
struct ZTPLATFORM_API MonthCalLayout {
  static constexpr int kTitleHeight = 28;
  static constexpr int kWeekdayHeight = 20;
  static constexpr int kArrowWidth = 24;

  explicit MonthCalLayout(const RECT& client) : client(client) {}
  RECT PrevArrow() const;
  RECT NextArrow() const;
  RECT Day(int row, int column) const;

  RECT client;
};

}  // namespace zt::win
