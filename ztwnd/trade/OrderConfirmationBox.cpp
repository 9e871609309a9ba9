/*
 * Runs a two-button modal confirmation whose middle part is drawn by the caller. The captions are
 * read while the window is being created and the painter is called on each repaint, so all of them
 * are set before DoModal, and whatever the painter captures must live until it returns. Button
 * presses arrive as messages carrying the button's id and end the modal loop; hover messages only
 * recolour the cancel caption.
 */
#include "ztwnd/trade/OrderConfirmationBox.h"

#include "ZTControls/ControlMessages.h"
#include "ZTControls/button/ButtonFace.h"
#include "ZTControls/drawing/MemDC.h"
#include "ztwnd/Resource.h"
#include "ztwnd/ZtWndModule.h"
#include "ztwnd/trade/TradeSkin.h"

namespace {

// A visible popup without caption or controls; the box takes its size from it.
DLGTEMPLATEEX ConfirmTemplate() {
  DLGTEMPLATEEX t;
  t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT | DS_FIXEDSYS;
  t.cx = 212;
  t.cy = 117;
  t.pointSize = 8;
  t.faceName = L"MS Shell Dlg";
  return t;
}

const zt::wnd::DialogResource kConfirmTemplate(IDD_ORDER_CONFIRM, ConfirmTemplate());

constexpr int kButtonGap = 10;

}  // namespace

BEGIN_MESSAGE_MAP(COrderConfirmationBox, CPopupWindow)
  ON_WM_PAINT()
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &COrderConfirmationBox::OnButtonDown)
  ON_MESSAGE(WM_ZTBUTTON_MOVE, &COrderConfirmationBox::OnButtonMove)
  ON_MESSAGE(WM_ZTBUTTON_LEAVE, &COrderConfirmationBox::OnButtonLeave)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

COrderConfirmationBox::COrderConfirmationBox(CWnd* parent) : CPopupWindow(IDD_ORDER_CONFIRM, parent) {}

COrderConfirmationBox::~COrderConfirmationBox() = default;

INT_PTR COrderConfirmationBox::DoModal() {
  // The template lives in this library's resources, whoever runs the box.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The module state is restored when this scope ends, so the switch covers the whole modal loop,
  // window creation included.
  return CPopupWindow::DoModal();
}

int COrderConfirmationBox::OnCreate(LPCREATESTRUCT cs) {
  if (CPopupWindow::OnCreate(cs) == -1) return -1;
  // The captions keep their colour under the mouse.
  using zt_controls::kKeepColour;
  zt_controls::ButtonFace confirm = zt_controls::TradeBlueFace(RGB(249, 249, 249));
  confirm.text = {kWhite, kKeepColour, kKeepColour, kWhite};
  // The caption is copied from the member now; SetConfirmText has no effect on a button that
  // already exists, and the same goes for cancel.
  m_pConfirm = zt_controls::MakeFacedButton(this, kConfirmId, m_strConfirm, confirm, &TradeSkin.ConfirmBtnFont);
  m_pConfirm->SetFocus();

  zt_controls::ButtonFace cancel = zt_controls::OutlinedFace(kBlue, 0);
  cancel.text = {kBlue, kKeepColour, kKeepColour, kWhite};
  m_pCancel = zt_controls::MakeFacedButton(this, kCancelId, m_strCancel, cancel, &TradeSkin.ConfirmBtnFont);

  ModifyStyle(WS_CAPTION | WS_THICKFRAME, 0);
  // The first size may have come before the buttons.
  LayoutButtons();
  return 0;
}

void COrderConfirmationBox::OnSize(UINT type, int cx, int cy) {
  CPopupWindow::OnSize(type, cx, cy);
  LayoutButtons();
}

void COrderConfirmationBox::LayoutButtons() {
  // Either button may be missing: OnSize can run before OnCreate has made them or after OnDestroy
  // has released them.
  if (!m_pConfirm || !m_pCancel) return;
  CRect client;
  GetClientRect(&client);
  const int width = TradeSkin.BtnWidth;
  const int height = TradeSkin.BtnHight;
  const int right = client.right - TradeSkin.ProcxyBtnRightMargin;
  const int bottom = client.bottom - TradeSkin.ProcxyBtnBttomMargin;
  // Worked from the bottom right corner. In a client area of 400 by 220 with buttons of 80 by 30
  // and margins of 20 and 15, cancel spans 300 to 380 across and 175 to 205 down. Confirm is
  // shifted left by 80 + 10 and spans 210 to 290.
  m_rcCancel.SetRect(right - width, bottom - height, right, bottom);
  m_rcConfirm = m_rcCancel;
  m_rcConfirm.OffsetRect(-(width + kButtonGap), 0);
  m_pCancel->MoveWindow(&m_rcCancel, TRUE);
  m_pConfirm->MoveWindow(&m_rcConfirm, TRUE);
}

void COrderConfirmationBox::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect content;
  GetClientRect(&content);
  content.top += GetTitleHeight();
  dc.FillSolidRect(&content, m_clrContent);
  // The painter gets client coordinates, not ones relative to the content: with a title height of
  // 30 its top is 30, not 0. Without a painter the area stays plain.
  if (m_painter) m_painter(&dc, content.left, content.top, content.right, content.bottom);
}

BOOL COrderConfirmationBox::OnEraseBkgnd(CDC*) { return TRUE; }

void COrderConfirmationBox::OnDestroy() {
  CPopupWindow::OnDestroy();
  // Loops over pointers to the members, since reset has to clear the members themselves; the null
  // tests in the other handlers rely on that.
  for (auto* button : {&m_pConfirm, &m_pCancel}) {
    if (*button && (*button)->GetSafeHwnd() != nullptr) (*button)->DestroyWindow();
    button->reset();
  }
}

LRESULT COrderConfirmationBox::OnButtonDown(WPARAM, LPARAM lParam) {
  if (lParam == kConfirmId) {
    OnOK();
  } else if (lParam == kCancelId) {
    OnCancel();
  }
  return 0;
}

LRESULT COrderConfirmationBox::OnButtonMove(WPARAM, LPARAM lParam) {
  // Only cancel needs this: its caption is blue at rest and turns white under the mouse, while
  // confirm's is white in both states.
  if (lParam == kCancelId && m_pCancel) SetCancelTextColour(kWhite);
  return 0;
}

LRESULT COrderConfirmationBox::OnButtonLeave(WPARAM, LPARAM lParam) {
  if (lParam == kCancelId && m_pCancel) SetCancelTextColour(kBlue);
  return 0;
}

void COrderConfirmationBox::SetCancelTextColour(COLORREF colour) {
  // The shown colour too, not only the one the next leave restores; the
  // button painted its state before it told us.
  m_pCancel->SetPureTextColor(colour, zt_controls::kKeepColour, zt_controls::kKeepColour, kWhite);
  m_pCancel->Invalidate();
}
