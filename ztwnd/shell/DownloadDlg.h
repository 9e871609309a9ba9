// CDownloadDlg: the update download window, one modeless instance for the
// process (ShowDownloadDlg). It downloads the package a signed description
// names into the update folder on a worker thread, the incremental one
// first and the full one when that fails, shows the progress, and once a
// package passed its digest check offers "立即更新", which copies the
// updater into the update folder, starts it with the client's path and
// ends the client's main loop.
//
// Threading: the window lives on the UI thread. The worker touches no
// window and no member the UI thread paints from: it posts its progress
// and its result to the dialog (kMsgProgress, kMsgFinished).
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/picture/ZTPicture.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Gdi.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/shell/UpdateCheck.h"

class ZTWND_API CDownloadDlg : public CDialog {
 public:
  static constexpr UINT kCloseId = 1001;
  static constexpr UINT kUpdateId = 1002;
  // Posted by the worker. wParam: the percent, or kNoPercent while the
  // server announced no length.
  static constexpr UINT kMsgProgress = WM_USER + 1;
  // Posted by the worker at its end. wParam: 1 when a package passed its
  // check, 0 when none did.
  static constexpr UINT kMsgFinished = WM_USER + 2;
  static constexpr int kNoPercent = -1;
  // Answers of the result handler.
  static constexpr int kRetry = -1;
  static constexpr int kFinished = 0;
  static constexpr int kFailed = -2;

  // What the dialog writes, while downloading and when done.
  struct Texts {
    CString title;
    CString status;
    CString detail;
    CString version;
    CString action;
    CString percent;
  };

  // The process's dialog, made on first use (its window is not).
  static CDownloadDlg& Instance();

  ~CDownloadDlg() override;

  // Starts a download unless one is running (then it only shows).
  void StartDownload();
  // A download was started and its result has not come in yet.
  bool IsDownloading() const { return m_bTimerPending || m_bAwaitingResult; }

  int GetProgress() const { return m_nProgress; }
  bool IsDone() const { return m_bDone; }
  const Texts& GetTexts() const { return m_texts; }
  const UpdateInfo& GetUpdateInfo() const { return m_info; }

 protected:
  CDownloadDlg();

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnZTButtonUp(WPARAM wParam, LPARAM lParam);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg LRESULT OnProgress(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFinished(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  // The worker's body: downloads the package of `kind` (falling back from
  // the incremental to the full one) and posts to `dialog`.
  static void Download(HWND dialog, int kind, const std::atomic<bool>* cancel);
  // The result handler, on the worker: after a failed incremental package
  // switches `kind` to the full one (kRetry); otherwise kFinished when a
  // package in the update folder passes its check, else kFailed.
  static int DownloadResult(bool success, int& kind);
  // Copies the updater, starts it and posts WM_QUIT.
  void Install();

  COLORREF m_clrUpdateBack = RGB(232, 234, 237);
  CSkinImage m_pCloseNormal;
  CSkinImage m_pCloseHover;
  CSkinImage m_pClosePressed;
  CSkinImage m_pCloseDisabled;
  CSkinImage m_pBackImage;
  std::unique_ptr<CZTButton> m_pCloseBtn;
  CRect m_rcClose;
  CRect m_rcLogo;
  std::shared_ptr<CZTPicture> m_pLogo;
  std::shared_ptr<CZTPicture> m_pBackground;
  std::unique_ptr<CZTButton> m_pUpdateBtn;
  CRect m_rcUpdate;
  CFont m_updateFont;
  int m_nProgress = 0;  // kNoPercent while no length is known
  bool m_bDone = false;
  CRect m_rcPercent;
  int m_nKind = 1;

  Texts m_texts;
  UpdateInfo m_info;  // the description as the dialog was made

  bool m_bTimerPending = false;
  bool m_bAwaitingResult = false;     // cleared by the worker's kMsgFinished, or when the window goes
  std::atomic<bool> m_cancel{false};  // set when the window goes: the worker's download ends soon
  std::thread m_worker;
};

// Opens the download dialog, or shows it and brings it to the top, and
// starts a download unless one is running. UI thread.
ZTWND_API void ShowDownloadDlg();
