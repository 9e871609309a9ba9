/*
 * Draws the strip, centres its button and keeps the arrow in line with the current navigation
 * step. A click takes a copy of that step, inverts its visibility flags, sets the arrow and hands
 * the copy back to the step manager; OnStepManager then sets the arrow again from the flag of the
 * page that is showing. OnCreate has to run before ShowArrow, which indexes the four images loaded
 * there. m_pArrow only borrows one of them, so it is cleared when they are released.
 */
#include "ztwnd/quote/ZoomCtrlWnd.h"

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/framework/StepManager.h"

BEGIN_MESSAGE_MAP(CZoomCtrlWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_ZTBUTTON_UP, &CZoomCtrlWnd::OnSswmSsbuttonexButtonup)
  ON_MESSAGE(WM_STEP_MANAGER, &CZoomCtrlWnd::OnStepManager)
END_MESSAGE_MAP()

CZoomCtrlWnd::CZoomCtrlWnd() : CZoomCtrlWnd(kLeftRight) {}

CZoomCtrlWnd::CZoomCtrlWnd(EmType type) : m_emType(type) {
  ZtCfg cfg;
  m_clrBackground = cfg.GetColor("bg8");
  m_clrButtonBack = cfg.GetColor("K12");
}

CZoomCtrlWnd::~CZoomCtrlWnd() = default;

// Works on the caller's copy, as do the four below; the history keeps its old flag until SetStep
// receives the step.
bool CZoomCtrlWnd::Set_OPTIONAL_LIST_HorStatus(STEP_CONF& step) {
  step.m_OptionalListSC.bRightInfoShow = !step.m_OptionalListSC.bRightInfoShow;
  return step.m_OptionalListSC.bRightInfoShow != FALSE;
}

bool CZoomCtrlWnd::Set_CONTRACT_LIST_HorStatus(STEP_CONF& step) {
  step.m_ContractListSC.bRightInfoShow = !step.m_ContractListSC.bRightInfoShow;
  return step.m_ContractListSC.bRightInfoShow != FALSE;
}

bool CZoomCtrlWnd::Set_CONTRACT_DETAILS_HorStatus(STEP_CONF& step) {
  step.m_ContractDetailsSC.bRightInfoShow = !step.m_ContractDetailsSC.bRightInfoShow;
  return step.m_ContractDetailsSC.bRightInfoShow != FALSE;
}

bool CZoomCtrlWnd::Set_DEAL_DETAILS_HorStatus(STEP_CONF& step) {
  step.m_DealDetailSC.bRightInfoShow = !step.m_DealDetailSC.bRightInfoShow;
  return step.m_DealDetailSC.bRightInfoShow != FALSE;
}

bool CZoomCtrlWnd::Set_CONTRACT_DETAILS_VertStatus(STEP_CONF& step) {
  step.m_ContractDetailsSC.bDownInfoShow = !step.m_ContractDetailsSC.bDownInfoShow;
  return step.m_ContractDetailsSC.bDownInfoShow != FALSE;
}

int CZoomCtrlWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  TZtImgInfoNew images;
  ZtCfg().GetZtNewImg(images);
  // The order has to match the Arrow enum, whose values index m_vecImages: left 0, right 1, up 2,
  // down 3.
  for (const std::string* path :
       {&images.indentbtn.left, &images.indentbtn.right, &images.indentbtn.up, &images.indentbtn.down}) {
    m_vecImages.emplace_back(*path);
  }
  m_pButton = std::make_unique<CZTButton>();
  m_pButton->CreateEx(WS_CHILD | WS_VISIBLE, this, kButtonId);
  if (m_emType == kLeftRight) {
    m_pArrow = m_vecImages[kRight];
    m_pButton->SetIconImg(m_pArrow, 1, -1, 0, nullptr);
  } else {
    m_pArrow = m_vecImages[kDown];
    m_pButton->SetIconImg(m_pArrow, 1, 0, 0, nullptr);
  }
  m_pButton->SetBackColor(m_clrButtonBack);
  m_pButton->SetIndex(static_cast<int>(kButtonId));
  AfxGetStepManager().AddHwnd(m_hWnd);
  return 0;
}

void CZoomCtrlWnd::ShowArrow(bool shown) {
  if (m_emType == kLeftRight) {
    m_pArrow = m_vecImages[shown ? kRight : kLeft];
    if (m_pButton != nullptr) m_pButton->SetIconImg(m_pArrow, 1, -1, 0, nullptr);
  } else {
    m_pArrow = m_vecImages[shown ? kDown : kUp];
    if (m_pButton != nullptr) m_pButton->SetIconImg(m_pArrow, 1, 0, -1, nullptr);
  }
  if (m_pButton != nullptr && m_pButton->GetSafeHwnd() != nullptr) m_pButton->Invalidate();
}

void CZoomCtrlWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // WM_SIZE can arrive before OnCreate has made the button or after OnDestroy has released it.
  if (m_pButton == nullptr || m_pButton->GetSafeHwnd() == nullptr) return;
  CRect client;
  GetClientRect(&client);
  if (m_emType == kLeftRight) {
    // Centred with a fixed length: a strip 500 high puts the button from 210 to 290, and one only
    // 60 high from -10 to 70, cut equally at both ends.
    const int top = client.top + (client.Height() - kButtonLength) / 2;
    m_rcButton = CRect(client.left, top, client.right, top + kButtonLength);
  } else {
    const int left = client.left + (client.Width() - kButtonLength) / 2;
    m_rcButton = CRect(left, client.top, left + kButtonLength, client.bottom);
  }
  m_pButton->MoveWindow(&m_rcButton, TRUE);
}

void CZoomCtrlWnd::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  // Declared after the paint DC, so it is destroyed first, while that DC still exists.
  XXXMS_MEMDC mem(&paint, client);
  mem.FillSolidRect(&client, m_clrBackground);
}

void CZoomCtrlWnd::OnDestroy() {
  CWnd::OnDestroy();
  for (CSkinImage& image : m_vecImages) image.Reset();
  m_pArrow = nullptr;
  if (m_pButton != nullptr && m_pButton->GetSafeHwnd() != nullptr) m_pButton->DestroyWindow();
  m_pButton.reset();
}

LRESULT CZoomCtrlWnd::OnSswmSsbuttonexButtonup(WPARAM, LPARAM) {
  CStepManager& steps = AfxGetStepManager();
  STEP_CONF step = steps.GetCurrentStep();
  if (m_emType == kLeftRight) {
    // The single & is needed because each call also inverts a flag: from four TRUE flags the first
    // call returns false, and && would stop there with three pages unchanged. The arrow points
    // right only when all four are now shown.
    const bool all = Set_CONTRACT_LIST_HorStatus(step) & Set_OPTIONAL_LIST_HorStatus(step) &
                     Set_CONTRACT_DETAILS_HorStatus(step) & Set_DEAL_DETAILS_HorStatus(step);
    ShowArrow(all);
  } else if (step.m_PageType == STEP_PAGE_CONTRACT_DETAILS) {
    ShowArrow(Set_CONTRACT_DETAILS_VertStatus(step));
  }
  // Re-posted in every case, so every registered window rereads the step.
  if (steps.GetStepCount() > 0) steps.SetStep(step, 1);
  return 0;
}

// Type 1 reads the contract-details flag whatever page is showing. Type 0 reads the flag of the
// page itself, and on a page without one the arrow stays as it was.
LRESULT CZoomCtrlWnd::OnStepManager(WPARAM, LPARAM) {
  const STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  if (m_emType == kUpDown) {
    ShowArrow(step.m_ContractDetailsSC.bDownInfoShow != FALSE);
    return 0;
  }
  switch (step.m_PageType) {
    case STEP_PAGE_CONTRACT_LIST: ShowArrow(step.m_ContractListSC.bRightInfoShow != FALSE); break;
    case STEP_PAGE_OPTIONAL_LIST: ShowArrow(step.m_OptionalListSC.bRightInfoShow != FALSE); break;
    case STEP_PAGE_CONTRACT_DETAILS: ShowArrow(step.m_ContractDetailsSC.bRightInfoShow != FALSE); break;
    case STEP_PAGE_DEAL_DETAIL: ShowArrow(step.m_DealDetailSC.bRightInfoShow != FALSE); break;
    default: break;
  }
  return 0;
}
