// The password change pages of the trade system window: CModifyPasswordWnd
// owns the whole page (old, new and confirmation password edits, the
// confirm button, the input checks and a soft keyboard shown beside the
// edit whose keyboard button was pressed); CExchModifyPwdWnd changes the
// trading password, CFundModifyPwdWnd the fund password. No text is kept:
// the passwords are read at the confirm, sent and wiped, and the edits are
// emptied after every answer.
//
// UI thread only, except the reply handler, which runs on the trading
// thread with the page's window handle only: it posts the answer text to
// the page (shown there in a box) or an error to the trade system window.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "platform/win/PostedPayload.h"
#include "protocol/base.pb.h"
#include "ztdatacenter/trade/ZtTradeClient.h"
#include "ztwnd/trade/PswEditEx.h"
#include "ztwnd/trade/SoftKeyboard.h"
#include "ztwnd/trade/TradeQuery.h"
#include "ztwnd/trade/TradeView.h"

class ZTWND_API CModifyPasswordWnd : public CTradeView {
  DECLARE_DYNCREATE(CModifyPasswordWnd)

 public:
  static constexpr UINT kConfirmId = 1001;
  static constexpr UINT kOldEditId = 1002;
  static constexpr UINT kNewEditId = 1003;
  static constexpr UINT kConfirmEditId = 1004;
  static constexpr int kMinLength = 6;
  // Posted by the reply handler: lParam an owned std::wstring, the
  // server's answer to show, or 0 when the answer went to the trade window.
  static constexpr UINT WM_MODIFY_PWD_ANSWER = 11050;

  CModifyPasswordWnd();
  ~CModifyPasswordWnd() override;

  CPswEditEx* GetEdit(UINT id) const;
  CZTButton* GetConfirmButton() const { return m_pConfirm.get(); }
  CSoftKeyboard& GetKeyboard() { return m_keyboard; }
  const std::vector<std::uint64_t>& GetRequests() const { return m_requests.Ids(); }

 protected:
  // Sends the change; the base sends nothing.
  virtual void SubmitModify(const std::string& oldPwd, const std::string& newPwd);

  // A trading-client callback that hands the reply to OnModifyReply with
  // this page's window and the answer's message id.
  template <class Reply>
  TradeReplyCallback ReplyCallback(int replyId) const {
    HWND page = m_hWnd;
    return [page, replyId](std::shared_ptr<ztproto::BaseMsg> reply) {
      if (reply) OnModifyReply<Reply>(page, replyId, *reply);
    };
  }
  // Trading thread: an error of the head to the trade window (and the
  // page told to empty its edits); an answer of `replyId` posted to the page.
  template <class Reply>
  static void OnModifyReply(HWND page, int replyId, const ztproto::BaseMsg& reply) {
    if (NotifyError(page, reply) || reply.head().msgid() != replyId) return;
    Reply parsed;
    parsed.ParsePartialFromString(reply.body().msgdata());
    PostAnswer(page, parsed.head().hrspmsg());
  }
  // The trading client is looked up at each use: it goes with the trade
  // login, and a page may outlive one.
  void AddRequest(std::uint64_t id);

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnDestroy();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditKillFocus(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnShowKeyboard(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnAnswer(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  static bool NotifyError(HWND page, const ztproto::BaseMsg& reply);
  static void PostAnswer(HWND page, const std::string& utf8Text);
  // The checks of the confirm, then SubmitModify; nothing is kept.
  void Confirm();
  void EmptyEdits();
  // Whether the focus is on the page, one of its children, or the pad.
  bool FocusStaysHere() const;

  std::unique_ptr<CZTButton> m_pConfirm;
  std::unique_ptr<CPswEditEx> m_pEdits[3];
  CSoftKeyboard m_keyboard;
  CTradeRequestIds m_requests;
};

// A change the server accepted also replaces the trade login's digest,
// which the fund transfer sends.
class ZTWND_API CExchModifyPwdWnd : public CModifyPasswordWnd {
  DECLARE_DYNCREATE(CExchModifyPwdWnd)

 public:
  // Posted by the reply handler before the answer: lParam the owned new digest.
  static constexpr UINT WM_EXCH_PWD_CHANGED = 11051;

 protected:
  void SubmitModify(const std::string& oldPwd, const std::string& newPwd) override;
  afx_msg LRESULT OnPasswordChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

class ZTWND_API CFundModifyPwdWnd : public CModifyPasswordWnd {
  DECLARE_DYNCREATE(CFundModifyPwdWnd)

 protected:
  void SubmitModify(const std::string& oldPwd, const std::string& newPwd) override;
};
