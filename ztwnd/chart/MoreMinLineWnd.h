// CMoreMinLineWnd: the small one-day time-share chart of one cell of the
// multi-period page. Static codes and information of the exchange give the
// session, then the minutes are subscribed; an IFClear information empties
// the day. What it shares with the cell's K-line chart (paint, hover,
// clicks and focus) is CMoreChartWnd's; a click posts period 0.
//
// Threading: UI thread, except the reply callback (data-centre threads),
// which only copies the envelope into the cell's reply queue and posts
// 2026; merges and requests run on the UI thread. The time-share cell
// lock, shared by every cell of the process, is held exclusively while the
// main context's data change and shared while painting.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/base.pb.h"
#include "protocol/quote.pb.h"
#include "ztdatacenter/lock/ZTLock.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chart/MoreChartWnd.h"
#include "ztwnd/chartdraw/DrawContext.h"
#include "ztwnd/chartdraw/DrawMulti.h"

class ZTWND_API CMoreMinLineWnd : public CMoreChartWnd {
 public:
  static constexpr UINT kRedrawMessage = 2027;  // lay out, draw and compose
  static constexpr int kMaxPanes = 4;

  CMoreMinLineWnd(int initialPeriod, int cellIndex, bool unused);
  ~CMoreMinLineWnd() override;

  // Shows today's minutes of the contract ("CODE.EXCHANGE"); every call
  // requests again.
  void ShowMinLine(const std::string& contract);
  void ReqStaticCodeAgain();
  void CancelAllReq() override;
  void RequestMinData();
  // The shown contract into the global store (code, id, name).
  void PublishContract();
  void LayoutPanes() override;

  // One queued envelope (UI thread).
  void OnQuoteResponse(const ztproto::BaseMsg& msg) override;

  static CMyRWLock& CellLock();

  // ---- State, for the page and tests ----
  // Today's minutes; empty when none are held.
  std::shared_ptr<ztproto::QuoteData> GetDay() const;
  const CDrawMulti& GetTitles() const { return *m_pTitles; }
  const std::string& GetName() const { return m_strName; }
  int GetSessionMinutes() const { return m_nSessionMins; }
  std::int64_t GetStartTime() const { return m_nStartTime; }
  int GetMinReqId() const { return m_nMinReqId; }
  int GetStaticReqId() const { return m_nStaticReqId; }
  int GetInfoReqId() const { return m_nInfoReqId; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  DECLARE_MESSAGE_MAP()

  // The cell never shows its cross-hair: its context stays as it is.
  void MarkDirty(bool keepCross) override;
  void DrawPaneData(CDC* ground) override;
  void DrawHiddenCross(CDC* layer, CDC* surface) override;
  void DrawHoverLabels(CDC* layer, const RECT& main) override;
  // A time-share chart: the page reads period 0 whatever the cell started as.
  int ClickedPeriod() const override { return 0; }

 private:
  void CreateDrawContexts();
  void SendExchangeRequests();
  void OnStaticCodeReply(const ztproto::Response& rsp);
  void OnInformationReply(const ztproto::Response& rsp);
  void OnMinReply(std::int64_t reqId, const ztproto::Response& rsp);
  void EmptyDay();

  std::unique_ptr<CDrawMulti> m_pTitles;
  std::string m_strName;
  int m_nMinReqId = -1;
  int m_nLastMinReply = -1;
  int m_nStaticReqId = -1;
  int m_nInfoReqId = -1;
  int m_nSessionMins = 0;
  std::int64_t m_nStartTime = 0;
  bool m_bStaticSeen = false;
  int m_nInitialPeriod;
};
