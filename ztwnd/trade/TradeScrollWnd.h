// CTradeScrollWnd: the scrolling list of bracket rows inside the stop-loss
// and take-profit view, under a strip of column titles
// (CTradeScrollWndTitle, a child along its top edge). The rows
// (BracketRows, one process-wide list, since one such dialog is open at a
// time, with the map from their controls' ids to their places) and the
// layout values (TradeScrollLayout) are shared with the view, which adds
// the rows; the list lays them out as it scrolls, paints their setting
// times, deletes them (a row's delete button), builds the bracket-order
// request from them and the position's stored orders, destroys the rows'
// controls with itself and empties the row list when the next list is made.
//
// UI thread only, the dispatcher's quote updates included.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/edit/EditEx.h"
#include "ZTControls/scroll/ScrollPanel.h"
#include "protocol/config.pb.h"
#include "ztdatacenter/tradecfg/TradeCfgApi.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/ZtCmdTarget.h"
#include "ztwnd/trade/TradeRecords.h"

// The layout values of the list, set by the view before it makes the list.
struct TradeScrollLayout {
  int TitleHeight = 25;
  int RowHeight = 35;  // the scroll unit of one row
  int RowCtrlHeight = 20;
  COLORREF Back = RGB(255, 255, 255);
  LOGFONTW TitleFont{};
  COLORREF TitleColor = RGB(0, 0, 0);
};
ZTWND_API extern TradeScrollLayout TradeScrollLayoutValues;
// The values above, with the configured font style 3 as the title font.
ZTWND_API void SetDefaultTradeScrollLayout();

// One pair of bracket orders in the list; the controls are the list's children.
struct BracketRow {
  std::string idNum;
  int index = 0;  // the row's place in the list
  CString setTime;
  CRect rect;
  std::unique_ptr<CEditEx> lotsEdit;
  std::unique_ptr<CEditEx> stopLossEdit;
  std::unique_ptr<CEditEx> takeProfitEdit;
  std::unique_ptr<CZTButton> deleteButton;
  // The delete button's images, given back with the button.
  std::vector<CSkinImage> images;
};
ZTWND_API std::vector<BracketRow>& BracketRows();
// Each row control's id and the index of its row.
ZTWND_API std::map<UINT, int>& BracketRowIds();
// The id of the next row control: 1001 first; it only grows.
ZTWND_API UINT NextBracketRowId();

// One pair of bracket orders while a request is built from it.
struct BracketGroup {
  ztproto::BracketActionSetEnum action = ztproto::BRACKETACTION_NEW;
  std::string idNum;
  std::string setTime;
  double stopLossTicks = 0;
  double takeProfitTicks = 0;
  int lots = 0;
  double stopLossPrice = 0;
  double takeProfitPrice = 0;
  // A stored pair may have lost one of its orders.
  bool hasStopLoss = false;
  bool hasTakeProfit = false;
};
// An edit's text as a whole number of at most nine digits, or as a decimal
// number; other text, and no edit, count as 0.
ZTWND_API int EditWholeNumber(const CEditEx* edit);
ZTWND_API double EditNumber(const CEditEx* edit);
// A bracket price edit: empty (or 0) is no order on that side; text that
// is no decimal number, a sign among it, is refused.
enum class BracketPrice { kNone, kSet, kInvalid };
ZTWND_API BracketPrice ReadBracketPrice(const CEditEx* edit, double& price);
// The stored orders of one idNum as one group (its action left NEW).
ZTWND_API BracketGroup MergeStopOrders(const std::string& idNum, const std::vector<StopOrderRecord>& records);

class ZTWND_API CTradeScrollWndTitle : public CWnd {
  DECLARE_DYNAMIC(CTradeScrollWndTitle)

 public:
  CTradeScrollWndTitle();
  ~CTradeScrollWndTitle() override;

  void SetTitles(const std::vector<CString>& titles) { m_vecTitles = titles; }
  void SetColumnWidths(const std::vector<int>& widths) { m_vecWidths = widths; }
  // Where each title is drawn in a strip of that client rectangle; only
  // columns with both a title and a width.
  std::vector<CRect> TitleRects(const CRect& client) const;
  // The titles into the context, in the strip's client coordinates.
  void DrawTitles(CDC* pDC, const CRect& client) const;

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<CString> m_vecTitles;
  std::vector<int> m_vecWidths;
};

class ZTWND_API CTradeScrollWnd : public CScrollPanel, public CZtCmdTarget {
  DECLARE_DYNAMIC(CTradeScrollWnd)

 public:
  static constexpr UINT kTitleId = 1000;

  CTradeScrollWnd();
  ~CTradeScrollWnd() override;

  void SetTitles(const std::vector<CString>& titles);
  void SetColumnWidths(const std::vector<int>& widths);
  void SetPosition(const CString& contract, const CString& direction, int lots, const StopOrderGroups& stored);

  CTradeScrollWndTitle* GetTitleStrip() const { return m_pTitle.get(); }
  const CRect& GetTitleRect() const { return m_rcTitle; }
  const CString& GetContract() const { return m_strContract; }
  const CString& GetDirection() const { return m_strDirection; }
  int GetLots() const { return m_nLots; }
  const StopOrderGroups& GetStoredOrders() const { return m_mapStored; }

  // The store's snapshot of the list's contract is asked again; false once
  // the window is gone.
  bool OnDynaUpdated(int id);

  // ---- Rows ----
  // A row at the end with its four controls, children of the list, the
  // edits showing the texts; the list is laid out again.
  void AppendRow(const std::string& idNum, const CString& setTime, const CString& lots, const CString& stopLoss,
                 const CString& takeProfit);
  // Removes the row of that index (none: only the renumbering), its
  // controls with it; the rows after it move up one place.
  void DeleteRow(int index);
  void DeleteAllRows();
  // The request of the rows against the stored orders: new rows NEW, kept
  // stored pairs UPDATE, dropped ones CANCEL; per pair in idNum order its
  // take-profit entry, then its stop-loss entry, with the tick offsets as
  // their order prices.
  CTradeCfgApi::BracketOrderRows BuildBracketRequests(int stopLossTicks, int takeProfitTicks) const;
  // A row as its edits read: lots and the prices of the sides it has, action NEW.
  static BracketGroup GroupOfRow(const BracketRow& row);
  // The row that a control of the list belongs to, or -1.
  static int RowOfControl(UINT id);

  // Lays the rows out under the title, shifted by the scroll offsets.
  void Resize(UINT type, int cx, int cy, int xOffset, int yOffset) override;
  // The rows' setting times.
  void DrawMain(CDC* pDC, int xOffset, int yOffset) override;
  int GetOffsetX() const { return m_nOffsetX; }
  int GetOffsetY() const { return m_nOffsetY; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
  DECLARE_ZT_MSGMAP()

  std::unique_ptr<CTradeScrollWndTitle> m_pTitle;
  CRect m_rcTitle;
  std::vector<CString> m_vecTitles;
  std::vector<int> m_vecWidths;
  CString m_strContract;
  CString m_strDirection;
  int m_nLots = 0;
  StopOrderGroups m_mapStored;
  int m_nOffsetX = 0;
  int m_nOffsetY = 0;

 private:
  // The content is `height` high; the scroll area is what lies under the title.
  void FitRows(int height);
};
