// CMoreMinLineWnd: the small one-day time-share chart of one cell of the
// multi-period page. Static codes and information of the exchange give the
// session, then the minutes are subscribed; an IFClear information empties
// the day. Clicks go to the page (2534, period 0), focus changes to the
// host cell (2535).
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

#include "platform/mfc/Wnd.h"
#include "protocol/base.pb.h"
#include "protocol/quote.pb.h"
#include "ztdatacenter/lock/ZTLock.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chart/ChartWndCore.h"
#include "ztwnd/chart/PaintGuard.h"
#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/DrawContext.h"
#include "ztwnd/chartdraw/DrawMulti.h"
#include "ztwnd/chartdraw/LayeredCanvas.h"
#include "ztwnd/framework/MsgQueue.h"

class ZTWND_API CMoreMinLineWnd : public CWnd {
 public:
  static constexpr UINT kRedrawMessage = 2027;  // lay out, draw and compose
  static constexpr int kMaxPanes = 4;

  CMoreMinLineWnd(int initialPeriod, int cellIndex, bool unused);
  ~CMoreMinLineWnd() override;

  // Shows today's minutes of the contract ("CODE.EXCHANGE"); every call
  // requests again.
  void ShowMinLine(const std::string& contract);
  void StopChart();
  void ReqStaticCodeAgain();
  void CancelAllReq();
  void RequestMinData();
  // The shown contract into the global store (code, id, name).
  void PublishContract();
  void RequestRepaint();
  void LayoutPanes();
  void DrawPanes();

  // One queued envelope (UI thread).
  void OnQuoteResponse(const ztproto::BaseMsg& msg);

  static CMyRWLock& CellLock();

  // ---- State, for the page and tests ----
  std::shared_ptr<DrawContext> GetContext(DrawContext::DataType type) const;
  // Today's minutes; empty when none are held.
  std::shared_ptr<ztproto::QuoteData> GetDay() const;
  const CDrawMulti& GetPanes() const { return *m_pPanes; }
  const CDrawMulti& GetTitles() const { return *m_pTitles; }
  const std::string& GetContract() const { return m_strContract; }
  const std::string& GetName() const { return m_strName; }
  int GetSessionMinutes() const { return m_nSessionMins; }
  std::int64_t GetStartTime() const { return m_nStartTime; }
  int GetMinReqId() const { return m_nMinReqId; }
  int GetStaticReqId() const { return m_nStaticReqId; }
  int GetInfoReqId() const { return m_nInfoReqId; }
  bool IsRegistered() const { return m_core.IsRegistered(); }
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg LRESULT OnRedraw(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnQuoteQueued(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void CreateDrawContexts();
  QuoteReplyCallback ReplyCallback();
  void SendExchangeRequests();
  void OnStaticCodeReply(const ztproto::Response& rsp);
  void OnInformationReply(const ztproto::Response& rsp);
  void OnMinReply(std::int64_t reqId, const ztproto::Response& rsp);
  void EmptyDay();
  bool CmdCenterCallBack(const std::string& target, const std::string& params);
  RECT LayoutArea() const;
  RECT MainArea() const;
  void UpdateHover(CPoint point);
  void Compose(const RECT& rect);

  CDataCenter* m_pDataCenter = nullptr;
  DrawContextMap m_mapContexts;
  ChartGdiTools m_tools;
  std::unique_ptr<CDrawMulti> m_pPanes;
  std::unique_ptr<CDrawMulti> m_pTitles;
  int m_nLaidOutCount = 0;
  RECT m_rcLaidOut{0, 0, 0, 0};
  std::string m_strContract;
  std::string m_strCode;
  std::string m_strName;
  int m_nMinReqId = -1;
  int m_nLastMinReply = -1;
  int m_nStaticReqId = -1;
  int m_nInfoReqId = -1;
  std::string m_strExchange;
  int m_nSessionMins = 0;
  std::int64_t m_nStartTime = 0;
  CPoint m_ptLast{0, 0};
  bool m_bStaticSeen = false;
  int m_nInitialPeriod;
  int m_nCellIndex;
  // Canvas (3 layers), paint guard, reply queue, bus target and redraw road.
  ChartWndCore m_core;
};
