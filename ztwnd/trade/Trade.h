// CTrade: the trading page of the trade system window (tree type 0): the
// order entry (CTabVeneerBar), the five-level book of its contract
// (CTradeMmpWnd) and the lists (CTabListArea) side by side. It is their
// hub: a click in the book or on a position row goes into the order entry,
// the order entry's contract is subscribed (snapshot and book, once per
// contract, cancelled when the page goes), the book is rebuilt from the
// client store on every quote update, refresh requests go to the lists,
// and the command-bus target "trade" puts a contract and a price into the
// order entry.
//
// UI thread only; the quote callback runs on the data centre's thread and
// touches nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "protocol/service.pb.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/trade/TabListArea.h"
#include "ztwnd/trade/TabVeneerBar.h"
#include "ztwnd/trade/TradeMmpWnd.h"
#include "ztwnd/trade/TradeView.h"

class CDataCenter;

class ZTWND_API CTrade : public CTradeView {
  DECLARE_DYNCREATE(CTrade)

 public:
  static constexpr const char* kBusTarget = "trade";
  static constexpr int kEntryWidth = 220;
  static constexpr int kBookWidth = 163;

  CTrade();
  ~CTrade() override;

  // The order entry re-applies its contract, the lists are asked again.
  void RefreshView() override;

  void SubscribeStaticCodes();
  // The snapshot and the book of the instrument; a contract already
  // subscribed is not asked again.
  void SubscribeContract(const std::string& instrumentId);
  bool RefreshOrderBook(int id);
  void OnOrderBookClick(CTradeMmpWnd::tagCClckInfo info);
  bool OnTradeCommand(std::string target, std::string parameters);

  CTabVeneerBar* GetOrderEntry() const { return m_pVeneerBar.get(); }
  CTradeMmpWnd* GetOrderBook() const { return m_pMmpWnd.get(); }
  CTabListArea* GetListArea() const { return m_pListArea.get(); }
  const std::set<std::string>& GetSubscribedContracts() const { return m_setContracts; }
  // The quote subscriptions by request id, with their service.
  const std::map<int, ztproto::ServiceType>& GetQuoteRequests() const { return m_mapQuoteIds; }
  std::int64_t GetStaticRequest() const { return m_nStaticReqId; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnListButtonDown(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPositionPick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBracketChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSubscribeContract(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRefreshLists(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFundsUpdated(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
  DECLARE_ZT_MSGMAP()

  // The panel uses nothing of its own replies: its quotes come from the store.
  static void OnQuoteReply(int reqId, const ztproto::BaseMsg* reply);

 private:
  int m_nNextId = 1000;
  std::unique_ptr<CTabListArea> m_pListArea;
  CRect m_rcListArea;
  std::unique_ptr<CTabVeneerBar> m_pVeneerBar;
  CRect m_rcVeneerBar;
  std::unique_ptr<CTradeMmpWnd> m_pMmpWnd;
  CRect m_rcMmpWnd;
  CDataCenter* m_pDataCenter;
  std::set<std::string> m_setContracts;
  std::map<int, ztproto::ServiceType> m_mapQuoteIds;
  std::int64_t m_nStaticReqId = -1;
  bool m_bRegistered = false;
};
