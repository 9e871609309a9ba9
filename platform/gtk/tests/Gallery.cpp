// A small window of our own for trying the display backend: three edits, a
// label and a few shapes. It says on stdout what happens to the edits
// ("focus <id>", "text <id> <text>") and takes commands on stdin, read by a
// thread of its own that posts them to the window:
//   ime <text>       commits text through the input method
//   cftext           prints the clipboard's ANSI form in hex
//   snapshot <file>  writes the window's pixels as PNG
//   zoom             maximises the window
//   monthcal         shows a month calendar on February 2016 ("monthcal <l t
//                    r b>" on the screen; "picked YYYY-MM-DD" for each pick)
//   popup tool|plain makes a never shown popup at the default position and
//                    moves and shows it in one call ("popup <xid> <l t r b>")
//   popup again      hides the last popup, then moves it right and shows it
//                    in one call (the same answer)
//   keyed            shows a colour-keyed window over the gallery, a 60x40
//                    hole of key colour in it ("keyed <l t r b>" of the
//                    hole on the screen, once drawn)
//   keyed fill|hole  paints the hole blue, or the key again, through the
//                    keyed window's kept context ("keyed fill" / "keyed hole")
//   quit
// A press on the window's empty ground drags the window, as a title bar
// does ("moved" when the drag ends); a right click there opens a menu
// ("menu <id>", 0 when dismissed).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/GdiPlus.h"
#include "platform/gdi/WindowDc.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/gtk/tests/GalleryLayout.h"
#include "platform/gtk/tests/ProgramIo.h"
#include "platform/mfc/Afx.h"
#include "ztbase/text/Encoding.h"

namespace {

constexpr UINT WM_GALLERY_COMMAND = WM_APP + 1;  // lParam: the key of an owned std::string
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr RECT kKeyedWindow{300, 180, 460, 300};  // screen, over the gallery's ground
constexpr RECT kHole{50, 40, 110, 80};            // in the keyed window

using xharness::Say;

std::string Utf8(const std::wstring& s) { return zt::WideToUtf8(s); }

// A window whose key colour cuts it, as the client's main frame is; its
// paints go through a context it keeps, as the chart windows' do.
class KeyedWnd : public CWnd {
 public:
  BOOL Build(CWnd* owner) {
    const RECT& w = kKeyedWindow;
    if (!CreateEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW, nullptr, L"Keyed", WS_POPUP, w.left, w.top, w.right - w.left,
                  w.bottom - w.top, owner->m_hWnd, nullptr)) {
      return FALSE;
    }
    SetLayeredWindowAttributes(m_hWnd, kKey, 0, LWA_COLORKEY);
    ShowWindow(SW_SHOWNOACTIVATE);
    UpdateWindow();
    return TRUE;
  }

  void PaintHole(bool filled) {
    filled_ = filled;
    CDC* dc = Kept();
    for (int y = kHole.top; y < kHole.bottom; y += 10) {  // many calls, as a paint makes
      dc->FillSolidRect(kHole.left, y, kHole.right - kHole.left, 10, filled ? RGB(20, 60, 200) : kKey);
    }
  }

 protected:
  afx_msg void OnPaint() {
    CPaintDC paint(this);
    CRect rc;
    GetClientRect(&rc);
    paint.FillSolidRect(&rc, RGB(250, 200, 40));
    PaintHole(filled_);
  }
  afx_msg void OnDestroy() {
    if (kept_ != nullptr) ::ReleaseDC(m_hWnd, kept_->Detach());
    kept_.reset();
  }
  DECLARE_MESSAGE_MAP()

 private:
  CDC* Kept() {
    if (kept_ == nullptr) {
      kept_ = std::make_unique<CDC>();
      kept_->Attach(::GetDC(m_hWnd));
    }
    return kept_.get();
  }

  std::unique_ptr<CDC> kept_;
  bool filled_ = false;
};

BEGIN_MESSAGE_MAP(KeyedWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

class GalleryWnd : public CWnd {
 public:
  CFont font;
  CEdit edits[3];
  CStatic label;

  BOOL Build() {
    RECT w = gallery::kWindow;
    if (!CreateEx(0, nullptr, L"Gallery", WS_POPUP | WS_CLIPCHILDREN, w.left, w.top, w.right - w.left, w.bottom - w.top,
                  nullptr, nullptr)) {
      return FALSE;
    }
    LOGFONTW lf = gallery::EditFont();
    font.CreateFontIndirect(&lf);
    for (size_t i = 0; i < 3; ++i) {
      const gallery::EditLayout& layout = gallery::kEdits[i];
      if (!edits[i].Create(layout.style, layout.rect, this, layout.id)) return FALSE;
      edits[i].SetFont(&font);
    }
    label.Create(L"价格 Gallery", WS_CHILD | WS_VISIBLE, CRect(260, 20, 460, 46), this, gallery::kLabelId);
    label.SetFont(&font);
    ShowWindow(SW_SHOW);
    UpdateWindow();
    return TRUE;
  }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    UINT id = LOWORD(wParam);
    WORD code = HIWORD(wParam);
    if (id >= 101 && id <= 103 && lParam != 0) {
      if (code == EN_SETFOCUS) Say("focus " + std::to_string(id));
      if (code == EN_CHANGE) {
        CString text;
        edits[id - 101].GetWindowText(text);
        Say("text " + std::to_string(id) + " " + Utf8(std::wstring(text.GetString())));
      }
    }
    return CWnd::OnCommand(wParam, lParam);
  }

  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(236, 240, 245));
    CBrush blue;
    blue.CreateSolidBrush(RGB(26, 143, 245));
    CBrush* old = dc.SelectObject(&blue);
    dc.RoundRect(260, 100, 360, 160, 12, 12);
    dc.SelectObject(old);
    Gdiplus::Graphics g(dc.m_hDC);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::SolidBrush red(Gdiplus::Color(255, 220, 60, 40));
    g.FillEllipse(&red, 380, 100, 70, 60);
    Gdiplus::Pen green(Gdiplus::Color(255, 0, 150, 70), 2.0f);
    g.DrawLine(&green, 260, 200, 450, 290);
  }

  afx_msg LRESULT OnGalleryCommand(WPARAM, LPARAM lParam) {
    std::unique_ptr<std::string> line = TakeOwned<std::string>(lParam);
    if (!line) return 0;
    if (line->rfind("ime ", 0) == 0) {
      zt::gtk::CommitInputMethodText(line->substr(4));
    } else if (*line == "cftext") {
      std::string hex;
      if (::OpenClipboard(m_hWnd)) {
        if (HANDLE h = ::GetClipboardData(CF_TEXT)) {
          for (const auto* p = static_cast<const unsigned char*>(::GlobalLock(h)); *p != 0; ++p) {
            char b[3];
            std::snprintf(b, sizeof b, "%02x", *p);
            hex += b;
          }
          ::GlobalUnlock(h);
        }
        ::CloseClipboard();
      }
      Say("cftext " + hex);
    } else if (line->rfind("snapshot ", 0) == 0) {
      bool ok = zt::gdi::SaveWindowPng(m_hWnd, line->substr(9));
      Say(ok ? "snapshot done" : "snapshot failed");
    } else if (line->rfind("popup ", 0) == 0) {
      std::string kind = line->substr(6);
      if (kind != "again") popups_.push_back(NewPopup(kind == "tool"));
      ShowPopup(kind == "again");
    } else if (*line == "monthcal") {
      ShowMonthCal();
    } else if (*line == "zoom") {
      ShowWindow(SW_MAXIMIZE);
      Say(IsZoomed() ? "zoomed" : "not zoomed");
    } else if (*line == "keyed") {
      if (keyed_.GetSafeHwnd() == nullptr && !keyed_.Build(this)) {
        Say("keyed failed");
      } else {
        Say("keyed " + std::to_string(kKeyedWindow.left + kHole.left) + " " +
            std::to_string(kKeyedWindow.top + kHole.top) + " " + std::to_string(kKeyedWindow.left + kHole.right) + " " +
            std::to_string(kKeyedWindow.top + kHole.bottom));
      }
    } else if (*line == "keyed fill" || *line == "keyed hole") {
      keyed_.PaintHole(*line == "keyed fill");
      Say(*line);
    } else if (*line == "quit") {
      DestroyWindow();
    }
    return 0;
  }

  // As a tip comes up: made hidden where the system likes, then placed and
  // shown by one SetWindowPos.
  HWND NewPopup(bool tool) {
    DWORD ex = tool ? WS_EX_TOOLWINDOW | WS_EX_TOPMOST : 0;
    return ::CreateWindowEx(ex, L"STATIC", L"", WS_POPUP | WS_BORDER, CW_USEDEFAULT, CW_USEDEFAULT, 120, 40,
                            tool ? m_hWnd : nullptr, nullptr, nullptr, nullptr);
  }

  void ShowPopup(bool again) {
    if (popups_.empty()) return;
    HWND popup = popups_.back();
    int x = 300;
    int y = 200 + 60 * static_cast<int>(popups_.size() - 1);
    if (again) {
      ::ShowWindow(popup, SW_HIDE);
      x += 40;
    }
    ::SetWindowPos(popup, HWND_TOP, x, y, 120, 40, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    RECT r{};
    ::GetWindowRect(popup, &r);
    Say("popup " + std::to_string(zt::gtk::NativeWindowId(popup)) + " " + std::to_string(r.left) + " " +
        std::to_string(r.top) + " " + std::to_string(r.right) + " " + std::to_string(r.bottom));
  }

  void ShowMonthCal() {
    if (calendar_.GetSafeHwnd() == nullptr) {
      calendar_.Create(WS_CHILD | WS_VISIBLE, CRect(250, 60, 470, 240), this, gallery::kMonthCalId);
      calendar_.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), TRUE);
    }
    SYSTEMTIME day{};
    day.wYear = 2016;
    day.wMonth = 2;
    day.wDay = 10;
    calendar_.SetCurSel(&day);
    CRect r;
    calendar_.GetWindowRect(&r);
    Say("monthcal " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
        std::to_string(r.bottom));
  }

  afx_msg void OnMonthCalSelect(NMHDR* nmhdr, LRESULT* result) {
    const auto* change = reinterpret_cast<const NMSELCHANGE*>(nmhdr);
    char text[32];
    std::snprintf(text, sizeof text, "picked %04d-%02d-%02d", change->stSelStart.wYear, change->stSelStart.wMonth,
                  change->stSelStart.wDay);
    Say(text);
    *result = 0;
  }

  afx_msg void OnLButtonDown(UINT, CPoint point) {
    ClientToScreen(&point);
    ::ReleaseCapture();
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
  }

  afx_msg void OnRButtonUp(UINT, CPoint point) {
    ClientToScreen(&point);
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 1, L"复制(&C)");
    menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
    menu.AppendMenu(MF_STRING, 2, L"粘贴(&V)");
    UINT id = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, this);
    Say("menu " + std::to_string(id));
  }

  afx_msg LRESULT OnExitSizeMove(WPARAM, LPARAM) {
    Say("moved");
    return 0;
  }

  afx_msg void OnDestroy() {
    for (HWND popup : popups_) ::DestroyWindow(popup);
    if (keyed_.GetSafeHwnd() != nullptr) keyed_.DestroyWindow();
    ::PostQuitMessage(0);
  }

  DECLARE_MESSAGE_MAP()

 private:
  std::vector<HWND> popups_;
  CMonthCalCtrl calendar_;
  KeyedWnd keyed_;
};

BEGIN_MESSAGE_MAP(GalleryWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_MESSAGE(WM_EXITSIZEMOVE, &GalleryWnd::OnExitSizeMove)
  ON_WM_DESTROY()
  ON_MESSAGE(WM_GALLERY_COMMAND, &GalleryWnd::OnGalleryCommand)
  ON_NOTIFY(MCN_SELECT, gallery::kMonthCalId, &GalleryWnd::OnMonthCalSelect)
END_MESSAGE_MAP()

}  // namespace

// Leak checks of sanitizer builds: fontconfig keeps its caches until the
// process ends.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

int main() {
  Say(std::string("backend ") + zt::win::GetBackend().Name());
  GalleryWnd wnd;
  if (!wnd.Build()) {
    Say("failed");
    return 1;
  }
  std::string ready = "ready " + std::to_string(zt::gtk::NativeWindowId(wnd.m_hWnd));
  for (const CEdit& e : wnd.edits) {
    CRect r;
    e.GetWindowRect(&r);
    ready += " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
             std::to_string(r.bottom);
  }
  Say(ready);
  xharness::ReadCommands(wnd.m_hWnd, WM_GALLERY_COMMAND);
  MSG msg;
  while (::GetMessage(&msg, nullptr, 0, 0)) {
    if (!zt::win::PreTranslate(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  Say("bye");
  return 0;
}
