// CEdit and CStatic over the system classes.
#include "platform/mfc/Edit.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // The null caption makes the control start empty.
  return CWnd::Create(L"EDIT", nullptr, style, rect, parent, id);
}

// A selection from 3 to 8 comes back as 0x00080003.
DWORD CEdit::GetSel() const { return static_cast<DWORD>(::SendMessage(m_hWnd, EM_GETSEL, 0, 0)); }

void CEdit::GetSel(int& start, int& end) const {
  // The two out-parameters are full 32-bit values, so this overload also reports positions that do
  // not fit in the packed form.
  DWORD s = 0;
  DWORD e = 0;
  ::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}

void CEdit::SetSel(int start, int end, BOOL noScroll) {
  ::SendMessage(m_hWnd, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
  // EM_SETSEL does not scroll by itself, hence the second message.
  if (!noScroll) ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
}

void CEdit::SetSel(DWORD selection, BOOL noScroll) {
  // The SHORT casts extend the sign, so that a word of 0xFFFF becomes -1: 0xFFFF0000 gives (0,
  // -1), which selects everything.
  SetSel(static_cast<int>(static_cast<SHORT>(LOWORD(selection))),
         static_cast<int>(static_cast<SHORT>(HIWORD(selection))), noScroll);
}

void CEdit::ReplaceSel(LPCTSTR text, BOOL canUndo) {
  ::SendMessage(m_hWnd, EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
}

// Deletes the selection without touching the clipboard, unlike Cut.
void CEdit::Clear() { ::SendMessage(m_hWnd, WM_CLEAR, 0, 0); }
void CEdit::Copy() { ::SendMessage(m_hWnd, WM_COPY, 0, 0); }
void CEdit::Cut() { ::SendMessage(m_hWnd, WM_CUT, 0, 0); }
void CEdit::Paste() { ::SendMessage(m_hWnd, WM_PASTE, 0, 0); }
BOOL CEdit::Undo() { return static_cast<BOOL>(::SendMessage(m_hWnd, EM_UNDO, 0, 0)); }
BOOL CEdit::CanUndo() const { return static_cast<BOOL>(::SendMessage(m_hWnd, EM_CANUNDO, 0, 0)); }
void CEdit::EmptyUndoBuffer() { ::SendMessage(m_hWnd, EM_EMPTYUNDOBUFFER, 0, 0); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0)); }
void CEdit::SetModify(BOOL modified) { ::SendMessage(m_hWnd, EM_SETMODIFY, static_cast<WPARAM>(modified), 0); }
// The limit applies to what the user enters; text set by the program may be longer, and text
// already there is not cut.
void CEdit::LimitText(int chars) { ::SendMessage(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(chars), 0); }
void CEdit::SetLimitText(UINT chars) { ::SendMessage(m_hWnd, EM_LIMITTEXT, chars, 0); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0)); }

BOOL CEdit::SetReadOnly(BOOL readOnly) {
  return static_cast<BOOL>(::SendMessage(m_hWnd, EM_SETREADONLY, static_cast<WPARAM>(readOnly), 0));
}

// Both flags are passed, so both margins change together. Left goes in the low word: margins 4 and
// 6 are sent as 0x00060004, the packing GetMargins returns.
void CEdit::SetMargins(UINT left, UINT right) {
  ::SendMessage(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                MAKELONG(static_cast<WORD>(left), static_cast<WORD>(right)));
}

DWORD CEdit::GetMargins() const { return static_cast<DWORD>(::SendMessage(m_hWnd, EM_GETMARGINS, 0, 0)); }

void CEdit::GetRect(LPRECT rect) const { ::SendMessage(m_hWnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(rect)); }
void CEdit::SetRect(LPCRECT rect) { ::SendMessage(m_hWnd, EM_SETRECT, 0, reinterpret_cast<LPARAM>(rect)); }
// Like SetRect, but without redrawing the control; the caller repaints. Both affect multi-line
// edits only.
void CEdit::SetRectNP(LPCRECT rect) { ::SendMessage(m_hWnd, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(rect)); }
// An empty edit still counts as one line.
int CEdit::GetLineCount() const { return static_cast<int>(::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0)); }
// In a single-line edit the result is the first visible character, not a line.
int CEdit::GetFirstVisibleLine() const { return static_cast<int>(::SendMessage(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0)); }
// Gives the index of the line's first character, or -1 when the line number is past the end. Line
// -1 stands for the line with the caret.
int CEdit::LineIndex(int line) const {
  return static_cast<int>(::SendMessage(m_hWnd, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
}
// Takes a character index, not a line number, so the length of the third line is
// LineLength(LineIndex(2)).
int CEdit::LineLength(int index) const {
  return static_cast<int>(::SendMessage(m_hWnd, EM_LINELENGTH, static_cast<WPARAM>(index), 0));
}
int CEdit::LineFromChar(int index) const {
  return static_cast<int>(::SendMessage(m_hWnd, EM_LINEFROMCHAR, static_cast<WPARAM>(index), 0));
}

CPoint CEdit::PosFromChar(UINT index) const {
  auto r = static_cast<DWORD>(::SendMessage(m_hWnd, EM_POSFROMCHAR, index, 0));
  // Text scrolled out of view has negative coordinates, so each half must be read as signed:
  // 0xFFF60005 is (5, -10).
  return CPoint(static_cast<SHORT>(LOWORD(r)), static_cast<SHORT>(HIWORD(r)));
}

int CEdit::CharFromPos(CPoint point) const {
  // The point travels as two 16-bit halves, x low and y high.
  return static_cast<int>(
      ::SendMessage(m_hWnd, EM_CHARFROMPOS, 0, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y))));
}

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(L"STATIC", text, style, rect, parent, id);
}
