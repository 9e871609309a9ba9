// Price warnings in the store: the writes of a warning as six condition
// rows, its id, the requests of the warning list and of the fired warnings,
// the tables rebuilt from their answers and the display text of a tip.
#include <cstdlib>
#include <unordered_set>

#include "ZTControls/msgbox/ZTMessageBox.h"
#include "protocol/msgid.pb.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/MsgDipatch.h"
#include "ztwnd/framework/store/DataStorage.h"

using ztwnd_data::TWarningInfo;

namespace {

constexpr size_t kIdLength = 16;

// One condition of a warning: how its row is made from the record, and
// which fields of the record a row of the server's list sets.
struct Condition {
  const char* direction;
  bool TWarningInfo::*shown;
  double TWarningInfo::*score;               // null: the contract's limit price
  double ztwnd_data::Contract::*limitPrice;  // of the conditions without a score
  // The price levels: whether the level lies above (below) the last price,
  // and warned of once whatever the record says.
  enum Level { kNoLevel, kAbove, kBelow } level;
};

constexpr Condition kConditions[] = {
    {"1", &TWarningInfo::bPriceUp, &TWarningInfo::dPriceUp, nullptr, Condition::kAbove},
    {"2", &TWarningInfo::bPriceDown, &TWarningInfo::dPriceDown, nullptr, Condition::kBelow},
    {"3", &TWarningInfo::bRiseRatio, &TWarningInfo::dRiseRatio, nullptr, Condition::kNoLevel},
    {"4", &TWarningInfo::bFallRatio, &TWarningInfo::dFallRatio, nullptr, Condition::kNoLevel},
    {"5", &TWarningInfo::bLimitUp, nullptr, &ztwnd_data::Contract::dUpperLimitPrice, Condition::kNoLevel},
    {"6", &TWarningInfo::bLimitDown, nullptr, &ztwnd_data::Contract::dLowerLimitPrice, Condition::kNoLevel},
};

const Condition* ConditionOf(const std::string& direction) {
  for (const Condition& c : kConditions) {
    if (direction == c.direction) return &c;
  }
  return nullptr;
}

// What a tip of each condition reads after the contract code.
struct TipText {
  const wchar_t* flag;
  const wchar_t* before;
  const wchar_t* after;  // null: the score is not shown
};

constexpr TipText kTipTexts[] = {
    {L"1", L"价格涨到", L"元"}, {L"2", L"价格跌到", L"元"}, {L"3", L"日涨幅达", L"%"},
    {L"4", L"日跌幅达", L"%"},  {L"5", L"涨停", nullptr},   {L"6", L"跌停", nullptr},
};

}  // namespace

namespace ztwnd_data {

bool WarningTipsInfo::Parsing(CJsonCpp& json) {
  if (!json.GetValue().IsObject()) return false;
  const struct {
    const char* key;
    std::wstring WarningTipsInfo::*field;
  } keys[] = {{"contractCode", &WarningTipsInfo::contractCode},
              {"directionFlag", &WarningTipsInfo::directionFlag},
              {"idNum", &WarningTipsInfo::idNum},
              {"score", &WarningTipsInfo::score},
              {"userI", &WarningTipsInfo::userI}};
  for (const auto& k : keys) {
    if (json.IsHas(k.key)) this->*k.field = zt::Utf8ToWide(json.GetString(k.key));
  }
  return true;
}

}  // namespace ztwnd_data

// ---- Writes -------------------------------------------------------------------------

void CDataStorage::WarningAdd(const TWarningInfo& info) {
  if (!IsLogin(true)) return;
  if (m_mapWarnInfos.count(info.strContract) != 0) {
    CZTMessageBox(L"该合约已设置预警");
    return;
  }
  TWarningInfo added = info;
  added.strId = GenerateId();
  SendWarning(added, ztproto::INSERT, false);
}

void CDataStorage::WarningModify(const TWarningInfo& info) {
  if (!IsLogin(true)) return;
  if (m_mapWarnInfos.count(info.strContract) == 0) return;
  SendWarning(info, ztproto::UPDATE, false);
}

void CDataStorage::WarningDisable(const std::string& instrumentId, const bool& disable) {
  if (!IsLogin(true)) return;
  auto it = m_mapWarnInfos.find(instrumentId);
  if (it == m_mapWarnInfos.end()) return;
  SendWarning(*it->second, ztproto::UPDATE, disable);
}

void CDataStorage::WarningDelete(const std::string& instrumentId) {
  if (!IsLogin(true)) return;
  auto it = m_mapWarnInfos.find(instrumentId);
  if (it == m_mapWarnInfos.end()) return;
  std::string code = instrumentId;
  DeleteMarketCode(code);
  CTradeCfgApi::GetInstance()->TradeReqGoldPriceWarningDelete(code, it->second->strId, CreateCfgTradeCallBack());
}

void CDataStorage::WarningDeleteAll() {
  if (!IsLogin(true)) return;
  CTradeCfgApi::WarningDeleteRows rows;
  for (const WarningPtr& warning : m_vecWarnInfos) {
    auto& row = rows.emplace_back();
    std::string code = warning->strContract;
    DeleteMarketCode(code);
    row.set_contractcode(code);
    row.set_idnum(warning->strId);
  }
  if (rows.empty()) return;
  CTradeCfgApi::GetInstance()->TradeReqGoldPriceWarningDeleteAll(rows, CreateCfgTradeCallBack());
}

void CDataStorage::WaringClearHistory() {
  if (!IsLogin(true)) return;
  CTradeCfgApi::GetInstance()->TradeReqWarningResultClearAll(CreateCfgTradeCallBack());
}

void CDataStorage::SendWarning(const TWarningInfo& info, ztproto::GoldPriceWarningSetEnum action, bool disable) {
  // Rows without a contract would reach the server with empty codes and ids.
  if (m_mapContracts.count(info.strContract) == 0) {
    LogInfo("预警合约不在合约表中，未发送: " + info.strContract);
    return;
  }
  WarningRow common = ConvertBaseData(info);
  common.set_actionenum(action);
  std::vector<WarningRow> rows;
  ConvertBaseDataVector(rows, common, info, disable);
  CTradeCfgApi::GetInstance()->TradeReqGoldPriceWarningSet(rows, CreateCfgTradeCallBack());
}

CDataStorage::WarningRow CDataStorage::ConvertBaseData(const TWarningInfo& info) {
  WarningRow row;
  auto it = m_mapContracts.find(info.strContract);
  if (it == m_mapContracts.end()) return row;
  const size_t point = info.strContract.rfind('.');
  std::string code = info.strContract;
  DeleteMarketCode(code);
  row.set_contractcode(code);
  row.set_marketcode(point == std::string::npos ? std::string() : info.strContract.substr(point + 1));
  // Reading the snapshot subscribes it when nobody did yet.
  const ztwnd_data::ContractDyna dyna = it->second->GetDyna();
  row.set_currentprice(dyna.dLastPrice);
  row.set_openprice(dyna.dOpenPrice);
  row.set_actiontime(GetCurrTime());
  row.set_actionenum(ztproto::INSERT);
  row.set_idnum(info.strId);
  return row;
}

void CDataStorage::ConvertBaseDataVector(std::vector<WarningRow>& rows, const WarningRow& common,
                                         const TWarningInfo& info, bool disable) {
  auto it = m_mapContracts.find(info.strContract);
  const ztwnd_data::Contract* contract = it == m_mapContracts.end() ? nullptr : it->second.get();
  const double last = contract != nullptr ? contract->GetDyna().dLastPrice : 0;
  const ztproto::WarnMethodEnum method = info.bOnlyOnce ? ztproto::ONLY_ONE : ztproto::EVERYDAY_ONE_TIME;
  for (const Condition& c : kConditions) {
    WarningRow& row = rows.emplace_back(common);
    double score = 0;
    if (c.score != nullptr) {
      score = info.*c.score;
    } else if (contract != nullptr) {
      score = contract->*c.limitPrice;
    }
    row.set_direction(c.direction);
    row.set_scores(score);
    row.set_isshow(info.*c.shown);
    row.set_warningflag((c.level == Condition::kAbove && score > last) ||
                        (c.level == Condition::kBelow && last > score));
    row.set_warnmethod(c.level == Condition::kNoLevel ? method : ztproto::ONLY_ONE);
    row.set_subisactive(!disable);
  }
}

std::string CDataStorage::GenerateId() {
  std::string id = GetCurrTime();
  if (id.size() >= kIdLength) return id.substr(id.size() - kIdLength);
  auto draw = [this] { return m_random ? m_random() : static_cast<unsigned>(std::rand()); };
  for (size_t i = 0; id.size() < kIdLength; ++i) {
    const unsigned r = draw();
    const char c = static_cast<char>(i % 2 == 0 ? 'a' + r % 9 : '0' + r % 9);
    const unsigned s = draw();
    // Before any character but the last, so that the id ends as the time does.
    id.insert(id.size() > 1 ? s % (id.size() - 1) : 0, 1, c);
  }
  return id;
}

void CDataStorage::DeleteMarketCode(std::string& instrumentId) {
  const size_t point = instrumentId.rfind('.');
  if (point != std::string::npos) instrumentId.resize(point);
}

std::wstring CDataStorage::FormatJsonWarningTipInfo(const std::string& tipJson) {
  ztwnd_data::WarningTipsInfo tip;
  CJsonStructParser parser(&tip, "");
  if (!parser.JsonToStruct(tipJson)) return {};
  std::wstring text = tip.contractCode + L" ";
  for (const TipText& t : kTipTexts) {
    if (tip.directionFlag != t.flag) continue;
    text += t.before;
    if (t.after != nullptr) text += tip.score + t.after;
  }
  return text;
}

// ---- Lists --------------------------------------------------------------------------

void CDataStorage::ReqWarningDatas() {
  ReqWarningListDatas();
  ReqWarningResultDatas();
}

void CDataStorage::ReqWarningListDatas() {
  m_nWarningReqId =
      static_cast<std::int64_t>(CTradeCfgApi::GetInstance()->TradeReqGoldPriceWarningGet(CreateCfgTradeCallBack()));
}

void CDataStorage::ReqWarningResultDatas() {
  m_nWarningReqId =
      static_cast<std::int64_t>(CTradeCfgApi::GetInstance()->TradeReqWarningResultGet(CreateCfgTradeCallBack()));
}

// ---- Answers ------------------------------------------------------------------------

bool CDataStorage::ProceWarningData(int) {
  bool result = false;
  for (const CInitDataMap::MsgPtr& reply : m_spDataQueue->spCfgData->TakeAll(ZTM_WARNING_QUEUED)) {
    if (!reply) continue;
    switch (reply->head().msgid()) {
      case ztproto::Config_RspTradeRspGoldPriceWarningSet: result = ProcesWarningSet(reply); break;
      case ztproto::Config_RspTradeRspGoldPriceWarningGet: result = ProcesGetWarningInfo(reply); break;
      case ztproto::Config_RspTradeRspGoldPriceWarningDelete: result = ProcesWarningDelete(reply); break;
      case ztproto::Config_RspTradeReqWarningResultGet: result = ProcesWarningResultInfo(reply); break;
      case ztproto::Config_RspTradeRspWarningResultClearAll: result = ProcesWarningDeleteAll(reply); break;
      case ztproto::Config_RspActiveContractCodeGet: result = ProcesActiveContracts(reply); break;
      default: break;
    }
  }
  return result;
}

template <typename Rsp>
bool CDataStorage::WarningsChanged(const ztproto::BaseMsg& reply) {
  Rsp rsp;
  if (!ParseCfgAnswer(reply, rsp, Refusal::kReport)) return false;
  ReqWarningDatas();
  return true;
}

bool CDataStorage::ProcesWarningSet(const std::shared_ptr<ztproto::BaseMsg>& reply) {
  return WarningsChanged<ztproto::TradeRspGoldPriceWarningSet>(*reply);
}

// The answer to a delete of one warning and of all of them.
bool CDataStorage::ProcesWarningDelete(const std::shared_ptr<ztproto::BaseMsg>& reply) {
  return WarningsChanged<ztproto::TradeRspGoldPriceWarningDelete>(*reply);
}

// The answer to the clearing of the fired warnings.
bool CDataStorage::ProcesWarningDeleteAll(const std::shared_ptr<ztproto::BaseMsg>& reply) {
  return WarningsChanged<ztproto::TradeRsqWarningResultClearAll>(*reply);
}

bool CDataStorage::ProcesGetWarningInfo(const std::shared_ptr<ztproto::BaseMsg>& reply) {
  ztproto::TradeRspGoldPriceWarningGet rsp;
  if (!ParseCfgAnswer(*reply, rsp, Refusal::kReport)) return false;
  m_mapWarnInfos.clear();
  m_vecWarnInfos.clear();
  // The contracts whose method was read from a row that carries it.
  std::unordered_set<std::string> methodRead;
  for (const auto& row : rsp.goldpricewarningget()) {
    const std::string key = row.contractcode() + "." + row.marketcode();
    WarningPtr& warning = m_mapWarnInfos[key];
    // The id comes from a contract's first row, the switch from its last.
    if (!warning) {
      warning = std::make_shared<TWarningInfo>();
      warning->strContract = key;
      warning->strId = row.idnum();
      warning->bOnlyOnce = row.warnmethod() == ztproto::ONLY_ONE;
      m_vecWarnInfos.push_back(warning);
    }
    warning->bActive = row.subisactive();
    const Condition* c = ConditionOf(row.direction());
    if (c == nullptr) continue;
    warning.get()->*c->shown = row.isshow();
    if (c->score != nullptr) warning.get()->*c->score = row.scores();
    // The price rows always go once only: the method is that of the first
    // other row, else that of the first row.
    if (c->level == Condition::kNoLevel && methodRead.insert(key).second) {
      warning->bOnlyOnce = row.warnmethod() == ztproto::ONLY_ONE;
    }
  }
  CMsgDipatch::GetInstance()->Dispatch(ZTM_WARNINGS_UPDATED);
  return true;
}

bool CDataStorage::ProcesWarningResultInfo(const std::shared_ptr<ztproto::BaseMsg>& reply) {
  ztproto::TradeRsqWarningResultGet rsp;
  if (!ParseCfgAnswer(*reply, rsp, Refusal::kReport)) return false;
  m_mapWarnResultInfos.clear();
  m_vecWarnResultInfos.clear();
  for (const auto& row : rsp.warningresultget()) {
    auto result = std::make_shared<ztwnd_data::TWarningResultInfo>();
    result->strContract = row.contractcode();
    result->strTime = row.warningtime();
    result->strReason = row.warningreason();
    result->strTip = zt::WideToUtf8(FormatJsonWarningTipInfo(row.warningreason()));
    m_mapWarnResultInfos.emplace(result->strContract, result);  // the first of a contract stays
    m_vecWarnResultInfos.push_back(std::move(result));
  }
  CMsgDipatch::GetInstance()->Dispatch(ZTM_WARNING_RESULTS_UPDATED);
  return true;
}
