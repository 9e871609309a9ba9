// CQuoteMinLineWnd: the time-share chart of one contract, for its current
// trading day or, in two-day mode, for the day before it as well. The chart
// page makes one hidden child and calls ShowMinLine for each time-share
// period it shows. The window asks the data centre for the exchange's
// static codes and information, derives the session from them, then asks
// for the minutes (the previous day's once, today's as a subscription),
// merges every reply into its draw contexts and paints them on a layered
// canvas: panes on layer 0, the cross-hair on layer 1, the pointer labels
// on layer 2. The user moves a cross-hair with the mouse and the arrow
// keys, steps to the neighbouring contract with the wheel and the menu,
// and reaches trade, watch list and warnings through the context menu.
// The bus target "quoteMinWnd" ("Event" = "tracecrossHide") lives from
// WM_CREATE to WM_DESTROY.
//
// Threading: replies arrive on data-centre threads and only reach the
// reply queue and PostMessage; a refresh thread posts the throttled
// repaints; everything else runs on the UI thread. All time-share windows
// share one reader/writer lock (ClassLock): changes of the main context's
// data, of the static code and of the instrument list take it for writing,
// painting and contract stepping for reading.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/Wnd.h"
#include "protocol/base.pb.h"
#include "protocol/service.pb.h"
#include "protocol/static.pb.h"
#include "ztdatacenter/lock/ZTLock.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chart/ChartLayout.h"
#include "ztwnd/chart/ChartRefreshThread.h"
#include "ztwnd/chart/ChartWndCore.h"
#include "ztwnd/chart/PaintGuard.h"
#include "ztwnd/chart/QuoteMinCross.h"
#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/DrawContext.h"
#include "ztwnd/chartdraw/DrawMulti.h"
#include "ztwnd/chartdraw/LayeredCanvas.h"
#include "ztwnd/framework/MsgQueue.h"

class CDataCenter;

// A throttled repaint, posted by the refresh thread or at once; 0 and 0.
constexpr UINT WM_MINLINE_REDRAW = 2027;
// The reply queue holds replies; wParam and lParam 0.
constexpr UINT WM_MINLINE_QUOTE_RSP = 2029;

class ZTWND_API CQuoteMinLineWnd : public CWnd {
 public:
  // Plot margins inside the client rectangle (its bottom raised by 8).
  static constexpr int kPlotSide = chart_layout::kMinLine.plotSide;
  static constexpr int kPlotTop = chart_layout::kMinLine.plotTop;
  static constexpr int kPlotBottom = chart_layout::kMinLine.timeAxis;
  static constexpr int kBottomBand = chart_layout::kMinLine.bottomBand;
  static constexpr int kDoubleClickTop = 35;  // double clicks above it are ignored
  static constexpr int kDoubleClickBottom = 38;

  // Menu commands.
  enum : UINT {
    kCmdOrder = 22222,
    kCmdWatchList = 22223,
    kCmdDrawWarning = 22224,
    kCmdRadarWarning = 22225,
    kCmdCancelWarning = 22226,
    kCmdOverlay = 22227,
    kCmdCancelOverlay = 22228,
    kCmdRightInfo = 22229,
    kCmdMultiPeriod = 22230,
    kCmdF10 = 22231,
    kCmdDeals = 22232,
    kCmdIndicators = 22233,
    kCmdKline = 22234,
    kCmdNextContract = 22235,
    kCmdPreviousContract = 22236,
    kCmdNone = 22237,
  };

  CQuoteMinLineWnd();
  ~CQuoteMinLineWnd() override;
  CQuoteMinLineWnd(const CQuoteMinLineWnd&) = delete;
  CQuoteMinLineWnd& operator=(const CQuoteMinLineWnd&) = delete;

  // The process-wide lock of the time-share windows.
  static CMyRWLock& ClassLock();

  // Shows the contract (code, ".", exchange) in day mode 0 (one day) or 1
  // (two days): everything open is cancelled, then the exchange's static
  // codes and information are asked for. A contract without an exchange
  // leaves the chart empty.
  void ShowMinLine(const std::string& contract, int dayMode);
  // The same chain for the contract held, after it changed in the window;
  // a shown cross-hair is closed first.
  void RequestStaticCode();
  // Today's minute subscription (0) or the previous day's minutes (1).
  void RequestMinData(int dayMode);
  // Cancels the open requests and empties the chart.
  void CancelAndReset();
  // The contract into the global store and the newest step, unposted.
  void PublishContract();
  // "rightinfoWnd" with the contract; the chart takes the focus.
  void NotifyRightInfo(const std::string& contract);
  // Marks the contexts dirty and repaints at once (a paint running: once
  // more after it) or, throttled, through the refresh thread.
  void RequestRepaint();
  void RequestThrottledRepaint();

  BOOL PreTranslateMessage(MSG* msg) override;
  // Left and right keys, passed on by the chart page.
  virtual void OnArrowKey(MSG* msg);
  // Closes the cross-hair and the data dialog; DropCrossHair.
  void HideCrossHair();
  // 1 the contract before, 2 the one after, in the exchange's list or the
  // watch list, whichever the quote list shows.
  void SwitchContractByWheel(int direction);
  // The reply callback of every request: a copy of the envelope into the
  // reply queue and WM_MINLINE_QUOTE_RSP posted. Any thread.
  void QuoteCallback(int reqId, google::protobuf::Message* msg);
  // The "quoteMinWnd" handler.
  bool GetMessageFromCenter(const std::string& target, const std::string& params);

  // ---- State for the chart page and tests ----
  const std::string& Contract() const { return m_strContract; }
  const std::string& Code() const { return m_strCode; }
  const std::string& Name() const { return m_strName; }
  int DayMode() const { return m_nDayMode; }
  bool CrossHairShown() const { return m_bCrossHair; }
  bool KeyMode() const { return m_bKeyMode; }
  const MinCrossCursor& Cursor() const { return m_cursor; }
  const DrawContextMap& Contexts() const { return m_mapContexts; }
  std::shared_ptr<DrawContext> Main() const;
  const CDrawMulti& Panes() const { return m_panes; }
  std::int64_t FirstSessionStart() const { return m_nFirstStart; }
  // Request ids, -1 when none is open.
  int StaticCodeReqId() const { return m_nStaticReqId; }
  int InformationReqId() const { return m_nInfoReqId; }
  int MinReqId() const { return m_nMinReqId; }
  int PredayReqId() const { return m_nPredayReqId; }
  // The plot rectangle of the current client rectangle.
  RECT PlotRect() const;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnDestroy();
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
  afx_msg LRESULT OnRedraw(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnQuoteRsp(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void SendRequests();
  int Request(ztproto::ServiceType service, const std::string& obj);
  void HandleReply(const ztproto::BaseMsg& msg);
  void OnStaticCode(const ztproto::Response& rsp);
  void OnInformation(const ztproto::Response& rsp);
  void OnPredayMin(const ztproto::Response& rsp, int reqId);
  void OnMin(const ztproto::Response& rsp, int reqId);
  void MarkDirty();

  void LayoutPanes();
  void DrawPanes();
  // The cross-hair (layer 1) and the pointer labels (layer 2) for the
  // current state, and their composition onto the window.
  void DrawCrossLayer();
  void DrawLabelLayer();
  void Compose();
  // The cross-hair off, and its lines and every box on the axes gone with
  // it: the pointer labels show again at the pointer's next move over the
  // plot. The data dialog is not told.
  void DropCrossHair();
  // Before another contract or day mode: a shown cross-hair closes with its
  // dialog, and nothing of the old chart stays on the axes.
  void LeaveSeries();
  // Layout, layers and composition.
  void Refresh();

  void SetCrossAt(POINT point, bool shown);
  void SetHover(DrawContext::DataType type, POINT point, const RECT& pane, bool shown);
  MinCrossLines Lines() const;
  void RunMenuCommand(UINT command);
  void SendOrderEntry();

  // ---- Cross-hair state ----
  MinCrossCursor m_cursor;
  bool m_bKeyMode = false;
  DWORD m_dwLastMsgPos = 0xFFFFFFFF;
  DWORD m_dwPrevMsgPos = 0xFFFFFFFF;

  CDataCenter* m_pDataCenter = nullptr;
  DrawContextMap m_mapContexts;
  ChartGdiTools m_tools;
  CDrawMulti m_panes{4};
  CDrawMulti m_titles{4};
  int m_nLayoutCount = 0;
  RECT m_rcLayout{0, 0, 0, 0};
  bool m_bCrossHair = false;
  bool m_bCrossInside = false;

  std::string m_strContract;
  std::string m_strCode;
  std::string m_strName;
  int m_nMinReqId = -1;
  int m_nMinMergedId = -1;
  int m_nStaticReqId = -1;
  int m_nInfoReqId = -1;

  std::string m_strExchange;
  int m_nSessionMins = 0;
  std::int64_t m_nFirstStart = 0;
  POINT m_ptMouse{0, 0};
  std::vector<ztproto::InstrumentInfo> m_vecInstruments;
  ztproto::StaticCode m_staticCode;
  bool m_bStaticSeen = false;
  bool m_bFirstPaint = false;
  int m_nDayMode = 0;
  int m_nPredayReqId = -1;
  int m_nPredayMergedId = -1;

  // Canvas (3 layers), paint guard, reply queue, bus target and redraw road.
  ChartWndCore m_core{WM_MINLINE_REDRAW, WM_MINLINE_QUOTE_RSP, true};
  ChartRefreshThread m_refresh{WM_MINLINE_REDRAW};
};
