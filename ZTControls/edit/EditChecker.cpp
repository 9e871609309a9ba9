/*
 * Decides whether a typed character may enter an edit, by building the text it would produce and
 * judging that instead of the character alone. CEditCheckerBase runs this candidate through its
 * virtual tests, then writes the accepted text and caret into the edit itself. CEditDataChecker
 * compares the candidate with its limits and only answers yes or no. Both build the candidate with
 * the same helper, so selection and Backspace mean the same in each. Neither keeps anything
 * between keystrokes except its settings.
 */
#include "ZTControls/edit/EditChecker.h"

#include <algorithm>
#include <iterator>

#include "ZTControls/edit/NumberText.h"

namespace {

constexpr UINT kBackspace = 8;

// ASCII digits only; digits of other scripts are refused.
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsSign(wchar_t c) { return c == L'+' || c == L'-'; }

// The selection as the candidate is built over it.
void ClampSelection(const CString& text, int& start, int& end) {
  start = std::max(start, 0);
  // The end is never before the start. A start beyond the text is left alone: Left then yields the
  // whole text and Mid nothing, so the character is appended.
  end = std::max(std::min(end, text.GetLength()), start);
}

// The text and selection of a live edit; false without one.
bool ReadEdit(CEdit* edit, CString& text, int& start, int& end) {
  if (edit == nullptr || edit->GetSafeHwnd() == nullptr) return false;
  edit->GetWindowText(text);
  edit->GetSel(start, end);
  return true;
}

// The text a key makes over the (clamped) selection.
CString Candidate(const CString& text, int start, int end, UINT ch) {
  ClampSelection(text, start, end);
  if (ch == kBackspace) {
    // In "abc" with the caret at 2 this removes "b" and gives "ac"; at 0 there is nothing to
    // remove. A selection is removed as it stands.
    if (start == end && start > 0) --start;
    return text.Left(start) + text.Mid(end);
  }
  return text.Left(start) + CString(static_cast<wchar_t>(ch)) + text.Mid(end);
}

}  // namespace

// ---- CEditCheckerBase ----------------------------------------------------------------

CEditCheckerBase::CEditCheckerBase() = default;
CEditCheckerBase::CEditCheckerBase(const CEditCheckerBase& other) = default;
CEditCheckerBase& CEditCheckerBase::operator=(const CEditCheckerBase& other) = default;
CEditCheckerBase::~CEditCheckerBase() = default;

int CEditCheckerBase::CheckInput(CString& result, const CString& candidate, UINT ch) {
  if (candidate.IsEmpty()) return TRUE;
  // The limit applies to the candidate, so typing over a selection works in a full field: with
  // limit 6, six characters of which two are selected become five.
  if (m_nCharLimit != -1 && candidate.GetLength() > m_nCharLimit) return FALSE;
  // A copy, because IsValidInput may rewrite it; the rewritten form is what gets shown.
  CString judged = candidate;
  if (IsValidInput(judged, result)) {
    result = judged;
    return TRUE;
  }
  if (IsValidChar(ch)) {
    result = CString(static_cast<wchar_t>(ch));
    return TRUE;
  }
  // A last chance for an overrider to repair the text; the key stays refused.
  IsValidInput(result, CString());
  return FALSE;
}

// The defaults take everything, so a plain base checker is bound only by the length limit and the
// number rule.
int CEditCheckerBase::IsValidInput(CString&, const CString&) { return TRUE; }
int CEditCheckerBase::IsValidChar(UINT) { return TRUE; }
int CEditCheckerBase::IsAcceptChar(UINT) { return TRUE; }
int CEditCheckerBase::CorrectFormat(CString&) { return FALSE; }

// These are key codes, not characters: 0x2E is Delete as a key but a point as a typed character.
int CEditCheckerBase::IsCtrlChar(UINT ch) {
  switch (ch) {
    case kBackspace:
    case 13:
    case 0x23:
    case 0x24:
    case 0x25:
    case 0x27:
    case 0x2E: return TRUE;
    default: return FALSE;
  }
}

CString CEditCheckerBase::InsertChar(const CString& text, int start, int end, UINT ch) {
  return Candidate(text, start, end, ch);
}

int CEditCheckerBase::CanAccept(CString& text, int start, int end, UINT ch) {
  // Touches no edit, and leaves out the IsAcceptChar filter and the number rule that OnChar
  // applies.
  return CheckInput(text, InsertChar(text, start, end, ch), ch);
}

int CEditCheckerBase::OnChar(CEdit* edit, UINT ch, UINT, UINT) {
  CString text;
  int start = 0;
  int end = 0;
  if (!ReadEdit(edit, text, start, end)) return FALSE;
  // Backspace bypasses IsAcceptChar, the length limit and the number rule; IsValidInput alone
  // judges the shortened text.
  if (ch == kBackspace) {
    CString candidate = InsertChar(text, start, end, ch);
    int caret = 0;
    if (IsValidInput(candidate, text)) {
      edit->SetWindowText(candidate);
      // Deleting one character moves the caret back by one, so 3 becomes 2; deleting a selection
      // leaves it at the start. At position 0 this gives -1, which is raised to 0 below.
      caret = start == end ? start - 1 : start;
    } else {
      // A refused remainder empties the edit, and the key still counts as handled.
      edit->SetWindowText(L"");
      caret = candidate.GetLength();
    }
    caret = std::max(caret, 0);
    edit->SetSel(caret, caret);
    return TRUE;
  }
  if (!IsAcceptChar(ch)) return FALSE;
  CString result = text;
  if (!CheckInput(result, InsertChar(text, start, end, ch), ch)) return FALSE;
  // Checked after CheckInput, which may have rewritten the text, and before the edit is changed. A
  // lone "-" fails here, while "-" put in front of "5" passes.
  if ((m_dwExType & kMustBeNumber) && !IsDoubleImpl(result.GetString(), result.GetLength(), TRUE)) return FALSE;
  edit->SetWindowText(result);
  // The result may be shorter than the old text when the character replaced all of it: typed at 4
  // with a result of one character, the caret goes to 1, not 5.
  const int caret = std::min(std::max(start, 0) + 1, result.GetLength());
  edit->SetSel(caret, caret);
  return TRUE;
}

// ---- Number tests ------------------------------------------------------------------------

int CEditCheckerBase::IsUIntegerImpl(const wchar_t* chars, int count) {
  if (chars == nullptr) return FALSE;
  for (int i = 0; i < count; ++i) {
    if (!IsDigit(chars[i])) return FALSE;
  }
  // An empty range passes too. IsDoubleImplEx relies on this for ".5" and "5.", so callers that
  // need a digit must test for emptiness themselves.
  return TRUE;
}

int CEditCheckerBase::IsUInteger(const CString& text) {
  return !text.IsEmpty() && IsUIntegerImpl(text.GetString(), text.GetLength());
}

int CEditCheckerBase::IsInteger(const CString& text) {
  if (text.IsEmpty()) return FALSE;
  const int skip = IsSign(text[0]) ? 1 : 0;
  return IsUIntegerImpl(text.GetString() + skip, text.GetLength() - skip);
}

int CEditCheckerBase::IsDoubleImpl(const wchar_t* chars, int count, int signAllowed) {
  int intDigits = 0;
  int points = 0;
  int fractionDigits = 0;
  return IsDoubleImplEx(chars, count, signAllowed, intDigits, points, fractionDigits);
}

int CEditCheckerBase::IsDoubleImplEx(const wchar_t* chars, int count, int signAllowed, int& intDigits, int& points,
                                     int& fractionDigits) {
  // The counts are meaningful only after TRUE; a failure may leave some of them written and others
  // not.
  if (chars == nullptr || count <= 0) return FALSE;
  if (signAllowed && IsSign(chars[0])) {
    ++chars;
    --count;
    signAllowed = FALSE;  // one sign only, and a signed number has no point
    if (count == 0) return FALSE;
  }
  const wchar_t* point = nullptr;
  int found = 0;
  for (int i = 0; i < count; ++i) {
    if (chars[i] == L'.') {
      point = chars + i;
      ++found;
    }
  }
  if (found > 1) return FALSE;
  points = found;
  if (found == 0) {
    if (!IsUIntegerImpl(chars, count)) return FALSE;
    intDigits = count;
    fractionDigits = 0;
    return TRUE;
  }
  // In "12.34" the point is at 2, so 2 digits come before it and 5 - 2 - 1 = 2 after.
  const int before = static_cast<int>(point - chars);
  const int after = count - before - 1;
  // A point needs signAllowed still set, so "-5.2" fails while "-5" has passed above. The count
  // test refuses a lone point.
  if (count <= 1 || !signAllowed || !IsUIntegerImpl(chars, before) || !IsUIntegerImpl(point + 1, after)) {
    return FALSE;
  }
  intDigits = before;
  fractionDigits = after;
  return TRUE;
}

int CEditCheckerBase::IsDouble(const CString& text) { return IsDoubleImpl(text.GetString(), text.GetLength(), TRUE); }

int CEditCheckerBase::IsDouble(const CString& text, int& intDigits, int& points, int& fractionDigits) {
  return IsDoubleImplEx(text.GetString(), text.GetLength(), TRUE, intDigits, points, fractionDigits);
}

// ---- CEditDataChecker ---------------------------------------------------------------------

CEditDataChecker::CEditDataChecker() = default;
CEditDataChecker::CEditDataChecker(const CEditDataChecker& other) = default;
CEditDataChecker& CEditDataChecker::operator=(const CEditDataChecker& other) = default;
CEditDataChecker::~CEditDataChecker() = default;

int CEditDataChecker::OnChar(CEdit* edit, UINT ch, int mode) {
  CString text;
  int start = 0;
  int end = 0;
  if (!ReadEdit(edit, text, start, end)) return FALSE;
  ClampSelection(text, start, end);
  // Only the end of the selection counts, so a selection that reaches the end of the text may be
  // typed over.
  if (mode == 1 && end != text.GetLength()) return FALSE;

  const CString candidate = Candidate(text, start, end, ch);

  if (mode == 1) {
    // One count for all the listed characters together: with "." and "-" in the slots, "-1.5" has
    // two hits and is refused.
    int hits = 0;
    for (int i = 0; i < candidate.GetLength(); ++i) {
      const bool counted = std::any_of(std::begin(m_limits.nCountedChars), std::end(m_limits.nCountedChars),
                                       [c = candidate[i]](std::uint32_t slot) {
                                         return (slot & 0xFFFF) != 0 && static_cast<wchar_t>(slot & 0xFFFF) == c;
                                       });
      if (counted && ++hits > 1) return FALSE;
    }
    // Mode 1 ends here; the value limits, nMaxChars and the decimals play no part in it.
    return TRUE;
  }

  const int firstPoint = candidate.Find(L'.');
  if (ch == L'.' && firstPoint >= 0 && candidate.Find(L'.', firstPoint + 1) >= 0) return FALSE;
  // Narrowed to float like the limits. As a double, 0.1 would lie just below a low limit of 0.1f
  // and count as too small.
  const auto value = static_cast<float>(zt_controls::LeadingDecimal(candidate));
  if (static_cast<std::uint32_t>(candidate.GetLength()) > m_limits.nMaxChars) return FALSE;
  // The high limit binds in mode 0 only, while the low limit and the length also hold in other
  // modes that get this far.
  if (value > m_limits.fHighLimit && mode == 0) return FALSE;
  // Digits from 1 and letters pass below the limit, so a number can be built up.
  if (value < m_limits.fLowLimit && ch < L'1') return FALSE;
  if (firstPoint < 0) return TRUE;
  // Capital Y, M and D do not count as decimals: "1.5Y" leaves "5" and passes, "1.25" leaves two
  // characters and fails. Lower-case letters do count.
  CString fraction = candidate.Mid(firstPoint + 1);
  fraction.Remove(L'Y');
  fraction.Remove(L'M');
  fraction.Remove(L'D');
  return fraction.GetLength() <= 1;
}
