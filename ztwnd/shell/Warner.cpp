/*
 * Answers a contract's warning state from the client store and hands requests for the condition
 * dialog to the installed opener.
 */
#include "ztwnd/shell/Warner.h"

#include <utility>

#include "ztwnd/framework/store/DataStorage.h"

CWarner* CWarner::AfxGetWarnManager() {
  static CWarner instance;
  return &instance;
}

int CWarner::GetCurInstStateforWarn(const std::string& contract) {
  CDataStorage* store = CDataStorage::GetInstance();
  if (!store->IsLogin(false)) return EmWarnGuest;
  auto it = store->GetWarnInfosMap().find(contract);
  // An entry with an empty pointer counts as no warning, which also lets the next line dereference
  // it.
  if (it == store->GetWarnInfosMap().end() || !it->second) return EmWarnNone;
  return it->second->bActive ? EmWarnOn : EmWarnOff;
}

void CWarner::ShowWarningSettingWnd(const std::string& contract) {
  if (m_opener) m_opener(contract);
}

void CWarner::SetSettingWndOpener(SettingWndOpener opener) { m_opener = std::move(opener); }
