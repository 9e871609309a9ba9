// The four history pages of the trade window, each a CHistoryQueryBase
// with its filters, its query and its columns:
//   CHistoryInOutMoneyWnd  (type 17) transfers between bank and account;
//   CHistoryMoneyChangeWnd (type 23) the same transfers as fund changes;
//   CHistoryOrderQueryWnd  (type 15) orders;
//   CHistoryTradeQueryWnd  (types 3 and 16) deals.
// The trade window makes them by these run-time class names. UI thread
// only; the reply handlers run on the trading thread and only post.
#pragma once

#include <memory>
#include <string>

#include "ZTControls/combo/ComBoxEx.h"
#include "protocol/trade.pb.h"
#include "ztwnd/trade/HistoryQueryBase.h"

// The pages with a direction filter ("全部", "存入", "取出") over the
// transfer history.
class ZTWND_API CHistoryDirectionWnd : public CHistoryQueryBase {
  DECLARE_DYNAMIC(CHistoryDirectionWnd)

 public:
  static constexpr UINT kDirectionId = 1001;

  CHistoryDirectionWnd();
  ~CHistoryDirectionWnd() override;

  CComBoxEx* GetDirectionCombo() const { return m_pDirection.get(); }
  const ztproto::TradeRspFundDetailHisQuery* GetReply() const { return m_pReply.get(); }
  // "存入" gives "1", "全部" nothing, anything else "2".
  static std::string AccessWayOf(const CString& direction);

 protected:
  void LayoutControls() override;
  void SendQuery(const std::string& start, const std::string& end) override;
  void DrawLabels(CDC* pDC) override;
  int ReplyId() const override;
  int RecordCount() const override;
  void TakeReply(std::unique_ptr<google::protobuf::Message> message) override;
  static void OnTransferReply(HWND view, const ztproto::BaseMsg& reply);

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  std::unique_ptr<ztproto::TradeRspFundDetailHisQuery> m_pReply;

 private:
  std::unique_ptr<CComBoxEx> m_pDirection;
  CRect m_rcDirectionLabel;
};

class ZTWND_API CHistoryInOutMoneyWnd : public CHistoryDirectionWnd {
  DECLARE_DYNCREATE(CHistoryInOutMoneyWnd)

 protected:
  std::vector<Column> Columns() const override;
  int ColumnWidth(int column) const override;
  CString CellText(int kind, int record) const override;
};

// Shows the transfer history as fund changes: date, direction, amount and
// serial number, "-" where a transfer has nothing to say.
class ZTWND_API CHistoryMoneyChangeWnd : public CHistoryDirectionWnd {
  DECLARE_DYNCREATE(CHistoryMoneyChangeWnd)

 protected:
  std::vector<Column> Columns() const override;
  int ColumnWidth(int column) const override;
  CString CellText(int kind, int record) const override;
};

// The pages with a contract and a trade-type filter.
class ZTWND_API CHistoryContractWnd : public CHistoryQueryBase {
  DECLARE_DYNAMIC(CHistoryContractWnd)

 public:
  static constexpr UINT kContractId = 1001;
  static constexpr UINT kTradeTypeId = 1002;

  CHistoryContractWnd();
  ~CHistoryContractWnd() override;

  CComBoxEx* GetContractCombo() const { return m_pContract.get(); }
  CComBoxEx* GetTradeTypeCombo() const { return m_pTradeType.get(); }
  // The combo's text of an instrument id: up to its last "." ("Au99.99.SGE" gives "Au99.99").
  static CString ContractText(const std::string& instrumentId);
  // "%.Nf" with the decimals of the SGE contract in the client store, else "%.2f".
  static CString PriceFormat(const std::string& prodCode);

 protected:
  void LayoutControls() override;
  void SendQuery(const std::string& start, const std::string& end) override;
  void DrawLabels(CDC* pDC) override;
  // The query of the page with the filters read.
  virtual std::uint64_t Send(const std::string& start, const std::string& end, const std::string& prodCode,
                             const std::string& exchType) = 0;

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CComBoxEx> m_pContract;
  std::unique_ptr<CComBoxEx> m_pTradeType;
  CRect m_rcContractLabel;
  CRect m_rcTradeTypeLabel;
};

class ZTWND_API CHistoryOrderQueryWnd : public CHistoryContractWnd {
  DECLARE_DYNCREATE(CHistoryOrderQueryWnd)

 public:
  const ztproto::TradeRspOrderHisQuery* GetReply() const { return m_pReply.get(); }

 protected:
  std::uint64_t Send(const std::string& start, const std::string& end, const std::string& prodCode,
                     const std::string& exchType) override;
  int ReplyId() const override;
  std::vector<Column> Columns() const override;
  int RecordCount() const override;
  CString CellText(int kind, int record) const override;
  void TakeReply(std::unique_ptr<google::protobuf::Message> message) override;
  static void OnOrderReply(HWND view, const ztproto::BaseMsg& reply);

 private:
  std::unique_ptr<ztproto::TradeRspOrderHisQuery> m_pReply;
};

class ZTWND_API CHistoryTradeQueryWnd : public CHistoryContractWnd {
  DECLARE_DYNCREATE(CHistoryTradeQueryWnd)

 public:
  const ztproto::TradeRspMatchHisQuery* GetReply() const { return m_pReply.get(); }

 protected:
  std::uint64_t Send(const std::string& start, const std::string& end, const std::string& prodCode,
                     const std::string& exchType) override;
  int ReplyId() const override;
  std::vector<Column> Columns() const override;
  int ColumnWidth(int column) const override;
  int RecordCount() const override;
  CString CellText(int kind, int record) const override;
  void TakeReply(std::unique_ptr<google::protobuf::Message> message) override;
  static void OnMatchReply(HWND view, const ztproto::BaseMsg& reply);

 private:
  std::unique_ptr<ztproto::TradeRspMatchHisQuery> m_pReply;
};
