// ztwnd_data::TradeSettingData: the six switches of the trade windows as the
// client store (CDataStorage) holds them, kept per user on the
// configuration server and mirrored in the "DealInfo" section of
// "config.json". TradeSettingSwitches ties each switch to its wire field
// and its DealInfo key, in the order the wire carries them.
// Plain values and a constant table.
#pragma once

#include <array>

#include "protocol/config.pb.h"
#include "ztbase/config/ConfigFile.h"

namespace ztwnd_data {

struct TradeSettingData {
  bool bShowFundsColumn = true;
  bool bOrdersConfirm = true;
  bool bFastPcFsConfirm = true;  // confirm a quick close of a position
  bool bOrderRemoveConfirm = true;
  bool bOrderAllRemoveConfirm = true;
  bool bAutoBrackets = false;  // stop-loss and take-profit orders made automatically
};

struct TradeSettingSwitch {
  bool TradeSettingData::*setting;
  bool (ztproto::TradeRspBaseConfigGet_RspBaseConfigGet::*wire)() const;
  bool TDealInfo::*dealInfo;  // the key of "DealInfo" named like the member
};

inline constexpr std::array<TradeSettingSwitch, 6> kTradeSettingSwitches = {{
    {&TradeSettingData::bShowFundsColumn, &ztproto::TradeRspBaseConfigGet_RspBaseConfigGet::isshowfundscolumn,
     &TDealInfo::ShowMonInfo},
    {&TradeSettingData::bOrdersConfirm, &ztproto::TradeRspBaseConfigGet_RspBaseConfigGet::isordersconfirm,
     &TDealInfo::IsOrder},
    {&TradeSettingData::bFastPcFsConfirm, &ztproto::TradeRspBaseConfigGet_RspBaseConfigGet::isfastpcfsconfirm,
     &TDealInfo::QukUnWind},
    {&TradeSettingData::bOrderRemoveConfirm, &ztproto::TradeRspBaseConfigGet_RspBaseConfigGet::isorderremoveconfirm,
     &TDealInfo::CancelOrder},
    {&TradeSettingData::bOrderAllRemoveConfirm,
     &ztproto::TradeRspBaseConfigGet_RspBaseConfigGet::isorderallremoveconfirm, &TDealInfo::AllCancelOrder},
    {&TradeSettingData::bAutoBrackets, &ztproto::TradeRspBaseConfigGet_RspBaseConfigGet::isautobrackets,
     &TDealInfo::StopLoss},
}};

}  // namespace ztwnd_data
