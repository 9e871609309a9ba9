// CRollNews: the rolling news strip of the status bar, a small embedded
// browser page (the footRoll address). Ordinary links load in the strip;
// an own-scheme link ("qw://", "qm://") never does: it goes to the popup
// manager, each post with its own copy of the address (GBK), which the
// manager frees once the popup has run. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/mfc/Afx.h"
#include "ztwnd/ZtWndExport.h"

class CZtCefBrowser;

class ZTWND_API CRollNews : public CWnd {
  DECLARE_DYNAMIC(CRollNews)

 public:
  static constexpr UINT kBrowserId = 12388;

  // `popupManager`: the CCefPopupWndManager window the links go to.
  explicit CRollNews(CWnd* popupManager);
  ~CRollNews() override;

  // The last own-scheme address forwarded (GBK).
  const std::string& GetLastUrl() const { return m_strUrl; }
  CZtCefBrowser* GetBrowser() const { return m_pBrowser.get(); }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg LRESULT OnCefBeforeBrowse(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CWnd* m_pPopupManager;
  std::unique_ptr<CZtCefBrowser> m_pBrowser;
  std::string m_strUrl;
};
