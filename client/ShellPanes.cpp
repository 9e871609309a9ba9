#include "client/ShellPanes.h"

#include "ztbase/config/ZtCfg.h"
#include "ztwnd/Resource.h"
#include "ztwnd/shell/UserLoginWnd.h"

namespace zt::client {

namespace {

// An empty bar in the place of one whose window the library does not have,
// in the window's ground colour.
std::unique_ptr<CWnd> EmptyBar(CWnd* parent, UINT id, DWORD style) {
  static const LPCTSTR cls = AfxRegisterWndClass(0, nullptr, CreateSolidBrush(ZtCfg().GetColor("L1")));
  auto bar = std::make_unique<CWnd>();
  bar->Create(cls, L"", WS_CHILD | WS_VISIBLE | style, CRect(0, 0, 0, 0), parent, id);
  return bar;
}

}  // namespace

std::unique_ptr<CWnd> MakeTitlePane(CWnd* parent, UINT id) { return EmptyBar(parent, id, 0); }

std::unique_ptr<CWnd> MakeNavigationPane(CWnd* parent, UINT id) { return EmptyBar(parent, id, 0); }

std::unique_ptr<CWnd> MakeStatusPane(CWnd* parent, UINT id, CWnd*) { return EmptyBar(parent, id, WS_CLIPCHILDREN); }

INT_PTR RunUserLoginWnd() {
  CUserLoginWnd login(IDD_SURPLUS_LOSS_WND, nullptr);
  return login.DoModal();
}

}  // namespace zt::client
