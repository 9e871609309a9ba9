/*
 * Gives the dispatcher a window on the UI thread to which its worker can post jobs. CreateHidden
 * makes the dialog from the template registered here, and OnDispatchJob passes each arriving job
 * to CMsgDipatch::RunJob.
 */
#include "ztwnd/framework/DispatchWnd.h"

#include "ztwnd/Resource.h"
#include "ztwnd/ZtWndModule.h"
#include "ztwnd/framework/MsgDipatch.h"

namespace {

DLGTEMPLATEEX DispatchTemplate() {
  DLGTEMPLATEEX t;
  t.style = WS_POPUP | DS_SETFONT;
  t.cx = 309;
  t.cy = 178;
  t.items = {
      {L"BUTTON", L"OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 198, 157, 50, 14},
      {L"BUTTON", L"Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 252, 157, 50, 14},
  };
  return t;
}

const zt::wnd::DialogResource kDispatchTemplate(IDD_DISPATCH_WND, DispatchTemplate());

}  // namespace

BEGIN_MESSAGE_MAP(CDispatchWnd, CDialog)
  ON_MESSAGE(WM_DISPATCH_JOB, &CDispatchWnd::OnDispatchJob)
END_MESSAGE_MAP()

CDispatchWnd::CDispatchWnd() : CDialog(IDD_DISPATCH_WND) {}

BOOL CDispatchWnd::CreateHidden() {
  // Makes MFC look for resources in this module, not in the program, until the function returns.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!Create(IDD_DISPATCH_WND, nullptr)) return FALSE;
  ShowWindow(SW_HIDE);
  return TRUE;
}

LRESULT CDispatchWnd::OnDispatchJob(WPARAM, LPARAM lParam) {
  // This call now owns the job, which is freed on return even if its target is gone.
  std::unique_ptr<CDispatchJob> job = TakeOwned<CDispatchJob>(lParam);
  if (job) CMsgDipatch::GetInstance()->RunJob(*job);
  return 0;
}
