/*
 * Hands each warning change and login question on to the CDataStorage singleton, so no warning is
 * kept here. The state these functions use themselves is m_opener, which, once set, runs in place
 * of the condition window.
 */
#include "ztwnd/framework/store/Warner.h"

#include <utility>

#include "ztwnd/framework/store/DataStorage.h"

CWarner* CWarner::AfxGetWarnManager() {
  static CWarner sWarnManager;
  return &sWarnManager;
}

int CWarner::GetCurInstStateforWarn(const std::string& contract) {
  CDataStorage* store = CDataStorage::GetInstance();
  // A guest gets 0 whatever the map holds; passing false keeps this query from opening the login
  // box.
  if (!store->IsLogin(false)) return EmWarnGuest;
  auto it = store->GetWarnInfosMap().find(contract);
  // A key with a null record counts as no warning, so the dereference below always has a record.
  if (it == store->GetWarnInfosMap().end() || !it->second) return EmWarnNone;
  return it->second->bActive ? EmWarnOn : EmWarnOff;
}

void CWarner::ShowWarningSettingWnd(const std::string& contract) {
  if (m_opener) {
    m_opener(contract);
  } else {
    RunSettingWnd(contract);
  }
}

void CWarner::Add(const ztwnd_data::TWarningInfo& info) { CDataStorage::GetInstance()->WarningAdd(info); }

void CWarner::Modify(const ztwnd_data::TWarningInfo& info) { CDataStorage::GetInstance()->WarningModify(info); }

void CWarner::Disable(const std::string& contract, const bool& enabled) {
  CDataStorage::GetInstance()->WarningDisable(contract, enabled);
}

void CWarner::Delete(const std::string& contract) { CDataStorage::GetInstance()->WarningDelete(contract); }

void CWarner::DeleteAll() { CDataStorage::GetInstance()->WarningDeleteAll(); }

// The store offers a guest the login itself.
void CWarner::ClearWaringHistory() { CDataStorage::GetInstance()->WaringClearHistory(); }

bool CWarner::IsLogin(bool prompt) { return CDataStorage::GetInstance()->IsLogin(prompt); }

void CWarner::SetSettingWndOpener(SettingWndOpener opener) { m_opener = std::move(opener); }
