// The native edit control on the headless backend: typed sequences and the
// text, selection and notifications they give; the clipboard; mouse
// selection; scrolling and wrapping; margins; the caret; painting through
// the parent's colours, reflected to the class library's CEdit.
#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/TextMeasurer.h"
#include "platform/gdi/tests/Canvas.h"
#include "platform/mfc/Afx.h"
#include "platform/base/testing/TestWindows.h"

using namespace zt_test;
using namespace zt::headless;

namespace {

// The recording parent filters WM_COMMAND by this id and Host's message map names it, so the edits
// must be created with it.
constexpr UINT kEditId = 7;

// Every character 8 pixels wide (CJK 16), every line 16 high.
HFONT TestFont() {
  // Made on first use and then shared by the tests for the life of the process, so no test may
  // delete it.
  static HFONT font = [] {
    LOGFONTW lf{};
    // A negative height asks for the character height instead of the cell height.
    lf.lfHeight = -16;
    lf.lfWeight = FW_NORMAL;
    std::wcsncpy(lf.lfFaceName, L"Arial", LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
  }();
  return font;
}

class EditTest : public WindowTest {
 protected:
  // A parent that records the notifications of its edit, and the edit.
  HWND Make(DWORD style, const std::wstring& text, int width = 200, int height = 24) {
    parent_ = MakePopup(RECT{0, 0, 400, 300}, [this](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
      // The low word of wParam is the control's id and the high word its notification code. The
      // nullopt below leaves the message to its default handling.
      if (m == WM_COMMAND && LOWORD(wp) == kEditId) codes_.push_back(HIWORD(wp));
      return std::nullopt;
    });
    edit_ = CreateWindowEx(0, L"EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | style, 10, 10, width, height, parent_,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditId)), nullptr, nullptr);
    SendMessage(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(TestFont()), FALSE);
    SetFocus(edit_);
    RunUntilIdle();
    // Creation and the first focus may already have notified the parent. Clearing after the queue
    // has run dry lets the tests count from zero.
    codes_.clear();
    return edit_;
  }

  std::wstring Text() const {
    // Text of more than 511 characters would come back cut short, so longer samples need a larger
    // buffer.
    wchar_t buf[512] = {};
    GetWindowText(edit_, buf, 512);
    return buf;
  }

  // The positions come through the pointers as full DWORDs; the message's return value holds just
  // 16 bits of each. The smaller one is first, so this does not show which end is the anchor.
  std::pair<int, int> Sel() const {
    DWORD s = 0;
    DWORD e = 0;
    SendMessage(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    return {static_cast<int>(s), static_cast<int>(e)};
  }

  int Count(WORD code) const { return static_cast<int>(std::count(codes_.begin(), codes_.end(), code)); }

  // A client point of the edit at character column `col` of line `line`.
  POINT At(int col, int line = 0) const { return ScreenPoint(edit_, col * 8, line * 16 + 8); }

  // Gives the fixed character sizes on which the pixel sums in these tests rest. As a member it
  // stays in force for the whole test.
  zt::gdi::ScopedFakeTextMetrics metrics_;
  HWND parent_ = nullptr;
  HWND edit_ = nullptr;
  std::vector<WORD> codes_;
};

// A step normally fills either the text or the keys. If both were given, the text would be entered
// first.
struct Step {
  std::wstring text;       // typed as WM_CHAR
  std::vector<UINT> keys;  // or pressed together
  bool ime = false;        // the text comes from the input method
};
Step T(std::wstring s) { return Step{std::move(s), {}, false}; }
Step K(std::initializer_list<UINT> keys) { return Step{L"", keys, false}; }
Step Ime(std::wstring s) { return Step{std::move(s), {}, true}; }

// One row of the table: sel is set on the starting text, the steps run, then text, after and
// changes are compared. Positions count UTF-16 units, so a line break takes two.
struct Case {
  const char* name;
  DWORD style;
  std::wstring start;
  std::pair<int, int> sel;
  std::vector<Step> steps;
  std::wstring text;
  std::pair<int, int> after;
  int changes;  // EN_CHANGE count
};

// Without ES_AUTOHSCROLL the lines wrap, ES_AUTOVSCROLL lets the text outgrow the window, and
// ES_WANTRETURN makes Enter a line break.
constexpr DWORD kMulti = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;

}  // namespace

TEST_F(EditTest, TypedSequencesGiveTextSelectionAndOneChangePerEdit) {
  // Some rows need counting. "Down keeps the column" starts at 1; the second line begins at 5
  // (three letters and the two-unit break), so the caret goes to 6 and typing leaves it at 7. Undo
  // restores the whole run "de" at once, yet there are three changes: two for the typed letters
  // and one for the undo. Redoing adds the fourth. Input-method text counts one change per
  // character.
  const Case cases[] = {
      {"insert at the caret", ES_AUTOHSCROLL, L"ac", {1, 1}, {T(L"b")}, L"abc", {2, 2}, 1},
      {"typing replaces the selection", ES_AUTOHSCROLL, L"hello", {1, 4}, {T(L"a")}, L"hao", {2, 2}, 1},
      {"Backspace at the start does nothing", ES_AUTOHSCROLL, L"abc", {0, 0}, {K({VK_BACK})}, L"abc", {0, 0}, 0},
      {"Delete at the end does nothing", ES_AUTOHSCROLL, L"abc", {3, 3}, {K({VK_DELETE})}, L"abc", {3, 3}, 0},
      {"Backspace and Delete in the middle",
       ES_AUTOHSCROLL,
       L"abcd",
       {2, 2},
       {K({VK_BACK}), K({VK_DELETE})},
       L"ad",
       {1, 1},
       2},
      {"Backspace removes the selection", ES_AUTOHSCROLL, L"abcd", {1, 3}, {K({VK_BACK})}, L"ad", {1, 1}, 1},
      {"Shift+Home selects to the start",
       ES_AUTOHSCROLL,
       L"hello",
       {3, 3},
       {K({VK_SHIFT, VK_HOME})},
       L"hello",
       {0, 3},
       0},
      {"Shift+Home then typing",
       ES_AUTOHSCROLL,
       L"hello",
       {3, 3},
       {K({VK_SHIFT, VK_HOME}), T(L"X")},
       L"Xlo",
       {1, 1},
       1},
      {"select all then type", ES_AUTOHSCROLL, L"hello", {2, 2}, {K({VK_CONTROL, 'A'}), T(L"z")}, L"z", {1, 1}, 1},
      {"arrows, End and Shift+Left",
       ES_AUTOHSCROLL,
       L"abc",
       {0, 0},
       {K({VK_RIGHT}), K({VK_END}), K({VK_SHIFT, VK_LEFT}), T(L"!")},
       L"ab!",
       {3, 3},
       1},
      {"Left drops a selection at its start",
       ES_AUTOHSCROLL,
       L"abcd",
       {1, 3},
       {K({VK_LEFT}), T(L"_")},
       L"a_bcd",
       {2, 2},
       1},
      {"Ctrl+Right goes to the next word",
       ES_AUTOHSCROLL,
       L"one two",
       {0, 0},
       {K({VK_CONTROL, VK_RIGHT}), T(L"_")},
       L"one _two",
       {5, 5},
       1},
      {"undo takes back the typing run",
       ES_AUTOHSCROLL,
       L"abc",
       {3, 3},
       {T(L"de"), K({VK_CONTROL, 'Z'})},
       L"abc",
       {3, 3},
       3},
      {"a second undo redoes",
       ES_AUTOHSCROLL,
       L"abc",
       {3, 3},
       {T(L"de"), K({VK_CONTROL, 'Z'}), K({VK_CONTROL, 'Z'})},
       L"abcde",
       {5, 5},
       4},
      {"read-only refuses input",
       ES_AUTOHSCROLL | ES_READONLY,
       L"abc",
       {1, 1},
       {T(L"x"), K({VK_BACK}), K({VK_DELETE}), K({VK_CONTROL, 'V'}), K({VK_CONTROL, 'X'})},
       L"abc",
       {1, 1},
       0},
      {"read-only still moves the caret",
       ES_AUTOHSCROLL | ES_READONLY,
       L"abc",
       {1, 1},
       {K({VK_SHIFT, VK_END})},
       L"abc",
       {1, 3},
       0},
      {"Enter is ignored in a single line", ES_AUTOHSCROLL, L"ab", {1, 1}, {K({VK_RETURN})}, L"ab", {1, 1}, 0},
      {"Enter breaks a multi-line edit", kMulti, L"ab", {1, 1}, {K({VK_RETURN})}, L"a\r\nb", {3, 3}, 1},
      {"Backspace joins lines at once", kMulti, L"a\r\nb", {3, 3}, {K({VK_BACK})}, L"ab", {1, 1}, 1},
      {"Down keeps the column", kMulti, L"abc\r\nxyz", {1, 1}, {K({VK_DOWN}), T(L"_")}, L"abc\r\nx_yz", {7, 7}, 1},
      {"input-method text", ES_AUTOHSCROLL, L"ab", {2, 2}, {Ime(L"中文")}, L"ab中文", {4, 4}, 2},
      {"control characters are not text",
       ES_AUTOHSCROLL,
       L"ab",
       {2, 2},
       {T(std::wstring(L"\x1b\x02\t", 3))},
       L"ab",
       {2, 2},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.style, c.start);
    SendMessage(edit_, EM_SETSEL, static_cast<WPARAM>(c.sel.first), static_cast<LPARAM>(c.sel.second));
    for (const Step& s : c.steps) {
      if (s.ime) ImeText(s.text);
      else if (!s.text.empty()) TypeText(s.text);
      // Keys go down in order and come up in reverse, so a modifier listed first is held while the
      // key after it is pressed.
      for (UINT k : s.keys) KeyDown(k);
      for (auto it = s.keys.rbegin(); it != s.keys.rend(); ++it) KeyUp(*it);
      RunUntilIdle();
    }
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(Sel(), c.after);
    EXPECT_EQ(Count(EN_CHANGE), c.changes);
    // Each row starts with new windows, so no undo state, selection or notification count carries
    // over to the next.
    DestroyWindow(parent_);
  }
}

TEST_F(EditTest, ClipboardCopyCutAndPasteWithLineBreaksPerStyle) {
  Make(ES_AUTOHSCROLL, L"价格 12.5");
  // Selects the two Chinese characters, which take two bytes each in the ANSI form compared below.
  SendMessage(edit_, EM_SETSEL, 0, 2);
  PressKeys({VK_CONTROL, 'C'});
  RunUntilIdle();
  ASSERT_TRUE(OpenClipboard(nullptr));
  // The ANSI form of the copy is GBK.
  const auto* gbk = static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT)));
  EXPECT_EQ(std::string(gbk), std::string("\xBC\xDB\xB8\xF1"));
  GlobalUnlock(GetClipboardData(CF_TEXT));
  CloseClipboard();

  // An end of -1 selects through to the end of the text. Starting at 3 leaves the space behind.
  SendMessage(edit_, EM_SETSEL, 3, -1);
  PressKeys({VK_SHIFT, VK_DELETE});  // cut
  RunUntilIdle();
  EXPECT_EQ(Text(), L"价格 ");
  PressKeys({VK_END});
  PressKeys({VK_SHIFT, VK_INSERT});  // paste
  RunUntilIdle();
  EXPECT_EQ(Text(), L"价格 12.5");
  // The cut and the paste each count once; the copy changed nothing.
  EXPECT_EQ(Count(EN_CHANGE), 2);

  // Several lines on the clipboard: a single-line edit takes the first.
  auto put = [](const std::wstring& s) {
    OpenClipboard(nullptr);
    EmptyClipboard();
    // Clipboard memory must be movable, and the extra element holds the terminating null that the
    // reader relies on.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (s.size() + 1) * sizeof(wchar_t));
    std::wmemcpy(static_cast<wchar_t*>(GlobalLock(h)), s.c_str(), s.size() + 1);
    GlobalUnlock(h);
    // The clipboard owns the memory from here on, so it is not freed by this code.
    SetClipboardData(CF_UNICODETEXT, h);
    CloseClipboard();
  };
  put(L"one\r\ntwo\nthree");
  SetWindowText(edit_, L"");
  SendMessage(edit_, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(), L"one");
  DestroyWindow(parent_);

  Make(kMulti, L"");
  // The clipboard still holds the three lines put there for the first edit. The lone line feed
  // between "two" and "three" becomes a full CR LF in the text.
  SendMessage(edit_, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(), L"one\r\ntwo\r\nthree");
  EXPECT_EQ(SendMessage(edit_, EM_GETLINECOUNT, 0, 0), 3);
  // A paste is undone as one unit, all three lines together.
  PressKeys({VK_CONTROL, 'Z'});
  RunUntilIdle();
  EXPECT_EQ(Text(), L"");
}

// A subclass that vetoes pastes or blocks undo sees them all, whatever key made them.
TEST_F(EditTest, ClipboardKeysReachTheEditAsMessages) {
  Make(ES_AUTOHSCROLL, L"abc");
  // Static because the replacement window procedure is a lambda without captures, the only kind
  // that converts to a WNDPROC.
  static std::vector<UINT>* seen = nullptr;
  static WNDPROC base = nullptr;
  std::vector<UINT> messages;
  seen = &messages;
  base = reinterpret_cast<WNDPROC>(GetWindowLongPtr(edit_, GWLP_WNDPROC));
  SetWindowLongPtr(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                     if (m == WM_COPY || m == WM_CUT || m == WM_PASTE || m == WM_UNDO) {
                       seen->push_back(m);
                       // Returning before CallWindowProc keeps the paste from the control, while
                       // the other messages are logged and still carried out.
                       if (m == WM_PASTE) return 0;  // vetoed
                     }
                     return CallWindowProc(base, h, m, w, l);
                   }));
  SendMessage(edit_, EM_SETSEL, 0, 1);
  for (auto keys : {std::vector<UINT>{VK_CONTROL, 'C'},
                    {VK_CONTROL, VK_INSERT},
                    {VK_CONTROL, 'V'},
                    {VK_SHIFT, VK_INSERT},
                    {VK_CONTROL, 'X'},
                    {VK_CONTROL, 'Z'}}) {
    for (UINT k : keys) KeyDown(k);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) KeyUp(*it);
    RunUntilIdle();
  }
  // Both copy chords and both paste chords arrive as the same message, so a subclass need not know
  // the keys.
  EXPECT_EQ(messages, (std::vector<UINT>{WM_COPY, WM_COPY, WM_PASTE, WM_PASTE, WM_CUT, WM_UNDO}));
  EXPECT_EQ(Text(), L"abc");  // cut, then undone; neither paste went in
  // The old procedure goes back before the test ends, since seen points to a vector that lives on
  // this test's stack.
  SetWindowLongPtr(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
  seen = nullptr;
}

TEST_F(EditTest, ClicksPlaceTheCaretAndDragsSelect) {
  Make(ES_AUTOHSCROLL, L"alpha beta");
  // Takes the focus away first, so that the click has to bring it back.
  SetFocus(parent_);
  Click(At(2).x + 1, At(2).y);  // just right of the boundary before column 2
  RunUntilIdle();
  EXPECT_EQ(GetFocus(), edit_);
  EXPECT_EQ(Sel(), std::make_pair(2, 2));

  MouseDown(At(1).x, At(1).y);
  // Column 4 starts at 32 pixels. 32 - 3 = 29 lies closer to 32 than to column 3 at 24, so the
  // selection reaches 4.
  MoveMouse(At(4).x - 3, At(4).y);       // nearer to 4 than to 3
  MoveMouse(At(4).x + 2, At(4).y + 40);  // below the edit: still its line
  MouseUp(At(4).x + 2, At(4).y + 40);
  RunUntilIdle();
  EXPECT_EQ(Sel(), std::make_pair(1, 4));
  // The drag must give up the mouse capture on release, or later mouse input would keep going to
  // this edit.
  EXPECT_EQ(GetCapture(), nullptr);

  KeyDown(VK_SHIFT);
  // The anchor left by the drag is 1, so the selection becomes 1 to 8 instead of starting from the
  // old end at 4.
  Click(At(8).x, At(8).y);
  KeyUp(VK_SHIFT);
  RunUntilIdle();
  EXPECT_EQ(Sel(), std::make_pair(1, 8));  // Shift+click keeps the anchor

  Click(At(7).x, At(7).y);
  Click(At(7).x, At(7).y);  // a double click selects the word
  RunUntilIdle();
  // Column 7 lies inside "beta", which spans 6 to 10.
  EXPECT_EQ(Sel(), std::make_pair(6, 10));
}

TEST_F(EditTest, SingleLineScrollsWithAutoHScrollOrRefusesWhatDoesNotFit) {
  Make(ES_AUTOHSCROLL, L"", 81, 24);  // ten characters wide
  TypeText(L"abcdefghijklmnop");
  RunUntilIdle();
  EXPECT_EQ(Text(), L"abcdefghijklmnop");
  // For a single-line edit this message gives a character index, not a line. Sixteen characters
  // with ten in view leave 16 - 10 = 6 scrolled off.
  EXPECT_EQ(SendMessage(edit_, EM_GETFIRSTVISIBLELINE, 0, 0), 6);  // the first character in view
  PressKeys({VK_HOME});
  RunUntilIdle();
  EXPECT_EQ(SendMessage(edit_, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  DestroyWindow(parent_);

  // Without ES_AUTOHSCROLL the width is the limit: ten characters fit and count as changes, and
  // the other six are each refused with EN_MAXTEXT.
  Make(0, L"", 81, 24);
  TypeText(L"abcdefghijklmnop");
  RunUntilIdle();
  EXPECT_EQ(Text(), L"abcdefghij");
  EXPECT_EQ(Count(EN_CHANGE), 10);
  EXPECT_EQ(Count(EN_MAXTEXT), 6);
  DestroyWindow(parent_);

  Make(ES_AUTOHSCROLL, L"");
  // Here the length limit does the refusing, not the width: the fourth character is turned away
  // although there is room for it.
  SendMessage(edit_, EM_LIMITTEXT, 3, 0);
  TypeText(L"abcd");
  RunUntilIdle();
  EXPECT_EQ(Text(), L"abc");
  EXPECT_EQ(Count(EN_MAXTEXT), 1);
}

TEST_F(EditTest, MultiLineWrapsWithoutAutoHScrollAndScrollsDown) {
  Make(kMulti, L"", 81, 34);  // ten characters, two whole lines
  TypeText(L"aaa bbb ccc");
  RunUntilIdle();
  EXPECT_EQ(SendMessage(edit_, EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessage(edit_, EM_LINEINDEX, 1, 0), 8);  // "aaa bbb " | "ccc"
  RECT r{};
  SendMessage(edit_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  // 34 pixels hold two lines of 16; the 2 left over are not part of the rectangle.
  EXPECT_EQ(r.bottom - r.top, 32);  // the formatting rectangle holds whole lines
  for (int i = 0; i < 3; ++i) {
    PressKeys({VK_RETURN});
    TypeText(L"x");
  }
  RunUntilIdle();
  EXPECT_EQ(SendMessage(edit_, EM_GETLINECOUNT, 0, 0), 5);
  EXPECT_EQ(SendMessage(edit_, EM_GETFIRSTVISIBLELINE, 0, 0), 3);  // the caret's line is the last in view
  DestroyWindow(parent_);

  Make(ES_MULTILINE | ES_WANTRETURN, L"", 81, 34);  // no vertical scrolling: two lines is all
  // A typed carriage return acts as Enter. The break after "two" would need another line, so it is
  // refused, and "three" continues on the second line, where eight characters still fit.
  TypeText(L"one\rtwo\rthree");
  RunUntilIdle();
  EXPECT_EQ(Text(), L"one\r\ntwothree");  // the third line break is refused
  EXPECT_EQ(Count(EN_MAXTEXT), 1);
}

TEST_F(EditTest, MarginsMakeTheFormattingRectangle) {
  Make(ES_AUTOHSCROLL, L"abc", 200, 24);
  // The low word is the left margin and the high word the right one. The client is 200 wide, so
  // the rectangle runs from 5 to 200 - 30 = 170.
  SendMessage(edit_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(5, 30));
  EXPECT_EQ(SendMessage(edit_, EM_GETMARGINS, 0, 0), MAKELONG(5, 30));
  RECT r{};
  SendMessage(edit_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.right, 170);
  auto pos = static_cast<DWORD>(SendMessage(edit_, EM_POSFROMCHAR, 1, 0));
  EXPECT_EQ(LOWORD(pos), 13);  // after the margin and one character
  // The margin of 5 and two characters of 8 put the click at 21, the boundary before column 2.
  Click(ScreenPoint(edit_, 5 + 16, 8).x, ScreenPoint(edit_, 5 + 16, 8).y);
  RunUntilIdle();
  EXPECT_EQ(Sel(), std::make_pair(2, 2));
}

TEST_F(EditTest, NotificationsOfFocusAndOfTextGiven) {
  Make(ES_AUTOHSCROLL, L"");
  SetFocus(parent_);
  SetFocus(edit_);
  EXPECT_EQ(Count(EN_KILLFOCUS), 1);
  EXPECT_EQ(Count(EN_SETFOCUS), 1);
  // Text set by the program is reported by a single-line edit, but it puts the caret at the start
  // and leaves nothing to undo.
  SetWindowText(edit_, L"given");
  EXPECT_EQ(Count(EN_CHANGE), 1);
  EXPECT_EQ(Sel(), std::make_pair(0, 0));
  EXPECT_FALSE(SendMessage(edit_, EM_CANUNDO, 0, 0));
  DestroyWindow(parent_);

  // A multi-line edit does not report text it was given.
  Make(kMulti, L"");
  SetWindowText(edit_, L"given");
  EXPECT_EQ(Count(EN_CHANGE), 0);
  SendMessage(edit_, EM_SETSEL, 0, -1);
  // TRUE makes the replacement undoable, which the EM_UNDO below relies on. Unlike WM_SETTEXT, it
  // is reported with EN_CHANGE in a multi-line edit too.
  SendMessage(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"new"));
  EXPECT_EQ(Count(EN_CHANGE), 1);
  EXPECT_EQ(Text(), L"new");
  SendMessage(edit_, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(), L"given");
}

TEST_F(EditTest, TheCaretBlinksWhileFocused) {
  // Must exist before the edit takes the focus, so that the blinking runs on this clock and the
  // test can step through it.
  ManualClock clock;
  Make(ES_AUTOHSCROLL, L"  ");  // blanks: nothing but the caret shows there
  SendMessage(edit_, EM_SETSEL, 1, 1);
  UpdateWindow(edit_);
  RunUntilIdle();
  // The caret stands before column 1, at x = 8. The mask drops the top byte of the pixel and keeps
  // its colour.
  auto caretColumn = [&] { return PixelAt(edit_, 8, 8) & 0xFFFFFF; };
  EXPECT_EQ(caretColumn(), 0x000000u);  // the caret inverts the white background
  // One blink phase is 530 ms here, so each such step turns the caret from shown to hidden or
  // back.
  clock.Advance(530);
  RunUntilIdle();
  EXPECT_EQ(caretColumn(), 0xFFFFFFu);
  clock.Advance(530);
  RunUntilIdle();
  EXPECT_EQ(caretColumn(), 0x000000u);
  SetFocus(parent_);
  RunUntilIdle();
  EXPECT_EQ(caretColumn(), 0xFFFFFFu);  // no caret without the focus
}

// ---- The class library's CEdit over the control ---------------------------------------

namespace {

class ColourEdit : public CEdit {
 public:
  int changes = 0;
  UINT lastColourKind = 0;
  // The handler hands out this brush for painting, so it has to live as long as the control does;
  // keeping it as a member ensures that.
  CBrush brush;

 protected:
  afx_msg void OnChange() { ++changes; }
  // Called while the control prepares to paint. The text colour and background mode are set in its
  // DC, and the returned brush fills the background. Recording the kind shows which colour message
  // was reflected.
  afx_msg HBRUSH CtlColor(CDC* dc, UINT kind) {
    lastColourKind = kind;
    dc->SetTextColor(RGB(0, 0, 255));
    dc->SetBkMode(TRANSPARENT);
    return brush;
  }
  DECLARE_MESSAGE_MAP()
};

// Reflection offers the control its own notifications before the parent's map sees them. A plain
// ON_CONTROL_REFLECT handler ends the matter there, so the parent gets no EN_CHANGE.
BEGIN_MESSAGE_MAP(ColourEdit, CEdit)
  ON_CONTROL_REFLECT(EN_CHANGE, &ColourEdit::OnChange)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class Host : public CWnd {
 public:
  // Expected to stay 0: Host has a working EN_CHANGE entry, so a count here would mean that the
  // edit's reflected handler had let the notification through.
  int parentChanges = 0;

 protected:
  afx_msg void OnEditChange() { ++parentChanges; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Host, CWnd)
  ON_EN_CHANGE(kEditId, &Host::OnEditChange)
END_MESSAGE_MAP()

}  // namespace

TEST_F(EditTest, CEditTakesItsReflectedChangesAndColoursAndPrintsIntoADc) {
  Host host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  ColourEdit edit;
  edit.brush.CreateSolidBrush(RGB(255, 0, 0));
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 210, 34), &host, kEditId));
  edit.SetFont(CFont::FromHandle(TestFont()));
  edit.SetFocus();
  TypeText(L"12");
  RunUntilIdle();
  EXPECT_EQ(edit.changes, 2);
  EXPECT_EQ(host.parentChanges, 0);  // the control took its own notification

  // Forces the pending paint now; the colour handler runs only while painting.
  edit.UpdateWindow();
  EXPECT_EQ(edit.lastColourKind, static_cast<UINT>(CTLCOLOR_EDIT));
  // The window's pixels have red in the high byte, unlike a COLORREF, hence 0xFF0000 here and
  // RGB(255, 0, 0) for the canvas below. x = 150 is well clear of the 16 pixels of text.
  EXPECT_EQ(PixelAt(edit, 150, 12) & 0xFFFFFF, 0xFF0000u);  // the reflected brush fills the background

  edit.SetReadOnly(TRUE);
  edit.UpdateWindow();
  // A read-only edit asks for its colours as a static does, so the handler must see the other
  // kind.
  EXPECT_EQ(edit.lastColourKind, static_cast<UINT>(CTLCOLOR_STATIC));

  Canvas canvas(200, 24);
  // Paints into a DC supplied by the caller instead of the window, and must use the same reflected
  // colours.
  edit.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
  EXPECT_EQ(canvas.At(150, 12), RGB(255, 0, 0));
  int blue = 0;
  // The area takes in both 8-pixel characters. Finding any blue pixel is enough, since the exact
  // shape of the glyphs is not what is tested.
  for (int x = 0; x < 20; ++x) {
    for (int y = 0; y < 16; ++y) blue += canvas.At(x, y) == RGB(0, 0, 255) ? 1 : 0;
  }
  EXPECT_GT(blue, 0) << "the text in the colour the reflected handler chose";
  edit.DestroyWindow();
  host.DestroyWindow();
}

TEST_F(EditTest, AStaticPaintsItsTextInItsParentsColours) {
  // The parent colours the DC and returns the brush as the message result. A stock brush needs no
  // deletion, so nobody has to keep track of it.
  HWND parent = MakePopup(RECT{0, 0, 200, 100}, [](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_CTLCOLORSTATIC) return std::nullopt;
    SetTextColor(reinterpret_cast<HDC>(wp), RGB(0, 128, 0));
    SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH));
  });
  CStatic label;
  ASSERT_TRUE(label.Create(L"价格", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 40), CWnd::FromHandle(parent), 1008));
  label.SetFont(CFont::FromHandle(TestFont()));
  label.UpdateWindow();
  // The two characters are 16 wide each and end at x = 32, so x = 90 shows the parent's brush
  // alone.
  EXPECT_EQ(PixelAt(label, 90, 20) & 0xFFFFFF, 0x000000u);
  int green = 0;
  for (int x = 0; x < 32; ++x) {
    for (int y = 0; y < 16; ++y) green += (PixelAt(label, x, y) & 0xFFFFFF) == 0x008000u ? 1 : 0;
  }
  EXPECT_GT(green, 0);
  label.DestroyWindow();
}
