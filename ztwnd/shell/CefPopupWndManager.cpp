/*
 * Runs a modal web popup for each address posted to its window. PostPopupUrl hands the address
 * over as an owned payload, and OnCefPopupWnd takes it back and holds it until the popup has
 * ended.
 */
#include "ztwnd/shell/CefPopupWndManager.h"

#include <memory>
#include <utility>

#include "platform/win/PostedPayload.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztwnd/Resource.h"
#include "ztwnd/shell/CefPopupWnd.h"

IMPLEMENT_DYNAMIC(CCefPopupWndManager, CWnd)

BEGIN_MESSAGE_MAP(CCefPopupWndManager, CWnd)
  ON_WM_PAINT()
  ON_MESSAGE(WM_CEF_POPUP_URL, &CCefPopupWndManager::OnCefPopupWnd)
END_MESSAGE_MAP()

CCefPopupWndManager::CCefPopupWndManager() {
  // The callback captures this, so the registration must not outlive the object.
  m_bRegistered = CCmdCenter::getInstance()->Register(
      kBusTarget, [this](std::string target, std::string params) { return GetMessageFromCenter(target, params); });
}

CCefPopupWndManager::~CCefPopupWndManager() {
  // Skipped when registering failed, so that an entry this object does not hold is left alone.
  if (m_bRegistered) CCmdCenter::getInstance()->UnRegister(kBusTarget);
  DestroyWindow();
}

BOOL CCefPopupWndManager::Create(CWnd* parent, UINT id) {
  return CWnd::Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id);
}

BOOL CCefPopupWndManager::PostPopupUrl(HWND manager, std::string address) {
  return zt::win::PostOwned(manager, WM_CEF_POPUP_URL, 0, std::make_unique<std::string>(std::move(address)));
}

bool CCefPopupWndManager::GetMessageFromCenter(const std::string&, const std::string&) { return true; }

// Constructing the CPaintDC validates the window; without it WM_PAINT would keep coming.
void CCefPopupWndManager::OnPaint() { CPaintDC dc(this); }

LRESULT CCefPopupWndManager::OnCefPopupWnd(WPARAM, LPARAM lParam) {
  std::unique_ptr<std::string> address = zt::win::TakeOwned<std::string>(lParam);
  if (!address) return 1;
  CCefPopupWnd popup(IDD_CEF_POPUP_WND, this, *address);
  popup.DoModal();
  return 1;
}
