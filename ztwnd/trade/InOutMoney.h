// The transfer form of the fund transfer page: CInOutMoney lets the user
// choose the direction (bank to trading account or back), type the amount
// (echoed in Chinese capital numerals while typing) and the fund password,
// confirms and sends the transfer, and reports the outcome. MyEditChecker
// is the amount's keystroke rule; ToCapitalAmount writes an amount in
// capital numerals. The trading password goes out as the digest the trade
// login keeps (CTradePassword), never in clear.
//
// UI thread only, except the reply handler, which runs on the trading
// thread with the form's window handle only and posts the outcome.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/check/CheckEx.h"
#include "ZTControls/edit/EditEx.h"
#include "protocol/base.pb.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/trade/TradeQuery.h"

// "%.2f" of the amount in capital numerals ("壹仟零伍元叁角"); "出错!" when
// that text is longer than 16 characters.
ZTWND_API CString ToCapitalAmount(double amount);
// Appends the numerals of text[position..] to `out`, then folds the zeros.
ZTWND_API void AppendCapitalDigits(const std::wstring& text, int position, std::wstring& out);

// Digits with at most one point, not first: at most 12 digits without a
// point; with one, at most 2 after it and 15 characters in all. Signs are
// never taken: an amount is never negative.
class ZTWND_API MyEditChecker : public CEditCheckerBase {
 public:
  static bool IsValidAmount(const CString& text);
  int IsValidInput(CString& candidate, const CString& current) override;
  // A refused text is never replaced by the typed character alone.
  int IsValidChar(UINT ch) override;
};

class ZTWND_API CInOutMoney : public CWnd {
 public:
  // Indexes of the form's controls (their notification numbers).
  static constexpr int kAmountLabel = 1001;
  static constexpr int kEchoLabel = 1002;
  static constexpr int kEcho = 1003;
  static constexpr int kPasswordLabel = 1004;
  static constexpr int kConfirm = 1005;
  static constexpr int kAmountEdit = 1006;
  static constexpr int kPasswordEdit = 1007;
  static constexpr int kBankToAccount = 1008;
  static constexpr int kAccountToBank = 1009;
  // Posted by the form to itself for an Enter key; lParam the key's window.
  static constexpr UINT WM_PAGE_ENTER_KEY = 2424;

  CInOutMoney();
  ~CInOutMoney() override;

  CEditEx* GetAmountEdit() const { return m_pAmountEdit.get(); }
  CEditEx* GetPasswordEdit() const { return m_pPasswordEdit.get(); }
  // A label or button by index (1001 to 1005).
  CZTButton* GetButton(int index) const;
  CCheckEx* GetCheck(int index) const;
  const std::vector<std::uint64_t>& GetRequests() const { return m_requests.Ids(); }

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  // Trading thread: the outcome of a transfer posted to the form.
  static void OnTransferReply(HWND form, const ztproto::BaseMsg& reply);
  void ReqFundTransfer(const std::string& accessWay, double amount, const std::string& fundPwd);

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDirectionCheck(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditKeyUp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTransferResult(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnQueryPaste(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEnterKey(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CZTButton* MakeLabel(int index, const wchar_t* text, const LOGFONTW& font);

  int m_nNextId = 1000;
  COLORREF m_clrBack = RGB(255, 255, 255);
  std::unique_ptr<CZTButton> m_pButtons[5];  // 1001 to 1005
  std::unique_ptr<CEditEx> m_pAmountEdit;
  std::unique_ptr<CEditEx> m_pPasswordEdit;
  std::unique_ptr<CCheckEx> m_pChecks[2];  // 1008, 1009
  CTradeRequestIds m_requests;
};
