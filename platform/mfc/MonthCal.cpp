// CMonthCalCtrl over the "SysMonthCal32" system class.
#include "platform/mfc/MonthCal.h"

IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)

BOOL CMonthCalCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(MONTHCAL_CLASS, nullptr, style, rect, parent, id);
}

BOOL CMonthCalCtrl::GetCurSel(SYSTEMTIME* time) const {
  // The message carries the address of the caller's structure. SendMessage returns only after the
  // control has handled it, so the structure has to live just for the call.
  return static_cast<BOOL>(::SendMessage(m_hWnd, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(time)));
}

BOOL CMonthCalCtrl::SetCurSel(const SYSTEMTIME* time) {
  return static_cast<BOOL>(::SendMessage(m_hWnd, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(time)));
}
