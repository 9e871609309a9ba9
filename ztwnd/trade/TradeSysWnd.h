// CTradeSysWnd: the top-level window of trading, a skinned popup with the
// account's fund figures in its 40-pixel title strip, the function tree on
// the left and one page on the right, chosen by the tree's type. Pages are
// CTradeView subclasses found by their run-time class name, made once per
// tree type and kept; a type whose class is not in this program has no
// page. The window owns the account's fund and risk queries, the stored
// stop-loss and take-profit orders (StopOrderMap), the error notices every
// trade page posts through pTradeSysWnd (remote login, missing trade key)
// and the end of the trade login state. The main program makes it on the
// trade login from template 2000; it deletes itself when its window goes.
//
// While it is open it asks for the funds every few seconds: the trade
// server pushes nothing, so a fill made on the server (a resting order
// reached by the market, a bracket the server fired) shows as a change of
// the funds, on which the trade panel's lists are asked for again. Every
// fund reply goes to the pages too, so all fund figures are the one
// reply's; after an action whose answer was lost (PostTradeRecheck) the
// next fund reply, the link answering again, has the lists asked for too.
// A reply that says the server no longer knows the login (it restarted)
// asks for the trade login again, as a login elsewhere does. The account's
// trade settings are asked for at its creation, and the window follows
// them when the store has them.
//
// Threading: UI thread. Reply callbacks run on the trading and
// configuration clients' threads; they parse the reply and post it to the
// window (or post an error notice) and touch nothing else, so the fund
// summaries, "CurrCanUse" and StopOrderMap change on the UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/popup/PopupWindow.h"
#include "ZTControls/picture/ZTPicture.h"
#include "protocol/base.pb.h"
#include "ztbase/style/LayoutFile.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/ZtCmdTarget.h"
#include "ztwnd/trade/TabTreeBar.h"
#include "ztwnd/trade/TradePassword.h"
#include "ztwnd/trade/TradeRecords.h"
#include "ztwnd/trade/TradeView.h"

#define ZTWND_LOCAL __attribute__((visibility("hidden")))

class ZTWND_API CTradeSysWnd : public CPopupWindow, public CZtCmdTarget {
  DECLARE_DYNAMIC(CTradeSysWnd)

 public:
  static constexpr UINT kTemplateId = 2000;
  static constexpr UINT kTreeId = 1000;
  static constexpr UINT kPageId = 1001;
  static constexpr int kRefreshBtn = 1002;
  static constexpr int kHelpBtn = 1003;
  static constexpr UINT kTimerId = 1;
  static constexpr int kTitleHeight = 40;
  // The title's figures: the first label's left edge, the room between a
  // value and the next label, between a label and its value, and after
  // the last value (where the help button goes).
  static constexpr int kFiguresLeft = 180;
  static constexpr int kFigureGap = 20;
  static constexpr int kLabelValueGap = 1;
  static constexpr int kTitleGap = 10;
  // How often the funds are asked for while nothing else asks (ms).
  static constexpr DWORD kAccountPollMs = 2000;
  // Replies handed over by the callbacks: lParam an owned parsed reply.
  static constexpr UINT WM_TRADESYS_FUND_REPLY = 11070;
  static constexpr UINT WM_TRADESYS_STOP_ORDERS = 11071;
  // The trading client has no key (the re-fetch) and the account logged in elsewhere.
  static constexpr int kErrNoSecurityKey = 141;
  static constexpr int kErrUserNotLogin = 7000;

  // The quote-login token and the trade account id, for the configuration
  // requests and the key re-fetch. Written by the login windows; kept
  // inside this library and never logged.
  static ZTWND_LOCAL CString m_cstrToken;
  static ZTWND_LOCAL CString m_cstrAccount;
  // The trading password of the login, as its digest only; the window
  // offers it to the fund transfer while it lives.
  static ZTWND_LOCAL CTradePassword m_cstrPwd;
  // Writers for callers outside this library (the program, tests); there
  // is no reader outside it.
  static void SetQuoteToken(const CString& token);
  static void SetTradeAccount(const CString& account);
  // The period of the fund queries of every window made later; 0 stops
  // them (tests that count queries).
  static void SetAccountPollInterval(DWORD ms) { s_dwAccountPollMs = ms; }

  CTradeSysWnd();
  CTradeSysWnd(UINT templateId, CWnd* parent);
  ~CTradeSysWnd() override;

  BOOL PreTranslateMessage(MSG* msg) override;
  void DrawTitle(CTitleBar* title, CDC* pDC) override;

  // The page class of a tree type (its run-time class name); null when
  // the type has no page or its class is not in this program.
  static CRuntimeClass* PageClassOf(int type);
  // Fund then risk query; the ids kept for teardown.
  void ReqQueryAccount();
  void ReqAllInstrumentStop();
  void UpdateStopOrderList(const std::string& code, const std::string& side);
  // The closable lots of the positions of that contract and direction
  // ("long" or another text for short).
  int CalculateCanUse(const std::string& code, const std::string& direction) const;
  bool GetMessageFromCenter(std::string target, std::string params);
  void SetTradeWndType(CRuntimeClass* pageClass);
  void Resize();

  // ---- State, for the tests and the pages ----
  CTradeView* GetCurrentPage() const { return m_pCurrentPage; }
  int GetTreeType() const { return m_nTreeType; }
  CTabTreeBar* GetTreeBar() const { return m_pTreeBar.get(); }
  const std::map<int, std::unique_ptr<CTradeView>>& GetPages() const { return m_mapPages; }
  const std::map<std::string, FundSummary>& GetFundSummaries() const { return m_mapFunds; }
  const std::vector<std::uint64_t>& GetTradeRequests() const { return m_vecTradeIds; }
  const std::vector<std::uint64_t>& GetCfgRequests() const { return m_vecCfgIds; }
  bool NoticesEnabled() const { return m_bNotices; }
  int GetFiguresEnd() const { return m_nFiguresEnd; }
  CZTButton* GetHelpButton() const { return m_pHelpBtn.get(); }
  CZTButton* GetRefreshButton() const { return m_pRefreshBtn.get(); }
  // The label and value texts of the title figures, as painted.
  std::vector<std::pair<CString, CString>> TitleFigures() const;

  // The reply callbacks, on the client's thread: an error notice, or the
  // parsed reply posted to `window`.
  static void OnRespone(HWND window, const std::shared_ptr<ztproto::BaseMsg>& reply);
  static void RspAllInstrumentStop(HWND window, const std::shared_ptr<ztproto::BaseMsg>& reply);

  // The local time of milliseconds since 1970, "%d-%d-%d  %d:%d:%d\r\n";
  // "1900-01-01 12:59:59" when the text is no time.
  static std::string StopOrderTime(const std::string& millis);

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void PostNcDestroy() override;

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnPaint();
  afx_msg LRESULT OnTabTreeChange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnChangeButtonStatus(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRefresh(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnUpdate(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnNotifyTradeSystemWnd(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRecheckLists(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRefreshMoney(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnReqQueryAutoStopOrder(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnReqQueryStopOrder(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCloseOrderClearStopOrder(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRiskQueryCallBack(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFundReply(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStopOrders(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
  DECLARE_ZT_MSGMAP()

  // The store has the account's trade settings (and wrote them to DealInfo).
  bool OnTradeSettingUpdated(int id);

 private:
  struct StopOrders;
  // Where the title strip's figures go and how they look; made on a size
  // change, a fund or risk reply and a settings change, drawn by DrawTitle.
  struct TitleLayout {
    struct Figure {
      CString label;  // with its " :"
      CString value;  // with its leading space
      CRect labelRect;
      CRect valueRect;
      COLORREF valueColor = 0;
    };
    bool showFigures = false;  // the account's fund-strip switch
    std::vector<Figure> figures;
  };
  void Init();
  void LoadTradeSysWndLayout();
  void SetTitleIcon();
  void RefetchTradeKey();
  // Says the login is gone; OK asks the main window for a new trade login,
  // Cancel closes this window. Later notices are dropped.
  void AskLoginAgain(const wchar_t* question);
  CString FigureValue(const CString& label, const FundSummary* summary) const;
  // Measures the figures into m_title and moves the title buttons after them.
  void LayoutTitle();

  CTradeView* m_pCurrentPage = nullptr;
  CRect m_rcPage;
  int m_nTreeType = 0;
  std::map<std::string, FundSummary> m_mapFunds;
  std::map<int, std::unique_ptr<CTradeView>> m_mapPages;  // by tree type, made on first show
  TitleLayout m_title;
  DWORD m_dwPendingQuery = static_cast<DWORD>(-1);
  DWORD m_dwLastQuery = 0;  // tick of the last account query
  std::unique_ptr<CZTPicture> m_pLogo;
  int m_nFiguresEnd = 0;
  CSize m_szHelp;
  double m_dRiskDegree = 0;
  std::vector<std::uint64_t> m_vecTradeIds;
  std::vector<std::uint64_t> m_vecCfgIds;
  bool m_bNotices = true;
  bool m_bRefetching = false;
  bool m_bRecheckLists = false;  // an action's answer was lost
  std::unique_ptr<CTabTreeBar> m_pTreeBar;
  std::unique_ptr<CZTButton> m_pRefreshBtn;
  std::unique_ptr<CZTButton> m_pHelpBtn;

  // Style values.
  LOGFONTW m_lfTitle{};
  COLORREF m_clrTitleText = 0;
  COLORREF m_clrButtonBack = 0;
  CSkinImage m_pRefreshImages[4];
  CSkinImage m_pHelpImage;
  TLayOutTradeTitle m_layLogo, m_layFirst, m_laySeparator, m_layRefresh, m_layTooltip;

  static DWORD s_dwAccountPollMs;
};
