// CWizardWnd: the keyboard wizard, a small popup over the bottom right of
// the main window that opens when the user types a character anywhere in
// it. An edit line takes the typed text and a list below shows the entries
// (WizardData.h) whose code or pinyin initials match (WizardSearch.h);
// Enter or a double click carries out the chosen entry: a bus command, or
// a navigation step that is added or replaces the current one.
//
// The main window creates one hidden wizard (Create with IDD_WIZARD_WND and
// itself as parent), gives it a CWizardCfg and its sources (the short keys,
// then a CWizardSrvContractData whose callback is the wizard's Update), and
// hands every message it pre-translates to PreProcessMsg. The bus target
// "wizardWnd" ("Status" = "show" or "hide") lives as long as the window.
// UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/edit/EditChecker.h"
#include "ZTControls/edit/EditEx.h"
#include "ZTControls/grid/GridCtrlEx.h"
#include "ZTControls/popup/PopupWindow.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/quote/WizardData.h"
#include "ztwnd/quote/WizardSearch.h"

class ZTWND_API CWizardWnd : public CPopupWindow {
  DECLARE_DYNAMIC(CWizardWnd)

 public:
  // Digits, ASCII letters and ! # $ % & * + . @ ^ _ ~: what codes and
  // short-key names are made of.
  class ZTWND_API CEditFilter : public CEditCheckerBase {
   public:
    int IsAcceptChar(UINT ch) override;
  };

  static constexpr UINT kListId = 1001;
  static constexpr UINT kCloseId = 1002;
  static constexpr UINT kEditId = 1003;
  static constexpr int kWidth = 230;  // without a placement
  static constexpr int kHeight = 270;
  static constexpr int kEditHeight = 20;
  static constexpr int kCloseWidth = 32;
  static constexpr int kRightGap = 55;  // from the parent's right edge
  static constexpr int kBottomGap = 6;  // from the parent's bottom edge
  static constexpr int kRowHeight = 23;

  CWizardWnd(UINT templateId, CWnd* parent);
  ~CWizardWnd() override;

  // Creates the hidden window from the ztwnd module's template.
  BOOL Create(UINT templateId, CWnd* parent = nullptr) override;

  void SetCfgObj(std::shared_ptr<CWizardCfg> cfg);
  // Appends the source; its entries go before those already held.
  void SetDataSrc(std::shared_ptr<CWizardSource> source);
  // Reloads every source; the last one's entries come first. What is shown
  // and the search typed so far stay.
  void Update();
  // A fixed place (screen coordinates) instead of the parent's corner.
  void SetWindowRect(int x, int y, int width, int height);
  // The "wizardWnd" handler: true when it acted.
  bool GetMessageFromCenter(const std::string& target, const std::string& params);
  // Opens the wizard on a character typed outside it, moves the keys into
  // the list, closes it on a click outside. Never consumes the message.
  virtual void PreProcessMsg(MSG* msg);

  // Shown: a fresh search with the edit focused; hidden: the focus back.
  void Show(bool show);
  void Focus(bool focus);
  void InitSearch();
  // Carries out the selected candidate.
  void Notify();
  void UpdateGrid(const CWizardData& candidates);
  void Resize();
  bool IsMemberOfWizard(HWND hwnd) const;
  bool IsAllChildWndValid() const;

  BOOL PreTranslateMessage(MSG* msg) override;

  // For the main window and tests.
  CEditEx* GetEdit() const { return m_pEdit.get(); }
  CGridCtrlEx* GetList() const { return m_pList.get(); }
  const CWizardData& GetCandidates() const { return m_candidates; }
  int GetSelection() const { return m_nSelection; }

 protected:
  void OnOK() override;
  void OnCancel() override;

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditChange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditReback(WPARAM wParam, LPARAM lParam);
  afx_msg void OnGridSeltChangeByDbClick(NMHDR* nmhdr, LRESULT* result);
  afx_msg void OnGridSeltChangeByClick(NMHDR* nmhdr, LRESULT* result);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  // InitSearch, then, when visible, the focus back and hidden.
  void Close();
  bool HoldsFocus() const;
  void GiveFocusBack(HWND previous);
  // Steps 1 and 2 of a change of the edit's text; false when the wizard closed.
  bool TakeEditText();

  std::unique_ptr<CGridCtrlEx> m_pList;
  std::unique_ptr<CEditEx> m_pEdit;
  std::unique_ptr<CZTButton> m_pClose;
  CString m_strTitle = L"键盘精灵";
  std::wstring m_strLastText;
  CWizardData m_allData;
  CWizardData m_candidates;
  LOGFONTW m_font{};
  int m_nSelection = -1;
  HWND m_hPrevFocus = nullptr;  // a handle: the window may go away meanwhile
  std::vector<std::shared_ptr<CWizardSource>> m_vecSources;
  std::shared_ptr<CWizardCfg> m_pCfg;
  std::unique_ptr<WizardSearch> m_pSearch;
  std::unique_ptr<CEditFilter> m_pFilter;
  CRect m_rcPlace;
  CSkinImage m_pCloseIcon;
  bool m_bRegistered = false;
};
