// CExitTypeSet: the modal dialog "退出方式设置" in which the user chooses
// what the main window's close button does (end the program, or hide the
// window and keep running) and whether to be asked again. The choices are
// the persistent global-store bools "bExitToMin" and "bExitNoAlert";
// "确定" stores them and writes "global.json" (IDOK), "取消" stores nothing
// (IDCANCEL). Exactly one of the two exit choices is on at any time.
// UI thread only.
#pragma once

#include <memory>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/check/CheckEx.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/popup/PopupWindow.h"
#include "ztwnd/ZtWndExport.h"

class ZTWND_API CExitTypeSet : public CPopupWindow {
 public:
  static constexpr UINT kExitId = 1000;
  static constexpr UINT kMinimiseId = 1001;
  static constexpr UINT kNoAlertId = 1002;
  static constexpr UINT kOkId = 1003;
  static constexpr UINT kCancelId = 1004;
  static constexpr int kWidth = 330;
  static constexpr int kHeight = 206;  // below the title
  static constexpr const char* kExitToMinKey = "bExitToMin";
  static constexpr const char* kExitNoAlertKey = "bExitNoAlert";

  CExitTypeSet();
  CExitTypeSet(UINT templateId, CWnd* parent);
  ~CExitTypeSet() override;

  // Runs with the templates of the ztwnd module, whoever calls.
  INT_PTR DoModal() override;

  // Shows the stored choices.
  void SetCtrlValueByCfg();
  // Stores the shown choices and writes "global.json".
  void SavaCfg();

  // The choice or check of an id (kExitId, kMinimiseId, kNoAlertId), else null.
  CCheckEx* GetChoice(UINT id) const;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg LRESULT OnCheckButtonDown(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnZTButtonUp(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  // Centres the dialog on the screen at its fixed size and places the controls.
  void Resize();

 private:
  void ReleaseImages();

  std::unique_ptr<CCheckEx> m_pExit;
  std::unique_ptr<CCheckEx> m_pMinimise;
  std::unique_ptr<CCheckEx> m_pNoAlert;
  std::unique_ptr<CZTButton> m_pOk;
  std::unique_ptr<CZTButton> m_pCancel;
  CSkinImage m_pRadioOff;
  CSkinImage m_pRadioOn;
  CSkinImage m_pCheckOff;
  CSkinImage m_pCheckOn;
};
