// CMoreChartWnd: what the two charts of a multi-period cell (the K-line and
// the time-share, CMoreKlineWnd and CMoreMinLineWnd) do alike: the panes
// and contexts, the paint and redraw road through the core, the reply
// drain, the hover labels, the hidden cross-hair on the bus's
// "tracecrossHide", and the posts to the page on a click (2534) and to the
// host cell on a focus change (2535). A subclass chooses its panes, what
// its contexts hold and the requests that fill them.
//
// Threading: UI thread, except the core's reply callback (data-centre
// threads), which only queues the envelope and posts 2026. The subclass's
// cell lock is held shared while painting and drawing labels.
#pragma once

#include <memory>
#include <string>

#include "platform/mfc/Wnd.h"
#include "protocol/base.pb.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztdatacenter/lock/ZTLock.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chart/ChartWndCore.h"
#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/DrawContext.h"
#include "ztwnd/chartdraw/DrawMulti.h"

// Posted by a cell's charts: to the page when clicked (wParam the wire
// period, 0 for the time-share; lParam the cell index), to the host when
// the focus comes (wParam 1) or goes (0), lParam the cell index.
inline constexpr UINT WM_MORECHART_CLICKED = 2534;
inline constexpr UINT WM_MORECHART_FOCUS = 2535;

// The two posts of a cell's chart: to the page (the host's parent) on a
// click, to the host on a focus change. Nothing without a parent.
ZTWND_API void PostMoreChartClicked(CWnd& chart, int period, int cellIndex);
ZTWND_API void PostMoreChartFocus(CWnd& chart, bool focused, int cellIndex);

class ZTWND_API CMoreChartWnd : public CWnd {
 public:
  // How a cell chart is set: its window text and bus target, the redraw
  // message of its core, the pane kinds of its hover label and cross-hair,
  // how many panes it holds, and its margins (the bottom band under the
  // drawing area, then the main pane's inside that area).
  struct Setup {
    const wchar_t* name;
    const char* busTarget;
    UINT redrawMessage;
    DrawContext::DataType hoverKind;
    DrawContext::DataType crossKind;
    int maxPanes;
    int bottomBand;
    RECT mainMargins;
  };

  CMoreChartWnd(const Setup& setup, int cellIndex, CMyRWLock& cellLock);
  ~CMoreChartWnd() override;

  // Closes the cell's quote requests.
  virtual void CancelAllReq() = 0;
  // Clears the hover labels and closes the cell's quote requests; the
  // picture and the contexts stay.
  void StopChart();
  // Marks the contexts updated and posts the redraw, unless hidden or
  // painting (the paint then asks for one more).
  void RequestRepaint();
  virtual void LayoutPanes() = 0;
  // The panes on the ground layer and the hidden cross-hair, under the
  // cell lock.
  void DrawPanes();

  // One queued envelope (UI thread).
  virtual void OnQuoteResponse(const ztproto::BaseMsg& msg) = 0;

  // ---- State, for the page and tests ----
  std::shared_ptr<DrawContext> GetContext(DrawContext::DataType type) const;
  const CDrawMulti& GetPanes() const { return *m_pPanes; }
  const std::string& GetContract() const { return m_strContract; }
  int GetCellIndex() const { return m_nCellIndex; }
  bool IsRegistered() const { return m_core.IsRegistered(); }

 protected:
  // Life: the core opened and the bus name taken; closed again.
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  // The paint road; the subclass maps its core's redraw message to OnRedraw.
  afx_msg void OnPaint();
  afx_msg LRESULT OnRedraw(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg LRESULT OnQuoteQueued(WPARAM wParam, LPARAM lParam);
  // Hover, clicks and focus.
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnKillFocus(CWnd* next);
  DECLARE_MESSAGE_MAP()

  // ---- What a subclass draws and decides ----
  // Every context updated; with `keepCross` the cross-hair's stays as it is.
  virtual void MarkDirty(bool keepCross) = 0;
  // The contexts into the panes on the ground layer (cell lock held).
  virtual void DrawPaneData(CDC* ground) = 0;
  // The cross-hair, hidden, into `layer` with the legends on `surface`
  // (cell lock held).
  virtual void DrawHiddenCross(CDC* layer, CDC* surface) = 0;
  // The hover labels into `layer` over the main area (cell lock held).
  virtual void DrawHoverLabels(CDC* layer, const RECT& main) = 0;
  // The period posted with a click.
  virtual int ClickedPeriod() const = 0;
  // A bus command other than "tracecrossHide"; false when not taken.
  virtual bool OnBusMenuCommand(CUrlParameter& /*args*/) { return false; }
  // The point the hover label is drawn again at when the cross-hair hides.
  virtual CPoint HoverPointAfterHide() const { return m_ptMouse; }

  // The client area less the bottom band.
  RECT LayoutArea() const;
  // The layout area less the main pane's margins.
  RECT MainArea() const;
  // False when the panes were laid out over this area and count already.
  bool NeedsLayout(const RECT& area) const;
  void MarkLaidOut(const RECT& area);
  // The next layout runs whatever it was over.
  void ForgetLayout() { m_nLaidOutCount = 0; }
  void Compose(const RECT& rect) { m_core.Compose(rect); }
  // Layout, panes and composition over `composeRect`.
  void Refresh(const RECT& composeRect);
  // The hover label at the point, drawn on layer 1 when inside the main area.
  void UpdateHover(CPoint point);

  CDataCenter* m_pDataCenter = nullptr;
  DrawContextMap m_mapContexts;
  ChartGdiTools m_tools;
  std::unique_ptr<CDrawMulti> m_pPanes;
  std::string m_strContract;
  std::string m_strCode;
  std::string m_strExchange;
  CPoint m_ptLastClick{0, 0};
  CPoint m_ptMouse{0, 0};
  const int m_nCellIndex;
  // Canvas (3 layers), paint guard, reply queue, bus target and redraw road.
  ChartWndCore m_core;

 private:
  bool OnBusCommand(const std::string& target, const std::string& params);

  const Setup m_setup;
  CMyRWLock& m_lock;
  int m_nLaidOutCount = 0;
  RECT m_rcLaidOut{0, 0, 0, 0};
};
