/*
 * Runs one edit of a grid cell from the first key or click to the report. Keys that end it go
 * through Leave, which notes the key and gives the focus to the parent; the loss of focus then
 * leads to EndEdit, which notifies the owner and closes the window. Destroying the window deletes
 * the object, so it must be created with new and not touched once the edit has ended.
 */
#include "ZTControls/grid/InPlaceEdit.h"

#include <algorithm>

#include "ZTControls/grid/GridItem.h"
#include "platform/win/Input.h"

namespace {

// Ending runs once at a time: the report may move the focus again.
bool g_bEnding = false;

}  // namespace

BEGIN_MESSAGE_MAP(CInPlaceEdit, CEdit)
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_KILLFOCUS()
  ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CInPlaceEdit::CInPlaceEdit(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn,
                           CString sInitText, UINT nFirstChar)
    : m_nRow(nRow),
      m_nColumn(nColumn),
      m_sInitText(sInitText),
      m_bExitOnArrows(nFirstChar != VK_LBUTTON),
      m_Rect(rect) {
  const DWORD style = dwStyle | WS_BORDER | WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
  if (!Create(style, rect, pParent, nID)) return;
  if (pParent != nullptr) SetFont(pParent->GetFont());
  SetWindowText(sInitText);
  SetFocus();

  const int length = sInitText.GetLength();
  switch (nFirstChar) {
    case VK_LBUTTON:
    case VK_RETURN: SetSel(length, -1); break;
    case VK_BACK:
      // The caret goes to the end and the Backspace is replayed, so "abc" opens as "ab".
      SetSel(length, -1);
      PostMessage(WM_CHAR, VK_BACK, 0);
      break;
    case VK_TAB:
    case VK_SPACE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: SetSel(0, -1); break;
    default:
      // The first character typed replaces the text, double-byte ones too.
      SetSel(0, -1);
      PostMessage(nFirstChar < 128 ? WM_CHAR : WM_IME_CHAR, nFirstChar, 0);
      break;
  }
  SendMessage(EM_SCROLLCARET, 0, 0);
}

CInPlaceEdit::~CInPlaceEdit() = default;

void CInPlaceEdit::PostNcDestroy() {
  CEdit::PostNcDestroy();
  delete this;
}

BOOL CInPlaceEdit::PreTranslateMessage(MSG* pMsg) {
  // Alt with a key does nothing here.
  if (pMsg->message == WM_SYSCHAR) return TRUE;
  return CEdit::PreTranslateMessage(pMsg);
}

void CInPlaceEdit::Leave(UINT nChar) {
  // Stored before the focus moves: SetFocus delivers the kill-focus message at once, and EndEdit
  // reads the key there. The object may be gone when it returns, so callers return straight away.
  m_nLastChar = nChar;
  if (CWnd* parent = GetParent()) parent->SetFocus();
}

void CInPlaceEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const bool moves = nChar == VK_PRIOR || nChar == VK_NEXT || nChar == VK_DOWN || nChar == VK_UP || nChar == VK_RIGHT ||
                     nChar == VK_LEFT;
  // An editor opened by a click keeps these keys for moving the caret, unless Ctrl is held.
  if (moves && (m_bExitOnArrows || (::GetKeyState(VK_CONTROL) & 0x8000))) {
    Leave(nChar);
    return;
  }
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CInPlaceEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_ESCAPE) {
    // The old text is put back first, because EndEdit reports whatever the window holds.
    SetWindowText(m_sInitText);
    Leave(nChar);
    return;
  }
  if (nChar == VK_TAB || nChar == VK_RETURN) {
    Leave(nChar);
    return;
  }
  CEdit::OnChar(nChar, nRepCnt, nFlags);

  // Wider as the text grows, but never past the parent's edge.
  CString text;
  GetWindowText(text);
  text += L"  ";
  CWindowDC dc(this);
  CFont* old = dc.SelectObject(GetFont());
  const CSize size = dc.GetTextExtent(text);
  dc.SelectObject(old);
  if (size.cx <= m_Rect.Width()) return;
  CRect parentRect;
  GetParent()->GetClientRect(&parentRect);
  m_Rect.right = std::min(static_cast<int>(m_Rect.left + size.cx), static_cast<int>(parentRect.right));
  MoveWindow(&m_Rect);
}

// Inside a dialog, Tab, Enter and Escape would otherwise be taken by the dialog's own key
// handling.
UINT CInPlaceEdit::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

void CInPlaceEdit::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  EndEdit();
}

void CInPlaceEdit::EndEdit() {
  if (g_bEnding) return;
  g_bEnding = true;
  CString text;
  GetWindowText(text);
  GV_DISPINFO info;
  info.hdr.hwndFrom = GetSafeHwnd();
  info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  info.hdr.code = LVN_ENDLABELEDITW;
  info.item.validMask = ITM_TEXT | ITM_DATA;
  info.item.cellRow = m_nRow;
  info.item.cellColumn = m_nColumn;
  info.item.cellText = text;
  info.item.userData = static_cast<LPARAM>(m_nLastChar);
  // Kept in a local because the owner's handler may destroy the window, and the object with it.
  // From here on only the handle is used.
  const HWND self = GetSafeHwnd();
  if (CWnd* owner = GetOwner()) owner->SendMessage(WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
  // The window (and with it this object) goes last.
  if (::IsWindow(self)) ::SendMessage(self, WM_CLOSE, 0, 0);
  g_bEnding = false;
}
