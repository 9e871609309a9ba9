// CWarnSetting: the condition page of a price warning, inside the modal
// host CWarningWnd. The user picks a contract, ticks up to six conditions
// (price rises to, falls to, daily rise and fall in percent, limit up,
// limit down) with their values and how often the warning fires; each
// value is checked as it is typed against the contract's last price and
// the 0 to 14 percent range, and "确定" is enabled only while every ticked
// value holds. Saving hands the record to the client store.
//
// UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ZTControls/drawing/ImageOpt.h"
#include "platform/mfc/Afx.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/store/WarningInfo.h"

class CCheckEx;
class CComBoxEx;
class CComEditEx;
class CZTButton;
namespace Gdiplus {
class Image;
}

class ZTWND_API CWarnSetting : public CWnd {
  DECLARE_DYNAMIC(CWarnSetting)

 public:
  enum : UINT {
    kContractId = 1001,
    kContractLabelId = 1002,
    kOnceLabelId = 1003,
    kCancelId = 1005,
    kOkId = 1006,
    kPriceUpCheckId = 1007,
    kPriceDownCheckId = 1008,
    kRiseCheckId = 1009,
    kFallCheckId = 1010,
    kLimitUpCheckId = 1011,
    kLimitDownCheckId = 1012,
    kEveryDayId = 1013,
    kOnlyOnceId = 1014,
    kRiseEditId = 1015,
    kFallEditId = 1016,
    kPriceUpEditId = 1017,
    kPriceDownEditId = 1018,
    kPriceUpHintId = 1019,
    kPriceDownHintId = 1020,
    kRiseHintId = 1021,
    kFallHintId = 1022,
  };
  static constexpr double kMaxPercent = 14;

  CWarnSetting(const ztwnd_data::TWarningInfo& info, bool modify);
  ~CWarnSetting() override;

  // The combo box's items again from the store's contracts.
  void RebuildContracts();

  CComBoxEx* GetCombo() const { return m_pCombo.get(); }
  CCheckEx* GetCheck(UINT id) const;
  CComEditEx* GetEdit(UINT id) const;
  // Labels, hints and the two buttons.
  CZTButton* GetLabel(UINT id) const;
  const ztwnd_data::TWarningInfo& GetInfo() const { return m_info; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg LRESULT OnCheckChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnComboClickInList(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnComboSelChange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditKeyUp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSpinValueChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // One value condition: its check box, edit and hint.
  struct Condition {
    UINT check, edit, hint;
  };
  static const Condition kConditions[4];

  // From the record; `enableCombo` leaves the contract choice open.
  void FillFromInfo(bool enableCombo);
  // The condition of the edit last changed, then "确定".
  void Validate();
  void UpdateOkButton();
  // "确定" off when nothing is ticked on a new warning.
  void DisableOkWhenEmpty();
  void ShowLimitBoxes(const std::string& instrumentId);
  // Sends the ticked conditions; false when nothing could be sent.
  bool Save();
  // The selected store contract's id, "" when none.
  std::string SelectedContract() const;
  // The contract's last price after asking for a fresh snapshot, and its
  // reference price (previous close, else previous settlement, else 0).
  bool Prices(const std::string& instrumentId, double& last, double& reference) const;
  void DrawPriceLine(CDC& dc);
  void SetHint(UINT id, const std::wstring& text);

  ztwnd_data::TWarningInfo m_info;
  bool m_bModify;
  UINT m_nLastEdit = 0;
  // Validity of the four value conditions; every page starts with all true.
  bool m_bValid[4] = {true, true, true, true};
  std::vector<std::string> m_vecWarningContracts;
  std::unique_ptr<CComBoxEx> m_pCombo;
  std::vector<std::unique_ptr<CZTButton>> m_labels;  // 1002, 1003, 1005, 1006, 1019-1022
  std::vector<std::unique_ptr<CCheckEx>> m_checks;   // 1007-1014
  std::vector<std::unique_ptr<CComEditEx>> m_edits;  // 1015-1018
  CSkinImage m_pUpArrow;
  CSkinImage m_pDownArrow;
  LOGFONTW m_font{};
};
