// CDataCenter: the client side of the quote service, one per process. It
// owns the link to the quote server, hands out request ids, sends requests
// and delivers every reply to the callable registered under its id, on its
// own threads. Sections: interfaces and callables; the centre (instance,
// requests, registry and dispatch, cached path, reconnection, market reset);
// members.
//
// Threading: getInstance and DestroyDataCenter follow the rule of
// zt::SingletonHolder (ztbase/util/SingletonHolder.h): any thread; the first
// getInstance builds the instance on its caller's thread; DestroyDataCenter
// joins the centre's threads, and a callback that calls getInstance
// meanwhile gets the centre being destroyed; the request operations may
// be called from any thread. Reply callbacks run on a data-centre thread
// (the quote link's receive thread, the cached-reply thread, or for the
// notices after a reconnection the reconnect thread) with no lock held; when
// ReqQuote answers from the cache, on the caller's thread before it returns.
// They must copy what they keep, must not block, and must not cancel their
// own request id (ReqCancel of another id is fine). The login callback runs
// on the login thread.
// Indicator replies are called back on the indicator link's worker thread,
// and their failed answers on the indicator-watch thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Event.h"
#include "protocol/base.pb.h"
#include "protocol/indicator.pb.h"
#include "protocol/push.pb.h"
#include "protocol/service.pb.h"
#include "protocol/static.pb.h"
#include "protocol/user.pb.h"
#include "ztdatacenter/ZtDataCenterExport.h"
#include "ztdatacenter/quote/GuardedStore.h"
#include "ztdatacenter/quote/PlainRecords.h"
#include "ztdatacenter/quote/QuoteCache.h"
#include "ztdatacenter/quote/QuoteRecords.h"
#include "ztdatacenter/quote/QuoteTcpLink.h"
#include "ztdatacenter/quote/ReplyRegistry.h"
#include "ztdatacenter/quote/WorkerThread.h"
#include "ztdatacenter/quote/ZmqIndicatorLink.h"

// ---- Interfaces and callables ---------------------------------------------

// (request id, the received BaseMsg): the envelope belongs to the centre and
// lives only during the call.
using QuoteReplyCallback = std::function<void(int, google::protobuf::Message*)>;
// (status): 0 means connected or done.
using StatusCallback = std::function<void(int)>;

// Where requests come from.
class ZTDATACENTER_API CDataRead {
 public:
  CDataRead() = default;
  CDataRead(const CDataRead&) = default;
  CDataRead& operator=(const CDataRead&) = default;

  virtual int Req(ztproto::BaseMsg msg, QuoteReplyCallback callback) = 0;
  virtual bool CloseReq(int reqId) = 0;

 protected:
  ~CDataRead() = default;

  std::int32_t m_nReadTag = 0;  // unused by the centre
};

// The listener a link reports envelopes and link states to.
class ZTDATACENTER_API CDataUpdate {
 public:
  CDataUpdate() = default;
  CDataUpdate(const CDataUpdate&) = default;
  CDataUpdate& operator=(const CDataUpdate&) = default;

  virtual void Update(std::int32_t status, std::shared_ptr<ztproto::BaseMsg> msg) = 0;

 protected:
  ~CDataUpdate() = default;
};

// ---- The centre ---------------------------------------------------------------

class ZTDATACENTER_API CDataCenter final : public CDataRead, public CDataUpdate {
 public:
  enum serverTypeID { ServerType_Quote = 0, ServerType_Indicator = 1 };

  // The instance, built on first call (this connects the quote link, for
  // at most the connect bound); null when it cannot be allocated.
  static CDataCenter* getInstance();
  // Destroys the instance, if any; the next getInstance builds a new one.
  static void DestroyDataCenter();
  // The published instance, null while there is none or while it is being
  // destroyed; set and cleared by getInstance and DestroyDataCenter only.
  static std::atomic<CDataCenter*> m_pInstance;

  ~CDataCenter();
  CDataCenter(const CDataCenter&) = delete;
  CDataCenter& operator=(const CDataCenter&) = delete;

  // Requests. Each returns the request id, or -1 when the envelope could not
  // be handed to its link (nothing stays registered then).
  // Quotes, K-lines, ticks, minutes, books and static codes; a subscription
  // (Sub = SubOn) gets every reply until ReqCancel, anything else one.
  // Static codes, snapshots (dyna) and books go the cached path: static
  // codes already cached are answered on the caller's thread before this
  // returns; every other answer is built from the caches on the cached-reply
  // thread, at most once per pass for each request.
  int ReqQuote(ztproto::Request req, QuoteReplyCallback callback);
  // The plain path of ReqQuote, without subscription records.
  int ReqQuote2(ztproto::Request req, QuoteReplyCallback callback);
  // Server pushes; kept until ReqCancel.
  int ReqPushData(ztproto::PushSubReq req, QuoteReplyCallback callback);
  // An indicator computation, one reply, through the indicator link; -1
  // when the link cannot queue it at once (the service away for long).
  // A request unanswered for TQuoteTimings::indicatorReplyMs, or one that
  // FailIndicatorRequests ends, is answered all the same: a Msg_IndiRsp
  // envelope under its id with a head Error and no body, so that nobody
  // waits on an indicator for ever.
  int ReqIndicator(ztproto::IndiReq req, QuoteReplyCallback callback);
  // The indicator service that had the waiting requests is gone: each of
  // them gets its failed answer at once (on the indicator-watch thread).
  // Any thread.
  void FailIndicatorRequests();
  // Called on the indicator-watch thread when a request went unanswered for
  // the bound (not for those FailIndicatorRequests ends): the service is
  // alive but not answering. Any thread may set it; empty: nothing.
  void SetIndicatorStallHandler(std::function<void()> handler);
  // The quote-account login, one reply. A login the server accepts is the
  // session's: see SetReloginHandler.
  int ReqUserLogin(ztproto::UserLoginReq req, QuoteReplyCallback callback);
  // A new connection knows nothing of the session, so after a reconnection
  // the session's last accepted login is sent again before anything else,
  // and once the server accepts it the live push subscriptions follow under
  // their own ids. The handler gets that login's reply envelope on the
  // receive thread (a UserLoginRsp, or an error envelope) and must not
  // block; a refused login is forgotten. Any thread; empty: nobody is told.
  void SetReloginHandler(QuoteReplyCallback handler);
  // The session runs without a quote login now (a guest, an external
  // account): none is sent again. Any thread.
  void ForgetUserLogin();
  // Static codes by exchange, one reply once all of them are cached (at
  // once, on the caller's thread, when they already are).
  int ReqStatic(ztproto::StaticReq req, QuoteReplyCallback callback);
  int ReqStatic2(ztproto::StaticReq req, QuoteReplyCallback callback);
  // Sends a Request under the balance-load message id; no deliverable uses it.
  int ReqBalanceServerAddr(ztproto::Request req, QuoteReplyCallback callback);
  // Sends the off request under the subscription's own id, then closes the
  // id, waiting for a running callback of it. -1 does nothing.
  void ReqCancel(int reqId, ztproto::ServiceType service);

  // 0 while the quote link is up, else the last status it reported
  // (STATUS_LINK_CLOSED, STATUS_FRAME_TOO_LONG or a Winsock number).
  int GetConStatus() const { return m_nLinkStatus.load(); }
  // True while the link is up (the callback is not called). Otherwise starts
  // a login wait, whose end calls the callback on the login thread with the
  // status, and returns false; while a wait is pending the callback is dropped.
  bool LoginServer(StatusCallback callback);
  // One login wait on the caller's thread.
  void LoginConResult();
  // Sends the client type and version; nothing is registered for the answer.
  void SendVisonInfo();
  // Closes the quote link; the centre then reconnects it.
  void disConnect();

  // Registry and dispatch.
  int Req(ztproto::BaseMsg msg, QuoteReplyCallback callback) override;
  // As Req, for bodies that are not a Request: always kept.
  virtual int Req2(ztproto::BaseMsg msg, QuoteReplyCallback callback);
  // Forgets the id, waiting while its callback runs on another thread. True.
  bool CloseReq(int reqId) override;
  // The callback of the centre's own requests: does nothing.
  virtual void UpdateReset(int reqId, google::protobuf::Message* msg);
  // Called by the quote link for every envelope (status 0) and link state.
  void Update(std::int32_t status, std::shared_ptr<ztproto::BaseMsg> msg) override;

  // ---- Cached path ------------------------------------------------------------
  // Each records the request under a new id (written to reqId) and returns
  // 1 when the reply envelope was filled from the cache (the caller then
  // delivers it), 2 when the request went to the server, -1 when the link
  // refused it; the request stays recorded until delivered (one-shot) or
  // closed. The replies come on the cached-reply thread.
  int Req_StaticCodeBS(ztproto::StaticReq req, QuoteReplyCallback callback, std::shared_ptr<ztproto::BaseMsg>& reply,
                       int& reqId);
  int Req_QuoteStaticCodeBS(ztproto::Request req, QuoteReplyCallback callback, std::shared_ptr<ztproto::BaseMsg>& reply,
                            int& reqId);
  int Req_QuoteDynaBS(ztproto::Request req, QuoteReplyCallback callback, std::shared_ptr<ztproto::BaseMsg>& reply,
                      int& reqId);
  int Req_QuoteMmpBS(ztproto::Request req, QuoteReplyCallback callback, std::shared_ptr<ztproto::BaseMsg>& reply,
                     int& reqId);
  // Recorded like the others, but nothing fills their caches and no thread
  // delivers their replies: only a tick request without objects is answered.
  int Req_QuoteTickBS(ztproto::Request req, QuoteReplyCallback callback, std::shared_ptr<ztproto::BaseMsg>& reply,
                      int& reqId);
  int Req_QuoteMinBS(ztproto::Request req, QuoteReplyCallback callback, std::shared_ptr<ztproto::BaseMsg>& reply,
                     int& reqId);
  int Req_QuoteKLineBS(ztproto::Request req, QuoteReplyCallback callback, std::shared_ptr<ztproto::BaseMsg>& reply,
                       int& reqId);
  // Drops the records and the callback of the id on the cached path and in
  // the tick, minute and K-line tables, waiting while its callback runs.
  void CloseReqBS(const int& reqId);
  // Starts the cached-reply thread.
  void InitCallBacksBS();
  static unsigned CBThreadProcBS(CDataCenter* center);

  // ---- Reconnection -----------------------------------------------------------
  // resetNet makes the reconnect thread close, reconnect and resend.
  void resetNet();
  void ReConnectService();
  // Sends the client information, the session's login, then every kept
  // subscription again under its own id; K-line and minute subscribers
  // first get a notice.
  void SendAllReq();
  // Writes the code of the first link error since the last reconnection
  // into the head's Error; false (envelope untouched) when there is none.
  bool GetErrorMsgBS(std::shared_ptr<ztproto::BaseMsg>& msg);
  // The error code of a link status: 101..139 for the listed Winsock
  // numbers, 140 for anything else.
  static std::int64_t ErrorCodeOfStatus(std::int32_t status);

  static unsigned ReConnectThreadProc(CDataCenter* center);
  static unsigned LoginConThreadCB(CDataCenter* center);
  // Answers the indicator requests whose bound has passed.
  static unsigned IndicatorWatchThreadProc(CDataCenter* center);

  // Sends the session's login again, if it has one.
  void SendSessionLogin();
  // The reply to that login: the pushes follow an accepted one.
  void OnRelogin(int reqId, google::protobuf::Message* msg);

  // ---- Market reset -----------------------------------------------------------
  // Takes a MarketReset naming markets: the market-reset thread then drops
  // and requests their static codes again. False for anything else.
  bool CheckMarketRetsetBS(std::shared_ptr<ztproto::BaseMsg>& msg);
  // One market-reset pass on the caller's thread.
  void ResetMarketData();
  // After the static codes of a reset arrived: subscribes the snapshots,
  // books and ticks of every market in them afresh.
  void ReReqInstruments(std::shared_ptr<ztproto::BaseMsg>& msg);
  static unsigned ReSetMarketThreadProc(CDataCenter* center);

  // ---- Plain-struct requests (PlainRequests.cpp) --------------------------------
  // For outside callers that work with plain records; nothing in the system
  // uses them. A request registers its callable under an id of the family's
  // own counter. The data requests answer at once into `rsp` (1) when the
  // family holds every requested object (a one-shot request is then done, a
  // kept one waits for later deliveries), else send the request (2). Replies
  // reach the family only through the Handle_ operations, which store them
  // and wake the kind's delivery procedure; a caller runs those procedures
  // on threads of its own (each ends when the centre is destroyed, which
  // waits for them). Callbacks run there with no lock held and must not
  // close their own request.
  // Clears the five wake events, which live as long as the centre.
  void InitCallBacks();
  // Sends the login; returns its id. The callable stays in the login slot.
  int Req_UserLogin(const tagLoginReq& req, PlainReplyCallback callback);
  // `reqId`, when given, receives the request's id, for CloaseReqDef.
  int Req_StaticCode(const tagStaticReq& req, PlainReplyCallback callback, tagStaticRsp& rsp, int* reqId = nullptr);
  int Req_QuoteDyna(const tagDynaReq& req, PlainReplyCallback callback, tagDynaRsp& rsp, int* reqId = nullptr);
  int Req_QuoteMmp(const tagMmpReq& req, PlainReplyCallback callback, tagMmpRsp& rsp, int* reqId = nullptr);
  int Req_QuoteTick(const tagTickReq& req, PlainReplyCallback callback, tagTickRsp& rsp, int* reqId = nullptr);
  int Req_QuoteKLine(const tagKLineReq& req, PlainReplyCallback callback, tagKLineRsp& rsp, int* reqId = nullptr);
  // Reply conversion: a reply of another message id or service, or without
  // data, stores nothing.
  void Handle_LoginRsp(std::shared_ptr<ztproto::BaseMsg> msg);
  void Handle_StaticRsp(std::shared_ptr<ztproto::BaseMsg> msg);
  void Handle_DynaRsp(std::shared_ptr<ztproto::BaseMsg> msg);
  void Handle_MmpRsp(std::shared_ptr<ztproto::BaseMsg> msg);
  void Handle_TickRsp(std::shared_ptr<ztproto::BaseMsg> msg);
  void Handle_KLineRsp(std::shared_ptr<ztproto::BaseMsg> msg);
  // Delivery: at each wake, every waiting request whose objects are all
  // held gets them; one that is not kept is then forgotten.
  static unsigned CBStaticCodeThreadProc(CDataCenter* center);
  static unsigned CBQuoteDynaThreadProc(CDataCenter* center);
  static unsigned CBQuoteMmpThreadProc(CDataCenter* center);
  static unsigned CBQuoteTickThreadProc(CDataCenter* center);
  static unsigned CBQuoteKLineThreadProc(CDataCenter* center);
  // Forgets a request of the family; an unknown id changes nothing.
  void CloaseReqDef(int& reqId);

 private:
  struct tagReqRecord {
    std::int32_t nReqID = -1;
    std::string strKey;  // always empty
    bool bKeep = false;
  };

  CDataCenter();

  int NewReqID();
  // Registers (through Req, or Req2 when `push`), then sends; -1 and
  // unregistered when the link refuses.
  int PlainRequest(ztproto::EnumMsgID msgId, const google::protobuf::Message& body, bool push,
                   const QuoteReplyCallback& callback, serverTypeID server);
  int sendMsgToServer(const std::shared_ptr<ztproto::BaseMsg>& msg, serverTypeID server);
  void Forget(int reqId);
  // Hands a received envelope to the cached path and to its callback, and
  // forgets a one-shot request after it.
  void Dispatch(std::shared_ptr<ztproto::BaseMsg> msg);
  // What the indicator link reports: its replies say nothing about the
  // quote link, so the link status is left alone.
  void UpdateIndicator(std::shared_ptr<ztproto::BaseMsg> msg);
  // The expired (or lost) indicator waits, each answered with a failure.
  void FailExpiredIndicatorRequests();
  // Milliseconds until the next indicator wait expires; INFINITE for none.
  DWORD NextIndicatorDeadlineMs();
  std::string MakeKey(const ztproto::Request& req);
  // Waits up to `ms`; false when the centre stops meanwhile.
  bool Pause(int ms);

  // What a request of the cached path does when the cache can answer it.
  enum class EmAtOnce {
    Record,            // answer, and keep the request recorded
    ForgetUnlessKept,  // answer; record it only when it is a subscription
    Never,             // send it whatever the cache holds
  };
  // A static-exchange, static-code, dyna or book request under the id.
  int SubmitBS(std::int32_t kind, const google::protobuf::Message& body, std::vector<std::string> objs, bool keep,
               const QuoteReplyCallback& callback, std::shared_ptr<ztproto::BaseMsg>& reply, std::int32_t reqId,
               EmAtOnce atOnce);
  int SendBS(std::int32_t reqId, ztproto::EnumMsgID msgId, const google::protobuf::Message& body);
  // The minute and K-line requests of the cached path: recorded in their own
  // table and answered from their own cache, under the kind given.
  int Req_SeriesBS(const ztproto::Request& req, QuoteReplyCallback callback, std::shared_ptr<ztproto::BaseMsg>& reply,
                   int& reqId, std::int32_t kind, CKLineCache& cache, CReplyRegistry<QuoteReplyCallback>& registry,
                   CGuardedStore<std::map<std::int32_t, tagBSKLineReq>>& table);
  // ReqQuote for static codes, snapshots and books.
  int ReqQuoteBS(const ztproto::Request& req, const QuoteReplyCallback& callback);
  // Feeds a reply of the cached path into its cache and wakes the thread.
  void RouteReplyBS(std::int32_t reqId, std::shared_ptr<ztproto::BaseMsg>& msg);
  CGuardedStore<std::map<std::int32_t, tagBSReq>>* TableBS(std::int32_t kind);
  CReplyRegistry<QuoteReplyCallback>* RegistryBS(std::int32_t kind);
  // The cached-reply thread's passes.
  void DeliverStaticBS(ztproto::BaseMsg& msg);
  void DeliverChangedBS(std::int32_t kind, CQuoteCache& cache, CChangedObjQueue& changed, ztproto::BaseMsg& msg);
  // Resends the kept records of one table of the cached path.
  void ResendBS(const CGuardedStore<std::map<std::int32_t, tagBSReq>>& table, ztproto::ServiceType service);
  // Tells a K-line or minute subscriber that its subscription is resent.
  void NoticeBS(CReplyRegistry<QuoteReplyCallback>& registry, std::int32_t reqId);
  // 1 while the dyna (book) subscription of the id is live, else 0.
  int CheckDynaReqID(int reqId);
  int CheckMMPReqID(int reqId);

  // ---- Members ----------------------------------------------------------------
  std::map<std::int32_t, tagReqRecord> m_mapReqRecord;  // under the process-wide request-table lock
  CReplyRegistry<QuoteReplyCallback> m_replyRegistry;
  CEvent m_hReconnectEvent{FALSE, FALSE};
  CGuardedStore<std::int32_t> m_nReqIdCounter;
  // Tick, minute and K-line subscriptions, resent after a reconnection.
  CGuardedStore<std::map<std::int32_t, tagBSTickReq>> m_tickReqTable;
  CGuardedStore<std::map<std::int32_t, tagBSKLineReq>> m_minReqTable;
  CGuardedStore<std::map<std::int32_t, tagBSKLineReq>> m_klineReqTable;
  CReplyRegistry<QuoteReplyCallback> m_minRegistry;
  CReplyRegistry<QuoteReplyCallback> m_klineRegistry;
  CGuardedStore<std::map<std::int32_t, std::int32_t>> m_reqKindMap;  // request id -> ReqKind
  std::unique_ptr<CZmqIndicatorLink> m_pIndicatorLink;
  // The cached path: per kind the live requests, their callbacks, the last
  // data per object and the objects changed since the last pass.
  CGuardedStore<std::map<std::int32_t, tagBSReq>> m_staticReqTable;      // 1001
  CGuardedStore<std::map<std::int32_t, tagBSReq>> m_staticCodeReqTable;  // 1009
  CGuardedStore<std::map<std::int32_t, tagBSReq>> m_dynaReqTable;        // 1002
  CGuardedStore<std::map<std::int32_t, tagBSReq>> m_mmpReqTable;         // 1004
  CReplyRegistry<QuoteReplyCallback> m_staticRegistry;
  CReplyRegistry<QuoteReplyCallback> m_staticCodeRegistry;
  CReplyRegistry<QuoteReplyCallback> m_dynaRegistry;
  CReplyRegistry<QuoteReplyCallback> m_mmpRegistry;
  CReplyRegistry<QuoteReplyCallback> m_tickRegistry;
  CStaticRspCache m_staticRspCache;
  CStaticCodeCache m_staticCodeCache;
  CQuoteCache m_dynaCache{ztproto::ServiceDyna};
  CQuoteCache m_mmpCache{ztproto::ServiceMmp};
  CQuoteCache m_tickCache{ztproto::ServiceTick};
  CKLineCache m_minCache;
  CKLineCache m_klineCache;
  CChangedObjQueue m_staticCodeChanged{ztproto::ServiceStaticCode};
  CChangedObjQueue m_dynaChanged{ztproto::ServiceDyna};
  CChangedObjQueue m_mmpChanged{ztproto::ServiceMmp};
  std::atomic<std::int32_t> m_nPendingReplies{0};  // replies stored since the pass began
  CEvent m_hCachedEvent{FALSE, FALSE};
  std::unique_ptr<CQuoteTcpLink> m_pQuoteLink;
  std::atomic<std::int32_t> m_nLinkStatus{0};
  std::atomic<std::int32_t> m_nFirstLinkError{0};
  std::atomic<std::int32_t> m_nReconnectCount{0};
  std::atomic<bool> m_bLoginPending{false};
  CEvent m_hLoginWaitEvent{FALSE, FALSE};
  std::mutex m_loginLock;
  StatusCallback m_loginCallback;  // under m_loginLock
  std::atomic<bool> m_bRunning{true};
  std::atomic<std::int32_t> m_nStop{0};
  CEvent m_hStopEvent{FALSE, TRUE};  // ends the pauses early
  // Market reset: the markets of the last reset, the id of the static-code
  // request it made, and per market the ids of the snapshot, book and tick
  // subscriptions made for it, cancelled when that market resets again.
  std::atomic<std::int32_t> m_nMarketResetReqID{0};
  CGuardedStore<std::vector<std::string>> m_resetMarkets;
  CEvent m_hResetMarketEvent{FALSE, FALSE};
  std::mutex m_resetSubsLock;
  std::map<std::string, std::vector<std::pair<std::int32_t, ztproto::ServiceType>>>
      m_resetSubs;  // under m_resetSubsLock
  // Indicator requests waiting for their answer; `lost` when the service
  // that had them is known to be gone.
  struct TIndicatorWait {
    std::chrono::steady_clock::time_point deadline;
    bool lost = false;
  };
  // The session: its accepted quote login, the pending one sent again (-1
  // for none), the live push subscriptions by id, and who hears of a login
  // sent again.
  std::mutex m_sessionLock;
  std::optional<ztproto::UserLoginReq> m_sessionLogin;     // under m_sessionLock
  std::int32_t m_nReloginReqId = -1;                       // under m_sessionLock
  std::map<std::int32_t, ztproto::PushSubReq> m_pushSubs;  // under m_sessionLock
  QuoteReplyCallback m_reloginHandler;                     // under m_sessionLock
  std::mutex m_indicatorLock;
  std::map<std::int32_t, TIndicatorWait> m_indicatorWaits;  // under m_indicatorLock
  std::function<void()> m_indicatorStallHandler;            // under m_indicatorLock
  CEvent m_hIndicatorWatchEvent{FALSE, FALSE};
  zt_quote::CWorkerThread m_hReconnetThread;
  zt_quote::CWorkerThread m_hLoginThread;
  zt_quote::CWorkerThread m_hResetMarketThread;
  zt_quote::CWorkerThread m_hThreadBS;
  zt_quote::CWorkerThread m_hIndicatorWatchThread;

  // ---- Plain-struct family ------------------------------------------------------
  template <typename Group, typename Rsp>
  int PlainQuoteRequest(Group& group, std::int32_t kind, int service, const std::vector<std::string>& objs,
                        std::int32_t sub, int period, PlainReplyCallback callback, Rsp& rsp, int* reqId);
  template <typename Group>
  static void PlainDelivery(CDataCenter* center, Group& group, std::int32_t kind);
  int NewPlainReqID();
  void EnterPlainKind(std::int32_t id, std::int32_t kind);
  // Wakes the delivery procedures and waits until none runs (the stop flag is set).
  void StopPlainDelivery();

  TPlainFamily m_plain;
};
