/*
 * Builds a numeric stepper out of three child windows and keeps its value only as text in the
 * edit. A press on either button arrives as a message carrying that button's index. Step then
 * reads the text back, computes the neighbouring value and writes it again with the configured
 * decimals. Value changes made by a step or by SetRange end in NotifyChanged, which posts to the
 * parent instead of calling it. The children exist only after OnCreate, so methods that need the
 * edit first test m_pEdit.
 */
#include "ZTControls/spin/ZTSpin.h"

#include <algorithm>
#include <cmath>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/MemDC.h"
#include "ZTControls/edit/NumberText.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
// The flat grey buttons of the skin's button style table.
constexpr int kButtonStyle = 11;
// The same numbers label the buttons in MakeButton and are compared in OnButtonDown, so they must
// stay distinct.
constexpr int kUpIndex = 1;
constexpr int kDownIndex = 2;

}  // namespace

IMPLEMENT_DYNAMIC(CZTSpin, CWnd)

BEGIN_MESSAGE_MAP(CZTSpin, CWnd)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_CREATE()
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CZTSpin::OnButtonDown)
  ON_MESSAGE(WM_EDITEX_KEYDOWN, &CZTSpin::OnEditKeyDown)
END_MESSAGE_MAP()

CZTSpin::CZTSpin() = default;

CZTSpin::~CZTSpin() {
  // The child objects go first, while their parent window still exists. Layout then sees a null
  // m_pEdit if a size message still arrives during DestroyWindow.
  m_pUp.reset();
  m_pDown.reset();
  m_pEdit.reset();
  DestroyWindow();
}

int CZTSpin::CreateEx(DWORD style, CWnd* parent, UINT id, unsigned int decimals) {
  // Both fields must be set before the base call, because OnCreate runs inside it and its
  // notification already carries m_nIndex.
  m_nDecimals = decimals;
  m_nIndex = static_cast<int>(id);
  return CWnd::CreateEx(0, nullptr, nullptr, style, CRect(0, 0, 0, 0), parent, id);
}

// ---- Creation and layout ---------------------------------------------------------------

std::unique_ptr<CZTButton> CZTSpin::MakeButton(UINT id, int index) {
  auto button = std::make_unique<CZTButton>();
  if (!button->CreateEx(WS_CHILD | WS_VISIBLE, this, id)) return nullptr;
  button->SetIndex(index);
  button->SetBackColor(kWhite);
  // Grey captions, no corners, a grey border and the flat colours of the style.
  button->SetButtonStyle(kButtonStyle);
  return button;
}

int CZTSpin::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_pUp = MakeButton(m_nNextId++, kUpIndex);
  m_pDown = MakeButton(m_nNextId++, kDownIndex);
  auto edit = std::make_unique<CEditEx>();
  // The edit takes its id only once both buttons exist, which keeps the ids at 1000, 1001 and
  // 1002. Returning -1 makes window creation fail.
  if (m_pUp == nullptr || m_pDown == nullptr ||
      !edit->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this, m_nNextId++)) {
    return -1;
  }
  // m_pEdit is filled last and only after success, so a non-null edit tells Layout that both
  // buttons exist too.
  m_pEdit = std::move(edit);
  m_pEdit->SetFatherBackColor(kWhite);
  m_pEdit->SetExType(CEditEx::EX_NUMBER);
  m_pEdit->SetPointLength(2);
  m_pEdit->SetCornorSize(0, 0);
  m_pEdit->SetInputString(L"0.00");
  NotifyChanged();
  return 0;
}

void CZTSpin::SetStyle(int style) {
  m_nStyle = style;
  Layout();
}

void CZTSpin::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  Layout();
}

void CZTSpin::Layout() {
  if (m_pEdit == nullptr) return;
  CRect rc;
  GetClientRect(&rc);
  const int w = rc.Width();
  const int h = rc.Height();
  if (m_nStyle == 2) {
    // With a width of 100 the buttons are 20 wide, at 0 and 80, and the edit runs from 18 to 82,
    // overlapping each button by two pixels.
    m_pUp->SetButtonText(L"+");
    m_pUp->MoveWindow(rc.right - w / 5, rc.top, w / 5, h + 1);
    m_pDown->SetButtonText(L"-");
    m_pDown->MoveWindow(rc.left, rc.top, w / 5, h + 1);
    m_pEdit->MoveWindow(rc.left + w / 5 - 2, rc.top, w - 2 * w / 5 + 4, h);
  } else {
    // For 100 by 30 both buttons start at x 75 and are 17 high, at y 0 and 15, so they overlap by
    // two pixels. The edit is 77 wide and reaches two pixels under them.
    m_pUp->SetButtonText(L"\x25B2");
    m_pUp->MoveWindow(rc.right - w / 4, rc.top, w / 4, h / 2 + 2);
    m_pDown->SetButtonText(L"\x25BC");
    m_pDown->MoveWindow(rc.right - w / 4, rc.top + h / 2, w / 4, h / 2 + 2);
    m_pEdit->MoveWindow(rc.left, rc.top, w - w / 4 + 2, h);
  }
  m_pEdit->Invalidate(FALSE);
}

// ---- Value -------------------------------------------------------------------------------

void CZTSpin::NotifyChanged() {
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_SPINVALUE_CHANGED, 0, m_nIndex);
}

void CZTSpin::GetSpinText(CString& text) {
  text.Empty();
  if (m_pEdit != nullptr) m_pEdit->GetValidStr(text);
}

void CZTSpin::SetSpinText(const CString& text) {
  if (m_pEdit != nullptr) m_pEdit->SetInputString(text);
}

void CZTSpin::Step(bool up) {
  if (m_pEdit == nullptr) return;
  CString text;
  GetSpinText(text);
  const double value = zt_controls::LeadingDecimal(text);
  // Integer example: 1.5 steps up to 2 and down to 0, and 0 stays at 0 when stepped down.
  const int digits = static_cast<int>(std::min(m_nDecimals, 20u));
  // An integer spin steps the whole part of the value by one.
  const double result =
      digits > 0 ? zt_controls::Stepped(value, digits, up) : std::max(std::trunc(value) + (up ? 1 : -1), 0.0);
  m_pEdit->SetInputString(zt_controls::FixedText(result, digits));
  NotifyChanged();
}

void CZTSpin::SetRange(float low, float high) {
  m_fLow = low;
  m_fHigh = high;
  m_bRangeSet = 1;
  if (m_pEdit == nullptr) return;
  CString text;
  GetSpinText(text);
  // std::clamp needs ordered bounds, so reversed arguments are sorted here: SetRange(10, 0) turns
  // 15 into 10.
  const double value = std::clamp(zt_controls::LeadingDecimal(text), static_cast<double>(std::min(low, high)),
                                  static_cast<double>(std::max(low, high)));
  m_pEdit->SetInputString(zt_controls::FixedText(value, static_cast<int>(std::min(m_nDecimals, 20u))));
  NotifyChanged();
}

LRESULT CZTSpin::OnButtonDown(WPARAM, LPARAM lParam) {
  if (lParam == kUpIndex) {
    Step(true);
  } else if (lParam == kDownIndex) {
    Step(false);
  }
  return 0;
}

LRESULT CZTSpin::OnEditKeyDown(WPARAM, LPARAM) {
  NotifyChanged();
  return 0;
}

// ---- Look ---------------------------------------------------------------------------------

void CZTSpin::SetTextColor(COLORREF normal, COLORREF hover) {
  m_clrText = normal;
  m_clrTextHover = hover;
}

void CZTSpin::SetImageList(Gdiplus::Image*, Gdiplus::Image*, Gdiplus::Image*, Gdiplus::Image*) {
  if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

void CZTSpin::SetFont(CFont*) {
  if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

void CZTSpin::EnableSpin(int enabled) {
  m_bEnabled = enabled;
  if (GetSafeHwnd() != nullptr) EnableWindow(enabled != 0);
}

void CZTSpin::DisableSpin(int enabled) {
  EnableSpin(enabled);
  if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

void CZTSpin::CustomDraw(CDC*) {}

void CZTSpin::OnPaint() {
  CPaintDC paint(this);
  CRect rc;
  GetClientRect(&rc);
  XXXMS_MEMDC dc(&paint, rc);
  dc.FillSolidRect(rc, m_clrBack);
}
