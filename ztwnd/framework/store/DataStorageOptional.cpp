// The watch list in the store: additions and removals sent to the
// configuration server, and the copy rebuilt from the server's list.
#include <algorithm>

#include "ZTControls/msgbox/ZTMessageBox.h"
#include "protocol/msgid.pb.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/MsgDipatch.h"
#include "ztwnd/framework/store/DataStorage.h"

namespace {

ztproto::CommonOptionalShare RowOf(const ztwnd_data::OptionalContract& entry) {
  ztproto::CommonOptionalShare row;
  row.set_marketcode(entry.strMarketCode);
  row.set_contractcode(entry.strContractCode);
  row.set_contractname(entry.strContractName);
  row.set_orderby(entry.nOrderBy);
  return row;
}

CTradeCfgApi::ShareRows RowsOf(const std::vector<ztwnd_data::OptionalContract>& entries) {
  CTradeCfgApi::ShareRows rows;
  rows.reserve(entries.size());
  for (const ztwnd_data::OptionalContract& entry : entries) rows.push_back(RowOf(entry));
  return rows;
}

}  // namespace

// The whole vector is sent, not just the new entry. m_mapOptional is left alone here and gains the
// code only when a list reply rebuilds both containers in ProceOptionalContract.
void CDataStorage::AddOptionalContract(const ztwnd_data::OptionalContract& entry) {
  if (!IsLogin(true)) return;
  // The vector too: an entry the server refused stays there without a map
  // entry, and must not be appended again.
  const bool listed = m_mapOptional.count(entry.strContractCode) != 0 ||
                      std::any_of(m_vecOptional.begin(), m_vecOptional.end(), [&](const auto& listedEntry) {
                        // Only the contract code is compared, so the same code from a second
                        // exchange counts as already listed.
                        return listedEntry.strContractCode == entry.strContractCode;
                      });
  if (listed) {
    CZTMessageBox(L"该合约已添加自选！");
    return;
  }
  m_vecOptional.push_back(entry);
  AddOptionalContracts(m_vecOptional);
}

// Sends the rows as given and leaves the store's own copy untouched.
void CDataStorage::AddOptionalContracts(const std::vector<ztwnd_data::OptionalContract>& entries) {
  if (!IsLogin(true)) return;
  CTradeCfgApi::GetInstance()->CfgOptionalShareSet(RowsOf(entries), CreateCfgTradeCallBack());
}

// The lookup goes through the map, so a code that was appended by AddOptionalContract but has not
// come back in a list reply is not found, and nothing is sent. A sent entry stays in the store
// until the list is read again.
void CDataStorage::DeleteOptionalContract(const std::string& contractCode) {
  if (!IsLogin(true)) return;
  auto it = m_mapOptional.find(contractCode);
  if (it == m_mapOptional.end()) return;
  CTradeCfgApi::GetInstance()->CfgOptionalShareDelete({RowOf(it->second)}, CreateCfgTradeCallBack());
}

// Built from the vector rather than the map, so entries without a map entry and repeated codes are
// sent too.
void CDataStorage::DeleteOptionalContractAll() {
  if (!IsLogin(true)) return;
  CTradeCfgApi::GetInstance()->CfgOptionalShareDelete(RowsOf(m_vecOptional), CreateCfgTradeCallBack());
}

void CDataStorage::ReqOptionalContracts() {
  m_nOptionalReqId =
      static_cast<std::int64_t>(CTradeCfgApi::GetInstance()->CfgOptionalShareGet(CreateCfgTradeCallBack()));
}

bool CDataStorage::ProceOptionalContract(int) {
  for (const CInitDataMap::MsgPtr& reply : m_spDataQueue->spCfgData->TakeAll(ZTM_OPTIONAL_QUEUED)) {
    const int msgId = reply ? reply->head().msgid() : 0;
    if (msgId == ztproto::Config_RspOptionalShareSet) {
      ztproto::RspOptionalShareSet rsp;
      if (ParseCfgAnswer(*reply, rsp, Refusal::kReportWithText)) ReqOptionalContracts();
    } else if (msgId == ztproto::Config_RspOptionalShareDelete) {
      ztproto::RspOptionalShareDelete rsp;
      if (ParseCfgAnswer(*reply, rsp, Refusal::kReportWithText)) ReqOptionalContracts();
    } else if (msgId == ztproto::Config_RspOptionalShareGet) {
      ztproto::RspOptionalShareGet rsp;
      if (ParseCfgAnswer(*reply, rsp, Refusal::kReportWithText)) {
        // Cleared only after the reply has parsed, so a refused one leaves the last list in place.
        m_mapOptional.clear();
        m_vecOptional.clear();
        for (const ztproto::CommonOptionalShare& row : rsp.common()) {
          ztwnd_data::OptionalContract entry{row.marketcode(), row.contractcode(), row.contractname(), row.orderby()};
          m_mapOptional.emplace(entry.strContractCode, entry);  // a repeated code keeps its first entry
          // The move must follow the emplace, which copies the entry. Codes A, B, A give three
          // vector entries but two map entries.
          m_vecOptional.push_back(std::move(entry));
        }
      }
    }
    // Sent for each reply taken, refused ones too; an accepted add is announced on its own reply
    // and again on the list's.
    CMsgDipatch::GetInstance()->Dispatch(ZTM_OPTIONAL_UPDATED);
  }
  return false;
}
