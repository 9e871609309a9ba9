/*
 * Fills its window with an embedded browser and screens the links followed in it. The browser
 * reports an address before loading it; the handler returns 0 for ordinary addresses, and for
 * own-scheme ones it forwards a GBK copy to the popup manager and returns 1.
 */
#include "ztwnd/shell/RollNews.h"

#include <cwctype>

#include "ztbase/config/ZtCfg.h"
#include "ztcef/ZtCefBrowser.h"
#include "ztwnd/shell/CefPopupWndManager.h"

namespace {

bool IsOwnScheme(const wchar_t* address) {
  std::wstring head;
  for (int i = 0; i < 5 && address[i] != L'\0'; ++i) head += static_cast<wchar_t>(std::towlower(address[i]));
  return head == L"qw://" || head == L"qm://";
}

}  // namespace

IMPLEMENT_DYNAMIC(CRollNews, CWnd)

BEGIN_MESSAGE_MAP(CRollNews, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_CEF_BEFORE_BROWSE, &CRollNews::OnCefBeforeBrowse)
END_MESSAGE_MAP()

CRollNews::CRollNews(CWnd* popupManager) : m_pPopupManager(popupManager) {}

CRollNews::~CRollNews() { DestroyWindow(); }

int CRollNews::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_pBrowser = std::make_unique<CZtCefBrowser>();
  m_pBrowser->SetMainURL(CUrlHandle::footRoll);
  // Without a browser the strip stays as an empty window; creation still succeeds.
  if (!m_pBrowser->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kBrowserId)) {
    m_pBrowser.reset();
  }
  return 0;
}

void CRollNews::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // The system owns the region after this call, so it must not be deleted here.
  SetWindowRgn(::CreateRoundRectRgn(0, 0, cx, cy, 2, 2), TRUE);
  if (m_pBrowser && m_pBrowser->GetSafeHwnd() != nullptr) m_pBrowser->MoveWindow(0, 0, cx, cy);
}

void CRollNews::OnPaint() { CPaintDC dc(this); }

void CRollNews::OnDestroy() {
  if (m_pBrowser) {
    m_pBrowser->DestroyWindow();
    m_pBrowser.reset();
  }
  CWnd::OnDestroy();
}

LRESULT CRollNews::OnCefBeforeBrowse(WPARAM wParam, LPARAM) {
  const auto* address = reinterpret_cast<const wchar_t*>(wParam);
  if (address == nullptr || !IsOwnScheme(address)) return 0;
  m_strUrl = ZtCfg::UNICODEtoGBK(address);
  // Each post owns its copy: a second link before the manager runs leaves the first intact.
  if (m_pPopupManager != nullptr) CCefPopupWndManager::PostPopupUrl(m_pPopupManager->GetSafeHwnd(), m_strUrl);
  return 1;
}
