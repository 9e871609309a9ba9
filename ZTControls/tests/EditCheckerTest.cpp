// The input checkers over a native edit of the headless backend: the base
// checker's candidate, caret and Backspace, its character limit, the
// replacement by a single character, the number bit and the number tests;
// the data checker's limits in mode 0 and its counted characters in mode 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZTControls/edit/EditChecker.h"
#include "ZTControls/tests/ControlTest.h"

using zt_controls_test::ControlTest;

namespace {

class CheckerTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 200, 34), &host, 7));
  }
  void TearDown() override {
    edit.DestroyWindow();
    ControlTest::TearDown();
  }
  void Set(const wchar_t* text, int start, int end) {
    edit.SetWindowText(text);
    edit.SetSel(start, end);
  }
  std::wstring Text() {
    CString text;
    edit.GetWindowText(text);
    return text.Str();
  }
  int Caret() {
    int start = 0;
    int end = 0;
    edit.GetSel(start, end);
    return end;
  }
  // Types each character through the checker: what it took, as '+' or '-'.
  std::wstring Type(CEditCheckerBase& checker, const std::wstring& keys) {
    std::wstring taken;
    for (wchar_t k : keys) taken += checker.OnChar(&edit, k, 1, 0) ? L'+' : L'-';
    return taken;
  }
  // The data checker answers only; an accepted key goes in as the edit would put it.
  std::wstring Type(CEditDataChecker& checker, const std::wstring& keys, int mode = 0) {
    std::wstring taken;
    for (wchar_t k : keys) {
      const bool ok = checker.OnChar(&edit, k, mode) != 0;
      if (ok) edit.ReplaceSel(std::wstring(1, k).c_str());
      taken += ok ? L'+' : L'-';
    }
    return taken;
  }

  CEdit edit;
};

// A checker of prices: a candidate that is no number is refused; the
// typed character alone never replaces the text.
class CNumberChecker : public CEditCheckerBase {
 public:
  int IsValidInput(CString& candidate, const CString&) override { return IsDouble(candidate); }
  int IsValidChar(UINT) override { return FALSE; }
};

// Upper-cases what it accepts; refuses whole texts with a 'x' in them,
// where the character typed alone then becomes the text.
class CRewritingChecker : public CEditCheckerBase {
 public:
  int IsValidInput(CString& candidate, const CString&) override {
    if (candidate.Find(L'x') >= 0) return FALSE;
    candidate.MakeUpper();
    return TRUE;
  }
  int IsAcceptChar(UINT ch) override { return ch != L'#'; }
};

}  // namespace

TEST_F(CheckerTest, TheBaseCheckerBuildsTheCandidateAtTheCaretAndSetsItWithTheCaretAfterTheKey) {
  CEditCheckerBase checker;
  struct Case {
    const wchar_t* text;
    int start, end;
    wchar_t key;
    const wchar_t* result;
    int caret;
  };
  const Case cases[] = {
      {L"12", 2, 2, L'7', L"127", 3},   {L"12", 0, 0, L'7', L"712", 1},
      {L"1234", 1, 3, L'x', L"1x4", 2},  // the selection is replaced
      {L"123", 2, 2, 8, L"13", 1},       // Backspace before the caret
      {L"1234", 1, 3, 8, L"14", 1},      // Backspace over a selection
      {L"12", 0, 0, 8, L"12", 0},        // at the very start nothing goes
      {L"", 0, 0, 8, L"", 0},
  };
  for (const Case& c : cases) {
    Set(c.text, c.start, c.end);
    EXPECT_TRUE(checker.OnChar(&edit, c.key, 1, 0)) << c.text;
    EXPECT_EQ(Text(), std::wstring(c.result)) << c.text << " key " << static_cast<int>(c.key);
    EXPECT_EQ(Caret(), c.caret) << c.text;
  }
}

TEST_F(CheckerTest, TheCharacterLimitRefusesALongerCandidateAndMinusOneNeverDoes) {
  CEditCheckerBase checker;
  checker.SetCharLimit(3);
  EXPECT_EQ(checker.GetCharLimit(), 3);
  Set(L"", 0, 0);
  EXPECT_EQ(Type(checker, L"1234"), L"+++-");
  EXPECT_EQ(Text(), std::wstring(L"123"));
  checker.SetCharLimit(-1);
  const std::wstring many(5000, L'9');
  EXPECT_EQ(Type(checker, L"45"), L"++");
  CString text = Text().c_str();
  EXPECT_TRUE(checker.CanAccept(text, 0, 0, L'0'));
  EXPECT_EQ(text.Str(), L"012345");
  Set(many.c_str(), 5000, 5000);
  EXPECT_EQ(Type(checker, L"9"), L"+");
  EXPECT_EQ(Text().size(), 5001u);
}

TEST_F(CheckerTest, OverridersJudgeAndRewriteTheCandidateOrLetTheTypedCharacterReplaceTheText) {
  CRewritingChecker checker;
  Set(L"", 0, 0);
  EXPECT_EQ(Type(checker, L"ab#c"), L"++-+");
  EXPECT_EQ(Text(), std::wstring(L"ABC"));
  // "ABCx" is refused as a whole; 'x' alone takes its place.
  EXPECT_EQ(Type(checker, L"x"), L"+");
  EXPECT_EQ(Text(), std::wstring(L"x"));
  EXPECT_EQ(Caret(), 1);

  CNumberChecker numbers;
  Set(L"1.5", 3, 3);
  EXPECT_EQ(Type(numbers, L"5a.2"), L"+--+");
  EXPECT_EQ(Text(), std::wstring(L"1.552"));
}

TEST_F(CheckerTest, TheNumberBitTakesOnlyTextsThatReadAsDecimals) {
  CEditCheckerBase checker;
  checker.SetExType(CEditCheckerBase::kMustBeNumber);
  Set(L"", 0, 0);
  EXPECT_EQ(Type(checker, L"12.5"), L"++++");
  EXPECT_EQ(Text(), std::wstring(L"12.5"));
  Set(L"", 0, 0);
  // A lone sign is no number.
  EXPECT_EQ(Type(checker, L"-1.5"), L"-+++");
  EXPECT_EQ(Text(), std::wstring(L"1.5"));
  // A signed number with a point is no decimal: the point is refused.
  Set(L"-", 1, 1);
  EXPECT_EQ(Type(checker, L"1."), L"+-");
  EXPECT_EQ(Text(), std::wstring(L"-1"));
  Set(L"", 0, 0);
  EXPECT_EQ(Type(checker, L"abc\x4E2D\x0001.5.nan"), L"------++---");
  EXPECT_EQ(Text(), std::wstring(L"5."));
}

TEST(CheckerNumbers, TheNumberTests) {
  struct Case {
    const wchar_t* text;
    int uinteger, integer, decimal;
  };
  const Case cases[] = {
      {L"", 0, 0, 0},      {L"-", 0, 1, 0},      {L"+", 0, 1, 0},   {L"12", 1, 1, 1},   {L"-12", 0, 1, 1},
      {L".", 0, 0, 0},     {L"5.", 0, 0, 1},     {L".5", 0, 0, 1},  {L"12.5", 0, 0, 1}, {L"-1.5", 0, 0, 0},
      {L"1.2.3", 0, 0, 0}, {L"1e309", 0, 0, 0},  {L"nan", 0, 0, 0}, {L"--1", 0, 0, 0},  {L"1-", 0, 0, 0},
      {L" 1", 0, 0, 0},    {L"\x4E00", 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CEditCheckerBase::IsUInteger(c.text) != 0, c.uinteger != 0) << c.text;
    EXPECT_EQ(CEditCheckerBase::IsInteger(c.text) != 0, c.integer != 0) << c.text;
    EXPECT_EQ(CEditCheckerBase::IsDouble(c.text) != 0, c.decimal != 0) << c.text;
  }
  int before = -1, points = -1, after = -1;
  EXPECT_TRUE(CEditCheckerBase::IsDouble(L"12.345", before, points, after));
  EXPECT_EQ((std::vector<int>{before, points, after}), (std::vector<int>{2, 1, 3}));
  EXPECT_TRUE(CEditCheckerBase::IsDouble(L"-42", before, points, after));
  EXPECT_EQ((std::vector<int>{before, points, after}), (std::vector<int>{2, 0, 0}));
  CEditCheckerBase base;
  CString text = L"x";
  EXPECT_FALSE(base.CorrectFormat(text));
  for (UINT c : {8u, 13u, 0x23u, 0x24u, 0x25u, 0x27u, 0x2Eu}) EXPECT_TRUE(base.IsCtrlChar(c)) << c;
  EXPECT_FALSE(base.IsCtrlChar(L'a'));
}

TEST_F(CheckerTest, TheDataCheckerKeepsValuesLengthAndDecimalsInLimits) {
  DigitalLimitedStruct limits;
  EXPECT_EQ(limits.nReserved, 12);
  EXPECT_EQ(limits.nMaxChars, 100u);
  limits.fLowLimit = 1;
  limits.fHighLimit = 100;
  CEditDataChecker checker;
  checker.SetDigitalLimited(limits);
  struct Case {
    const wchar_t* keys;
    const wchar_t* taken;
    const wchar_t* text;
  };
  const Case cases[] = {
      {L"0", L"-", L""},            // below the limit, below the digit 1
      {L"150", L"++-", L"15"},      // 150 is above the limit
      {L"2.55", L"+++-", L"2.5"},   // a second decimal
      {L"2.5Y", L"++++", L"2.5Y"},  // date units do not count as decimals
      {L"2.5MD", L"+++++", L"2.5MD"},
      {L"1..", L"++-", L"1."},   // a second point
      {L"abc", L"+++", L"abc"},  // letters pass below the limit
      {L"-1", L"-+", L"1"},
      {L"1e309", L"+++++", L"1e309"},  // its plain decimal prefix is 1
  };
  for (const Case& c : cases) {
    Set(L"", 0, 0);
    EXPECT_EQ(Type(checker, c.keys), c.taken) << c.keys;
    EXPECT_EQ(Text(), std::wstring(c.text)) << c.keys;
  }
  limits.nMaxChars = 3;
  checker.SetDigitalLimited(limits);
  Set(L"", 0, 0);
  EXPECT_EQ(Type(checker, L"abcd"), L"+++-");
}

TEST_F(CheckerTest, TheDataCheckerInModeOneTakesEachCountedCharacterOnceAndOnlyAtTheEnd) {
  DigitalLimitedStruct limits;
  limits.nCountedChars[3] = L'.';
  limits.nCountedChars[4] = 0xABCD0000u | L'-';  // only the low 16 bits count
  CEditDataChecker checker;
  checker.SetDigitalLimited(limits);
  Set(L"", 0, 0);
  EXPECT_EQ(Type(checker, L"1.2.-", 1), L"+++--");
  EXPECT_EQ(Text(), std::wstring(L"1.2"));
  edit.SetSel(1, 1);
  EXPECT_EQ(Type(checker, L"5", 1), L"-");
  // Values are no concern of mode 1.
  Set(L"", 0, 0);
  EXPECT_EQ(Type(checker, L"999999", 1), L"++++++");
  CEditDataChecker copy(checker);
  Set(L"9.", 2, 2);
  EXPECT_EQ(Type(copy, L".", 1), L"-");
}
