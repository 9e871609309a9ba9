// CDetailPositionView: the page of the position split (tree type 20): each
// position by contract and side with today's and earlier lots and its
// floating profit in money at the client store's latest price, as the
// positions list shows it. UI thread only; its reply
// handler runs on the trading thread and only posts.
#pragma once

#include <vector>

#include "protocol/trade.pb.h"
#include "ztwnd/trade/DayInquiry.h"

class ZTWND_API CDetailPositionView : public CDayInquiry {
  DECLARE_DYNCREATE(CDetailPositionView)

 public:
  CDetailPositionView();
  ~CDetailPositionView() override;

  const ztproto::TradeRspPositionSplitQuery& GetReply() const { return m_reply; }
  // The text of the cell of `position` in the column of `kind`; the profit
  // reads the latest price from the client store.
  static CString CellText(int kind, const ztproto::TradeRspPositionSplitQuery::RspPositionQuery& position);

 protected:
  void InitColumns() override;
  void SendQuery() override;
  void FillGrid(CGridCtrlEx& grid) override;
  void TakeReply(LPARAM key) override;
  static void OnPositionReply(HWND view, const ztproto::BaseMsg& reply);

 private:
  ztproto::TradeRspPositionSplitQuery m_reply;
  std::vector<InquiryColumn> m_vecColumns;
};
