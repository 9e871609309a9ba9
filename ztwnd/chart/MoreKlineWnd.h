// CMoreKlineWnd: the small K-line chart of one cell of the multi-period
// page. It takes the full K-line window's road (static codes, history,
// subscription, then one indicator request per K-line reply) without tab
// strips, menu or refresh worker; what it shares with the cell's
// time-share chart (paint, hover, clicks and focus) is CMoreChartWnd's.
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
#include "protocol/base.pb.h"
#include "protocol/indicator.pb.h"
#include "ztdatacenter/lock/ZTLock.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chart/KLineIndicators.h"
#include "ztwnd/chart/MoreChartWnd.h"
#include "ztwnd/chartdraw/DrawContext.h"
#include "ztwnd/chartdraw/DrawMulti.h"

// Control index of the page's indicator tab strip as forwarded to the cells.
inline constexpr int kMoreIndicatorTabIndex = 2533;

// The indicator request of a cell: the full chart's, with RSI 6, 12, 24.
ZTWND_API ztproto::IndiReq BuildMoreKlineIndiReq(int period, const ztproto::QuoteKline& klines);

class ZTWND_API CMoreKlineWnd : public CMoreChartWnd, private KlineReplyHandler {
 public:
  static constexpr int kMaxPanes = 8;
  static constexpr int kStartBars = 35;

  CMoreKlineWnd(int initialPeriod, int cellIndex, bool firstCell);
  ~CMoreKlineWnd() override;

  // Shows the contract ("CODE.EXCHANGE") at the wire period. The same code
  // and period only repaint while the cell's requests are open.
  void ShowObj(int period, const std::string& contract);
  // Restarts the chain from the static codes of the stored exchange.
  void ReqStaticCodeAgain();
  void CancelAllReq() override;
  void ApplyStepScene();

  void RequestRepaintUnlessScrolled();
  void LayoutPanes() override;
  void SetIndicatorPane(const MultiItemPtr& pane, int index);
  void SetPaneCount(int count);
  void SetMainOverlay(int overlay);

  // One queued envelope (UI thread): responses and indicator answers.
  void OnQuoteResponse(const ztproto::BaseMsg& msg) override;

  static CMyRWLock& CellLock();

  // ---- State, for the page and tests ----
  const CDrawMulti& GetLegends() const { return *m_pLegends; }
  const CDrawMulti& GetIndicatorAreas() const { return *m_pAreas; }
  int GetPeriod() const { return m_nPeriod; }
  int GetStaticReqId() const { return m_nStaticReqId; }
  int GetHistReqId() const { return m_nHistReqId; }
  int GetKlineReqId() const { return m_nKlineReqId; }
  int GetIndicatorReqId() const { return m_nIndicatorReqId; }
  int GetCurrentIndicator() const { return m_nCurIndicator; }
  // The indicator index (0 VOL to 12 DMI) the first indicator pane shows;
  // -1 without one.
  int ShownIndicator() const;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnTabClick(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  void MarkDirty(bool keepCross) override;
  void DrawPaneData(CDC* ground) override;
  void DrawHiddenCross(CDC* layer, CDC* surface) override;
  void DrawHoverLabels(CDC* layer, const RECT& main) override;
  int ClickedPeriod() const override { return m_nPeriod; }
  // The menu items of the page's menu, as the full chart takes them.
  bool OnBusMenuCommand(CUrlParameter& args) override;
  // Where the cell was last clicked.
  CPoint HoverPointAfterHide() const override { return m_ptLastClick; }

 private:
  void CreateDrawContexts();
  void SendStaticCodeReq();
  void ReqHistKline();
  void OnStaticCodeReply(const ztproto::Response& rsp) override;
  void OnHistKlineReply(std::int64_t reqId, const ztproto::Response& rsp) override;
  void OnKlineReply(std::int64_t reqId, const ztproto::Response& rsp) override;
  void OnIndicatorsAnswered() override;
  void StartView(DrawContext& main, bool crossIndex);
  void SendIndicatorReq();
  MultiItemPtr FirstIndicatorPane() const;

  std::unique_ptr<CDrawMulti> m_pLegends;
  std::unique_ptr<CDrawMulti> m_pAreas;
  int m_nKlineReqId = -1;
  int m_nStaticReqId = -1;
  int m_nHistReqId = -1;
  int m_nLastHistReply = -1;
  // The last indicator request: answers to any other are dropped.
  int m_nIndicatorReqId = -1;
  int m_nPeriod;
  std::vector<CSkinImage> m_vecIcons;
  bool m_bHistRequested = false;
  int m_nCurOverlay = -1;
  int m_nCurIndicator = -1;
};
