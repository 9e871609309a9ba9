/*
 * Shows today's deals: one query for a page of kPageSize, one reply held in m_reply, one grid row
 * for each deal. The static handler passes the reply on by window handle, and the page's own
 * records change only when TakeReply claims the message by its key. CellText is static and works
 * from the record it is given, so it needs no page.
 */
#include "ztwnd/trade/DetailTransactionView.h"

#include "protocol/msgid.pb.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/trade/TradeHelpers.h"

IMPLEMENT_DYNCREATE(CDetailTransactionView, CDayInquiry)

CDetailTransactionView::CDetailTransactionView() = default;
CDetailTransactionView::~CDetailTransactionView() = default;

void CDetailTransactionView::InitColumns() {
  m_vecColumns = {{0, L"成交时间"}, {1, L"合约"},     {2, L"交易类型"}, {3, L"成交价"},   {4, L"成交量"},
                  {5, L"成交金额"}, {6, L"交易费用"}, {7, L"保证金"},   {8, L"交易市场"}, {9, L"成交流水号"}};
}

void CDetailTransactionView::SendQuery() {
  AddRequest(AfxGetTradeApi()->MatchQuery(kPageSize, 1, ReplyCallback(&CDetailTransactionView::OnMatchReply)));
}

void CDetailTransactionView::OnMatchReply(HWND view, const ztproto::BaseMsg& reply) {
  OnQueryReply<ztproto::TradeRspMatchQuery>(view, ztproto::Msg_RspMatchQuery, reply);
}

void CDetailTransactionView::TakeReply(LPARAM key) {
  // The message behind the key is owned here: after the swap it is freed together with the records
  // held before.
  if (auto reply = zt::win::TakeOwned<ztproto::TradeRspMatchQuery>(key)) m_reply.Swap(reply.get());
}

CString CDetailTransactionView::CellText(int kind, const ztproto::TradeRspMatchQuery::RspMatchQuery& deal) {
  CString text;
  switch (kind) {
    case 0: {
      // The hour needs no leading zero in the reply: "93005" splits into 9, 30 and 5 and shows as
      // 09:30:05.
      const long v = std::strtol(deal.exchtime().c_str(), nullptr, 10);
      text.Format(L"%02d:%02d:%02d", static_cast<int>(v / 10000), static_cast<int>(v / 100 % 100),
                  static_cast<int>(v % 100));
      break;
    }
    case 1: text = deal.has_prodcode() ? AnsiToUnicode(deal.prodcode()) : CString(L"-"); break;
    // TradeTypeText gives UTF-8 and so is widened as such, unlike the contract code, which goes
    // through AnsiToUnicode; swapping the two conversions would garble Chinese text.
    case 2: text = deal.has_exchtype() ? CString(zt::Utf8ToWide(TradeTypeText(deal.exchtype()))) : CString(L"-"); break;
    case 3: text.Format(L"%.2f", deal.matchprice()); break;
    case 4: text.Format(L"%d", static_cast<int>(static_cast<std::uint32_t>(deal.matchamount()))); break;
    case 5: text.Format(L"%.2f", deal.exchbal()); break;
    case 6: text.Format(L"%.2f", deal.exchfare()); break;
    case 7: text.Format(L"%.2f", deal.margin()); break;
    case 8: text = L"-"; break;
    case 9: text = deal.has_matchno() ? AnsiToUnicode(deal.matchno()) : CString(L"-"); break;
    default: text = L"--"; break;
  }
  return text;
}

void CDetailTransactionView::FillGrid(CGridCtrlEx& grid) {
  FillRows(grid, m_vecColumns, m_reply.matchquery_size(),
           [this](int record, int kind) { return CellText(kind, m_reply.matchquery(record)); });
}
