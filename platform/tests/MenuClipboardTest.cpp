// Popup menus with their own modal loop and scripted choices, the
// in-process clipboard with its text conversions, and the screen table.
#include <cstring>
#include <string>
#include <vector>

#include "platform/mfc/Afx.h"
#include "platform/base/testing/TestWindows.h"

using namespace zt::headless;

namespace {

// Exercises popup menus, the clipboard and the system metrics without a real desktop.
// TrackPopupMenu blocks in its own loop, so a test queues the choice, or a callback that makes it,
// before the call and checks the result and the owner's messages afterwards. The clipboard test
// hands one text between two windows in both encodings, which depends on strict open, empty, set
// and close steps. The last test compares metrics that must agree with one another.
class MenuTest : public zt_test::WindowTest {};

constexpr UINT kPeriod = 7001;
// Lives in the submenu, so choosing it proves that the lookup goes below the top level.
constexpr UINT kIndicator = 7002;
constexpr UINT kGrayed = 7003;

}  // namespace

TEST_F(MenuTest, APopupMenuReturnsTheScriptedChoiceAndKeepsTheQueueFlowing) {
  std::vector<UINT> seen;
  HWND other = zt_test::MakePopup(RECT{500, 0, 510, 10}, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_APP) seen.push_back(m);
    return std::nullopt;
  });
  CWnd owner;
  owner.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0);
  MessageSpy spy{owner.m_hWnd};
  // WM_COMMAND is listed so that its absence is checked as well when the choice is returned
  // directly.
  spy.Only({WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP, WM_EXITMENULOOP, WM_COMMAND});
  CMenu sub;
  sub.CreatePopupMenu();
  sub.AppendMenu(MF_STRING, kIndicator, L"MACD");
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING | MF_CHECKED, kPeriod, L"日K");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING | MF_GRAYED, kGrayed, L"灰");
  // Detach hands the submenu over to the parent menu, which destroys it along with itself. A CMenu
  // still attached would destroy it a second time.
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), L"技术指标");
  // The string, the separator, the grayed item and the popup count, while the submenu's own item
  // does not.
  EXPECT_EQ(menu.GetMenuItemCount(), 4);
  EXPECT_EQ(menu.GetMenuState(kPeriod, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  CString label;
  // The popup entry has no command id to look up, so it is addressed by its zero-based position.
  menu.GetMenuString(3, label, MF_BYPOSITION);
  EXPECT_EQ(label, L"技术指标");

  // The menu loop dispatched the post before it asked for the choice.
  PostMessage(other, WM_APP, 0, 0);
  QueueMenuScript([&](const zt::win::MenuRequest& r) -> UINT {
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(r.pt.x, 20);
    EXPECT_EQ(r.pt.y, 40);
    return kIndicator;
  });
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 20, 40, &owner), static_cast<BOOL>(kIndicator));
  // The choice sits in the submenu, so two popups are initialised. No WM_COMMAND follows, because
  // TPM_RETURNCMD gives the id to the caller.
  EXPECT_EQ(spy.Ids(), (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP,
                                          WM_EXITMENULOOP}));

  // Without TPM_RETURNCMD the choice arrives as a posted WM_COMMAND.
  spy.Clear();
  QueueMenuChoice(kPeriod);
  // Here the result means success and is not the chosen id.
  EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 0, 0, &owner));
  // Still zero until the loop runs, which shows that the command is posted and not sent.
  EXPECT_EQ(spy.Count(WM_COMMAND), 0);
  RunUntilIdle();
  EXPECT_EQ(spy.Last(WM_COMMAND).wParam, kPeriod);

  // A grayed item, an unknown id and no script at all dismiss the menu.
  QueueMenuChoice(kGrayed);
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0);
  QueueMenuChoice(12345);
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0);
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0);
  // Dismissed menus count too: the submenu choice, the posted choice, the grayed item, the unknown
  // id and the call with no script.
  EXPECT_EQ(TrackedMenus().size(), 5u);
  // Esc while the menu is open closes it.
  PressKey(VK_ESCAPE);
  QueueMenuChoice(kPeriod);
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0);
  owner.DestroyWindow();
}

TEST_F(MenuTest, TheClipboardConvertsBetweenWideAndGbkText) {
  HWND a = zt_test::MakePopup(RECT{0, 0, 10, 10});
  HWND b = zt_test::MakePopup(RECT{0, 0, 10, 10});
  ASSERT_TRUE(OpenClipboard(a));
  EXPECT_FALSE(OpenClipboard(b));  // held by another window
  // Emptying also makes the opener the clipboard's owner, which the owner check below relies on.
  ASSERT_TRUE(EmptyClipboard());
  const std::wstring text = L"黄金Au";
  // One extra character holds the terminator, by which readers find the end of the text.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::memcpy(GlobalLock(mem), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(mem);
  // On success the memory passes to the clipboard, so the test must not free it.
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, mem), mem);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_EQ(GetClipboardOwner(), a);
  // Wide text alone was stored. The narrow format is offered because it can be converted from it.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));

  ASSERT_TRUE(OpenClipboard(b));
  HANDLE ansi = GetClipboardData(CF_TEXT);
  ASSERT_NE(ansi, nullptr);
  // Each Chinese character takes two GBK bytes. The literal is split because a hex escape runs on
  // through further hex digits and would swallow the A of Au.
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(ansi)),
               "\xBB\xC6\xBD\xF0"
               "Au");  // GBK
  GlobalUnlock(ansi);
  // Comes after the last use of the converted text, since emptying the clipboard gives up the data
  // it holds. The new content is narrow, to test the other direction.
  EmptyClipboard();
  const char gbk[] =
      "\xD2\xF8"
      "Ag";  // 银Ag
  // The size is 5 bytes: two for the Chinese character, two letters and the terminator.
  HGLOBAL m2 = GlobalAlloc(GMEM_FIXED, sizeof(gbk));
  std::memcpy(m2, gbk, sizeof(gbk));  // a fixed block's handle is its address
  SetClipboardData(CF_TEXT, m2);
  auto* wide = static_cast<const wchar_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
  EXPECT_STREQ(wide, L"银Ag");
  CloseClipboard();
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // closed
}

TEST_F(MenuTest, TheScreenTableAgreesWithItself) {
  RECT work{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_TRUE(EqualRect(&work, std::data({RECT{0, 0, 1920, 1040}})));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  // A maximised sizing window overhangs the screen by one frame width on the left and one on the
  // right.
  EXPECT_EQ(GetSystemMetrics(SM_CXMAXIMIZED), 1920 + 2 * GetSystemMetrics(SM_CXFRAME));
  // What remains for the client area is the work area's height, not the screen's 1080, less the
  // caption.
  EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 1040 - GetSystemMetrics(SM_CYCAPTION));
  HWND w = zt_test::MakePopup(RECT{10, 10, 20, 20});
  // The size field must be filled in before the call, as it tells the system which structure it is
  // given.
  MONITORINFO mi{sizeof(MONITORINFO), {}, {}, 0};
  ASSERT_TRUE(GetMonitorInfo(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi));
  EXPECT_TRUE(EqualRect(&mi.rcWork, &work));
  EXPECT_EQ(mi.dwFlags, MONITORINFOF_PRIMARY);
  // With this flag a point outside the 1920 by 1080 screen finds no monitor instead of the
  // nearest.
  EXPECT_EQ(MonitorFromPoint(POINT{5000, 5000}, MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_EQ(GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_BTNFACE));
  // Starts at zero so that a call that writes nothing fails the check.
  UINT lines = 0;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  EXPECT_EQ(lines, 3u);
}
