/*
 * Builds a popup window holding two combo boxes, a drop list panel and a plain click target, and
 * paints the labels and the account box between them itself. Build creates the window first
 * because each control takes it as parent, then fills and places the controls before showing it.
 * Messages that reach the window pass through WindowProc, which offers the combo and drop list
 * ones to onNotify before the base class handles them. The controls exist only after a successful
 * Build, so the accessors to the two combos must wait for it.
 */
#include "ZTControls/tests/ComboGallery.h"

#include <cwchar>
#include <string>
#include <vector>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/tests/GalleryPaint.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/Encoding.h"

namespace controls_gallery {

namespace {

constexpr COLORREF kBackground = RGB(0xF4, 0xF6, 0xF9);
constexpr COLORREF kLabel = RGB(0x40, 0x46, 0x50);

constexpr Label kLabels[] = {
    {20, 26, L"合约"}, {250, 26, L"资金账号"}, {20, 226, L"委托类型"}, {250, 226, L"其他窗口"}};

}  // namespace

BEGIN_MESSAGE_MAP(CClickTarget, CWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CClickTarget::OnLButtonDown(UINT flags, CPoint point) {
  if (onClick) onClick();
  CWnd::OnLButtonDown(flags, point);
}

void CClickTarget::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(rc, RGB(0xDD, 0xE3, 0xEC));
}

BEGIN_MESSAGE_MAP(CComboGallery, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CComboGallery::CComboGallery() = default;

// The controls go before the window that is their parent. Left to the members' own destructors
// they would go after it, since those run once this body has ended.
CComboGallery::~CComboGallery() {
  accounts_.DestroyWindow();
  closed_.reset();
  contracts_.reset();
  target_.DestroyWindow();
  DestroyWindow();
}

BOOL CComboGallery::Build() {
  // The constant holds edges while CreateEx takes a size: 60 to 520 gives a width of 460, 40 to
  // 340 a height of 300.
  const RECT& w = kComboWindow;
  if (!CreateEx(0, nullptr, L"下拉框", WS_POPUP | WS_CLIPCHILDREN, w.left, w.top, w.right - w.left, w.bottom - w.top,
                nullptr, nullptr)) {
    return FALSE;
  }
  closed_.reset(CComBoxEx::GetCombCtrl(kClosedCombo, this));
  for (const wchar_t* kind : {L"限价委托", L"市价委托", L"止损委托"}) closed_->AddString(kind, kind);
  closed_->SetCurSel(0);
  closed_->SetFatherBackColor(kBackground);
  closed_->MoveWindow(20, 250, 200, 26);

  contracts_.reset(CComBoxEx::GetCombCtrl(kContractCombo, this));
  std::vector<std::string> names;
  ZtCfg().GetWarningContract(names);
  // Stops at eight names or at the end of a shorter list; row 2, selected below, needs at least
  // three.
  for (size_t i = 0; i < names.size() && i < 8; ++i) {
    const CString name(zt::Utf8ToWide(names[i]).c_str());
    contracts_->AddString(name, name);
  }
  contracts_->SetCurSel(2);
  contracts_->SetFatherBackColor(kBackground);
  contracts_->MoveWindow(20, 50, 200, 26);

  accounts_.Create(this);
  accounts_.AddItems({{L"1008600001", L"demo"}, {L"1008600002", L""}, {L"1008600003", L""}});

  target_.CreateEx(0, nullptr, L"target", WS_CHILD | WS_VISIBLE, CRect(250, 250, 430, 290), this, 403);
  ShowWindow(SW_SHOW);
  UpdateWindow();
  return TRUE;
}

// Row 1 is "1008600002", the text OnPaint draws in the box, so the two must change together. The
// place runs from y 76 to 166, room for three rows of 30.
void CComboGallery::ShowAccounts() {
  accounts_.SetCurSel(1);
  accounts_.ShowListWnd(CRect(kAccountBox.left, kAccountBox.bottom, kAccountBox.right, kAccountBox.bottom + 90));
}

LRESULT CComboGallery::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The click message is tested by itself and the others as inclusive ranges, so this depends on
  // the numeric order of the message constants.
  const bool combo =
      message == WM_COMBOBOXEX_CLICK || (message >= WM_COMBOBOXEX_SELCHANGE && message <= WM_COMBOBOXEX_LISTHIDDEN);
  const bool droplist = message >= WM_DROPLIST_SELCHANGE && message <= WM_DROPLIST_LBUTTONDOWN;
  if ((combo || droplist) && onNotify) onNotify(message, wParam, lParam);
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CComboGallery::OnEraseBkgnd(CDC*) { return TRUE; }

void CComboGallery::OnPaint() {
  GalleryPaint paint(this, kBackground, kLabel);
  paint.DrawLabels(kLabels, 160);
  CDC& dc = paint.dc();
  // The account box the panel drops from.
  CRect box(kAccountBox);
  dc.FillSolidRect(box, RGB(255, 255, 255));
  CBrush border(ZtCfg().GetColor("clrBorderEditHot1"));
  dc.FrameRect(box, &border);
  CRect text(box);
  text.left += 8;
  // In the panel's font, as a login window's account edit matches its list.
  LOGFONTW lf{};
  lf.lfHeight = 19;
  lf.lfWeight = FW_NORMAL;
  // The structure starts zeroed, so copying at most LF_FACESIZE - 1 characters keeps the name
  // terminated.
  std::wcsncpy(lf.lfFaceName, L"Microsoft Yahei", LF_FACESIZE - 1);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = dc.SelectObject(&font);
  dc.SetTextColor(RGB(0x20, 0x26, 0x30));
  dc.DrawText(L"1008600002", -1, &text, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  // The font is destroyed before the paint object, being declared later, and must not be selected
  // in the device context by then.
  dc.SelectObject(old);
}

}  // namespace controls_gallery
