// CWarnBrowse: the list page of the warning host: the tabs "我的预警" (the
// user's warnings, one row per warning with its conditions and the buttons
// "修改", "删除", "禁用"/"启用") and "预警结果" (the warnings that fired),
// with "新增" and "全部删除" over the first and "清空预警" over the second.
// It reads the client store and writes through it; the grids refill when
// the store's ids 3 and 4 arrive (the host calls Refill).
//
// UI thread only.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/Afx.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/store/WarningInfo.h"

class CGridCtrlEx;
class CSSCustomTab;
class CZTButton;
class CWarningWnd;

class ZTWND_API CWarnBrowse : public CWnd {
  DECLARE_DYNAMIC(CWarnBrowse)

 public:
  enum : UINT {
    kListGridId = 1001,
    kResultGridId = 1002,
    kTabId = 1003,
    kAddId = 1004,
    kDeleteAllId = 1005,
    kClearId = 1006,
  };
  // Columns of the list grid.
  enum : int { kColModify = 8, kColDelete = 9, kColSwitch = 10, kListColumns = 11 };
  static constexpr COLORREF kDisabledText = RGB(142, 142, 142);

  // `listMode`: "我的预警" first, else "预警结果".
  explicit CWarnBrowse(bool listMode);
  ~CWarnBrowse() override;

  bool IsListMode() const { return m_bListMode; }
  // The grid of the shown mode from the store.
  void Refill();
  void FillListGrid();
  void FillResultGrid();

  CGridCtrlEx* GetListGrid() const { return m_pListGrid.get(); }
  CGridCtrlEx* GetResultGrid() const { return m_pResultGrid.get(); }
  CSSCustomTab* GetTab() const { return m_pTab.get(); }
  CZTButton* GetButton(UINT id) const;
  // The condition window "新增" or "修改" runs now, else null.
  CWarningWnd* GetSettingWnd() const { return m_pSettingWnd; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnTabClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridClick(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void ApplyMode();
  // The modal condition page on `info`, parented here.
  void RunSettingWnd(const ztwnd_data::TWarningInfo& info, bool modify);

  std::atomic<bool> m_bListMode;
  COLORREF m_clrSelect;
  COLORREF m_clrButton = RGB(202, 204, 208);
  std::unique_ptr<CGridCtrlEx> m_pListGrid;
  std::unique_ptr<CGridCtrlEx> m_pResultGrid;
  std::unique_ptr<CSSCustomTab> m_pTab;
  std::unique_ptr<CZTButton> m_pAdd;
  std::unique_ptr<CZTButton> m_pDeleteAll;
  std::unique_ptr<CZTButton> m_pClear;
  std::vector<std::vector<std::wstring>> m_listRows;    // eleven texts each
  std::vector<std::vector<std::wstring>> m_resultRows;  // three texts each
  CWarningWnd* m_pSettingWnd = nullptr;
};
