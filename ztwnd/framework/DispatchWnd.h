// CDispatchWnd: the dispatcher's hidden modeless dialog, from the template
// IDD_DISPATCH_WND of the ztwnd module. Each WM_DISPATCH_JOB posted to it
// runs one delivery on the UI thread, one at a time, in the order posted;
// jobs still queued when the window is destroyed are freed without running.
// UI thread only.
#pragma once

#include <memory>

#include "platform/mfc/Dialog.h"
#include "ztwnd/framework/ZtCmdTarget.h"

// wParam 0; lParam the key of a CDispatchJob posted with PostOwned.
constexpr UINT WM_DISPATCH_JOB = 22384;

// One delivery of a dispatcher id to one target. The handler is null while
// the target's map has not been read; the UI thread looks it up then.
struct CDispatchJob {
  std::weak_ptr<bool> alive;
  CZtCmdTarget* target = nullptr;
  ZT_PMSG handler = nullptr;
  int id = 0;
};

class CDispatchWnd : public CDialog {
 public:
  CDispatchWnd();

  // Creates the hidden window without a parent; false when it could not.
  BOOL CreateHidden();

 protected:
  afx_msg LRESULT OnDispatchJob(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};
