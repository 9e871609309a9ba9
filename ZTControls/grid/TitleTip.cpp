#include "ZTControls/grid/TitleTip.h"

#include "platform/win/Input.h"

IMPLEMENT_DYNAMIC(CTitleTip, CWnd)

CTitleTip::CTitleTip() = default;

CTitleTip::~CTitleTip() { DestroyWindow(); }

// The tip's window comes with the tip itself; until then nothing shows.
void CTitleTip::ShowTip(LPCTSTR, int, LPCRECT, const LOGFONTW*, COLORREF, COLORREF, LPCRECT) {}

void CTitleTip::HideTip() {
  if (!::IsWindow(m_hWnd)) return;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  ShowWindow(SW_HIDE);
}
