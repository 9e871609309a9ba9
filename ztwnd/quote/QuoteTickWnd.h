// CQuoteTickWnd: the trades (ticks) of one contract as rows of time, price
// and volume, in one or more grids side by side. Its owner hands it the
// contract (SetStatic, which empties the rows) and batches of ticks
// (SetTicks, appended). Alignment 0 shows the newest rows in every grid (the
// right-hand column); alignment 1 pages from the oldest tick across the
// grids left to right, with PageUp/Up and PageDown/Down when key handling is
// on (the tick list page). While following, a page count that changes moves
// the current page to the last one. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZTControls/grid/GridCtrlEx.h"
#include "platform/mfc/Wnd.h"
#include "ztwnd/ZtWndExport.h"

class ZTWND_API CQuoteTickWnd : public CWnd {
  DECLARE_DYNAMIC(CQuoteTickWnd)

 public:
  enum EmTickAlign : int {
    EmTickAlignNewest = 0,  // every grid shows the same newest rows
    EmTickAlignPaged = 1,   // pages from the oldest tick, grids left to right
  };

  // One tick as the quote server sends it.
  struct tagGVTick {
    std::int64_t id = 0;  // not read
    std::int64_t Time = 0;
    double Price = 0;
    std::int64_t Volume = 0;  // hands
  };

  // The contract whose ticks are shown.
  struct tagGVStatic {
    std::string strCode;  // InstrumentID
    std::string strName;  // InstrumentName, UTF-8
    std::string strExchange;
    double dPreClose = 0;   // PreClosePrice
    double dPreSettle = 0;  // PreSettlementPrice
  };

  // One formatted row.
  struct tagGVTickRow {
    tagGVTickRow();
    std::wstring strTime;
    std::wstring strPrice;
    std::wstring strVolume;
    COLORREF clrPrice;
  };

  static constexpr int kRowHeight = 25;
  // Rows the newest-aligned list keeps: a pushed tick each second would
  // otherwise grow it all day, and it shows far fewer. The paged list is
  // the day's tick page, which keeps the day to page through.
  static constexpr size_t kMaxNewestRows = 1000;
  static constexpr UINT kFirstGridId = 1000;

  explicit CQuoteTickWnd(int gridCount = 1, EmTickAlign align = EmTickAlignNewest);
  ~CQuoteTickWnd() override;

  // Empties the rows, takes the contract and redraws.
  void SetStatic(const tagGVStatic& info);
  // Appends one row per tick, in the order given (the newest-aligned list
  // keeping its newest kMaxNewestRows), and redraws. A row is formatted when
  // a grid first shows it: a whole day holds tens of thousands, a page a
  // few dozen.
  void SetTicks(const std::vector<tagGVTick>& ticks);
  void SetDataAlignment(EmTickAlign align) { m_emAlign = align; }
  void EnableKeyDown(bool enable) { m_bKeyDown = enable; }

  BOOL PreTranslateMessage(MSG* msg) override;

  // ---- What is shown ----
  int GetPageCount() const { return m_nPageCount; }
  int GetCurPage() const { return m_nCurPage; }
  bool IsFollowing() const { return m_bFollow; }
  size_t GetRowCount() const { return m_vecTicks.size(); }
  // Every row, formatted (those no grid showed yet are formatted now).
  const std::vector<tagGVTickRow>& GetRows() const;
  const std::string& GetContractKey() const { return m_strKey; }
  int GetGridCount() const { return static_cast<int>(m_vecGrids.size()); }
  CGridCtrlEx* GetGrid(int index) const { return m_vecGrids[static_cast<size_t>(index)]; }

 protected:
  // Rebuilds the cells of every grid from the rows.
  void RedrawGrid();

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // The row indices a grid shows; empty before the first page.
  void SelectRows(int grid, int dataRowsPerGrid, int dataRowsPerPage, size_t& first, size_t& count) const;
  // The row of a tick, formatted on first use.
  const tagGVTickRow& Row(size_t index) const;

  COLORREF m_clrBack;
  COLORREF m_clrRow1;
  COLORREF m_clrRow2;
  UINT m_nNextId = kFirstGridId;
  std::vector<CGridCtrlEx*> m_vecGrids;
  EmTickAlign m_emAlign;
  int m_nPageCount = 0;
  int m_nCurPage = -1;
  bool m_bFollow = true;
  bool m_bKeyDown = false;
  std::string m_strKey;  // code "." exchange
  std::string m_strCode;
  std::string m_strName;
  std::string m_strExchange;
  double m_dPreClose = 0;
  double m_dPreSettle = 0;
  std::vector<tagGVTick> m_vecTicks;
  // The rows as formatted so far, one per tick; the formatter's choice of
  // contract and the colours are taken at each format.
  mutable std::vector<tagGVTickRow> m_vecRows;
  mutable std::vector<bool> m_vecFormatted;
};
