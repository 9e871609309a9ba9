// The shell windows the main window makes but does not define: its three
// bars (title, navigation, status) and the quote-account login window.
// Each bar is a child of `parent` with the control id given; the status
// bar hands its news pages to `popupManager`. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/mfc/Afx.h"

namespace zt::client {

std::unique_ptr<CWnd> MakeTitlePane(CWnd* parent, UINT id);
std::unique_ptr<CWnd> MakeNavigationPane(CWnd* parent, UINT id);
std::unique_ptr<CWnd> MakeStatusPane(CWnd* parent, UINT id, CWnd* popupManager);
// Runs the login window modally, without a parent, opening with the tip
// (empty for none): IDOK after a login.
INT_PTR RunUserLoginWnd(const std::wstring& tip);

}  // namespace zt::client
