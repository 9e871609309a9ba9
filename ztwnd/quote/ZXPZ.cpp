/*
 * Keeps a copy of the store's watch list as "code.exchange" strings and tells registered windows
 * when it changes. A store message rebuilds the copy in NotifyZXPZ, which then runs the callbacks,
 * so a callback that reads GetZXPZs gets the new list. HandleZXPZ works the other way: it changes
 * only the store, and the copy follows with the store's next update message.
 */
#include "ztwnd/quote/ZXPZ.h"

#include <strings.h>

#include <utility>

#include "ztbase/config/ZtCfg.h"
#include "ztdatacenter/lock/ZTLock.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/store/DataStorage.h"

namespace {

// Built on first use. The constructor of CZXPZ calls it, so this lock is finished before the
// instance and, as function statics are destroyed in reverse order, outlives it.
CMyRWLock& CallbackLock() {
  static CMyRWLock lock;
  return lock;
}

}  // namespace

BEGIN_ZT_MSGMAP(CZXPZ, CZtCmdTarget)
  ON_ZT_MSG(ZTM_STORAGE_INITED, &CZXPZ::NotifyZXPZ)
  ON_ZT_MSG(ZTM_STORAGE_UNINITED, &CZXPZ::NotifyZXPZ)
  ON_ZT_MSG(ZTM_OPTIONAL_UPDATED, &CZXPZ::NotifyZXPZ)
END_ZT_MSGMAP()

CZXPZ* CZXPZ::getInstance() {
  static CZXPZ instance;
  return &instance;
}

CZXPZ::CZXPZ() : m_vecDefault{"Au(T+D).SGE", "Ag(T+D).SGE", "mAu(T+D).SGE", "XAU.GOLD", "XAG.GOLD", "USD.FOREX"} {
  CallbackLock();  // made before any registration can race for it
  // A store that is already logged in leaves the list empty here until one of its messages fills
  // it.
  if (!CDataStorage::GetInstance()->IsLogin(false)) m_vecCurrent = m_vecDefault;
}

int CZXPZ::Register(Callback callback) {
  CallbackLock().WriteLock();
  const int id = m_nNextId++;
  m_mapCallbacks[id] = std::move(callback);
  CallbackLock().Unlock();
  return id;
}

void CZXPZ::Cancel(int id) {
  CallbackLock().WriteLock();
  m_mapCallbacks.erase(id);
  CallbackLock().Unlock();
}

int CZXPZ::GetZXPZs(std::vector<std::string>& out) const {
  out = m_vecCurrent;
  return static_cast<int>(out.size());
}

bool CZXPZ::IsZXPZ(const std::string& id) const {
  for (const std::string& entry : m_vecCurrent) {
    if (strcasecmp(entry.c_str(), id.c_str()) == 0) return true;
  }
  return false;
}

std::string CZXPZ::GetXchgID(const std::string& id) {
  const size_t dot = id.rfind('.');
  return dot == std::string::npos ? std::string() : id.substr(dot + 1);
}

bool CZXPZ::HandleZXPZ(const std::string& id) {
  CDataStorage* store = CDataStorage::GetInstance();
  TUserInfo user;
  ZtCfg().GetUserInfo(user);
  if (user.isTourist) {
    store->IsLogin(true);
    return true;
  }
  auto contract = store->GetContractsMap().find(id);
  if (contract == store->GetContractsMap().end()) return false;
  // The exchange follows the last point: codes may hold one ("Au99.99").
  std::string code;
  std::string exchange;
  ZtCfg::SplitObj(id, code, exchange);
  if (store->GetOptionalContractMap().count(code) == 0) {
    ztwnd_data::OptionalContract entry;
    entry.strMarketCode = exchange;
    entry.strContractCode = code;
    entry.strContractName = contract->second->strName;
    // The count before the insertion is the order number, so with three contracts held the new one
    // gets 3.
    entry.nOrderBy = static_cast<std::int32_t>(store->GetOptionalContractMap().size());
    store->AddOptionalContract(entry);
  } else {
    store->DeleteOptionalContract(code);
  }
  return true;
}

bool CZXPZ::NotifyZXPZ(int messageId) {
  m_vecCurrent.clear();
  if (messageId == ZTM_OPTIONAL_UPDATED || messageId == ZTM_STORAGE_INITED) {
    for (const ztwnd_data::OptionalContract& entry : CDataStorage::GetInstance()->GetOptionalContractVec()) {
      m_vecCurrent.push_back(entry.strContractCode + "." + entry.strMarketCode);
    }
  } else if (messageId == ZTM_STORAGE_UNINITED) {
    m_vecCurrent = m_vecDefault;
  }
  // No callback has the id -1, as ids start at 0, so this reaches all of them.
  CallRegMoudleFunc(-1);
  return true;
}

void CZXPZ::CallRegMoudleFunc(int id) {
  auto one = m_mapCallbacks.find(id);
  if (one != m_mapCallbacks.end()) {
    one->second(static_cast<unsigned>(id), 0);
    return;
  }
  // A copy: a callback may cancel itself or register another.
  const std::map<int, Callback> callbacks = m_mapCallbacks;
  // One cancelled by an earlier callback of this round is still called, and one registered
  // meanwhile waits for the next change.
  for (const auto& [key, callback] : callbacks) callback(static_cast<unsigned>(key), 0);
}
