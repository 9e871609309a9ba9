#include "ztwnd/trade/SoftKeyboard.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <random>

#include "ZTControls/edit/EditEx.h"
#include "platform/mfc/Gdi.h"
#include "ztwnd/trade/TradePassword.h"

namespace {

constexpr int kCell = 30;
constexpr int kPitch = 32;

// A password edit's real text, or the plain window text of any other target.
CEditEx* PasswordEdit(HWND target) {
  auto* edit = dynamic_cast<CEditEx*>(CWnd::FromHandlePermanent(target));
  return edit != nullptr && (edit->GetExType() & CEditEx::EX_PASSWORD) ? edit : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSoftKeyboard, CWnd)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_CONTROL_RANGE(BN_CLICKED, CSoftKeyboard::kFirstDigitKey, CSoftKeyboard::kBackspaceKey, &CSoftKeyboard::OnKey)
  ON_CONTROL_RANGE(BN_DOUBLECLICKED, CSoftKeyboard::kFirstDigitKey, CSoftKeyboard::kBackspaceKey, &CSoftKeyboard::OnKey)
  ON_CONTROL_RANGE(BN_KILLFOCUS, CSoftKeyboard::kFirstDigitKey, CSoftKeyboard::kBackspaceKey,
                   &CSoftKeyboard::OnKeyKillFocus)
  ON_MESSAGE(CSoftKeyboard::WM_CHECK_FOCUS, &CSoftKeyboard::OnCheckFocus)
END_MESSAGE_MAP()

CSoftKeyboard::CSoftKeyboard() = default;

CSoftKeyboard::~CSoftKeyboard() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

BOOL CSoftKeyboard::Create(HWND owner) {
  LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
  if (!CreateEx(WS_EX_TOPMOST, cls, L"SoftKeyBoard", WS_POPUP | WS_TABSTOP, 0, 0, kWidth, kHeight, owner, nullptr))
    return FALSE;
  CFont* font = owner != nullptr ? CWnd::FromHandle(owner)->GetFont() : nullptr;
  for (int i = 0; i < kKeyCount; ++i) {
    const int row = i / 3;
    const int col = i % 3;
    const int width = i == kKeyCount - 1 ? kCell + kPitch : kCell;
    // Backspace spans the second and third column of the last row.
    const int x = i == kKeyCount - 1 ? kPitch : col * kPitch;
    m_keys[i].Create(L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_NOTIFY | BS_CENTER | BS_VCENTER,
                     CRect(x, row * kPitch, x + width, row * kPitch + kCell), this, kFirstDigitKey + i);
    if (font != nullptr) m_keys[i].SetFont(font);
  }
  ShuffleDigits();
  m_keys[kKeyCount - 1].SetWindowText(L"←退格");
  return TRUE;
}

CButton* CSoftKeyboard::GetKey(UINT id) {
  return id >= kFirstDigitKey && id <= kBackspaceKey ? &m_keys[id - kFirstDigitKey] : nullptr;
}

// A fresh order from the system's entropy on every pad, so that the places
// of the digits cannot be foretold from the time of day.
void CSoftKeyboard::ShuffleDigits() {
  std::array<int, 10> digits{};
  std::iota(digits.begin(), digits.end(), 0);
  std::random_device entropy;
  std::mt19937 generator(entropy());
  std::shuffle(digits.begin(), digits.end(), generator);
  for (int k = 0; k < 10; ++k) m_keys[k].SetWindowText(CString(static_cast<wchar_t>(L'0' + digits[k])));
}

BOOL CSoftKeyboard::OnEraseBkgnd(CDC* dc) {
  CRect rc;
  GetClientRect(&rc);
  CBrush black;
  black.CreateSolidBrush(RGB(0, 0, 0));
  dc->FillRect(&rc, &black);
  return TRUE;
}

void CSoftKeyboard::OnPaint() { CPaintDC dc(this); }

void CSoftKeyboard::OnKey(UINT id) {
  if (m_hTarget == nullptr || !::IsWindow(m_hTarget) || !::IsWindowEnabled(m_hTarget)) return;
  CButton* key = GetKey(id);
  CString label;
  key->GetWindowText(label);
  CEditEx* password = PasswordEdit(m_hTarget);
  CString text;
  if (password != nullptr) {
    text = password->GetOriginalPsw();
  } else {
    CWnd::FromHandle(m_hTarget)->GetWindowText(text);
  }
  const wchar_t first = label.IsEmpty() ? 0 : label[0];
  bool changed = false;
  if (first >= L'0' && first <= L'9') {
    if (text.GetLength() < kMaxText) {
      text += first;
      changed = true;
    }
  } else if (!text.IsEmpty()) {
    text.Delete(text.GetLength() - 1);
    changed = true;
  }
  if (changed) {
    if (password != nullptr) {
      password->SetInputString(text);
    } else {
      CWnd::FromHandle(m_hTarget)->SetWindowText(text);
    }
  }
  WipeSecret(text);
}

// Judged once the focus has settled: a focus going to another top-level
// window passes through that window on its way to the control.
void CSoftKeyboard::OnKeyKillFocus(UINT) { PostMessage(WM_CHECK_FOCUS, 0, 0); }

// The pad itself counts as inside: activating it (a click on a key with a
// native window manager) may hand it the focus on its way to the key.
LRESULT CSoftKeyboard::OnCheckFocus(WPARAM, LPARAM) {
  HWND focus = ::GetFocus();
  const bool inside = focus != nullptr && (focus == m_hTarget || focus == m_hWnd || ::IsChild(m_hWnd, focus));
  if (!inside) ShowWindow(SW_HIDE);
  return 0;
}
