// CMonthCalCtrl: the class library's wrapper of the month-calendar control
// (platform/win/MonthCal.h). UI thread only.
#pragma once

#include "platform/PlatformExport.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/MonthCal.h"

class ZTPLATFORM_API CMonthCalCtrl : public CWnd {
  DECLARE_DYNAMIC(CMonthCalCtrl)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // The selected day (time of day zero).
  BOOL GetCurSel(SYSTEMTIME* time) const;
  // Selects the day and shows its month; FALSE for a day that does not exist.
  BOOL SetCurSel(const SYSTEMTIME* time);
};
