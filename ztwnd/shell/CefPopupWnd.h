// CCefPopupWnd: a web page in a modal skinned popup of its own (help,
// customer service, sign-up, about). The page, the size, a fixed title and
// whether the window may be maximised come from one own-scheme address
// ("qw://webkitdlg?resize=0;width=600;height=480;title=...;url=http://...").
// Own-scheme links inside the page are commands to the popup:
//   "webkitdlg"    a nested popup on that address (also " webkitdlg",
//                  with a leading blank, as older pages wrote it)
//   "login"        the link's user (GBK) becomes GetUser; the popup ends
//                  as cancelled
//   "openBrowser"  the link's url in the default browser (http and https
//                  only)
// Other commands do nothing; no own-scheme link is ever loaded.
//
// Build it on the stack with IDD_CEF_POPUP_WND, run DoModal and read
// GetUser; the result says nothing. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "ZTControls/popup/PopupWindow.h"
#include "ztbase/url/UrlHandle.h"
#include "ztwnd/ZtWndExport.h"

class CZtCefBrowser;

// Posted by a popup to itself, 0, 0: the nested popup on its address text.
constexpr UINT WM_CEF_POPUP_SHOW_SELF = 31123;

class ZTWND_API CCefPopupWnd : public CPopupWindow {
  DECLARE_DYNAMIC(CCefPopupWnd)

 public:
  static constexpr UINT kBrowserId = 1000;

  CCefPopupWnd(UINT templateId, CWnd* parent);
  // `url`: an own-scheme address (narrow, GBK).
  CCefPopupWnd(UINT templateId, CWnd* parent, const std::string& url);
  // The address of the page type in "urlCfg.json".
  CCefPopupWnd(UINT templateId, CWnd* parent, CUrlHandle::URL_TYPE type);
  ~CCefPopupWnd() override;

  // Runs with the templates of the ztwnd module, whoever calls.
  INT_PTR DoModal() override;
  // Parses the address afresh; it takes effect when the window is made.
  void SetUrl(const std::string& url);
  // The user of the last "login" link (GBK), empty before one.
  const std::string& GetUser() const { return m_strUser; }
  // The own-scheme address the page last navigated to (GBK).
  const std::string& GetUrlText() const { return m_strUrl; }
  CZtCefBrowser* GetBrowser() const { return m_pBrowser.get(); }

 protected:
  void PreSubclassWindow() override;
  // Without "resize" in the address the window cannot be maximised.
  void ModifyWndStyleByUrl();
  void Resize();

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnBrowserTitleChange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCefBeforeBrower(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCefPopShowSelf(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  std::string m_strUrl;
  std::unique_ptr<CZtCefBrowser> m_pBrowser;
  std::unique_ptr<URL_HANDLE_RESULT> m_pParam;  // large: kept off the stack frames of nested runs
  std::string m_strUser;
};
