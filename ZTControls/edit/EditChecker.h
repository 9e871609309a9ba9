// The keystroke checkers a skinned edit (CEditEx) consults for every typed
// character.
// - CEditCheckerBase: the base of the checkers windows write for their own
//   fields (prices, addresses). It builds the text a key would produce, asks
//   its virtual tests whether to take it, and sets the edit's text itself.
// - CEditDataChecker: a numeric checker driven by a plain limits record; it
//   only answers whether a key may go in and leaves the typing to the edit.
// An edit owns the checkers it is given and deletes them, so they are made
// on the heap. Plain objects of the UI thread (inside the edit's character
// handler); no shared state.
#pragma once

#include <cstdint>

#include "ZTControls/ZTControlsExport.h"
#include "platform/mfc/Edit.h"
#include "platform/mfc/String.h"

class ZTCONTROLS_API CEditCheckerBase {
 public:
  // Bit of SetExType: the resulting text must also read as a decimal number.
  static constexpr unsigned long kMustBeNumber = 0x200;

  CEditCheckerBase();
  CEditCheckerBase(const CEditCheckerBase& other);
  CEditCheckerBase& operator=(const CEditCheckerBase& other);
  // Edits delete their checkers through this class.
  virtual ~CEditCheckerBase();

  // Most characters a candidate text may hold; -1 for no limit.
  void SetCharLimit(int limit) { m_nCharLimit = limit; }
  int GetCharLimit() const { return m_nCharLimit; }
  void SetExType(unsigned long type) { m_dwExType = type; }

  // ---- The tests overriders change (results are BOOL) ----
  // `result` holds the current text on entry and the text to show on
  // acceptance; `candidate` is what the key would make of it.
  virtual int CheckInput(CString& result, const CString& candidate, UINT ch);
  // Judges a whole candidate and may rewrite it.
  virtual int IsValidInput(CString& candidate, const CString& current);
  // Whether a character refused as part of the candidate may replace the
  // whole text on its own.
  virtual int IsValidChar(UINT ch);
  // The first filter of every character but Backspace.
  virtual int IsAcceptChar(UINT ch);
  // A hook of overriders; the controls never call it.
  virtual int CorrectFormat(CString& text);
  // Backspace, Enter, End, Home, Left, Right and Delete; the controls never call it.
  virtual int IsCtrlChar(UINT ch);

  // The edit's character handler: TRUE when the key was handled and the
  // edit's text set, FALSE when the key is refused (the edit drops it).
  int OnChar(CEdit* edit, UINT ch, UINT repeat, UINT flags);
  // The candidate of the key over the selection, then CheckInput; on
  // acceptance `text` holds the resulting text.
  int CanAccept(CString& text, int start, int end, UINT ch);

  // ---- Number tests ----
  // Digits only, and not empty.
  static int IsUInteger(const CString& text);
  // One leading sign, then digits only (a lone sign passes); not empty.
  static int IsInteger(const CString& text);
  // Digits with at most one point (on either side), or a signed integer.
  static int IsDouble(const CString& text);
  // The same, reporting the digits before and after the point and the point count.
  static int IsDouble(const CString& text, int& intDigits, int& points, int& fractionDigits);

 protected:
  // The text with [start, end) replaced by the character; Backspace (8)
  // inserts nothing and, over an empty selection, removes the character
  // before it.
  static CString InsertChar(const CString& text, int start, int end, UINT ch);
  static int IsUIntegerImpl(const wchar_t* chars, int count);
  static int IsDoubleImpl(const wchar_t* chars, int count, int signAllowed);
  static int IsDoubleImplEx(const wchar_t* chars, int count, int signAllowed, int& intDigits, int& points,
                            int& fractionDigits);

  int m_nCharLimit = -1;
  unsigned long m_dwExType = 0;
};

// The limits of CEditDataChecker: a plain record of 56 bytes, copied whole.
struct DigitalLimitedStruct {
  float fLowLimit = 0;
  float fHighLimit = 0;
  std::int32_t nReserved = 12;  // carried and copied, never consulted
  std::uint32_t nMaxChars = 100;
  // Characters that may appear once in mode 1 (the low 16 bits hold the
  // code); 0 marks an unused slot.
  std::uint32_t nCountedChars[10] = {};
};
static_assert(sizeof(DigitalLimitedStruct) == 56);

class ZTCONTROLS_API CEditDataChecker {
 public:
  CEditDataChecker();
  CEditDataChecker(const CEditDataChecker& other);
  CEditDataChecker& operator=(const CEditDataChecker& other);
  virtual ~CEditDataChecker();

  void SetDigitalLimited(const DigitalLimitedStruct& limits) { m_limits = limits; }

  // Whether the character may go into the edit's text at its selection.
  // Mode 1 takes typing at the end only, each counted character once; any
  // other mode checks the value limits, the length and the decimals (the
  // skinned edit passes 0).
  virtual int OnChar(CEdit* edit, UINT ch, int mode);

 private:
  DigitalLimitedStruct m_limits;
};
