// CWarnRemindWnd: the tip of a fired price warning ("金价提醒"), a small
// modeless popup at the bottom right of the work area that reads the
// warning from the tip JSON of the store's push ("Au(T+D).SGE 价格涨到
// 452.00元") and closes itself after ten seconds, or when its button
// "查看预警结果" opens the warning results. It deletes itself once its
// window is gone; the facade forgets it then.
//
// UI thread only.
#pragma once

#include <memory>
#include <string>

#include "ZTControls/popup/PopupWindow.h"
#include "ztwnd/ZtWndExport.h"

class CZTButton;

class ZTWND_API CWarnRemindWnd : public CPopupWindow {
  DECLARE_DYNAMIC(CWarnRemindWnd)

 public:
  static constexpr UINT kResultsId = 1001;
  static constexpr UINT kCloseTimer = 10;
  static constexpr UINT kCloseAfterMs = 10000;

  CWarnRemindWnd();
  CWarnRemindWnd(UINT templateId, CWnd* parent);
  ~CWarnRemindWnd() override;

  // The text of the tip JSON; a JSON that does not parse gives none.
  void SetWarningRstInfo(const std::string& json);
  const std::wstring& GetTipText() const { return m_strTip; }

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  void Resize();
  void ResetPos();
  void DrawTipText(CDC* pDC);

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  std::wstring m_strTip;
  std::unique_ptr<CZTButton> m_pButton;
  CPoint m_ptText;
  CRect m_rcButton;
};
