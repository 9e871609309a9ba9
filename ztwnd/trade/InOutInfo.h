// The two read-only panes beside the transfer form: CInOutInfo, the
// customer's trading code, name and agency, and CInOutCapitalInfo, the
// fund summary (balance, margins, frozen, available and withdrawable money,
// floating profit and loss, dynamic equity), right-aligned in their column.
// Each asks the trading client for its data on every page refresh; the
// reply handler (trading thread, the pane's window handle only) posts an
// owned copy (AccountInfoTexts, FundQueryCopy) as WM_INOUT_DATA, which the
// pane shows on the UI thread. Everything else is UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "protocol/base.pb.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/trade/TradeQuery.h"
#include "ztwnd/trade/TradeRecords.h"

// What the customer pane takes from the last entry of an account reply;
// "-" for a field the reply does not have.
struct AccountInfoTexts {
  CString acctNo;
  CString custName;
  CString branchId;
};

// The first entry of a fund reply.
struct FundQueryCopy {
  std::string currencyId;
  double currBal = 0;
  double currCanUse = 0;
  double currCanGet = 0;
  double exchFrozBal = 0;
  double posiMargin = 0;
  double storMargin = 0;
  double exchFare = 0;
  double floatSurplus = 0;
};

// Width and height of the bounds of the text laid out as a path in the font.
ZTWND_API Gdiplus::SizeF MeasureTextOutline(Gdiplus::Font* font, const Gdiplus::StringFormat* format,
                                            const CString& text);
// For a text whose UTF-8 bytes were read as GBK: decodes them again as
// UTF-8, as far as GBK holds the characters.
ZTWND_API void RedecodeUtf8Text(CString& text);

class ZTWND_API CInOutInfo : public CWnd {
 public:
  CInOutInfo();
  ~CInOutInfo() override;

  // The stored trade user's values, then the account query.
  void ReqAccountInfo();
  void ShowValues();
  CZTButton* GetTitle() const { return m_pButtons[0].get(); }
  // The label and value buttons of row 0 to 2.
  CZTButton* GetLabel(int row) const;
  CZTButton* GetValue(int row) const;
  const std::vector<std::uint64_t>& GetRequests() const { return m_requests.Ids(); }

 protected:
  static void OnAccountReply(HWND pane, const ztproto::BaseMsg& reply);

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnInOutData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  int m_nNextId = 1000;
  COLORREF m_clrBack = RGB(255, 255, 255);
  std::unique_ptr<CZTButton> m_pButtons[7];  // title, then label and value of each row
  CTradeRequestIds m_requests;
};

class ZTWND_API CInOutCapitalInfo : public CWnd {
 public:
  // The value buttons.
  enum Value { kBalance, kPosiMargin, kFrozen, kCanUse, kDynamicRights, kRightBalance, kFloatSurplus, kValues };
  static constexpr int kValueWidth = 160;

  CInOutCapitalInfo();
  ~CInOutCapitalInfo() override;

  void ReqFundQuery();
  // Shows a fund record that came another way (the trade window's reply).
  void ShowFunds(const FundSummary& funds);
  void SetCaptions();
  void ShowValues();
  void AlignValues();
  CZTButton* GetTitle(int i) const { return m_pTitles[i].get(); }
  CZTButton* GetValue(Value v) const { return m_pValues[v].get(); }
  // The wide row of the withdrawable money.
  CZTButton* GetWideRow() const { return m_pLabels[kWideRow].get(); }
  const std::vector<CString>& GetValueTexts() const { return m_vecTexts; }
  // Where AlignValues put the value's text in its button.
  int GetValueOffset(Value v) const { return m_nValueOffsets[v]; }
  const std::vector<std::uint64_t>& GetRequests() const { return m_requests.Ids(); }

 protected:
  static void OnFundReply(HWND pane, const ztproto::BaseMsg& reply);

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnInOutData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowFundCopy(const FundQueryCopy& fund);
  static constexpr int kWideRow = 4;
  static constexpr int kLabels = 8;

  int m_nNextId = 1000;
  COLORREF m_clrBack = RGB(255, 255, 255);
  std::unique_ptr<CZTButton> m_pTitles[2];
  std::unique_ptr<CZTButton> m_pLabels[kLabels];
  std::unique_ptr<CZTButton> m_pValues[kValues];
  LOGFONTW m_valueFonts[kValues]{};
  int m_nValueOffsets[kValues]{};
  FundQueryCopy m_fund;
  CTradeRequestIds m_requests;
  std::vector<CString> m_vecTexts;
};
