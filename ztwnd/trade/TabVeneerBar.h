// CTabVeneerBar: the order-entry panel on the left of the trade panel: the
// contract, price and lots fields, the lock of the contract choice, the
// price modes ("对手价" buys at the ask and sells at the bid, "排队价" the
// other way round) and the three order buttons, whose captions show the
// price each would order at. A press runs the checks (lots, usable funds,
// contract, a live price, the confirmation box when the settings ask for
// it) and sends the order through the trading client; the reply comes back
// to the panel as a posted copy and ends in a message box, the lists'
// refresh, the funds' refresh and, after a close of the whole position, the
// cancellation of that position's stop orders.
//
// VeneerBarEditChecker: the lots field's rule (whole lots: at most 6
// digits); PriceEditChecker: the price field's (digits and one point, no
// more decimals than the contract's prices have). The price-mode words are
// set by the panel, never typed: a digit typed over one replaces it.
//
// UI thread only; the order callback runs on the trading client's thread
// and touches nothing but the panel's window handle.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/combo/ComBoxEx.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/edit/ComEditEx.h"
#include "ZTControls/edit/EditChecker.h"
#include "platform/mfc/Wnd.h"
#include "protocol/base.pb.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/ZtCmdTarget.h"
#include "ztwnd/framework/store/Contract.h"
#include "ztwnd/trade/TabTreeBar.h"
#include "ztwnd/trade/TradeMessages.h"

class ZTWND_API VeneerBarEditChecker : public CEditCheckerBase {
 public:
  int IsValidInput(CString& candidate, const CString& current) override;
  // A refused key never replaces the lots.
  int IsValidChar(UINT ch) override;
  int IsAcceptChar(UINT ch) override;
};

class ZTWND_API PriceEditChecker : public CEditCheckerBase {
 public:
  static constexpr int kMaxChars = 12;
  void SetDecimals(int decimals) { m_nDecimals = decimals; }
  // A digit typed over a word starts a price; over a price it must fit.
  int CheckInput(CString& result, const CString& candidate, UINT ch) override;
  int IsValidInput(CString& candidate, const CString& current) override;
  int IsAcceptChar(UINT ch) override;

 private:
  int m_nDecimals = 2;
};

// The order confirmation box, modal to the top-level window of its owner:
// title, the OK button's text (null for its own), the painter of its
// content; IDOK when the user confirms.
using ConfirmationPainter = void (*)(CDC* pDC, const RECT& rect);
using ConfirmationRunner = int (*)(HWND owner, const wchar_t* title, const wchar_t* okText,
                                   ConfirmationPainter painter);
// COrderConfirmationBox unless replaced (tests); null restores the box.
ZTWND_API void SetConfirmationRunner(ConfirmationRunner runner);

class ZTWND_API CTabVeneerBar : public CWnd, public CZtCmdTarget {
  DECLARE_DYNAMIC(CTabVeneerBar)

 public:
  // Command ids of the controls (WM_ZTBUTTON_DOWN's lParam) and edit tags.
  static constexpr int kContractLabel = 1001, kPriceLabel = 1002, kLotsLabel = 1003;
  static constexpr int kOpenLong = 1004, kOpenShort = 1005, kClose = 1006;
  static constexpr int kPriceEdit = 1010, kLotsEdit = 1011;
  static constexpr int kLockBtn = 1013, kMaxLotsLabel = 1015, kPriceModeBtn = 1018;
  // The price-mode menu's commands.
  static constexpr UINT kCounterpartyCmd = 18231, kQueueCmd = 18232;
  // The order reply, posted to the panel: lParam an owned OrderAnswer.
  static constexpr UINT WM_VENEER_ORDER_ANSWER = 11031;

  static const wchar_t kCounterpartyWord[];  // "对手价"
  static const wchar_t kQueueWord[];         // "排队价"

  // Best bid and ask of a contract; 0 where the store has no positive price.
  struct QuoteEntry {
    std::string code;
    double bid = 0;
    double ask = 0;
  };
  // What the order of one press is made of.
  struct OrderDraft {
    std::string code;  // GBK, without exchange
    std::string side;
    std::string offsetFlag;
    double price = 0;
    int lots = 0;
  };
  // The parts of an order reply the UI thread needs, with what the press
  // decided about the position's stop orders.
  struct OrderAnswer {
    std::int64_t code = 0;   // HRspCode
    std::string message;     // HRspMsg, or the error's text; UTF-8
    std::int64_t error = 0;  // the envelope's error: no answer of the server's
    bool clearStops = false;
    OrderPick pick;
  };

  CTabVeneerBar();
  ~CTabVeneerBar() override;

  // ---- Called by the trade panel ----
  std::string GetCurrentContractId() const { return m_strInstrumentId; }
  void SetPrice(double price);
  // Selects the code in the combo; "下单板无此合约" when it is not listed.
  void SelectContract(const CString& code, const CString& second);
  void SetOrderPick(const OrderPick& pick);
  void RefreshQuote();
  // The "trade" command's price is kept over the next RefreshQuote.
  void SetPriceFromCommand() { m_nPriceFromCommand = 1; }

  // ---- Captions, caches and the order ----
  void UpdateButtonCaptions();
  void RebuildQuoteCaches();
  // The maximum-lots label: loading until the account's funds are known,
  // then the lots the usable funds pay for (0 when a figure is missing).
  void UpdateMaxLots();
  // The lots `funds` pay for at `last`, at most `perOrderMax` when that is above 0.
  static std::int64_t MaxLotsOf(const ztwnd_data::Contract& contract, double last, double funds,
                                std::int64_t perOrderMax);
  void FillContracts();
  void SendOrder(const std::string& code, const std::string& side, const std::string& offsetFlag, int lots,
                 double price, bool clearStops);

  // ---- State, for the trade panel and tests ----
  std::int64_t GetMaxLots() const { return m_nMaxLots; }
  int GetLockFlag() const { return m_nLock; }
  const OrderDraft& GetDraft() const { return m_draft; }
  const std::map<std::string, double>& GetButtonPrices() const { return m_mapButtonPrices; }
  const std::map<std::string, QuoteEntry>& GetQuoteCache() const { return m_mapQuotes; }
  const std::vector<std::uint64_t>& GetPendingOrders() const { return m_vecPendingOrders; }
  CComBoxEx* GetCombo() const { return m_pCombo.get(); }
  CComEditEx* GetPriceEdit() const { return m_pPriceEdit.get(); }
  CComEditEx* GetLotsEdit() const { return m_pLotsEdit.get(); }
  CTabVeneerBtn* GetOrderButton(int id) const;
  CZTButton* GetLockButton() const { return m_pLockBtn.get(); }
  CZTButton* GetPriceModeButton() const { return m_pPriceModeBtn.get(); }
  CZTButton* GetMaxLotsLabel() const { return m_pMaxLotsLabel.get(); }
  // The confirmation lines of the last press.
  static const std::vector<CString>& ConfirmationLines() { return s_vecConfirmLines; }

  // The painters of the confirmation box's content.
  static void DrawOrderConfirmation(CDC* pDC, const RECT& rect);
  static void DrawFundsPrompt(CDC* pDC, const RECT& rect);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnComboSelChange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSpinValueChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditKeyUp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnUpdateButtons(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnQueryPasteMsg(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOrderAnswer(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
  DECLARE_ZT_MSGMAP()

  bool OnStoreUpdated(int id);
  void OnContractChanged(int index);
  void OnEditClicked(const CString& text, int tag);
  // 0 allows the paste, 1 refuses it.
  LRESULT OnQueryPaste(HWND edit);
  // When the maximum is not above 0: the funds box if the funds are known
  // to be short, else a tip that they are loading or a price is missing;
  // returns the maximum.
  std::int64_t CheckFunds();
  // The price-mode menu's choice, applied.
  void ChoosePriceMode();
  void EnterPriceMode(const wchar_t* word);
  void ToggleLock();

 private:
  struct Layout;
  void OpenOrder(bool buy);
  void CloseOrder();
  // A box with the text and "提示", modal to the trade window.
  void Tip(const CString& text) const;
  // The trade system window, the panel's grandparent.
  CWnd* TradeWindow() const;
  // The confirmation box of an order press; true when the user confirmed.
  bool Confirm() const;
  // Whether `lots` close every closable lot of the pick's position.
  bool CoversPosition(const OrderPick& pick, int lots) const;
  CString ComboCode() const;

  int m_nNextId = 1000;
  COLORREF m_clrBack;
  COLORREF m_clrLabel;
  std::string m_strInstrumentId;
  CString m_strContractCode;
  int m_nLock = 0;
  int m_nPriceMode = 0;
  int m_nPriceFromCommand = 0;
  std::int64_t m_nMaxLots = 0;
  enum class MaxLotsState { kLoading, kMissing, kKnown };
  MaxLotsState m_eMaxLots = MaxLotsState::kLoading;
  int m_nAuMax = 1000, m_nAgMax = 2000, m_nmAuMax = 2000;
  OrderPick m_lastPick;
  std::string m_strCloseSide;
  OrderDraft m_draft;
  bool m_bIsOrder = false;
  std::map<std::string, QuoteEntry> m_mapQuotes;
  std::map<std::string, CString> m_mapLastPrices;
  std::map<std::string, double> m_mapButtonPrices;
  std::vector<std::uint64_t> m_vecPendingOrders;

  std::unique_ptr<CZTButton> m_pContractLabel, m_pPriceLabel, m_pLotsLabel;
  std::unique_ptr<CTabVeneerBtn> m_pOpenLong, m_pOpenShort, m_pClose;
  std::unique_ptr<CZTButton> m_pLockBtn, m_pPriceModeBtn, m_pMaxLotsLabel;
  std::unique_ptr<CComBoxEx> m_pCombo;
  std::unique_ptr<CComEditEx> m_pPriceEdit, m_pLotsEdit;
  PriceEditChecker* m_pPriceChecker = nullptr;  // owned by the price edit
  CSkinImage m_pSightImage;
  CSkinImage m_pLockImage;
  CSkinImage m_pUnlockImage;

  static std::vector<CString> s_vecConfirmLines;
  static LOGFONTW s_lfConfirm;
};
