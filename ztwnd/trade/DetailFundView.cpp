/*
 * Asks the trade API for today's bank transfers and shows the answer as grid rows. SendQuery hands
 * over a static handler, which passes the reply on by window handle; TakeReply later moves it into
 * m_reply, and FillGrid draws the rows from there through CellText. The column ids in the table
 * are the cases of CellText's switch, so the two must change together.
 */
#include "ztwnd/trade/DetailFundView.h"

#include <cstdlib>

#include "protocol/msgid.pb.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztwnd/framework/WndHelpers.h"

namespace {

constexpr DWORD kLeft = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
constexpr DWORD kRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
constexpr int kWidth = 100;
constexpr UINT kMargin = CDetailFundView::kCellMargin;

const std::vector<InquiryColumn> kColumns = {
    {0, L"日期", kLeft, kWidth, kMargin},      {1, L"转账方向", kLeft, kWidth, kMargin},
    {2, L"转账金额", kRight, kWidth, kMargin}, {3, L"转账流水号", kRight, kWidth, kMargin},
    {4, L"是否入金", kLeft, kWidth, kMargin},
};

}  // namespace

IMPLEMENT_DYNCREATE(CDetailFundView, CDayInquiry)

CDetailFundView::CDetailFundView() = default;
CDetailFundView::~CDetailFundView() = default;

void CDetailFundView::InitColumns() { m_vecColumns = kColumns; }

void CDetailFundView::SendQuery() {
  AddRequest(AfxGetTradeApi()->FundDetailQuery(kPageSize, 1, "", ReplyCallback(&CDetailFundView::OnFundDetailReply)));
}

void CDetailFundView::OnFundDetailReply(HWND view, const ztproto::BaseMsg& reply) {
  OnQueryReply<ztproto::TradeRspFundDetailQuery>(view, ztproto::Msg_RspFundDetailQuery, reply);
}

void CDetailFundView::TakeReply(LPARAM key) {
  // Swap exchanges the contents, so the former reply goes away with the local one; an empty result
  // leaves the held records as they were.
  if (auto reply = zt::win::TakeOwned<ztproto::TradeRspFundDetailQuery>(key)) m_reply.Swap(reply.get());
}

CString CDetailFundView::CellText(int kind, const ztproto::TradeRspFundDetailQuery::RspFundDetailQuery& transfer) {
  CString text;
  switch (kind) {
    case 0: {
      // The date comes as packed digits: 20240315 splits into 2024, 3 and 15 and shows as
      // 2024-03-15. Empty text reads as 0 and shows 00-00-00.
      const long v = std::strtol(transfer.exchdate().c_str(), nullptr, 10);
      text.Format(L"%02d-%02d-%02d", static_cast<int>(v / 10000), static_cast<int>(v / 100 % 100),
                  static_cast<int>(v % 100));
      break;
    }
    case 1: text = transfer.accessway() == "1" ? L"存入" : transfer.accessway() == "2" ? L"取出" : L""; break;
    case 2: text.Format(L"%.2f", transfer.exchbal()); break;
    case 3: text = transfer.has_serialno() ? AnsiToUnicode(transfer.serialno()) : CString(L"-"); break;
    // Any flag but "1", an unset one included, reads as no.
    case 4: text = transfer.inaccountflag() == "1" ? L"是" : L"否"; break;
    default: text = L"--"; break;
  }
  return text;
}

void CDetailFundView::FillGrid(CGridCtrlEx& grid) {
  FillRows(grid, m_vecColumns, m_reply.funddetailquery_size(),
           [this](int record, int kind) { return CellText(kind, m_reply.funddetailquery(record)); });
}
