// The warning windows CWarner opens: they belong to the shell, the facade
// below it.
#include "ztwnd/framework/store/Warner.h"

#include "platform/mfc/WinApp.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/Resource.h"
#include "ztwnd/ZtWndModule.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/shell/WarnRemindWnd.h"
#include "ztwnd/shell/WarningWnd.h"

void CWarner::ShowWarningListWnd(bool listFirst) {
  CDataStorage* store = CDataStorage::GetInstance();
  if (!store->IsLogin(true)) return;
  // The request goes out before the check for an open window, so a second call still asks for new
  // data although it builds no second window.
  if (listFirst) {
    store->ReqWarningListDatas();
  } else {
    store->ReqWarningResultDatas();
  }
  // DoModal runs a message loop, so this method can be entered again while the outer call's window
  // is open; that window is only shown and keeps its list-first flag.
  if (m_pListWnd != nullptr) {
    m_pListWnd->ShowWindow(SW_SHOW);
    return;
  }
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CWarningWnd wnd(IDD_WARNING_LIST, AfxGetMainWnd());
  m_pListWnd = &wnd;
  wnd.SetTitleText(L"预警");
  wnd.SetListFirst(listFirst);
  wnd.DoModal();
  // The window lives on this call's stack, so the pointer must not outlast it.
  m_pListWnd = nullptr;
}

void CWarner::RunSettingWnd(const std::string& contract) {
  CDataStorage* store = CDataStorage::GetInstance();
  if (!store->IsLogin(true) || m_pSettingWnd != nullptr) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CWarningWnd wnd(IDD_WARNING_SETTING, AfxGetMainWnd());
  m_pSettingWnd = &wnd;
  // The record has to be set before DoModal, because the page is built from it during creation.
  // With an empty contract the host keeps its default record and a false modify flag.
  if (!contract.empty()) {
    auto it = store->GetWarnInfosMap().find(contract);
    if (it == store->GetWarnInfosMap().end() || !it->second) {
      ztwnd_data::TWarningInfo fresh;
      fresh.strContract = contract;
      wnd.SetWarningInfo(fresh, false);
    } else {
      wnd.SetWarningInfo(*it->second, true);
    }
  }
  wnd.SetTitleText(L"预警条件设置");
  wnd.DoModal();
  m_pSettingWnd = nullptr;
}

void CWarner::ShowWarningTipWnd() {
  const std::string json = CDataStorage::GetInstance()->GetCurrWarningTipJson();
  TUserInfo user;
  ZtCfg().GetUserInfo(user);
  if (user.isTourist) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // It deletes itself when it closes.
  auto* tip = new CWarnRemindWnd(IDD_WARN_REMIND, AfxGetMainWnd());
  m_pTipWnd = tip;
  if (!tip->Create(IDD_WARN_REMIND, AfxGetMainWnd())) {
    // The member was set before Create, so a failure has to clear it before the object goes.
    m_pTipWnd = nullptr;
    delete tip;
    return;
  }
  tip->ModifyStyleEx(0, WS_EX_APPWINDOW);
  tip->SetTitleText(L"金价提醒");
  tip->SetWarningRstInfo(json);
  tip->ShowWindow(SW_SHOWNORMAL);
  tip->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
