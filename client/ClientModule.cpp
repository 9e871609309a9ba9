#include "client/ClientModule.h"

#include "client/Resource.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/gdi/Icon.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Resource.h"

ZT_DEFINE_MODULE_STATE(L"ztclient")

namespace {

// The main window: a borderless, resizable layered popup with a taskbar
// button; its frame is drawn by the window itself, the size comes from the
// layout. It starts with the resize frame a restore gives it back, so that
// maximising and restoring bring back the window as it was.
DLGTEMPLATEEX MainTemplate() {
  DLGTEMPLATEEX t;
  t.style = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | DS_SETFONT;
  t.exStyle = WS_EX_APPWINDOW | WS_EX_LAYERED;
  t.cx = 800;
  t.cy = 444;
  t.caption = L"ZTClient";
  return t;
}

DLGTEMPLATEEX AboutTemplate() {
  DLGTEMPLATEEX t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
  t.cx = 170;
  t.cy = 62;
  t.caption = L"关于 ZTClient";
  t.items.push_back({L"STATIC", L"ZTClient，1.3.1.117 版", 1001, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 42, 14, 114, 8});
  t.items.push_back({L"STATIC", L"版权所有 (C) 2026", 1002, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 42, 26, 114, 8});
  t.items.push_back(
      {L"BUTTON", L"确定", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 113, 41, 50, 14});
  return t;
}

// The trade system window of the trade windows' library, a popup of its own
// on the desktop.
DLGTEMPLATEEX TradeTemplate() {
  DLGTEMPLATEEX t;
  t.style = WS_POPUP | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_SETFONT;
  t.cx = 850;
  t.cy = 318;
  return t;
}

struct Table {
  Table() {
    HMODULE module = zt::client::ModuleHandle();
    zt::win::AddDialogTemplate(module, IDD_ZTCLIENT_DIALOG, MainTemplate());
    zt::win::AddDialogTemplate(module, IDD_ABOUTBOX, AboutTemplate());
    zt::win::AddDialogTemplate(module, IDD_TRADE_SYS_WND, TradeTemplate());
    zt::win::AddStringResource(module, IDS_ABOUTBOX, L"关于 ZTClient(&A)...");
  }
};
const Table kTable;

}  // namespace

namespace zt::client {

HMODULE ModuleHandle() { return AfxGetStaticModuleState()->module; }

HICON ProgramIcon() {
  // A gold disc on a dark ground, drawn once: the program has no icon file.
  static const HICON icon = [] {
    Gdiplus::Bitmap picture(32, 32);
    {
      Gdiplus::Graphics g(&picture);
      g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
      Gdiplus::SolidBrush ground(Gdiplus::Color(255, 40, 24, 24));
      g.FillRectangle(&ground, 0, 0, 32, 32);
      Gdiplus::SolidBrush gold(Gdiplus::Color(255, 230, 182, 60));
      g.FillEllipse(&gold, 4, 4, 24, 24);
    }
    HBITMAP color = nullptr;
    if (picture.GetHBITMAP(Gdiplus::Color(255, 0, 0, 0), &color) != Gdiplus::Ok) return HICON{};
    ICONINFO info{TRUE, 0, 0, nullptr, color};
    HICON made = CreateIconIndirect(&info);
    DeleteObject(color);
    return made;
  }();
  return icon;
}

}  // namespace zt::client
