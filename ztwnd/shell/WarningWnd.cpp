/*
 * Hosts one price-warning page in a modal popup; the template id given to the constructor decides
 * which. The opener stores its settings first, then DoModal creates the window, and OnCreate
 * builds the page from them and sizes the popup around it. OnSize keeps the page below the title,
 * store updates refresh it while its window exists, and OnDestroy releases it.
 */
#include "ztwnd/shell/WarningWnd.h"

#include "ztwnd/Resource.h"
#include "ztwnd/ZtWndModule.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/shell/WarnBrowse.h"
#include "ztwnd/shell/WarnSetting.h"

namespace {

constexpr int kTitle = CPopupWindow::kDefaultTitleHeight;
constexpr int kListLeft = 2;  // the list page sits two pixels in

// Empty hosts; they size themselves to their page.
DLGTEMPLATEEX HostTemplate() {
  DLGTEMPLATEEX t;
  t.style = WS_POPUP | WS_SYSMENU | WS_CLIPCHILDREN | DS_SETFONT;
  t.cx = 200;
  t.cy = 120;
  return t;
}

const zt::wnd::DialogResource kListTemplate(IDD_WARNING_LIST, HostTemplate());
const zt::wnd::DialogResource kSettingTemplate(IDD_WARNING_SETTING, HostTemplate());

}  // namespace

IMPLEMENT_DYNAMIC(CWarningWnd, CPopupWindow)

BEGIN_MESSAGE_MAP(CWarningWnd, CPopupWindow)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

BEGIN_ZT_MSGMAP(CWarningWnd, CZtCmdTarget)
  ON_ZT_MSG(ZTM_DYNA_UPDATED, &CWarningWnd::OnStoreUpdated)
  ON_ZT_MSG(ZTM_WARNINGS_UPDATED, &CWarningWnd::OnStoreUpdated)
  ON_ZT_MSG(ZTM_WARNING_RESULTS_UPDATED, &CWarningWnd::OnStoreUpdated)
END_ZT_MSGMAP()

CWarningWnd::CWarningWnd(UINT templateId, CWnd* parent) : CPopupWindow(templateId, parent), m_nTemplate(templateId) {}

// Destroying the window here, while the page members still exist, lets OnDestroy run on a whole
// object.
CWarningWnd::~CWarningWnd() { DestroyWindow(); }

INT_PTR CWarningWnd::DoModal() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CPopupWindow::DoModal();
}

int CWarningWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CPopupWindow::OnCreate(cs) == -1) return -1;
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
  CSize client;
  if (m_nTemplate == IDD_WARNING_SETTING) {
    // The page takes the record and flag as they stand now; a later SetWarningInfo does not reach
    // it through this host.
    m_pSetting = std::make_unique<CWarnSetting>(m_info, m_bModify);
    if (!m_pSetting->Create(nullptr, L"", style, CRect(0, 0, 0, 0), this, m_nChildId++)) return -1;
    client = CSize(kSettingWidth, kTitle + kSettingHeight);
  } else {
    m_pBrowse = std::make_unique<CWarnBrowse>(m_bListFirst);
    if (!m_pBrowse->Create(nullptr, L"", style, CRect(0, 0, 0, 0), this, m_nChildId++)) return -1;
    // The inset adds to the page width: 2 + 690 = 692 for the client, 694 for the window with its
    // frame.
    client = CSize(kListLeft + kWidth, kTitle + kListHeight);
  }
  ModifyStyle(WS_BORDER | WS_THICKFRAME, 0);
  // The window around the page: the popup's frame is one pixel.
  SetWindowPos(nullptr, 0, 0, client.cx + 2, client.cy + 2, SWP_NOMOVE | SWP_NOZORDER);
  CenterWindow();
  return 0;
}

void CWarningWnd::OnSize(UINT type, int cx, int cy) {
  CPopupWindow::OnSize(type, cx, cy);
  CRect rc;
  GetClientRect(&rc);
  // Sizes can arrive before OnCreate has made a page, hence the checks. Pages start with an empty
  // rectangle and get their real place here.
  if (m_pBrowse && m_pBrowse->GetSafeHwnd() != nullptr) {
    m_pBrowse->MoveWindow(rc.left + kListLeft, rc.top + kTitle, rc.Width() - kListLeft, rc.Height() - kTitle);
  }
  if (m_pSetting && m_pSetting->GetSafeHwnd() != nullptr) {
    m_pSetting->MoveWindow(rc.left, rc.top + kTitle, rc.Width(), rc.Height() - kTitle);
  }
}

void CWarningWnd::OnDestroy() {
  if (m_pBrowse) {
    m_pBrowse->DestroyWindow();
    m_pBrowse.reset();
  }
  if (m_pSetting) {
    m_pSetting->DestroyWindow();
    m_pSetting.reset();
  }
  CPopupWindow::OnDestroy();
}

bool CWarningWnd::OnStoreUpdated(int id) {
  if (m_pBrowse && m_pBrowse->GetSafeHwnd() != nullptr) m_pBrowse->Refill();
  if (m_pSetting && m_pSetting->GetSafeHwnd() != nullptr) {
    // Only this id rebuilds the contract choice; the other two just repaint the condition page.
    if (id == ZTM_DYNA_UPDATED) m_pSetting->RebuildContracts();
    m_pSetting->Invalidate(FALSE);
  }
  return true;
}
