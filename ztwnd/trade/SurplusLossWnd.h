// CSurplusLossWnd: the modal popup (template 2006) in which the trade list
// area shows the stop-loss and take-profit view of one position. It owns
// the view, names its owner to it as the window that shows the view's save
// answer, lays it under its 35-pixel title bar, and takes the view's result
// flag when it closes (0 when the user confirmed, else 1).
// UI thread only.
#pragma once

#include <memory>

#include "ZTControls/popup/PopupWindow.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/trade/SurplusLoss.h"

class ZTWND_API CSurplusLossWnd : public CPopupWindow {
  DECLARE_DYNAMIC(CSurplusLossWnd)

 public:
  static constexpr int kTitleHeight = 35;

  // `owner` is the list area, also the popup's parent.
  explicit CSurplusLossWnd(CWnd* owner);
  ~CSurplusLossWnd() override;

  // Hands the position to the view; before the popup runs.
  void SetPosition(const CString& contract, const CString& direction, int lots, const StopOrderGroups& stored);
  int GetResult() const { return m_nResult; }
  CSurplusLoss* GetView() const { return m_pView.get(); }

 protected:
  void OnCancel() override;
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CSurplusLoss> m_pView;
  int m_nResult = 1;
  int m_nNextId = 1000;
  CRect m_rcView;
  CWnd* m_pOwner;
};
