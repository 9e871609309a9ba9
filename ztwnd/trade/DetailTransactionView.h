// CDetailTransactionView: the page of today's deals (tree type 19): the
// first ten deals of the day in ten columns. UI thread only; its reply
// handler runs on the trading thread and only posts.
#pragma once

#include <vector>

#include "protocol/trade.pb.h"
#include "ztwnd/trade/DayInquiry.h"

class ZTWND_API CDetailTransactionView : public CDayInquiry {
  DECLARE_DYNCREATE(CDetailTransactionView)

 public:
  static constexpr int kPageSize = 10;

  CDetailTransactionView();
  ~CDetailTransactionView() override;

  const ztproto::TradeRspMatchQuery& GetReply() const { return m_reply; }
  // The text of a cell of deal `deal` in the column of `kind`.
  static CString CellText(int kind, const ztproto::TradeRspMatchQuery::RspMatchQuery& deal);

 protected:
  void InitColumns() override;
  void SendQuery() override;
  void FillGrid(CGridCtrlEx& grid) override;
  void TakeReply(LPARAM key) override;
  static void OnMatchReply(HWND view, const ztproto::BaseMsg& reply);

 private:
  ztproto::TradeRspMatchQuery m_reply;
  std::vector<InquiryColumn> m_vecColumns;
};
