// CCefPopupWndManager: a window without size, a child of the main window,
// that opens a modal CCefPopupWnd for every address posted to it. Senders
// (the rolling news, the main window's page commands) post with
// PostPopupUrl, which gives each post its own copy of the address: the
// manager frees it once the popup has run, and the layer frees one still
// queued when the manager is gone.
//
//   WM_CEF_POPUP_URL (23456)  posted; wParam 0; lParam the key of an owned
//     std::string (platform/win/PostedPayload.h): an own-scheme address,
//     narrow (GBK). Answers 1.
//
// The manager answers the bus target "CefPopupWndManager" (it does
// nothing there). UI thread only, but PostPopupUrl may be called from any
// thread. A post that arrives while a popup runs opens a nested one.
#pragma once

#include <string>

#include "platform/mfc/Afx.h"
#include "ztwnd/ZtWndExport.h"

constexpr UINT WM_CEF_POPUP_URL = 23456;

class ZTWND_API CCefPopupWndManager : public CWnd {
  DECLARE_DYNAMIC(CCefPopupWndManager)

 public:
  static constexpr const char* kBusTarget = "CefPopupWndManager";

  CCefPopupWndManager();
  ~CCefPopupWndManager() override;

  // A visible child of `parent` with an empty rectangle.
  BOOL Create(CWnd* parent, UINT id);
  // Queues a popup on `address`; FALSE when `manager` is no window.
  static BOOL PostPopupUrl(HWND manager, std::string address);

  bool GetMessageFromCenter(const std::string& target, const std::string& params);

 protected:
  afx_msg void OnPaint();
  afx_msg LRESULT OnCefPopupWnd(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  bool m_bRegistered = false;
};
