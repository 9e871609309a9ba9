// CztbrowserDlg: the stand-alone browser's one window. Its command line is
// one of the client's own-scheme addresses, whose url=, width= and height=
// give the page and the window's size; the window is centred on the screen
// with the title bar (CBrowserTitleWnd) over the page. Navigations to the
// client's own schemes do nothing here. The window has no taskbar button.
// UI thread only.
#pragma once

#include <memory>

#include "browser/BrowserTitleWnd.h"
#include "platform/mfc/Afx.h"
#include "ztbase/url/UrlHandle.h"
#include "ztcef/ZtCefBrowser.h"

class CztbrowserDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 102;
  static constexpr UINT kAboutTemplateId = 100;
  static constexpr UINT kAboutStringId = 101;
  static constexpr UINT kIconId = 128;
  static constexpr UINT kAboutCommand = 16;  // IDM_ABOUTBOX, in the system menu
  static constexpr UINT kTitleBarId = 12387;
  static constexpr UINT kBrowserId = 12388;
  static constexpr int kTitleHeight = 40;

  // The address is the whole command line, narrow.
  explicit CztbrowserDlg(std::string commandLine, CWnd* parent = nullptr);
  ~CztbrowserDlg() override;

  const URL_HANDLE_RESULT& Parameters() const { return m_params; }
  CBrowserTitleWnd* TitleBar() const { return m_pTitle.get(); }
  CZtCefBrowser* Browser() const { return m_pBrowser.get(); }
  // The window size the command line asks for, without the border
  // allowance the address reader adds.
  CSize RequestedSize() const;

 protected:
  BOOL OnInitDialog() override;
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg LRESULT OnQueryDragIcon(WPARAM, LPARAM);
  afx_msg LRESULT OnBrowserResize(WPARAM, LPARAM);
  afx_msg LRESULT OnBeforeBrowse(WPARAM wParam, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // The parameters from the own-scheme address of the command line; none
  // without one, and no page for an address without url=.
  void ReadCommandLine();

  HICON m_hIcon = nullptr;
  std::unique_ptr<CBrowserTitleWnd> m_pTitle;
  std::unique_ptr<CZtCefBrowser> m_pBrowser;
  URL_HANDLE_RESULT m_params;
  std::string m_commandLine;
};

// The templates and the about text of the program's module.
void RegisterBrowserResources();
