/*
 * Hosts the view inside a popup frame and carries its result out. The position goes to the view
 * before the window exists, OnCreate then creates the view's window, and OnSize fits it below the
 * title. On closing, OnCancel saves the result before OnDestroy frees the view.
 */
#include "ztwnd/trade/SurplusLossWnd.h"

#include "ztwnd/Resource.h"

IMPLEMENT_DYNAMIC(CSurplusLossWnd, CPopupWindow)

BEGIN_MESSAGE_MAP(CSurplusLossWnd, CPopupWindow)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSurplusLossWnd::CSurplusLossWnd(CWnd* owner)
    : CPopupWindow(IDD_SURPLUS_LOSS_WND, owner), m_pView(std::make_unique<CSurplusLoss>()), m_pOwner(owner) {}

// Called here, while this class's part of the object still exists, so that its OnDestroy can still
// run.
CSurplusLossWnd::~CSurplusLossWnd() { DestroyWindow(); }

void CSurplusLossWnd::SetPosition(const CString& contract, const CString& direction, int lots,
                                  const StopOrderGroups& stored) {
  if (m_pView) m_pView->SetPosition(contract, direction, lots, stored);
}

int CSurplusLossWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CPopupWindow::OnCreate(cs) == -1) return -1;
  if (m_pView) {
    if (m_pOwner != nullptr) m_pView->SetAnswerWindow(m_pOwner->GetSafeHwnd());
    m_pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, static_cast<UINT>(m_nNextId++));
  }
  return 0;
}

void CSurplusLossWnd::OnSize(UINT type, int cx, int cy) {
  CPopupWindow::OnSize(type, cx, cy);
  if (!m_pView || m_pView->GetSafeHwnd() == nullptr) return;
  GetClientRect(&m_rcView);
  m_rcView.top += kTitleHeight;
  m_pView->MoveWindow(&m_rcView, TRUE);
  m_pView->Invalidate(TRUE);
}

// Afterwards GetView returns null, while GetResult keeps working from the popup's own copy.
void CSurplusLossWnd::OnDestroy() {
  CPopupWindow::OnDestroy();
  if (m_pView && m_pView->GetSafeHwnd() != nullptr) m_pView->DestroyWindow();
  m_pView.reset();
}

void CSurplusLossWnd::OnCancel() {
  // Also the way out when the view closes the popup.
  if (m_pView) m_nResult = m_pView->GetResult();
  CPopupWindow::OnCancel();
}
