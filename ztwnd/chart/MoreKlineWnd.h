// CMoreKlineWnd: the small K-line chart of one cell of the multi-period
// page. It takes the full K-line window's road (static codes, history,
// subscription, then one indicator request per K-line reply) without tab
// strips, menu or refresh worker; clicks go to the page (2534), focus
// changes to the host cell (2535).
//
// Threading: UI thread, except the reply callback (data-centre threads),
// which only copies the envelope into the cell's reply queue and posts
// 2026; merges, context rebuilds and requests run on the UI thread. The
// K-line cell lock, shared by every cell of the process, is held
// exclusively while the contexts are rebuilt and shared while painting.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZTControls/drawing/ImageOpt.h"
#include "platform/mfc/Wnd.h"
#include "protocol/base.pb.h"
#include "protocol/indicator.pb.h"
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

// Posted by a cell's charts: to the page when clicked (wParam the wire
// period, 0 for the time-share; lParam the cell index), to the host when
// the focus comes (wParam 1) or goes (0), lParam the cell index.
inline constexpr UINT WM_MORECHART_CLICKED = 2534;
inline constexpr UINT WM_MORECHART_FOCUS = 2535;

// The two posts of a cell's chart: to the page (the host's parent) on a
// click, to the host on a focus change. Nothing without a parent.
ZTWND_API void PostMoreChartClicked(CWnd& chart, int period, int cellIndex);
ZTWND_API void PostMoreChartFocus(CWnd& chart, bool focused, int cellIndex);
// Control index of the page's indicator tab strip as forwarded to the cells.
inline constexpr int kMoreIndicatorTabIndex = 2533;

// The indicator request of a cell: the full chart's, with RSI 6, 12, 24.
ZTWND_API ztproto::IndiReq BuildMoreKlineIndiReq(int period, const ztproto::QuoteKline& klines);

class ZTWND_API CMoreKlineWnd : public CWnd {
 public:
  static constexpr int kMaxPanes = 8;
  static constexpr int kStartBars = 35;

  CMoreKlineWnd(int initialPeriod, int cellIndex, bool firstCell);
  ~CMoreKlineWnd() override;

  // Shows the contract ("CODE.EXCHANGE") at the wire period. The same code
  // and period only repaint while the cell's requests are open.
  void ShowObj(int period, const std::string& contract);
  // Clears the hover labels and closes the cell's quote requests; the
  // picture and the contexts stay.
  void StopChart();
  // Restarts the chain from the static codes of the stored exchange.
  void ReqStaticCodeAgain();
  void CancelAllReq();
  void ApplyStepScene();

  void RequestRepaint();
  void RequestRepaintUnlessScrolled();
  void LayoutPanes();
  void DrawPanes();
  void SetIndicatorPane(const MultiItemPtr& pane, int index);
  void SetPaneCount(int count);
  void SetMainOverlay(int overlay);

  // One queued envelope (UI thread): responses and indicator answers.
  void OnQuoteResponse(const ztproto::BaseMsg& msg);

  static CMyRWLock& CellLock();

  // ---- State, for the page and tests ----
  std::shared_ptr<DrawContext> GetContext(DrawContext::DataType type) const;
  const CDrawMulti& GetPanes() const { return *m_pPanes; }
  const CDrawMulti& GetLegends() const { return *m_pLegends; }
  const CDrawMulti& GetIndicatorAreas() const { return *m_pAreas; }
  const std::string& GetContract() const { return m_strContract; }
  int GetPeriod() const { return m_nPeriod; }
  int GetCellIndex() const { return m_nCellIndex; }
  int GetStaticReqId() const { return m_nStaticReqId; }
  int GetHistReqId() const { return m_nHistReqId; }
  int GetKlineReqId() const { return m_nKlineReqId; }
  int GetIndicatorReqId() const { return m_nIndicatorReqId; }
  int GetCurrentIndicator() const { return m_nCurIndicator; }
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
  afx_msg LRESULT OnTabClick(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void CreateDrawContexts();
  QuoteReplyCallback ReplyCallback();
  void SendStaticCodeReq();
  void ReqHistKline();
  void OnStaticCodeReply(const ztproto::Response& rsp);
  void OnHistKlineReply(std::int64_t reqId, const ztproto::Response& rsp);
  void OnKlineReply(std::int64_t reqId, const ztproto::Response& rsp);
  void OnIndicatorReply(std::int64_t reqId, const ztproto::BaseMsg& msg);
  void StartView(DrawContext& main, bool crossIndex);
  void SendIndicatorReq();
  void MarkDirty(bool keepCross);
  bool CmdCenterCallBack(const std::string& target, const std::string& params);
  MultiItemPtr FirstIndicatorPane() const;
  RECT LayoutArea() const;
  RECT MainArea() const;
  void UpdateHover(CPoint point);
  void Compose(const RECT& rect);

  std::unique_ptr<CDrawMulti> m_pPanes;
  std::unique_ptr<CDrawMulti> m_pLegends;
  std::unique_ptr<CDrawMulti> m_pAreas;
  DrawContextMap m_mapContexts;
  CDataCenter* m_pDataCenter = nullptr;
  ChartGdiTools m_tools;
  CPoint m_ptLastClick{0, 0};
  int m_nLaidOutCount = 0;
  RECT m_rcLaidOut{0, 0, 0, 0};
  std::string m_strContract;
  std::string m_strCode;
  int m_nKlineReqId = -1;
  int m_nStaticReqId = -1;
  int m_nHistReqId = -1;
  int m_nLastHistReply = -1;
  // The last indicator request: answers to any other are dropped.
  int m_nIndicatorReqId = -1;
  int m_nPeriod;
  std::vector<CSkinImage> m_vecIcons;
  std::string m_strExchange;
  bool m_bHistRequested = false;
  int m_nCurOverlay = -1;
  int m_nCurIndicator = -1;
  int m_nCellIndex;
  // Canvas (3 layers), paint guard, reply queue, bus target and redraw road.
  ChartWndCore m_core;
};
