// CTradeView: the base of every page of the trade system window, a child
// window that is also a dispatcher target, with RefreshView (re-query and
// redraw) called whenever the page comes to the front or the user asks for
// a refresh. PackedDateTime: the packed date-time of the history pages.
// UI thread only.
#pragma once

#include <cstdint>

#include "platform/base/SysTime.h"
#include "platform/mfc/Wnd.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/ZtCmdTarget.h"

class ZTWND_API CTradeView : public CWnd, public CZtCmdTarget {
  DECLARE_DYNCREATE(CTradeView)

 public:
  CTradeView() = default;
  ~CTradeView() override;

  // Nothing in the base.
  virtual void RefreshView();

 protected:
  DECLARE_MESSAGE_MAP()
  DECLARE_ZT_MSGMAP()
};

// Two 32-bit words: the first holds the second in bits 26-31 (bits 0-25
// are 0); the second minute (0-5), hour (6-10), day (11-15), month (16-19)
// and year (20-31).
struct ZTWND_API PackedDateTime {
  std::uint32_t first = 0;
  std::uint32_t second = 0;

  // Each value cut to its field; day of week and milliseconds dropped.
  static PackedDateTime FromSystemTime(const SYSTEMTIME& time);
  // One calendar day back; the time of day stays.
  void PreviousDay();

  int Second() const { return static_cast<int>(first >> 26); }
  int Minute() const { return static_cast<int>(second & 0x3F); }
  int Hour() const { return static_cast<int>((second >> 6) & 0x1F); }
  int Day() const { return static_cast<int>((second >> 11) & 0x1F); }
  int Month() const { return static_cast<int>((second >> 16) & 0xF); }
  int Year() const { return static_cast<int>(second >> 20); }

 private:
  void SetDate(int year, int month, int day);
};
static_assert(sizeof(PackedDateTime) == 8);
