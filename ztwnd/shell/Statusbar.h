// CStatusbar: the strip along the bottom of the main window: three market
// indicators (gold deferred, silver deferred, the dollar index: price,
// arrow, change, change ratio), the rolling news (CRollNews), a read-only
// search box whose click opens the keyboard wizard, the clock with the
// quote-link icon and the link state "已连接" / "已断开". It subscribes the
// static codes of "SGE" and "FOREX", picks the three instruments out of
// them, subscribes each one's snapshot once, and repaints on every update.
//
// Threading: UI thread. The requests' callbacks (data-centre threads, or
// inside ReqQuote) hold only the bar's handle and post it each reply
// (kMsgReply), which UpdateStatus then reads on the UI thread. Every kept
// request is cancelled on WM_DESTROY.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/edit/EditEx.h"
#include "platform/mfc/Afx.h"
#include "protocol/service.pb.h"
#include "ztwnd/ZtWndExport.h"

namespace google::protobuf {
class Message;
}

class CRollNews;

// The bar's record of one indicator; a new one holds an empty code and zeros.
struct tagMarketInfo {
  std::string code;
  float lastPrice = 0;
  float preClose = 0;
  float preSettlement = 0;
};

// What is drawn for one indicator; zeros without data.
struct tagStatusBarInfo {
  std::wstring title;
  float price = 0;
  float change = 0;
  float ratio = 0;      // percent
  float direction = 0;  // the change: its sign picks colour and arrow
};

class ZTWND_API CStatusbar : public CWnd {
  DECLARE_DYNAMIC(CStatusbar)

 public:
  // Posted by InsertMarketInfo, 0, 0: repaint the bar.
  static constexpr UINT kMsgUpdate = 2024;
  // Posted by the requests' callbacks: wParam the request id, lParam an
  // owned copy of the reply (TakeReply).
  static constexpr UINT kMsgReply = 2025;
  static constexpr UINT_PTR kClockTimer = 0;
  static constexpr int kClockIndex = 2000;
  static constexpr int kStateIndex = 2001;
  static constexpr int kHeight = 30;  // as the main window lays it out
  static constexpr int kNewsLeft = 620;
  static constexpr int kNewsMargin = 901;  // the news is client right - this wide
  static constexpr int kStateWidth = 56;

  // One indicator: its code, title and the formats of its price and change.
  struct Indicator {
    const char* code;
    const wchar_t* title;
    const wchar_t* priceFormat;
    const wchar_t* changeFormat;
  };
  static const Indicator kIndicators[3];

  // `popupManager`: the window the rolling news hands own-scheme links to.
  explicit CStatusbar(CWnd* popupManager);
  ~CStatusbar() override;

  // A visible child of the main window, clipping its children, with an
  // empty rectangle.
  BOOL Create(CWnd* parent, UINT id);

  // The static codes of an exchange, kept until destroyed: the request id.
  int ReqStaticStatus(const std::string& exchange);
  // Reads a reply to one of the bar's requests.
  void UpdateStatus(int reqId, google::protobuf::Message* msg);
  // Stores the record under its code and asks for a repaint.
  void InsertMarketInfo(const tagMarketInfo& info);
  tagStatusBarInfo GetStatusBarInfo(const std::string& code);
  // The clock caption, the state caption and the link icon.
  void ChgConnectStatus(bool connected);
  // Shows the keyboard wizard.
  void NotifyWizard();
  void DrawStatusBarInfo(CDC* dc);

  // The texts drawn for an indicator: price ("--" when negative), change and ratio.
  static std::wstring FormatPrice(const Indicator& indicator, float price);
  static std::wstring FormatChange(const Indicator& indicator, float change);
  static std::wstring FormatRatio(float ratio);

  // Snapshot of the kept requests (request id, service), for tests.
  std::vector<std::pair<int, int>> GetRequests() const;
  CRollNews* GetRollNews() const { return m_pRollNews.get(); }
  CEditEx* GetSearchBox() const { return m_pSearch.get(); }
  CZTButton* GetClock() const { return m_pClock.get(); }
  CZTButton* GetState() const { return m_pState.get(); }

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnUpdateData(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnReply(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  void ReSize();

 private:
  // A subscription of the bar's (UpdateStatus answers it): the request id.
  int Subscribe(ztproto::ServiceType service, const std::string& obj);
  // Subscribes an instrument's snapshot unless it is subscribed already.
  void SubscribeDyna(const std::string& instrumentId);
  // Keeps a request; cancels it at once when the bar is not open.
  void KeepRequest(int reqId, ztproto::ServiceType service);
  void LoadImages();

  int m_nNextId = 1000;
  COLORREF m_clrBack = RGB(233, 235, 238);
  LOGFONTW m_font{};
  std::unique_ptr<CEditEx> m_pSearch;
  std::unique_ptr<CRollNews> m_pRollNews;
  std::unique_ptr<CZTButton> m_pClock;
  std::unique_ptr<CZTButton> m_pState;
  CSkinImage m_pLinkUp;
  CSkinImage m_pLinkDown;
  CSkinImage m_pSearchIcon;
  CSkinImage m_pRise;
  CSkinImage m_pFall;
  CSkinImage m_pBackground;
  CWnd* m_pPopupManager;

  std::map<std::string, tagMarketInfo> m_mapMarket;
  std::vector<std::pair<int, ztproto::ServiceType>> m_requests;
  std::set<std::string> m_subscribed;  // instruments whose snapshot is asked for
  bool m_bOpen = false;                // from WM_CREATE to WM_DESTROY
};
