// CQuoteTickMainWnd: the full-size page listing every tick of the current
// contract (page type 9), four paged tick grids under a title strip with
// the contract's name and the paging hint. A page-9 step or the bus command
// "tickmainWnd" chooses the contract; the page asks for the exchange's
// static codes, then, on their reply, for the contract's ticks. Replies
// wait in the page's queue and are applied once a second. With the debug
// switch "outputtick" every batch of ticks is also appended to a text file
// named after the contract in "dataout/" of the program folder.
//
// Threading: the reply callback runs on data-centre threads and only
// pushes a copy into the queue (held weakly); everything else runs on the
// UI thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/Wnd.h"
#include "protocol/base.pb.h"
#include "protocol/service.pb.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/MsgQueue.h"
#include "ztwnd/quote/QuoteTickWnd.h"

class ZTWND_API CQuoteTickMainWnd : public CWnd {
  DECLARE_DYNAMIC(CQuoteTickMainWnd)

 public:
  static constexpr UINT kTickWndId = 1000;
  static constexpr UINT_PTR kApplyTimer = 1;
  static constexpr UINT kApplyMs = 1000;
  static constexpr int kTitleHeight = 30;
  static constexpr int kGridCount = 4;

  CQuoteTickMainWnd();
  ~CQuoteTickMainWnd() override;

  // The bus target "tickmainWnd": asks for the global store's current
  // contract again. Always false.
  bool GetMsgFromCenter(const std::string& target, const std::string& params);
  // Subscribes one service for a contract or exchange id; the request id.
  int Req(const std::string& id, ztproto::ServiceType service);
  // Renew the static-code or tick subscription; nothing for an empty id.
  void ReqStatic(const std::string& exchange);
  void ReqQuote(const std::string& obj);
  // Applies the queued replies, oldest first.
  void UpdateData();
  void DrawTitle(CDC* dc);
  // The client area less its one-pixel border.
  void GetClientRect(LPRECT rect) const;

  // The export file of a contract, or empty when the id could name
  // anything but a file inside the export folder.
  std::string ExportPath(const std::string& obj) const;

  // ---- What is shown ----
  const std::string& GetCurObj() const { return m_strCurObj; }
  const std::wstring& GetTitleName() const { return m_strName; }
  CQuoteTickWnd* GetTickWnd() const { return m_pTickWnd.get(); }
  std::weak_ptr<MsgQueue> GetReplyQueue() const { return m_spQueue; }
  int GetTickReqId() const { return m_nTickReq; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg LRESULT OnStepManager(WPARAM wParam, LPARAM lParam);
  afx_msg void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  // Makes the contract current and asks for its exchange's static codes.
  void SwitchTo(const std::string& obj);
  void ApplyReply(const ztproto::BaseMsg& msg);
  void Export(const std::vector<CQuoteTickWnd::tagGVTick>& ticks);

  COLORREF m_clrBack;
  COLORREF m_clrBorder;
  COLORREF m_clrTitleBack;
  COLORREF m_clrTitleText;
  std::unique_ptr<CQuoteTickWnd> m_pTickWnd;
  CRect m_rcTickWnd;
  std::wstring m_strName = L"-";
  std::wstring m_strHint = L"Up/PageUp:上翻 Down/PageDown:下翻";
  std::string m_strCurObj;
  int m_nStaticReq = -1;
  int m_nTickReq = -1;
  std::shared_ptr<MsgQueue> m_spQueue;
  bool m_bExport = false;
  std::string m_strExportDir;
  std::string m_strRefusedExport;  // the last id refused, logged once
};
