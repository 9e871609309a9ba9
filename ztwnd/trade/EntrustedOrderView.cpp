/*
 * Shows today's orders, one grid row for each record of the reply held in m_reply. SendQuery
 * starts the request, the static handler passes the answer on by window handle, and TakeReply puts
 * it in place of the former one before FillGrid reads it. CellText tests the presence of nearly
 * every field it shows, so that an unset value appears as dashes and not as a zero price or
 * amount.
 */
#include "ztwnd/trade/EntrustedOrderView.h"

#include <cstdlib>

#include "protocol/msgid.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztwnd/trade/TradeHelpers.h"

namespace {

constexpr DWORD kRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;

// Entries that stop early take the defaults of InquiryColumn for the rest; only the time column
// sets its own width.
const std::vector<InquiryColumn> kColumns = {
    {0, L"委托时间", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 150},
    {1, L"合约"},
    {2, L"交易类型"},
    {3, L"委托状态"},
    {4, L"委托价", kRight},
    {5, L"委托量", kRight},
    {6, L"已成交数量"},
    {7, L"交易市场"},
    {8, L"委托单号"},
};

}  // namespace

IMPLEMENT_DYNCREATE(CEntrustedOrderView, CDayInquiry)

CEntrustedOrderView::CEntrustedOrderView() = default;
CEntrustedOrderView::~CEntrustedOrderView() = default;

void CEntrustedOrderView::InitColumns() { m_vecColumns = kColumns; }

void CEntrustedOrderView::SendQuery() {
  AddRequest(AfxGetTradeApi()->OrderQuery(kPageSize, 1, ReplyCallback(&CEntrustedOrderView::OnOrderReply)));
}

void CEntrustedOrderView::OnOrderReply(HWND view, const ztproto::BaseMsg& reply) {
  OnQueryReply<ztproto::TradeRspOrderQuery>(view, ztproto::Msg_RspOrderQuery, reply);
}

void CEntrustedOrderView::TakeReply(LPARAM key) {
  if (auto reply = zt::win::TakeOwned<ztproto::TradeRspOrderQuery>(key)) m_reply.Swap(reply.get());
}

CString CEntrustedOrderView::CellText(int kind, const ztproto::TradeRspOrderQuery::RspOrderQuery& order) {
  // A value the record lacks keeps the dashes.
  CString text = L"--";
  switch (kind) {
    case 0:
      // Both fields must be present though only the time is shown: an order without a date keeps
      // the dashes. "143005" becomes 14:30:05.
      if (order.has_entrdate() && order.has_entrtime()) {
        const long v = std::strtol(order.entrtime().c_str(), nullptr, 10);
        text.Format(L"%02d:%02d:%02d", static_cast<int>(v / 10000), static_cast<int>(v / 100 % 100),
                    static_cast<int>(v % 100));
      }
      break;
    case 1:
      if (order.has_prodcode()) text = ZtCfg::GBKtoUNICODE(order.prodcode()).c_str();
      break;
    case 2:
      // A missing type gives a single dash, unlike the two dashes that other missing values leave.
      text = order.has_exchtype() ? CString(zt::Utf8ToWide(TradeTypeText(order.exchtype()))) : CString(L"-");
      break;
    case 3:
      if (order.has_entrstat()) text = zt::Utf8ToWide(OrderStatusText(order.entrstat())).c_str();
      break;
    case 4:
      if (order.has_entrprice()) text.Format(L"%.2f", order.entrprice());
      break;
    case 5:
      if (order.has_entramt()) text.Format(L"%lld", static_cast<long long>(order.entramt()));
      break;
    case 6:
      // The filled amount is what was ordered less what is unmatched: 10 ordered with 4 unmatched
      // shows 6. Protobuf reads an unset number as its default, so with either field missing the
      // difference would be a false figure.
      if (order.has_entramt() && order.has_unmatchamt())
        text.Format(L"%lld", static_cast<long long>(order.entramt() - order.unmatchamt()));
      break;
    case 7: text = L"-"; break;
    case 8:
      if (order.has_orderno()) text = ZtCfg::GBKtoUNICODE(order.orderno()).c_str();
      break;
    default: break;
  }
  return text;
}

void CEntrustedOrderView::FillGrid(CGridCtrlEx& grid) {
  FillRows(grid, m_vecColumns, m_reply.orderquery_size(),
           [this](int record, int kind) { return CellText(kind, m_reply.orderquery(record)); });
}
