// CDetailFundView: the page of today's transfers between bank and trading
// account (tree type 21, "当日出入金明细"): the first ten of the day in five
// columns. UI thread only; its reply handler runs on the trading thread and
// only posts.
#pragma once

#include <vector>

#include "protocol/trade.pb.h"
#include "ztwnd/trade/DayInquiry.h"

class ZTWND_API CDetailFundView : public CDayInquiry {
  DECLARE_DYNCREATE(CDetailFundView)

 public:
  static constexpr int kPageSize = 10;
  static constexpr UINT kCellMargin = 10;

  CDetailFundView();
  ~CDetailFundView() override;

  const ztproto::TradeRspFundDetailQuery& GetReply() const { return m_reply; }
  static CString CellText(int kind, const ztproto::TradeRspFundDetailQuery::RspFundDetailQuery& transfer);

 protected:
  void InitColumns() override;
  void SendQuery() override;
  void FillGrid(CGridCtrlEx& grid) override;
  void TakeReply(LPARAM key) override;
  static void OnFundDetailReply(HWND view, const ztproto::BaseMsg& reply);

 private:
  ztproto::TradeRspFundDetailQuery m_reply;
  std::vector<InquiryColumn> m_vecColumns;
};
