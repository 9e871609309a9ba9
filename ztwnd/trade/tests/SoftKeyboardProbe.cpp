// A password edit with the soft keyboard beside it, as a program of its own
// for the Xvfb test. It says on stdout:
//   backend <name>
//   ready <native window> <screen rectangle of each key, 1001 to 1011>
//   pad <native window of the pad> <the digits of keys 1001 to 1010>
//   text <the edit's real text> <what it shows>   after "read" on stdin
// It ends when its stdin ends or says "quit".
#include <memory>
#include <string>

#include "ZTControls/edit/EditEx.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/gtk/tests/ProgramIo.h"
#include "platform/mfc/Afx.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/trade/SoftKeyboard.h"

namespace {

constexpr UINT WM_PROBE_COMMAND = WM_APP + 1;  // lParam: the key of an owned std::string

using xharness::Say;

std::string Utf8(const CString& text) { return zt::WideToUtf8(std::wstring(text.GetString())); }

class CProbeWnd : public CWnd {
 public:
  CEditEx edit;
  CSoftKeyboard pad;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PROBE_COMMAND) {
      std::unique_ptr<std::string> line = zt::win::TakeOwned<std::string>(lParam);
      if (line && *line == "read") {
        CString shown;
        edit.GetWindowText(shown);
        Say("text " + Utf8(edit.GetOriginalPsw()) + " " + Utf8(shown));
      } else if (line && *line == "quit") {
        DestroyWindow();
      }
      return 0;
    }
    if (message == WM_DESTROY) {
      pad.DestroyWindow();
      ::PostQuitMessage(0);
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

}  // namespace

// Leak checks of sanitizer builds: fontconfig keeps its caches until the
// process ends.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

int main() {
  Say(std::string("backend ") + zt::win::GetBackend().Name());
  CProbeWnd wnd;
  if (!wnd.CreateEx(0, nullptr, L"soft keyboard", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 260), nullptr, 0) ||
      !wnd.edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(20, 20, 200, 45), &wnd, 1002) ||
      !wnd.pad.Create(wnd.m_hWnd)) {
    Say("failed");
    return 1;
  }
  wnd.edit.SetExType(CEditEx::EX_PASSWORD);
  wnd.edit.SetPswReplacedChar(L'*');
  wnd.edit.SetFocus();
  wnd.pad.SetTarget(wnd.edit.m_hWnd);
  wnd.pad.SetWindowPos(&CWnd::wndTopMost, 420, 100, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  std::string ready = "ready " + std::to_string(zt::gtk::NativeWindowId(wnd.m_hWnd));
  std::string digits;
  for (UINT id = CSoftKeyboard::kFirstDigitKey; id <= CSoftKeyboard::kBackspaceKey; ++id) {
    CRect rc;
    wnd.pad.GetKey(id)->GetWindowRect(&rc);
    ready += " " + std::to_string(rc.left) + " " + std::to_string(rc.top) + " " + std::to_string(rc.right) + " " +
             std::to_string(rc.bottom);
    CString text;
    wnd.pad.GetKey(id)->GetWindowText(text);
    if (id < CSoftKeyboard::kBackspaceKey) digits += Utf8(text);
  }
  Say(ready);
  Say("pad " + std::to_string(zt::gtk::NativeWindowId(wnd.pad.m_hWnd)) + " " + digits);
  xharness::ReadCommands(wnd.m_hWnd, WM_PROBE_COMMAND);
  while (AfxPumpMessage()) {
  }
  Say("bye");
  return 0;
}
