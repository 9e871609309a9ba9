// The skinned edit on the headless backend, with typed sequences through
// the message loop and a spy on its parent: each input rule (and text of
// every kind under each), the price texts, the byte limit with GBK, the
// password with edits anywhere in it, the paste veto, read-only, the
// notifications and their shapes, the checkers it owns, and the painted
// states, hint and region by their pixels.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/edit/EditEx.h"
#include "ZTControls/tests/EditFixture.h"
#include "ztbase/config/ZtCfg.h"

using namespace zt::headless;
using zt_controls_test::EditFixture;

namespace {

// The id and the index differ on purpose, so that a notification carrying one cannot pass for a
// notification carrying the other.
constexpr UINT kId = 1301;
constexpr int kIndex = 7;
constexpr RECT kPlace{20, 20, 180, 50};  // in the parent

// Type and Keys act on the focus window, not on a named edit. Make therefore leaves the focus on
// the edit under test, and a test that calls Other().SetFocus() must give the focus back before it
// types into the first edit again.
class EditExTest : public EditFixture {
 protected:
  void TearDown() override {
    // Both edits are children of the parent window, so they go before the base class destroys it.
    edit.reset();
    other.reset();
    EditFixture::TearDown();
  }
  // A factory edit with the rule, focused, its index set apart from its id.
  CEditEx& Make(unsigned long type = CEditEx::EX_PLAIN) {
    // The new edit is created before reset deletes the previous one, so in a loop two edits with
    // the same id exist for a moment.
    edit.reset(CEditEx::GetEditExCtrl(kId, &parent));
    EXPECT_NE(edit, nullptr);
    edit->MoveWindow(&kPlace);
    edit->SetExType(type);
    edit->SetIndex(kIndex);
    edit->SetPswReplacedChar(L'*');
    edit->SetFocus();
    // Making and focusing the edit also notifies the parent. Those messages are delivered first
    // and then dropped, so a test counts from zero.
    RunUntilIdle();
    spy->Clear();
    return *edit;
  }
  // A second edit to move the focus to.
  CEditEx& Other() {
    // The place lies below kPlace, which ends at 50, so the two edits do not overlap. The focus
    // stays where it is until the caller moves it. Calling this again replaces the second edit.
    other.reset(CEditEx::GetEditExCtrl(kId + 1, &parent));
    other->MoveWindow(CRect(20, 100, 180, 130));
    return *other;
  }
  std::wstring Text() { return TextOf(*edit); }
  int CountOf(UINT message) { return spy->Count(message, parent.m_hWnd); }
  // Whether a client pixel of the edit is near the colour (glyphs are smoothed).
  bool ShowsNear(COLORREF want, const CRect& area) {
    // Pending painting must finish before pixels are read. Each channel may differ by at most 39:
    // for RGB(255, 0, 0), a pixel of (216, 39, 39) still matches and (215, 0, 0) does not.
    RunUntilIdle();
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        const COLORREF c = PixelOf(*edit, x, y);
        if (std::abs(GetRValue(c) - GetRValue(want)) < 40 && std::abs(GetGValue(c) - GetGValue(want)) < 40 &&
            std::abs(GetBValue(c) - GetBValue(want)) < 40) {
          return true;
        }
      }
    }
    return false;
  }

  std::unique_ptr<CEditEx> edit;
  std::unique_ptr<CEditEx> other;
};

// Characters that test every rule: signs and points alone, letters,
// a CJK character, a control character, "nan" and "1e309".
constexpr const wchar_t* kJunk = L"-.abc\x4E2D\x0002nan1e309";

// One row of the rule table: setup runs on a fresh edit after its type is set and before the keys
// are typed, and text is what must remain.
struct RuleCase {
  const char* name;
  unsigned long type;
  std::function<void(CEditEx&)> setup;
  const wchar_t* keys;
  const wchar_t* text;
};

}  // namespace

TEST_F(EditExTest, EachInputRuleTakesItsCharactersAndDropsTheRest) {
  auto none = [](CEditEx&) {};
  // A refused key leaves the text alone and the next key is judged against what is there.
  // "-5-1..2" loses its second minus and its second point and ends as "-51.2"; "3ydm" is
  // upper-cased and keeps the M just in the type with months.
  const RuleCase cases[] = {
      {"decimals", CEditEx::EX_NUMBER, [](CEditEx& e) { e.SetPointLength(2); }, L"1.234", L"1.23"},
      {"range while typing", CEditEx::EX_NUMBER,
       [](CEditEx& e) {
         // "1" and "15" lie in the range; the third key would make 150, above 100, so it is
         // refused while typing.
         e.SetValRange(0, 100);
         e.SetCtrlInput(true);
       },
       L"150", L"15"},
      {"no negatives", CEditEx::EX_NUMBER, [](CEditEx& e) { e.SetAllowNegative(0); }, L"-5", L"5"},
      {"one minus, one point", CEditEx::EX_NUMBER, none, L"-5-1..2", L"-51.2"},
      {"integers", CEditEx::EX_NUMBER, [](CEditEx& e) { e.SetInterger(true); }, L"1.5-2", L"152"},
      {"no point", CEditEx::EX_NUMBER, [](CEditEx& e) { e.SetAllowDot(0); }, L"1.5", L"15"},
      {"number junk", CEditEx::EX_NUMBER, none, kJunk, L"-.1309"},
      {"date units", CEditEx::EX_DATEUNIT, none, L"3ydm", L"3YD"},
      {"date units with months", CEditEx::EX_DATEUNIT_MONTH, none, L"3ydm", L"3YDM"},
      {"date junk", CEditEx::EX_DATEUNIT, none, kJunk, L".1309"},
      {"price", CEditEx::EX_PRICE, [](CEditEx& e) { e.SetPointLength(2); }, L"12.3.45", L"12.34"},
      {"price junk", CEditEx::EX_PRICE, none, kJunk, L".1309"},
      {"bytes junk", CEditEx::EX_BYTELENGTH, [](CEditEx& e) { e.SetTextLength(4); }, kJunk, L"-.ab"},
      {"plain junk", CEditEx::EX_PLAIN, none, kJunk, L"-.abc\x4E2Dnan1e309"},
      {"data checker", CEditEx::EX_PLAIN,
       [](CEditEx& e) {
         // The leading 0 is below the low limit and is refused, 1 and 15 pass, and 150 exceeds the
         // high limit, which leaves "15".
         DigitalLimitedStruct limits;
         limits.fLowLimit = 1;
         limits.fHighLimit = 100;
         auto* checker = new CEditDataChecker;
         checker->SetDigitalLimited(limits);
         // The pointer is handed over to the edit, so the test does not delete it.
         e.SetInputDataChecker(checker);
       },
       L"0150", L"15"},
  };
  for (const RuleCase& c : cases) {
    // A fresh edit for each row keeps the limits and checkers of one row from reaching the next.
    CEditEx& e = Make(c.type);
    c.setup(e);
    Type(c.keys);
    EXPECT_EQ(Text(), std::wstring(c.text)) << c.name;
  }
}

TEST_F(EditExTest, APriceFromTheBookBlocksTypingUntilDeletedAndReportsEachKeyWithTheText) {
  CEditEx& e = Make(CEditEx::EX_PRICE);
  // A text that is no number blocks the digit and the point alike, and a refused key sends no
  // report. One Backspace is enough to lift the block: "Bi" is still no number, yet the 5 goes in
  // after it.
  e.SetInputString(L"Bid");
  Type(L"1.");
  EXPECT_EQ(Text(), std::wstring(L"Bid"));
  EXPECT_TRUE(parent.specialTexts.empty());
  Keys({VK_BACK});
  EXPECT_EQ(Text(), std::wstring(L"Bi"));
  Type(L"5");
  EXPECT_EQ(Text(), std::wstring(L"Bi5"));
  using Special = std::pair<UINT, std::wstring>;
  // The text in each pair is the one after the key took effect, so Backspace comes with "Bi" and
  // not with "Bid".
  EXPECT_EQ(parent.specialTexts, (std::vector<Special>{{8, L"Bi"}, {L'5', L"Bi5"}}));
  EXPECT_EQ(CountOf(WM_EDITEX_SPECIALKEY), 2);
}

TEST_F(EditExTest, TheByteLimitTakesOneKeyMoreThenCutsTheTextBackAndSoItDoesWithPastes) {
  CEditEx& e = Make(CEditEx::EX_BYTELENGTH);
  e.SetTextLength(4);
  e.SetInputString(L"中文");  // 4 bytes: full, not over
  spy->Clear();
  // Four bytes of four is not over the limit, so the key goes in, makes five bytes, and the cut
  // restores the text. The parent still gets a single change notification for it.
  Type(L"a");
  EXPECT_EQ(Text(), std::wstring(L"中文"));
  EXPECT_EQ(CountOf(WM_EDITEX_CHANGED), 1);
  Type(L"b");  // over the limit only for a moment: taken and cut again
  EXPECT_EQ(Text(), std::wstring(L"中文"));

  struct Paste {
    std::wstring clip;
    const wchar_t* text;
  };
  // The cut drops whole characters and never half of one. "a中文" is 1 + 2 + 2 = 5 bytes, so the
  // last character goes and 3 bytes remain, although 4 would be allowed. Five emoji count as 5
  // bytes and lose one, even though each takes two UTF-16 units.
  const Paste pastes[] = {
      {L"中文字符", L"中文"},
      {std::wstring(5000, L'x'), L"xxxx"},
      {L"a中b", L"a中b"},
      {L"a中文", L"a中"},
      // Characters GBK cannot hold count as the one byte of their "?".
      {L"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600", L"\U0001F600\U0001F600\U0001F600\U0001F600"},
      {L"\x00E9\x00E9\x00E9", L"\x00E9\x00E9"},  // é is two bytes in GBK
  };
  for (const Paste& p : pastes) {
    // Each paste starts from an empty text, so the result depends on the clipboard alone.
    e.SetInputString(L"");
    PutClipboard(p.clip);
    Keys({VK_CONTROL, 'V'});
    EXPECT_EQ(Text(), std::wstring(p.text)) << p.clip.size();
  }
}

// The real text follows every edit the shown text gets, wherever it is made.
TEST_F(EditExTest, APasswordShowsReplacementsAndKeepsTheRealTextInStepWithEveryEdit) {
  CEditEx& e = Make(CEditEx::EX_PASSWORD);
  Type(L"abc");
  EXPECT_EQ(Text(), std::wstring(L"***"));
  EXPECT_EQ(e.GetOriginalPsw().Str(), std::wstring(L"abc"));
  Keys({VK_BACK});
  EXPECT_EQ(e.GetOriginalPsw().Str(), std::wstring(L"ab"));
  EXPECT_EQ(Text(), std::wstring(L"**"));

  // Neither paste shortcut nor undo may change a password: the real text is still "ab" after all
  // three.
  PutClipboard(L"zzz");
  Keys({VK_CONTROL, 'V'});
  Keys({VK_SHIFT, VK_INSERT});
  Keys({VK_CONTROL, 'Z'});
  EXPECT_EQ(e.GetOriginalPsw().Str(), std::wstring(L"ab"));

  // Selects start to end, or places the caret where they are equal, then runs act; real is the
  // hidden text expected afterwards.
  struct Step {
    int start, end;
    std::function<void()> act;
    const wchar_t* real;
  };
  // The steps share one edit, and each starts from the text the previous one left: "ab" becomes
  // "aXb", then "Qb", then "b", and so on. Inserting or reordering a step changes the expected
  // text of those after it.
  const Step steps[] = {
      {1, 1, [] { Type(L"X"); }, L"aXb"},     // typed in the middle
      {0, 2, [] { Type(L"Q"); }, L"Qb"},      // over a selection
      {1, 1, [] { Keys({VK_BACK}); }, L"b"},  // Backspace in the middle
      {0, 0,
       [] {
         // The literal is split because a hex escape takes in every hex digit that follows:
         // unsplit, the 1 and 2 would become part of the character's code.
         Type(
             L"\x4E2D"
             L"12");
       },
       L"\x4E2D"
       L"12b"},
      {1, 1, [] { Keys({VK_DELETE}); },
       L"\x4E2D"
       L"2b"},
      {0, 2, [] { Keys({VK_DELETE}); }, L"b"},  // Delete over a selection
      {1, 1, [] { Type(L"cd"); }, L"bcd"},
      {0, 2,
       [] {
         Keys({VK_CONTROL, 'X'});
       },
       L"d"},  // a cut
      {1, 1,
       [] {
         // The caret moves from 1 to 0 by key, so the letter must land before the "d" in the real
         // text too.
         Keys({VK_LEFT});
         Type(L"e");
       },
       L"ed"},
  };
  for (const Step& s : steps) {
    e.SetSel(s.start, s.end);
    s.act();
    EXPECT_EQ(e.GetOriginalPsw().Str(), std::wstring(s.real)) << "at " << s.start << "-" << s.end;
    // One replacement character stands for each unit of the real text, so the two lengths must
    // agree after every step.
    EXPECT_EQ(Text(), std::wstring(static_cast<size_t>(e.GetOriginalPsw().GetLength()), L'*'));
  }
  e.SetInputString(L"secret");
  EXPECT_EQ(Text(), std::wstring(L"******"));
  EXPECT_EQ(e.GetOriginalPsw().Str(), std::wstring(L"secret"));
  Keys({VK_CONTROL, 'A'});
  Keys({VK_BACK});
  EXPECT_EQ(e.GetOriginalPsw().Str(), std::wstring(L""));
}

TEST_F(EditExTest, AParentThatAnswersTheQueryBlocksEveryPaste) {
  CEditEx& e = Make();
  PutClipboard(L"12");
  // A nonzero answer vetoes the paste. The four attempts are both shortcuts, the control character
  // that Ctrl+V produces, and a direct call; each asks the parent exactly once, hence the count of
  // 4.
  parent.pasteAnswer = 1;
  Keys({VK_CONTROL, 'V'});
  Keys({VK_SHIFT, VK_INSERT});
  Type(L"\x16");
  e.Paste();
  EXPECT_EQ(Text(), std::wstring(L""));
  EXPECT_EQ(CountOf(WM_EDITEX_QUERYPASTE), 4);
  EXPECT_EQ(spy->Last(WM_EDITEX_QUERYPASTE).lParam, reinterpret_cast<LPARAM>(e.m_hWnd));
  parent.pasteAnswer = 0;
  Keys({VK_CONTROL, 'V'});
  EXPECT_EQ(Text(), std::wstring(L"12"));
}

TEST_F(EditExTest, NotificationsCarryTheIdTheIndexOrTheWindowAsTheirShapesSay) {
  CEditEx& e = Make();
  EXPECT_EQ(e.GetCtrlID(), kIndex);
  EXPECT_EQ(e.GetDlgCtrlID(), static_cast<int>(kId));
  const auto hwnd = reinterpret_cast<LPARAM>(e.m_hWnd);
  struct Expect {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    zt::win::Delivery how;
  };
  // Compares the notifications since the last check, in order, with the expected ones, including
  // whether each was sent or posted. It then clears the spy, so every check covers just the
  // actions before it.
  auto check = [&](const char* what, std::vector<Expect> expected) {
    std::vector<SpiedMessage> seen = spy->Messages();
    std::vector<Expect> got;
    for (const SpiedMessage& m : seen) {
      // Messages to other windows and ordinary window messages are left out, so the expected lists
      // hold control notifications alone.
      if (m.hwnd == parent.m_hWnd && m.message >= WM_CHECKEX_CHANGED && m.message <= WM_EDITEX_QUERYPASTE) {
        got.push_back({m.message, m.wParam, m.lParam, m.how});
      }
    }
    // The lengths must agree before the loop indexes both lists. A failed assertion leaves this
    // lambda only, not the test.
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].message, expected[i].message) << what << " " << i;
      EXPECT_EQ(got[i].wParam, expected[i].wParam) << what << " " << i;
      EXPECT_EQ(got[i].lParam, expected[i].lParam) << what << " " << i;
      EXPECT_EQ(got[i].how, expected[i].how) << what << " " << i;
    }
    spy->Clear();
  };
  constexpr auto S = zt::win::Delivery::kSent;
  constexpr auto P = zt::win::Delivery::kPosted;
  const WPARAM id = kId;
  Type(L"a");
  // Both carry the id, but in different places: the character message in wParam, the change
  // message in lParam.
  check("typed", {{WM_EDITEX_CHAR, id, 0, P}, {WM_EDITEX_CHANGED, 0, kId, P}});
  Keys({VK_UP});
  // Up is reported in three ways, while Escape has no up-down message and Left goes out as a plain
  // key-down instead of a special key.
  check("up", {{WM_EDITEX_UPDOWN, id, VK_UP, S}, {WM_EDITEX_SPECIALKEY, VK_UP, hwnd, P}, {WM_EDITEX_KEYUP, 0, 0, S}});
  Keys({VK_ESCAPE});
  check("escape", {{WM_EDITEX_SPECIALKEY, VK_ESCAPE, hwnd, P}, {WM_EDITEX_KEYUP, 0, 0, S}});
  Keys({VK_LEFT});
  check("left", {{WM_EDITEX_KEYDOWN, 0, kId, S}, {WM_EDITEX_KEYUP, 0, 0, S}});
  Press(OnScreen(e, 30, 8));
  Release(OnScreen(e, 30, 8));
  check("click", {{WM_EDITEX_CLICK, id, MAKELPARAM(30, 8), S}});
  // The edit answers the sender at once and posts the message on to its parent, with the index and
  // not the id.
  EXPECT_EQ(e.SendMessage(WM_EDITEX_CALENDARUPDATE), 1);
  RunUntilIdle();
  check("calendar", {{WM_EDITEX_CALENDARUPDATE, kIndex, 0, P}});
  Other().SetFocus();
  RunUntilIdle();
  // The edit losing the focus reports its window, the one gaining it reports its id. Both messages
  // arrive here because the two edits share a parent.
  check("focus moves", {{WM_EDITEX_KILLFOCUS, static_cast<WPARAM>(hwnd), 0, P},
                        {WM_EDITEX_SETFOCUS, 0, static_cast<LPARAM>(kId + 1), P}});
  // A read-only edit keeps Enter for the default processing.
  e.SetReadOnlyEx(1, 0);
  e.SetFocus();
  RunUntilIdle();
  spy->Clear();
  Keys({VK_RETURN});
  Type(L"z");
  EXPECT_EQ(CountOf(WM_EDITEX_SPECIALKEY), 0);
  EXPECT_EQ(CountOf(WM_EDITEX_KEYDOWN), 1);
  EXPECT_EQ(Text(), std::wstring(L"a"));
}

TEST_F(EditExTest, TheEditOwnsItsCheckersAndReportsWhatTheyTake) {
  // A local class cannot use the automatic variables of its function, so the counter is static.
  static int alive = 0;
  struct CCounted : CEditCheckerBase {
    CCounted() { ++alive; }
    ~CCounted() override { --alive; }
    int IsAcceptChar(UINT ch) override { return ch != L'x'; }
  };
  CEditEx& e = Make();
  e.SetInputChecker(new CCounted);
  // Setting a second checker deletes the first, which leaves one alive.
  e.SetInputChecker(new CCounted);
  EXPECT_EQ(alive, 1);
  Type(L"axb");
  EXPECT_EQ(Text(), std::wstring(L"ab"));
  EXPECT_EQ(CountOf(WM_EDITEX_CHAR), 2);
  Keys({VK_BACK});
  using Special = std::pair<UINT, std::wstring>;
  EXPECT_EQ(parent.specialTexts, (std::vector<Special>{{8, L"a"}}));
  // Null removes the checker and deletes it; below, destroying the edit deletes the one it still
  // holds.
  e.SetInputChecker(nullptr);
  EXPECT_EQ(alive, 0);
  e.SetInputChecker(new CCounted);
  edit.reset();
  EXPECT_EQ(alive, 0);
}

TEST_F(EditExTest, TheBackgroundShowsEachStateInsideCornersOfTheParentColour) {
  constexpr COLORREF kNormal = RGB(200, 210, 220);
  constexpr COLORREF kFocused = RGB(240, 240, 200);
  constexpr COLORREF kDisabled = RGB(120, 120, 120);
  constexpr COLORREF kFather = RGB(10, 20, 30);
  CEditEx& e = Make();
  // The edit must be without the focus to show its normal colour first.
  Other().SetFocus();
  e.SetBkGndColor(kNormal, kFocused, kDisabled);
  e.SetFatherBackColor(kFather);
  e.SetCornorSize(8, 8);
  e.SetInputString(L"");  // the look is rebuilt
  // The point is halfway across the edit, clear of the corners, and the empty text leaves no glyph
  // on it. Pixel (0, 0) lies outside the rounded corner and so shows the parent's colour.
  const CPoint middle(80, 8);
  EXPECT_EQ(PixelOf(e, middle.x, middle.y), kNormal);
  EXPECT_EQ(PixelOf(e, 0, 0), kFather);
  e.SetFocus();
  EXPECT_EQ(PixelOf(e, middle.x, middle.y), kFocused);
  e.EnableWindow(FALSE);
  EXPECT_EQ(PixelOf(e, middle.x, middle.y), kDisabled);
  e.EnableWindow(TRUE);
  e.SetReadOnlyEx(1, 0);
  // A read-only edit takes the disabled colour although it is enabled.
  EXPECT_EQ(PixelOf(e, middle.x, middle.y), kDisabled);
}

TEST_F(EditExTest, TheHintShowsOnlyWhileTheEditIsEmptyAndUnfocused) {
  constexpr COLORREF kHint = RGB(255, 0, 0);
  CEditEx& e = Make();
  Other().SetFocus();
  LOGFONTW font = ZtCfg().GetFontStyle(0);
  e.SetDefaultTextFont(font, kHint);
  e.SetDefaultString(L"请输入价格");
  e.SetInputString(L"");
  const CRect area(0, 0, 100, 20);
  EXPECT_TRUE(ShowsNear(kHint, area));
  // The text is still empty here, so the focus alone hides the hint; further down the focus is
  // gone and the text alone hides it.
  e.SetFocus();
  EXPECT_FALSE(ShowsNear(kHint, area));
  Type(L"1");
  other->SetFocus();
  EXPECT_FALSE(ShowsNear(kHint, area));
  EXPECT_EQ(Text(), std::wstring(L"1"));
}

TEST_F(EditExTest, AMultiLineEditIsCutToItsWholeTextRows) {
  UseFakeText();
  CEditEx& e = Make();
  e.SetInputString(L"");
  CRect rows;
  e.GetRect(&rows);
  // GetWindowRgn copies into an existing region, so an empty one is made first; the copy belongs
  // to the test and is deleted once its box is read.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(e.m_hWnd, region), ERROR);
  RECT box{};
  GetRgnBox(region, &box);
  DeleteObject(region);
  // The region is in window coordinates and the text rectangle in client coordinates, so they
  // compare directly only while the client area starts at the window's top. The edit is 30 high,
  // and the region must end above that.
  EXPECT_EQ(box.bottom, rows.bottom);
  EXPECT_LT(box.bottom, kPlace.bottom - kPlace.top);
}
