// Contracts and trading times: the static-code, snapshot and book
// subscriptions, the pass that folds their queued replies into the
// contracts, the active contract list and the trading-hours test.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <type_traits>

#include "protocol/config.pb.h"
#include "protocol/msgid.pb.h"
#include "protocol/service.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztdatacenter/quote/Subscriptions.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/MsgDipatch.h"
#include "ztwnd/framework/store/DataStorage.h"

namespace {

// Previous prices at or above this mean "none" on the wire.
constexpr double kNoPrice = 4294967295.0;
// IsTradeTime looks this far ahead, in seconds: a contract counts as
// trading from 25 minutes before a session opens, and no longer in its
// last 25 minutes.
constexpr std::int64_t kTradeTimeLead = 1500;

// The last element of a column, 0 for an empty one.
template <typename Column>
auto LastOf(const Column& column) -> std::remove_cv_t<std::remove_reference_t<decltype(column.Get(0))>> {
  return column.empty() ? 0 : column.Get(column.size() - 1);
}

// A count of the wire, kept unsigned; a negative one counts as none.
std::uint64_t CountOf(std::int64_t value) {
  const double d = static_cast<double>(value);
  return d > 0 ? static_cast<std::uint64_t>(d) : 0;
}

// A book volume of the wire in 32 bits, through a double as the store keeps it.
std::int32_t VolumeOf(std::int64_t value) {
  const double d = std::clamp(static_cast<double>(value), double{std::numeric_limits<std::int32_t>::min()},
                              double{std::numeric_limits<std::int32_t>::max()});
  return static_cast<std::int32_t>(d);
}

// The trading-time block of an instrument: the exchange block present
// first of Sgeinfo, ctpinfo, intgoldinfo; null when there is none.
const ztproto::TradeTime* TradeTimeOf(const ztproto::InstrumentInfo& info) {
  if (info.has_sgeinfo()) return &info.sgeinfo().tradetime();
  if (info.has_ctpinfo()) return &info.ctpinfo().tradetime();
  if (info.has_intgoldinfo()) return &info.intgoldinfo().tradetime();
  return nullptr;
}

// Calls `fold` with each record of a reply of the service whose contract
// the store holds; `seen` tells that the reply was of the service.
template <typename Fold>
void ForEachKnown(const ztproto::Response& rsp, ztproto::ServiceType service,
                  const CDataStorage::ContractMap& contracts, bool& seen, Fold fold) {
  if (rsp.service() != service) return;
  for (const ztproto::QuoteData& data : rsp.data()) {
    seen = true;
    auto it = contracts.find(data.obj());
    if (it != contracts.end()) fold(*it->second, data);
  }
}

}  // namespace

// ---- Requests ---------------------------------------------------------------------

void CDataStorage::ReqStatic() {
  std::vector<TMarketsInfo> markets;
  ZtCfg().GetShowMarkets(markets);
  CDataCenter* center = nullptr;
  for (const TMarketsInfo& market : markets) {
    // A subscription lasts until Exit and the data centre renews it after a
    // reconnection: a second login must not subscribe the market again.
    if (!market.bNeedReq || m_setStaticMarkets.count(market.id) != 0) continue;
    if (center == nullptr && (center = CDataCenter::getInstance()) == nullptr) return;
    const int id =
        center->ReqQuote(zt_quote::Subscription(ztproto::ServiceStaticCode, market.id), CreateQuoteCallBack());
    if (id == -1) continue;  // not sent: the next login tries again
    m_vecStaticReq.push_back(id);
    m_setStaticMarkets.insert(market.id);
  }
}

void CDataStorage::ReqActiveContracts() {
  m_nActiveReqId =
      static_cast<std::int64_t>(CTradeCfgApi::GetInstance()->TradeReqActiveContractCodeGet(CreateCfgTradeCallBack()));
}

void CDataStorage::ReqDyna(const std::string& instrumentId) {
  Subscribe(ztproto::ServiceDyna, instrumentId, m_mapDynaReq);
}

void CDataStorage::ReqMmp(const std::string& instrumentId) {
  Subscribe(ztproto::ServiceMmp, instrumentId, m_mapMmpReq);
}

void CDataStorage::Subscribe(ztproto::ServiceType service, const std::string& instrumentId, ReqIdMap& subscriptions) {
  if (instrumentId.empty() || subscriptions.count(instrumentId) != 0) return;
  CDataCenter* center = CDataCenter::getInstance();
  if (center == nullptr) return;
  const int id = center->ReqQuote(zt_quote::Subscription(service, instrumentId), CreateQuoteCallBack());
  // Not sent: kept as not subscribed, so the next reader of the contract asks again.
  if (id != -1) subscriptions[instrumentId] = id;
}

// ---- The pass over the quote replies ------------------------------------------------

bool CDataStorage::ProceMsgResponseQueue(int) {
  CInitDataMap& queue = *m_spDataQueue->spQuoteData;
  // The newest reply of a request id, parsed; false when none waits or it
  // carries no data (passed over, so that the rest of the pass goes on).
  auto takeResponse = [&queue](std::int64_t reqId, ztproto::Response& rsp) {
    const std::vector<CInitDataMap::MsgPtr> replies = queue.TakeAll(reqId);
    if (replies.empty()) return false;
    rsp.ParsePartialFromString(replies.front()->body().msgdata());
    return rsp.data_size() > 0;
  };

  bool seen = false;
  for (std::int64_t reqId : m_vecStaticReq) {
    ztproto::Response rsp;
    if (takeResponse(reqId, rsp)) FoldStaticCodes(rsp, seen);
  }
  if (seen) CMsgDipatch::GetInstance()->Dispatch(ZTM_CONTRACTS_LOADED);

  seen = false;
  for (const auto& [obj, reqId] : m_mapDynaReq) {
    ztproto::Response rsp;
    if (takeResponse(reqId, rsp)) FoldDyna(rsp, seen);
  }
  if (seen) CMsgDipatch::GetInstance()->Dispatch(ZTM_DYNA_UPDATED);

  seen = false;
  for (const auto& [obj, reqId] : m_mapMmpReq) {
    ztproto::Response rsp;
    if (takeResponse(reqId, rsp)) FoldMmp(rsp, seen);
  }
  if (seen) CMsgDipatch::GetInstance()->Dispatch(ZTM_MMP_UPDATED);
  return true;
}

ztwnd_data::Contract& CDataStorage::FindOrAddContract(const std::string& instrumentId) {
  ContractPtr& slot = m_mapContracts[instrumentId];
  if (!slot) {
    slot = std::make_shared<ztwnd_data::Contract>();
    m_vecContracts.push_back(slot);
  }
  return *slot;
}

void CDataStorage::FoldStaticCodes(const ztproto::Response& rsp, bool& seen) {
  for (const ztproto::QuoteData& data : rsp.data()) {
    if (rsp.service() != ztproto::ServiceStaticCode) continue;
    seen = true;
    const ztproto::StaticCode& code = data.staticcodes();
    for (const ztproto::InstrumentInfo& info : code.instruments()) {
      const std::string instrumentId = info.instrumentid() + "." + code.exchangeid();
      ztwnd_data::Contract& contract = FindOrAddContract(instrumentId);
      contract.strInstrumentID = instrumentId;
      contract.strName = info.instrumentname();
      contract.strExchange = code.exchangeid();
      if (info.presettlementprice() < kNoPrice) contract.dPreSettlementPrice = info.presettlementprice();
      if (info.precloseprice() < kNoPrice) contract.dPreClosePrice = info.precloseprice();
      contract.dPreOpenInterest = info.preopeninterest();
      contract.dPreDelta = info.predelta();
      contract.dUpperLimitPrice = info.upperlimitprice();
      contract.dLowerLimitPrice = info.lowerlimitprice();
      if (info.has_sgeinfo() && info.sgeinfo().tradingunit() > 0) {
        contract.nTradingUnit = info.sgeinfo().tradingunit();
      } else if (info.has_ctpinfo() && info.ctpinfo().tradingunit() > 0) {
        contract.nTradingUnit = info.ctpinfo().tradingunit();
      } else if (info.has_intgoldinfo() && info.intgoldinfo().tradingunit() > 0) {
        contract.nTradingUnit = info.intgoldinfo().tradingunit();
      }
      const ztproto::TradeTime* tradeTime = TradeTimeOf(info);
      if (tradeTime == nullptr) continue;  // the earlier periods stay
      // The table's periods replace the earlier ones: tables come again after
      // every login and market reset, and hours may change.
      contract.vecTradeTimes.clear();
      for (std::int64_t time : tradeTime->duration()) {
        contract.vecTradeTimes.push_back(GetTimeFromTimeInt(time, code.tradingday()));
      }
      contract.nPre = tradeTime->pre();
      contract.nTimeZone = tradeTime->timezone();
      contract.nTail = tradeTime->tail();
    }
  }
}

void CDataStorage::FoldDyna(const ztproto::Response& rsp, bool& seen) {
  ForEachKnown(rsp, ztproto::ServiceDyna, m_mapContracts, seen,
               [](ztwnd_data::Contract& contract, const ztproto::QuoteData& data) {
                 const ztproto::QuoteDyna& column = data.dynas();
                 ztwnd_data::ContractDyna dyna;
                 dyna.dLastPrice = LastOf(column.lastprice());
                 dyna.dOpenPrice = LastOf(column.openprice());
                 dyna.dHighestPrice = LastOf(column.highestprice());
                 dyna.dLowestPrice = LastOf(column.lowestprice());
                 dyna.nVolume = CountOf(LastOf(column.volume()));
                 dyna.dAmount = LastOf(column.amount());
                 dyna.nTickCount = CountOf(LastOf(column.tickcount()));
                 dyna.dAveragePrice = LastOf(column.averageprice());
                 const double reference =
                     contract.dPreSettlementPrice != 0 ? contract.dPreSettlementPrice : contract.dPreClosePrice;
                 if (reference != 0) {
                   dyna.dChange = dyna.dLastPrice - reference;
                   dyna.dChangeRatio = dyna.dChange / reference;
                 }
                 contract.dyna = dyna;
                 contract.bHasDyna = true;
               });
}

void CDataStorage::FoldMmp(const ztproto::Response& rsp, bool& seen) {
  ForEachKnown(
      rsp, ztproto::ServiceMmp, m_mapContracts, seen,
      [](ztwnd_data::Contract& contract, const ztproto::QuoteData& data) {
        const ztproto::QuoteMmp& m = data.mmps();
        const double buyPrices[5] = {LastOf(m.buyprice1()), LastOf(m.buyprice2()), LastOf(m.buyprice3()),
                                     LastOf(m.buyprice4()), LastOf(m.buyprice5())};
        const double sellPrices[5] = {LastOf(m.sellprice1()), LastOf(m.sellprice2()), LastOf(m.sellprice3()),
                                      LastOf(m.sellprice4()), LastOf(m.sellprice5())};
        const std::int64_t buyVolumes[5] = {LastOf(m.buyvolume1()), LastOf(m.buyvolume2()), LastOf(m.buyvolume3()),
                                            LastOf(m.buyvolume4()), LastOf(m.buyvolume5())};
        const std::int64_t sellVolumes[5] = {LastOf(m.sellvolume1()), LastOf(m.sellvolume2()), LastOf(m.sellvolume3()),
                                             LastOf(m.sellvolume4()), LastOf(m.sellvolume5())};
        ztwnd_data::ContractMmp mmp;
        for (int level = 0; level < 5; ++level) {
          mmp.dBuyPrice[level] = buyPrices[level];
          mmp.dSellPrice[level] = sellPrices[level];
          mmp.nBuyVolume[level] = VolumeOf(buyVolumes[level]);
          mmp.nSellVolume[level] = VolumeOf(sellVolumes[level]);
        }
        contract.mmp = mmp;
        contract.bHasMmp = true;
      });
}

// ---- The active contract list ---------------------------------------------------------

bool CDataStorage::ProceActiveData(int) {
  bool result = false;
  for (const CInitDataMap::MsgPtr& reply : m_spDataQueue->spCfgData->TakeAll(ZTM_ACTIVE_QUEUED)) {
    if (reply && reply->head().msgid() == ztproto::Config_RspActiveContractCodeGet) {
      result = ProcesActiveContracts(reply);
    }
  }
  return result;
}

bool CDataStorage::ProcesActiveContracts(const std::shared_ptr<ztproto::BaseMsg>& reply) {
  ztproto::TradeRspActiveContractCodeGet rsp;
  rsp.ParsePartialFromString(reply->body().msgdata());
  if (!AcceptCfgAnswer(*reply, rsp.has_head() ? &rsp.head() : nullptr, Refusal::kReportWithText)) return false;
  m_mapActiveContracts.clear();
  m_vecActiveContracts.clear();
  for (const auto& entry : rsp.activecontractcodeget()) {
    if (!entry.isactive()) continue;
    const std::string instrumentId = entry.contractcode() + "." + entry.contractmechanismcode();
    ztwnd_data::Contract& contract = FindOrAddContract(instrumentId);
    contract.strInstrumentID = instrumentId;
    contract.strMechanismName = entry.contractmechanismname();
    contract.strExchange = entry.contractmechanismcode();
    contract.bActive = entry.isactive();
    contract.nOrder = entry.orderby();
    contract.strRemark = entry.remark();
    contract.nCountLimit = entry.countlimit();
    contract.strStockOrDeferred = entry.goodsinstockordelay();
    contract.dPriceTick = entry.minprice();
    contract.dMarginRatio = entry.securitydepositproportion();
    contract.dFee = entry.transactionfare();
    contract.nPriceDecimals = ztwnd_data::PriceDecimalsOf(contract.dPriceTick);
    m_mapActiveContracts[instrumentId] = instrumentId;
    m_vecActiveContracts.push_back(instrumentId);
    ReqMmp(instrumentId);
    ReqDyna(instrumentId);
  }
  if (m_mapContracts.empty()) return false;
  CMsgDipatch::GetInstance()->Dispatch(ZTM_ACTIVE_CONTRACTS_UPDATED);
  return true;
}

// ---- Trading times ----------------------------------------------------------------------

std::int64_t CDataStorage::GetTimeFromTimeInt(std::int64_t time, const std::string& tradingDay) {
  const std::int64_t day = std::atoll(tradingDay.c_str());
  const std::int64_t hour = time / 100;
  const std::int64_t minute = time - 100 * hour;
  std::tm tm{};
  tm.tm_year = static_cast<int>(day / 10000 - 1900);
  tm.tm_mon = static_cast<int>(day % 10000 / 100 - 1);
  tm.tm_mday = static_cast<int>(day % 100);
  tm.tm_hour = hour == 24 ? 0 : static_cast<int>(std::llabs(hour));
  tm.tm_min = static_cast<int>(std::llabs(minute));
  tm.tm_isdst = 0;
  std::int64_t seconds = std::mktime(&tm);
  // A time before 1970 does not convert: an empty day, read as 0, gives -1.
  if (seconds < 0) seconds = -1;
  if (hour < 0) seconds -= 86400;
  if (hour == 24) seconds += 86400;
  return seconds;
}

bool CDataStorage::IsTradeTime(const std::string& instrumentId) {
  auto it = m_mapContracts.find(instrumentId);
  if (it == m_mapContracts.end()) return false;
  const std::vector<std::int64_t>& times = it->second->vecTradeTimes;
  if (times.size() % 2 != 0) return false;
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count() + kTradeTimeLead;
  for (size_t i = 0; i + 1 < times.size(); i += 2) {
    if (times[i] <= now && now <= times[i + 1]) return true;
  }
  return false;
}
