/*
 * Turns the reply of a position query into grid cells, some read straight from the record and some
 * worked out from it. The static reply handler touches no member and passes the message on by
 * window handle; TakeReply swaps it into m_reply, which FillGrid reads row by row through
 * CellText. The profit column also needs the contract's figures from the client store, so its text
 * can change while m_reply stays the same.
 */
#include "ztwnd/trade/DetailPositionView.h"

#include <algorithm>

#include "protocol/msgid.pb.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/trade/TradeListFormat.h"

namespace {

using Position = ztproto::TradeRspPositionSplitQuery::RspPositionQuery;

// The number is the kind that CellText switches on; a new column needs a case there, or it shows
// the default dashes.
const std::vector<InquiryColumn> kColumns = {
    {0, L"合约"},      {1, L"持仓方向"}, {2, L"开仓数量"}, {3, L"可用"},     {4, L"开仓均价"},
    {5, L"持仓均价"},  {6, L"持仓盈亏"}, {7, L"止损手数"}, {8, L"止盈手数"}, {9, L"平仓冻结数量"},
    {10, L"平仓数量"}, {11, L"总持仓"},  {12, L"昨仓"},    {13, L"今仓"},
};

// Lots opened today and still held; never below 0.
std::int64_t TodayPart(const Position& p) { return std::max<std::int64_t>(0, p.dayopen() - p.daycov()); }

// In money, by the rule the positions list and the account use; empty
// while the contract's figures are unknown.
CString Floating(const Position& p) {
  const ztwnd_data::Contract* contract = trade_list::FindContract(p.prodcode());
  if (contract == nullptr) return CString();
  TPositionInfo info;
  info.LongOrShort = p.longorshort();
  info.Amt = static_cast<std::int32_t>(p.amt());
  info.DayOpen = static_cast<std::int32_t>(p.dayopen());
  info.OpenPrice = p.openprice();
  // An empty optional means that no profit can be given; the cell then stays blank, since a zero
  // would read as break-even.
  const std::optional<double> profit = trade_list::FloatingProfit(info, *contract);
  return profit ? trade_list::Money(*profit) : CString();
}

CString Lots(std::int64_t lots) {
  CString text;
  text.Format(L"%d", static_cast<int>(lots));
  return text;
}

CString Price(double price) {
  CString text;
  text.Format(L"%.2f", price);
  return text;
}

}  // namespace

IMPLEMENT_DYNCREATE(CDetailPositionView, CDayInquiry)

CDetailPositionView::CDetailPositionView() = default;
CDetailPositionView::~CDetailPositionView() = default;

void CDetailPositionView::InitColumns() { m_vecColumns = kColumns; }

void CDetailPositionView::SendQuery() {
  AddRequest(AfxGetTradeApi()->PositionQuery(ReplyCallback(&CDetailPositionView::OnPositionReply)));
}

void CDetailPositionView::OnPositionReply(HWND view, const ztproto::BaseMsg& reply) {
  OnQueryReply<ztproto::TradeRspPositionSplitQuery>(view, ztproto::Msg_RspPositionSplitQuery, reply);
}

void CDetailPositionView::TakeReply(LPARAM key) {
  if (auto reply = zt::win::TakeOwned<ztproto::TradeRspPositionSplitQuery>(key)) m_reply.Swap(reply.get());
}

CString CDetailPositionView::CellText(int kind, const Position& p) {
  switch (kind) {
    case 0: return p.has_prodcode() ? AnsiToUnicode(p.prodcode()) : CString(L"-");
    case 1: return p.longorshort() == "long" ? L"多仓" : p.longorshort() == "short" ? L"空仓" : L"未知";
    case 2: return Lots(p.dayopen());
    case 3:
    // The reply has no stop-loss or take-profit lots: the usable lots stand in.
    case 7:
    case 8: return Lots(p.canuse());
    case 4: return Price(p.openprice());
    case 5: return Price(p.posiprice());
    case 6: return Floating(p);
    // Lots held but not usable: 10 held with 7 usable leaves 3.
    case 9: return Lots(p.amt() - p.canuse());
    // The dash is fixed: no field of the record is read for this column.
    case 10: return L"-";
    case 11: return Lots(p.amt());
    // Earlier lots are what today's part leaves of the total: with 10 held, 5 opened and 2 closed
    // today, today's part is 3 and this is 7.
    case 12: return Lots(p.amt() - TodayPart(p));
    case 13: return Lots(TodayPart(p));
    default: return L"--";
  }
}

void CDetailPositionView::FillGrid(CGridCtrlEx& grid) {
  FillRows(grid, m_vecColumns, m_reply.positionquery_size(),
           [this](int record, int kind) { return CellText(kind, m_reply.positionquery(record)); });
}
