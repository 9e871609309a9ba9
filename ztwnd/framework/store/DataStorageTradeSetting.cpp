// Trade settings in the store: the switches sent to and read from the
// configuration server, and the server's switches kept in the store and in
// "DealInfo" of "config.json".
#include "protocol/msgid.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/MsgDipatch.h"
#include "ztwnd/framework/store/DataStorage.h"

void CDataStorage::SetTradeSeting(const ztwnd_data::TradeSettingData& setting) {
  CTradeCfgApi::GetInstance()->TradeReqBaseConfigSet(
      setting.bShowFundsColumn, setting.bOrdersConfirm, setting.bFastPcFsConfirm, setting.bOrderRemoveConfirm,
      setting.bOrderAllRemoveConfirm, setting.bAutoBrackets, CreateCfgTradeCallBack());
}

void CDataStorage::ReqTradeSetting() { CTradeCfgApi::GetInstance()->TradeReqBaseConfigGet(CreateCfgTradeCallBack()); }

bool CDataStorage::ProceTradeSettingData(int) {
  for (const CInitDataMap::MsgPtr& reply : m_spDataQueue->spCfgData->TakeAll(ZTM_TRADE_SETTING_QUEUED)) {
    const int msgId = reply ? reply->head().msgid() : 0;
    if (msgId == ztproto::Config_RspTradeBaseConfigSet) {
      ztproto::TradeRspBaseConfigSet rsp;
      ParseCfgAnswer(*reply, rsp, Refusal::kReport);
      // Refused or not, what the server now holds is asked for.
      ReqTradeSetting();
    } else if (msgId == ztproto::Config_RspTradeBaseConfigGet) {
      ztproto::TradeRspBaseConfigGet rsp;
      if (!ParseCfgAnswer(*reply, rsp, Refusal::kQuiet)) continue;
      ZtCfg cfg;
      TDealInfo deal;
      cfg.GetDealInfo(deal);
      for (const ztwnd_data::TradeSettingSwitch& s : ztwnd_data::kTradeSettingSwitches) {
        const bool on = (rsp.baseconfigget().*s.wire)();
        m_tradeSetting.*s.setting = on;
        deal.*s.dealInfo = on;
      }
      cfg.SetDealInfo(deal);
      CMsgDipatch::GetInstance()->Dispatch(ZTM_TRADE_SETTING_UPDATED);
    }
  }
  return false;
}
