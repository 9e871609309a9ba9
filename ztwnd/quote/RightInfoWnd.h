// CRightInfoWnd: the column at the right edge of the main window showing
// the current contract: the quote panel with its book and trading status,
// the title bar "逐笔成交" with a button to the full tick page, and the
// newest ticks. Other windows make a contract current with the bus command
// "rightinfoWnd?Obj=<id>"; the column passes it on to the trade window
// ("TradeSysWnd", Event tradeUpdtaeQutoItem, Wnd trade). It subscribes the
// exchange's static codes and, after every static reply, the contract's
// snapshot, book and last 30 ticks.
//
// Threading: reply callbacks run on data-centre threads and only push a
// copy into the reply queue (held weakly) and post WM_ZT_UPDATEDATA;
// everything else runs on the UI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/mfc/Wnd.h"
#include "protocol/base.pb.h"
#include "protocol/service.pb.h"
#include "protocol/static.pb.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/MsgQueue.h"
#include "ztwnd/quote/QuoteTickWnd.h"
#include "ztwnd/quote/QuoteWnd.h"

namespace google::protobuf {
class Message;
}

// Posted by the column's reply callback (lParam 1) and by a contract
// switch (lParam 2); wParam and lParam are not read.
inline constexpr UINT WM_ZT_UPDATEDATA = 1025;

class ZTWND_API CRightInfoWnd : public CWnd {
  DECLARE_DYNAMIC(CRightInfoWnd)

 public:
  static constexpr UINT kQuoteWndId = 1001;
  static constexpr UINT kTickWndId = 1002;
  static constexpr UINT kTickPageBtnId = 1003;
  static constexpr int kTitleHeight = 30;
  static constexpr int kTickCount = 30;  // ticks the column asks for

  CRightInfoWnd();
  ~CRightInfoWnd() override;

  // Subscribes one service for a contract or exchange id; the request id.
  int Req(const std::string& id, ztproto::ServiceType service);
  // Renews the exchange's static-code subscription; nothing for an empty id.
  void ReqStatic(const std::string& exchange);
  // Renews the snapshot, book and tick subscriptions; nothing for an empty id.
  void ReqQuote(const std::string& obj);
  // Applies the queued replies, oldest first.
  void UpdateData();
  // The bus target "rightinfoWnd": true when the contract changed.
  bool GetMsgFromCenter(const std::string& target, const std::string& params);
  void Resize();
  void RefreshTradeStatus();

  // A trading-period bound (HHMM; negative: the evening before) of the
  // trading day (YYYYMMDD) as seconds since 1970, local time.
  static std::int64_t GetTimeFromTimeInt(std::int64_t value, const std::string& tradingDay);
  // "交易中", "休市中", "即将交易" or "-", then the stamp of the last
  // snapshot ("\t%m/%d %H:%M:%S", local time).
  static std::wstring GetTradeStatusText(const ztproto::TradeTime& times, const std::string& tradingDay,
                                         std::int64_t lastSnapshot, std::int64_t now);

  // ---- What is shown ----
  const std::string& GetCurObj() const { return m_strCurObj; }
  CQuoteWnd* GetQuoteWnd() const { return m_pQuoteWnd.get(); }
  CQuoteTickWnd* GetTickWnd() const { return m_pTickWnd.get(); }
  std::weak_ptr<MsgQueue> GetReplyQueue() const { return m_spQueue; }
  // The id of the subscription kept for a service; -1 for none.
  int GetReqId(ztproto::ServiceType service) const;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg LRESULT OnSswmSsbuttonexButtondown(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnZtUpdatedata(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void DrawTitle(CDC* dc);
  void ApplyReply(const ztproto::BaseMsg& msg);
  // The request id kept for a service.
  int& ReqIdOf(ztproto::ServiceType service);
  void CancelRequest(ztproto::ServiceType service);

  COLORREF m_clrBack;
  COLORREF m_clrTitleBack;
  COLORREF m_clrTitleText;
  CRect m_rcTitle;
  std::wstring m_strTitle = L"逐笔成交";
  std::unique_ptr<CZTButton> m_pTickPageBtn;
  CRect m_rcTickPageBtn;
  std::vector<CSkinImage> m_vecBtnImages;  // icon 26's four states
  std::unique_ptr<CQuoteWnd> m_pQuoteWnd;
  CRect m_rcQuoteWnd;
  std::unique_ptr<CQuoteTickWnd> m_pTickWnd;
  CRect m_rcTickWnd;
  std::string m_strExchange;
  std::string m_strCurObj;
  int m_nDynaReq = -1;
  int m_nMmpReq = -1;
  int m_nTickReq = -1;
  int m_nStaticReq = -1;
  int m_nNoReq = -1;  // other services: never kept
  std::shared_ptr<MsgQueue> m_spQueue;
  std::int64_t m_nLastSnapshot = 0;
  ztproto::TradeTime m_TradeTime;
  std::string m_strTradingDay;
};
