// CWarningWnd: the modal host of the price-warning pages, a skinned popup
// that holds either the list page (CWarnBrowse, template IDD_WARNING_LIST)
// or the condition page (CWarnSetting, template IDD_WARNING_SETTING). The
// opener sets the title, the list-first flag or the record with its modify
// flag, then runs DoModal. The store's ids 0, 3 and 4 refresh the page.
//
// UI thread only.
#pragma once

#include <memory>

#include "ZTControls/popup/PopupWindow.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/ZtCmdTarget.h"
#include "ztwnd/framework/store/WarningInfo.h"

class CWarnBrowse;
class CWarnSetting;

class ZTWND_API CWarningWnd : public CPopupWindow, public CZtCmdTarget {
  DECLARE_DYNAMIC(CWarningWnd)

 public:
  static constexpr int kWidth = 690;  // without the frame
  static constexpr int kSettingWidth = 500;
  static constexpr int kSettingHeight = 320;
  static constexpr int kListHeight = 232;

  CWarningWnd(UINT templateId, CWnd* parent);
  ~CWarningWnd() override;

  // Runs with the templates of the ztwnd module, whoever calls.
  INT_PTR DoModal() override;

  void SetListFirst(bool listFirst) { m_bListFirst = listFirst; }
  // The record the condition page edits; `modify`: it is a stored warning.
  void SetWarningInfo(const ztwnd_data::TWarningInfo& info, bool modify) {
    m_info = info;
    m_bModify = modify;
  }
  CWarnBrowse* GetBrowse() const { return m_pBrowse.get(); }
  CWarnSetting* GetSetting() const { return m_pSetting.get(); }

  // Dispatcher ids 0, 3 and 4.
  bool OnStoreUpdated(int id);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
  DECLARE_ZT_MSGMAP()

 private:
  UINT m_nTemplate;
  int m_nChildId = 1000;
  bool m_bListFirst = true;
  bool m_bModify = false;
  ztwnd_data::TWarningInfo m_info;
  std::unique_ptr<CWarnBrowse> m_pBrowse;
  std::unique_ptr<CWarnSetting> m_pSetting;
};
