// CEntrustedOrderView: the page of today's orders (tree types 2 and 18):
// the first ten orders of the day in nine columns. UI thread only; its
// reply handler runs on the trading thread and only posts.
#pragma once

#include <vector>

#include "protocol/trade.pb.h"
#include "ztwnd/trade/DayInquiry.h"

class ZTWND_API CEntrustedOrderView : public CDayInquiry {
  DECLARE_DYNCREATE(CEntrustedOrderView)

 public:
  static constexpr int kPageSize = 10;

  CEntrustedOrderView();
  ~CEntrustedOrderView() override;

  const ztproto::TradeRspOrderQuery& GetReply() const { return m_reply; }
  // The text of the cell of `order` in the column of `kind`.
  static CString CellText(int kind, const ztproto::TradeRspOrderQuery::RspOrderQuery& order);

 protected:
  void InitColumns() override;
  void SendQuery() override;
  void FillGrid(CGridCtrlEx& grid) override;
  void TakeReply(LPARAM key) override;
  static void OnOrderReply(HWND view, const ztproto::BaseMsg& reply);

 private:
  ztproto::TradeRspOrderQuery m_reply;
  std::vector<InquiryColumn> m_vecColumns;
};
