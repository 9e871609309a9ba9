/*
 * Turns order, deal and position records into the texts and figures of the grids. A header name is
 * mapped to a column value first, and the cell functions switch on that value. A closing profit
 * depends on the day's other deals, so ClosingProfits has to run over the whole set before
 * DealCellText is given the entry for its deal. Decimals, trading unit and previous settlement
 * come from the store's contract; without one, prices fall back to two decimals and closing
 * profits stay empty.
 */
#include "ztwnd/trade/TradeListFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>
#include <utility>

#include "ztbase/text/Encoding.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/trade/TradeHelpers.h"

namespace trade_list {

namespace {

// N is deduced from the table, so rows can be added freely. The match is exact, and the enum
// passed as Column needs a kUnknown member.
template <class Column, std::size_t N>
Column Lookup(const std::pair<const wchar_t*, Column> (&names)[N], const CString& name) {
  for (const auto& entry : names) {
    if (name == entry.first) return entry.second;
  }
  return Column::kUnknown;
}

CString Wide(const std::string& utf8) { return CString(zt::Utf8ToWide(utf8)); }

}  // namespace

PositionColumn PositionColumnOf(const CString& name) {
  // Several header spellings lead to one column, so a skin may use either the short or the long
  // name.
  static const std::pair<const wchar_t*, PositionColumn> names[] = {
      {L"合约代码", PositionColumn::kContract},  {L"合约", PositionColumn::kContract},
      {L"方向", PositionColumn::kDirection},     {L"交易类型", PositionColumn::kDirection},
      {L"持仓量", PositionColumn::kLots},        {L"持仓", PositionColumn::kLots},
      {L"总持仓", PositionColumn::kLots},        {L"开仓均价", PositionColumn::kOpenPrice},
      {L"持仓均价", PositionColumn::kHoldPrice}, {L"浮动盈亏", PositionColumn::kFloating},
      {L"占用保证金", PositionColumn::kMargin},  {L"止损盈", PositionColumn::kStop},
  };
  return Lookup(names, name);
}

OrderColumn OrderColumnOf(const CString& name) {
  static const std::pair<const wchar_t*, OrderColumn> names[] = {
      {L"合约代码", OrderColumn::kContract}, {L"合约", OrderColumn::kContract},
      {L"委托价格", OrderColumn::kPrice},    {L"委托状态", OrderColumn::kStatus},
      {L"委托类型", OrderColumn::kType},     {L"委托数量", OrderColumn::kLots},
      {L"已成交", OrderColumn::kFilled},     {L"已撤单", OrderColumn::kCancelled},
      {L"可撤单", OrderColumn::kCancelable}, {L"委托时间", OrderColumn::kTime},
  };
  return Lookup(names, name);
}

DealColumn DealColumnOf(const CString& name) {
  static const std::pair<const wchar_t*, DealColumn> names[] = {
      {L"合约代码", DealColumn::kContract}, {L"合约", DealColumn::kContract},   {L"成交价格", DealColumn::kPrice},
      {L"交易类型", DealColumn::kType},     {L"成交数量", DealColumn::kLots},   {L"手续费", DealColumn::kFee},
      {L"成交额", DealColumn::kAmount},     {L"平仓盈亏", DealColumn::kProfit}, {L"成交时间", DealColumn::kTime},
  };
  return Lookup(names, name);
}

// The test lists the left-aligned columns, so a new enumerator is right-aligned until it is
// excluded here. The two overloads below work the same way.
bool IsRightColumn(PositionColumn c) {
  return c != PositionColumn::kUnknown && c != PositionColumn::kContract && c != PositionColumn::kDirection &&
         c != PositionColumn::kStop;
}

bool IsRightColumn(OrderColumn c) {
  return c != OrderColumn::kUnknown && c != OrderColumn::kContract && c != OrderColumn::kStatus &&
         c != OrderColumn::kType;
}

bool IsRightColumn(DealColumn c) {
  return c != DealColumn::kUnknown && c != DealColumn::kContract && c != DealColumn::kType;
}

// The pointer is borrowed from the store's map entry; the caller does not own it.
const ztwnd_data::Contract* FindContract(const std::string& code) {
  const auto& contracts = CDataStorage::GetInstance()->GetContractsMap();
  auto it = contracts.find(code + "." + GetExchangeId(code));
  return it == contracts.end() ? nullptr : it->second.get();
}

CString Price(double price, const ztwnd_data::Contract* contract) {
  CString format = L"%.2f";
  // The format is itself formatted: "%%" leaves one percent sign, so 3 decimals give "%.3f".
  if (contract != nullptr) format.Format(L"%%.%df", contract->nPriceDecimals);
  CString text;
  text.Format(format, price);
  return text;
}

namespace {

// Three two-digit-or-wider fields of a packed number, as the format lays them out.
CString PackedText(const std::string& digits, const wchar_t* format) {
  // This check comes before strtol, which would quietly stop at the first character that is no
  // digit and yield a wrong time or date.
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return CString(zt::Utf8ToWide(digits));
  }
  const long v = std::strtol(digits.c_str(), nullptr, 10);
  CString text;
  // The fields are split off from the right, so a lost leading zero does no harm: 93005 gives 9,
  // 30 and 5, shown as "09:30:05". 20240315 gives 2024, 3 and 15.
  text.Format(format, static_cast<int>(v / 10000), static_cast<int>(v / 100 % 100), static_cast<int>(v % 100));
  return text;
}

}  // namespace

CString TimeText(const std::string& digits) { return PackedText(digits, L"%02d:%02d:%02d"); }

CString DateText(const std::string& digits) { return PackedText(digits, L"%04d-%02d-%02d"); }

CString Money(double value) {
  CString text;
  // + 0.0: a loss under half a cent is 0.00, not "-0.00".
  text.Format(L"%.2f", std::round(value * 100) / 100 + 0.0);
  return text;
}

std::optional<double> FloatingProfit(const TPositionInfo& p, const ztwnd_data::Contract& contract) {
  const double last = contract.GetDyna().dLastPrice;
  const double unit = contract.nTradingUnit;
  // Written as negated comparisons so that a NaN is turned away as well.
  if (!(last > 0) || !(unit > 0)) return std::nullopt;
  const double pre = contract.dPreSettlementPrice;
  // Closes take the older lots first: what is left of today's opens is
  // still held, the rest came from before today.
  const double today = std::clamp(p.DayOpen, 0, std::max(p.Amt, 0));
  // Never negative, as the clamp keeps today's lots within the held amount. Flooring that amount
  // at zero also keeps the clamp's upper bound from falling below its lower one, which std::clamp
  // does not allow.
  const double old = std::max(p.Amt, 0) - today;
  const bool isLong = p.LongOrShort == "long";
  const double todayMove = isLong ? last - p.OpenPrice : p.OpenPrice - last;
  const double oldMove = isLong ? last - pre : pre - last;
  // With 5 long lots, 2 of them opened today at 100, a previous settlement of 98, a last price of
  // 101 and a unit of 10, this is 1 x 2 x 10 + 3 x 3 x 10 = 110.
  return todayMove * today * unit + oldMove * old * unit;
}

bool IsClosingDeal(const TMatchInfo& d) { return d.OffsetFlag == "平仓" || d.OffsetFlag == "强平"; }

// Works in three passes: find the lots each side held at the start of the day, order the deals by
// time, then replay them while drawing down those lots. The whole day's deals are needed, since a
// missing open or close shifts the lots that later closes are matched against.
std::vector<std::optional<double>> ClosingProfits(const TMatchInfo* deals, int count, const TPositionInfo* positions,
                                                  int positionCount) {
  // A negative count gives an empty result, and the loops below then do not run.
  std::vector<std::optional<double>> profits(static_cast<size_t>(std::max(count, 0)));
  // One side of one contract: the lots held since before today at the
  // previous settlement, and today's at their average open price.
  struct Side {
    double oldLots = 0;
    double todayLots = 0;
    double todayAverage = 0;
  };
  std::map<std::pair<std::string, bool>, Side> sides;
  // True for the long side. A sale that closes reduces a long holding, so it belongs to the same
  // side as the purchase that opened it.
  auto heldSide = [](const TMatchInfo& d) { return IsClosingDeal(d) ? d.Bs == "s" : d.Bs == "b"; };
  // The lots a side held when the day began: from its position, else what
  // the day closed beyond what it opened.
  for (int i = 0; i < count; ++i) {
    const auto key = std::make_pair(deals[i].ProdCode, heldSide(deals[i]));
    // Many deals share a side; its starting lots are worked out once, at the first of them.
    if (sides.count(key)) continue;
    const TPositionInfo* position = nullptr;
    for (int k = 0; k < positionCount; ++k) {
      if (positions[k].ProdCode == key.first && (positions[k].LongOrShort == "long") == key.second) {
        position = &positions[k];
      }
    }
    double opened = 0, closed = 0;
    for (int j = 0; j < count; ++j) {
      if (deals[j].ProdCode != key.first || heldSide(deals[j]) != key.second) continue;
      (IsClosingDeal(deals[j]) ? closed : opened) += deals[j].MatchAmount;
    }
    Side side;
    // Undoes the day's trading: 4 lots now, 3 opened and 2 closed today mean 4 - 3 + 2 = 3 at the
    // start. Without a position, 5 closed against 2 opened also means 3.
    side.oldLots = position != nullptr ? std::max(0, position->Amt - position->DayOpen + position->DayCov)
                                       : std::max(0.0, closed - opened);
    sides[key] = side;
  }
  // Indices are sorted instead of the deals, so profits[i] still belongs to deals[i]. The sort is
  // stable, which leaves deals with equal keys in the order given.
  std::vector<int> order(profits.size());
  for (int i = 0; i < count; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [deals](int a, int b) {
    return std::tie(deals[a].ExchDate, deals[a].ExchTime, deals[a].MatchNo) <
           std::tie(deals[b].ExchDate, deals[b].ExchTime, deals[b].MatchNo);
  });
  for (int i : order) {
    const TMatchInfo& d = deals[i];
    // The first pass made an entry for each deal's side, so this lookup finds one and does not
    // insert an empty side.
    Side& side = sides[std::make_pair(d.ProdCode, heldSide(d))];
    const double lots = d.MatchAmount;
    if (!IsClosingDeal(d)) {
      // The average as the account keeps it.
      side.todayAverage = (side.todayAverage * side.todayLots + d.MatchPrice * lots) / (side.todayLots + lots);
      // Has to follow the average, which is weighted by the lots held before this deal: 2 lots at
      // 100 and then 1 at 103 give 101.
      side.todayLots += lots;
      continue;
    }
    const ztwnd_data::Contract* contract = FindContract(d.ProdCode);
    // A close of 5 lots with 3 old and 4 of today takes 3 old and 2 of today. Lots beyond both
    // holdings enter no profit.
    const double fromOld = std::min(lots, side.oldLots);
    const double fromToday = std::min(lots - fromOld, side.todayLots);
    if (contract != nullptr && contract->nTradingUnit > 0) {
      const double unit = contract->nTradingUnit;
      const bool closesLong = d.Bs == "s";
      const double pre = contract->dPreSettlementPrice;
      const double todayMove = closesLong ? d.MatchPrice - side.todayAverage : side.todayAverage - d.MatchPrice;
      const double oldMove = closesLong ? d.MatchPrice - pre : pre - d.MatchPrice;
      // Closing those 5 long lots at 105, with a previous settlement of 100, an average of 102 and
      // a unit of 10, gives 3 x 2 x 10 + 5 x 3 x 10 = 210.
      profits[i] = (fromToday > 0 ? todayMove * fromToday * unit : 0) + (fromOld > 0 ? oldMove * fromOld * unit : 0);
    }
    // The lots are drawn down even when the contract is unknown and no profit was set, so the
    // side's count stays right for the deals that follow.
    side.oldLots -= fromOld;
    side.todayLots -= fromToday;
    if (side.todayLots <= 0) side.todayLots = side.todayAverage = 0;
  }
  return profits;
}

int CancelableAmount(const TOrderInfo& order) {
  // Compared with the texts of OrderStatusText, not its codes: an order whose status is still "o"
  // would give 0. In these two states the whole order counts, in a partly filled one just the
  // unmatched rest.
  if (order.EntrStat == "正在申报" || order.EntrStat == "已报入") return order.EntrAmt;
  if (order.EntrStat == "部分成交") return order.UnmatchAmt;
  return 0;
}

CString OrderCellText(OrderColumn column, const TOrderInfo& o) {
  CString text;
  switch (column) {
    case OrderColumn::kContract: text = AnsiToUnicode(o.ProdCode); break;
    case OrderColumn::kPrice: text = Price(o.EntrPrice, FindContract(o.ProdCode)); break;
    // The status is already text and goes out as it is, while the type below is still a code and
    // needs the dictionary. Both are read as UTF-8, unlike the contract code.
    case OrderColumn::kStatus: text = Wide(o.EntrStat); break;
    case OrderColumn::kType: text = Wide(TradeTypeText(o.ExchType)); break;
    case OrderColumn::kLots: text.Format(L"%d", o.EntrAmt); break;
    // The filled lots are derived: 10 ordered with 4 unmatched show 6.
    case OrderColumn::kFilled: text.Format(L"%d", o.EntrAmt - o.UnmatchAmt); break;
    case OrderColumn::kCancelable: text.Format(L"%d", CancelableAmount(o)); break;
    case OrderColumn::kTime: text = TimeText(o.EntrTime); break;
    case OrderColumn::kCancelled:
    case OrderColumn::kUnknown: break;
  }
  return text;
}

CString DealCellText(DealColumn column, const TMatchInfo& d, const std::optional<double>& profit) {
  CString text;
  switch (column) {
    case DealColumn::kContract: text = AnsiToUnicode(d.ProdCode); break;
    case DealColumn::kPrice: text = Price(d.MatchPrice, FindContract(d.ProdCode)); break;
    case DealColumn::kType: text = Wide(TradeTypeText(d.ExchType)); break;
    case DealColumn::kLots: text.Format(L"%d", d.MatchAmount); break;
    case DealColumn::kFee: text.Format(L"%.2f", d.ExchFare); break;
    case DealColumn::kAmount: text = Price(d.ExchBal, FindContract(d.ProdCode)); break;
    case DealColumn::kProfit:
      // The deal's kind is tested before the figure, so an opening deal shows "-" whatever profit
      // is passed. A closing deal without a figure leaves the cell empty and is not shown as 0.00.
      if (!IsClosingDeal(d)) {
        text = L"-";
      } else if (profit) {
        text = Money(*profit);
      }
      break;
    case DealColumn::kTime: text = TimeText(d.ExchTime); break;
    case DealColumn::kUnknown: break;
  }
  return text;
}

}  // namespace trade_list
