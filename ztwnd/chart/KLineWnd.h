// CKLineWnd: the candlestick chart of one contract at one period, a child
// of the chart page. ShowContract asks the data centre for the exchange's
// static codes, on their reply for the history, on that for the live
// K-line subscription; the first live reply asks the indicator service,
// later ones through the refresh worker (at most once per pause). The bars
// and indicator answers live in one DrawContext per pane kind; the chart
// painters draw them into a 4-layer canvas composed straight onto the
// window: layer 0 the panes, 1 the legend values, 2 the selection frame,
// 3 the cross-hair and its axis labels.
//
// Threading: UI thread, except the reply callbacks (data-centre threads),
// which only copy the envelope into the reply queue and post 2026, and the
// refresh worker, which only posts 2025. Callbacks hold the queue weakly,
// so a reply that arrives after the window is gone is dropped. The chart,
// instrument and reset locks are shared by every K-line window of the
// process: painting holds the chart lock shared, rebuilding the contexts
// and stamping the period hold it exclusively.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/tab/SSCustomTab.h"
#include "platform/mfc/Wnd.h"
#include "protocol/base.pb.h"
#include "protocol/static.pb.h"
#include "ztdatacenter/lock/ZTLock.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chart/ChartLayout.h"
#include "ztwnd/chart/ChartRefreshThread.h"
#include "ztwnd/chart/ChartWndCore.h"
#include "ztwnd/chart/KLineIndicators.h"
#include "ztwnd/chart/PaintGuard.h"
#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/DrawContext.h"
#include "ztwnd/chartdraw/DrawMulti.h"
#include "ztwnd/chartdraw/LayeredCanvas.h"
#include "ztwnd/framework/MsgQueue.h"

// Private messages of the K-line window (wParam and lParam 0).
inline constexpr UINT WM_KLINE_REDRAW = 2024;     // lay out, draw and compose
inline constexpr UINT WM_KLINE_REFRESH = 2025;    // send the indicator request
inline constexpr UINT WM_KLINE_QUOTE_RSP = 2026;  // drain the reply queue

// Sends "target?key=value&..." on the command bus, keys sorted, nothing
// encoded (the bus texts are read as they stand).
ZTWND_API void SendChartCommand(const std::string& target,
                                std::initializer_list<std::pair<std::string, std::string>> pairs);

class ZTWND_API CKLineWnd : public CWnd, private KlineReplyHandler {
 public:
  static constexpr UINT kOverlayTabId = 2001;
  static constexpr UINT kIndicatorTabId = 2002;
  static constexpr int kOverlayTabIndex = 100;
  static constexpr int kIndicatorTabIndex = 101;
  static constexpr int kMaxPanes = 6;
  // Bottom band of the client area that holds the tab strips.
  static constexpr int kTabBand = chart_layout::kKline.bottomBand;

  CKLineWnd();
  ~CKLineWnd() override;

  // Shows the contract ("CODE.EXCHANGE") at the wire PeriodType; an id
  // without an exchange requests nothing and leaves the chart as it is.
  void ShowContract(int period, std::string instrumentId);
  // Closes the three quote requests and empties the K-line context.
  void CancelRequests();
  void RequestHistKline();
  // Marks every context updated and posts 2024, unless hidden or painting.
  void RequestRedraw();
  // Marks every context updated and wakes the refresh worker, unless
  // hidden, painting or scrolled back.
  void RequestRefresh();
  // Closes the cross-hair with its data dialog; DropCrossHair.
  void HideCrossHair();
  // Sends "tracecrossinfoDlg?Status=Close" and clears cross-hair shown.
  void CloseCrossInfoDlg();

  // ---- Keys, bus and the set of panes ----
  BOOL PreTranslateMessage(MSG* msg) override;
  // Target "klineWnd": "Event" (always taken) and "MenuItemCall".
  bool OnBusCommand(std::string target, std::string params);
  // 0 MA, 1 BOLL, 2 none; other values do nothing.
  void SetOverlay(int choice);
  void SetPaneCount(int count);
  // Indicator tab index 0 to 12 for an existing pane.
  void SetPaneIndicator(const MultiItemPtr& pane, int index);
  // The pane set that the current step remembers.
  void ApplyStepLayout();
  // Write into the current step without notifying anyone.
  void StorePaneCount(int count);
  void StoreIndicatorIndex(int index);
  void DrawSelectionFrame(RECT area);
  void PlacePaneButtons();
  // The mouse label after a new history: the pane under the cursor.
  void UpdateMouseLabel();

  // ---- Context menu and contract stepping ----
  // A menu command id of the K-line menu table; others do nothing.
  void OnMenuCommand(UINT command);
  // The trade window's order entry when logged in to trading, else the
  // trade login.
  void OpenOrderEntry();
  void AddIndicatorPane();
  void RemoveSelectedPane();
  // 1 previous, 2 next contract of the exchange, or of the watch list when
  // that is shown; a contract missing from the list changes nothing.
  void SwitchContract(int direction);
  void StoreCurrentContract();
  void RequestStaticCode();
  void LayoutPanes();
  void DrawLayers();
  void ResetDrawContexts();

  // One queued envelope: responses, then indicator answers; anything else
  // is ignored.
  void OnQuoteReply(const ztproto::BaseMsg& msg);

  // The three reader/writer locks of all K-line windows.
  static CMyRWLock& ChartLock();
  static CMyRWLock& InstrumentLock();
  static CMyRWLock& ResetLock();

  // ---- State, for the chart page and tests ----
  const DrawContextMap& GetContexts() const { return m_mapContexts; }
  std::shared_ptr<DrawContext> GetContext(DrawContext::DataType type) const;
  const CDrawMulti& GetPanes() const { return *m_pPanes; }
  CDrawMulti& GetPanes() { return *m_pPanes; }
  const CDrawMulti& GetLegends() const { return *m_pLegends; }
  const CDrawMulti& GetFrames() const { return *m_pFrames; }
  const std::vector<ztproto::InstrumentInfo>& GetInstruments() const { return m_vecInstruments; }
  PaintGuard& GetPaintGuard() { return m_core.Guard(); }
  CSSCustomTab* GetOverlayTabs() const { return m_pOverlayTab.get(); }
  CSSCustomTab* GetIndicatorTabs() const { return m_pIndicatorTab.get(); }
  const std::string& GetContract() const { return m_strContract; }
  const std::string& GetExchange() const { return m_strExchange; }
  const std::string& GetTradingDay() const { return m_strTradingDay; }
  int GetPeriod() const { return m_nPeriod; }
  int GetKlineReqId() const { return m_nKlineReqId; }
  int GetHistReqId() const { return m_nHistReqId; }
  int GetStaticReqId() const { return m_nStaticReqId; }
  int GetIndicatorReqId() const { return m_nIndicatorReqId; }
  bool IsIndicatorPending() const { return m_bIndicatorPending != 0; }
  bool IsCrossShown() const { return m_bCrossShown != 0; }
  bool IsMovedByKey() const { return m_bMovedByKey != 0; }
  bool IsZoomed() const { return m_bZoomed != 0; }
  int GetSelectedPane() const { return m_nSelectedPane; }
  int GetFramedPane() const { return m_nFramedPane; }
  int GetOverlayChoice() const { return m_nOverlayChoice; }
  int GetIndicatorChoice() const { return m_nIndicatorChoice; }
  int GetPaneCountSetting() const { return m_nPaneCount; }
  bool IsOverlayShown() const { return m_bOverlayShown != 0; }
  CZTButton* GetPaneButton(int index) const;
  // The kind the mouse label takes at a point: that of the pane strictly
  // containing it (overlays as the main pane), the date strip's own, or -1.
  DrawContext::DataType LabelKindAt(POINT point) const;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg LRESULT OnRedraw(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRefreshIndicators(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnQuoteReplyQueued(WPARAM wParam, LPARAM lParam);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg LRESULT OnTabClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPaneButtonUp(WPARAM wParam, LPARAM lParam);
  afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  QuoteReplyCallback ReplyCallback();
  void OnStaticCodeReply(const ztproto::Response& rsp) override;
  void OnHistKlineReply(std::int64_t reqId, const ztproto::Response& rsp) override;
  void OnKlineReply(std::int64_t reqId, const ztproto::Response& rsp) override;
  void OnIndicatorsAnswered() override;
  // The view state of a new series: 70 bars, no scroll, no price range.
  void StartView(DrawContext& main);
  void MarkContextsUpdated(bool keepHiddenCross);
  std::unique_ptr<CSSCustomTab> MakeTabStrip(UINT id, int index, const std::vector<const wchar_t*>& tabs);
  void ComposeCanvas();
  // Layout, layers and composition.
  void Refresh();
  RECT DrawingArea() const;
  // The drawing area less the plot margins (the legend line on top, the
  // price axis right, the date strip below).
  RECT CrossArea() const;
  void CreatePaneButtons();
  // The arrow keys; the key is taken whatever they do.
  void OnArrowKey(UINT key);
  // Takes layers 3 and 1 and draws the hidden cross-hair over the cross area.
  void DrawHiddenCross();
  // The cross-hair off, and its lines and every box on the axes gone with
  // it: the mouse label shows again at the pointer's next move over the
  // chart. The data dialog is not told.
  void DropCrossHair();
  // Before another contract or period: a shown cross-hair closes with its
  // dialog, and nothing of the old chart stays on the axes.
  void LeaveSeries();
  // The mouse label at a point over the cross-hair area: the pane under it.
  void SetMouseLabel(POINT point);
  // The right-hand info, time-share and full-screen toggles, as a new step.
  void ChangeLayoutStep(UINT command);
  void SendStaticCodeRequest();

  std::unique_ptr<CSSCustomTab> m_pOverlayTab;
  CRect m_rcOverlayTab;
  std::unique_ptr<CSSCustomTab> m_pIndicatorTab;
  CRect m_rcIndicatorTab;
  std::unique_ptr<CDrawMulti> m_pPanes;
  std::unique_ptr<CDrawMulti> m_pLegends;
  std::unique_ptr<CDrawMulti> m_pFrames;
  DrawContextMap m_mapContexts;
  CDataCenter* m_pDataCenter = nullptr;
  ChartGdiTools m_tools;
  std::uint8_t m_bCrossShown = 0;
  int m_nLaidOutCount = 0;
  RECT m_rcLaidOut{0, 0, 0, 0};
  int m_nNextChildId = 2001;
  std::string m_strContract;
  std::string m_strCode;
  int m_nKlineReqId = -1;
  int m_nStaticReqId = -1;
  std::int64_t m_nLastKlineReply = -1;
  int m_nHistReqId = -1;
  std::int64_t m_nLastHistReply = -1;
  // The last indicator request: answers to any other are dropped.
  int m_nIndicatorReqId = -1;
  int m_nPeriod = 1;
  std::uint8_t m_bMouseInPlot = 0;
  std::vector<CSkinImage> m_vecIcons;
  std::string m_strExchange;
  std::uint8_t m_bRelaidOut = 0;
  std::vector<ztproto::InstrumentInfo> m_vecInstruments;
  std::uint8_t m_bHistRequested = 0;
  std::uint8_t m_bMovedByKey = 0;
  std::uint8_t m_bZoomed = 0;
  std::string m_strTradingDay;
  std::uint8_t m_bIndicatorPending = 0;
  // Canvas, paint guard, reply queue, bus target and redraw road; one
  // queued 2024 serves every request made before it runs.
  ChartWndCore m_core{WM_KLINE_REDRAW, WM_KLINE_QUOTE_RSP, true};
  int m_nSelectedPane = 0;
  int m_nFramedPane = -1;
  int m_nOverlayChoice = 0;
  int m_nIndicatorChoice = 0;
  int m_nPaneCount = 4;
  std::uint8_t m_bOverlayShown = 1;
  std::vector<std::unique_ptr<CZTButton>> m_vecPaneButtons;
  DWORD m_dwLastMsgPos = 0xFFFFFFFF;
  std::string m_strName;
  std::uint8_t m_bFullScreen = 0;
  // Last: started after every member it may touch, stopped first.
  std::unique_ptr<ChartRefreshThread> m_pRefresh;
};
