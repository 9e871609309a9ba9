// A grid as a program of its own, for the Xvfb test of its mouse handling.
// It runs on whatever backend the environment picks, with the skin of the
// program folder, and says on stdout:
//   backend <name>
//   ready <native window> <l t r b of the grid's client on the screen>
//   state <mouse mode> <1 when the west-east cursor is set, else 0>
//         <l t r b of the cursor's confinement> <x y of the cursor>
//         <width of column 2>
//                      answer to "state" on stdin
//   tip <1 when shown, else 0> <l t r b of its window> <its native window>
//                      answer to "tip"
//   cell <focus row> <focus column> <1 when (1, 1) is selected> <1 while
//        an editor is open> <text of (1, 1)>
//                      answer to "cell"
// Columns are 60 wide and rows 24 high below one fixed row and column; the
// text of (1, 1) is too long for it. It ends when its stdin ends or says
// "quit".
#include <memory>
#include <string>

#include "ZTControls/grid/GridCtrl.h"
#include "ZTControls/tests/GalleryProgram.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/win/PostedPayload.h"
#include "ztbase/text/Encoding.h"

namespace {

using controls_gallery::Say;
using controls_gallery::Text;
using controls_gallery::WM_GALLERY_COMMAND;

class CGridWindow : public CWnd {
 public:
  BOOL Build() {
    if (!CreateEx(0, nullptr, L"grid", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(80, 60, 80 + 480, 60 + 240),
                  nullptr, 0)) {
      return FALSE;
    }
    if (!grid_.Create(CRect(0, 0, 480, 240), this, 100, WS_CHILD | WS_VISIBLE)) return FALSE;
    grid_.SetRowCount(9);
    grid_.SetColumnCount(7);
    grid_.SetFixedRowCount(1);
    grid_.SetFixedColumnCount(1);
    grid_.SetFixedBkColor(RGB(0xE4, 0xE8, 0xEE));
    for (int col = 0; col < 7; ++col) grid_.SetColumnWidth(col, 60);
    for (int row = 0; row < 9; ++row) {
      grid_.SetRowHeight(row, 24);
      for (int col = 0; col < 7; ++col) {
        CString text;
        text.Format(L"%d,%d", row, col);
        grid_.SetItemText(row, col, text);
      }
    }
    grid_.SetItemText(1, 1, L"Au(T+D) SGE gold deferred");
    return TRUE;
  }
  CGridCtrl& Grid() { return grid_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_GALLERY_COMMAND) {
      std::unique_ptr<std::string> line = zt::win::TakeOwned<std::string>(lParam);
      if (!line) return 0;
      if (*line == "state") {
        RECT clip;
        ::GetClipCursor(&clip);
        POINT cursor;
        ::GetCursorPos(&cursor);
        const bool westEast = ::GetCursor() == ::LoadCursor(nullptr, IDC_SIZEWE);
        Say("state " + std::to_string(grid_.GetMouseMode()) + " " + (westEast ? "1 " : "0 ") + Text(clip) + " " +
            std::to_string(cursor.x) + " " + std::to_string(cursor.y) + " " + std::to_string(grid_.GetColumnWidth(2)));
      } else if (*line == "tip") {
        HWND tip = ::FindWindow(L"ZTitleTip", nullptr);
        RECT rc{};
        if (tip != nullptr) ::GetWindowRect(tip, &rc);
        Say(std::string("tip ") + (tip != nullptr && ::IsWindowVisible(tip) ? "1 " : "0 ") + Text(rc) + " " +
            std::to_string(tip != nullptr ? zt::gtk::NativeWindowId(tip) : 0));
      } else if (*line == "cell") {
        const CCellID focus = grid_.GetFocusCell();
        const std::string text = zt::WideToUtf8(grid_.GetItemText(1, 1).GetString());
        Say("cell " + std::to_string(focus.row) + " " + std::to_string(focus.col) + " " +
            (grid_.IsCellSelected(1, 1) ? "1 " : "0 ") + (grid_.IsItemEditing(1, 1) ? "1 " : "0 ") + text);
      } else if (*line == "quit") {
        DestroyWindow();
      }
      return 0;
    }
    if (message == WM_DESTROY) ::PostQuitMessage(0);
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  CGridCtrl grid_;
};

}  // namespace

// Leak checks of sanitizer builds: fontconfig keeps its caches until the
// process ends.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

int main() {
  if (!controls_gallery::StartProgram()) return 1;
  CGridWindow wnd;
  if (!wnd.Build()) {
    Say("failed");
    return 1;
  }
  // A program with the focus shows title tips.
  wnd.Grid().SetFocus();
  CRect client;
  wnd.Grid().GetClientRect(&client);
  wnd.Grid().ClientToScreen(&client);
  Say("ready " + std::to_string(zt::gtk::NativeWindowId(wnd.m_hWnd)) + " " + Text(client));
  return controls_gallery::RunCommands(wnd.m_hWnd);
}
