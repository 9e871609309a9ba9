/*
 * Makes the main window's three bars and runs the login dialog, handing the bars back as plain
 * CWnd pointers so that callers need no concrete class.
 */
#include "client/ShellPanes.h"

#include "ztwnd/Resource.h"
#include "ztwnd/shell/NavigationWnd.h"
#include "ztwnd/shell/Statusbar.h"
#include "ztwnd/shell/TitleWnd.h"
#include "ztwnd/shell/UserLoginWnd.h"

namespace zt::client {

namespace {

// A template because the two-argument Create is called on the concrete bar type; the pointer
// converts to CWnd on return.
template <typename Bar>
std::unique_ptr<CWnd> Made(std::unique_ptr<Bar> bar, CWnd* parent, UINT id) {
  bar->Create(parent, id);
  return bar;
}

}  // namespace

std::unique_ptr<CWnd> MakeTitlePane(CWnd* parent, UINT id) { return Made(std::make_unique<CTitleWnd>(), parent, id); }

std::unique_ptr<CWnd> MakeNavigationPane(CWnd* parent, UINT id) {
  return Made(std::make_unique<CNavigationWnd>(), parent, id);
}

std::unique_ptr<CWnd> MakeStatusPane(CWnd* parent, UINT id, CWnd* popupManager) {
  return Made(std::make_unique<CStatusbar>(popupManager), parent, id);
}

INT_PTR RunUserLoginWnd(const std::wstring& tip) {
  CUserLoginWnd login(IDD_SURPLUS_LOSS_WND, nullptr);
  if (!tip.empty()) login.SetTip(tip);
  return login.DoModal();
}

}  // namespace zt::client
