// The single instance, construction and shutdown, and the long-lived
// threads of the centre: reconnection, the login wait and the market reset
// (the cached-reply thread lives beside the cached path).
#include "ztdatacenter/quote/DataCenter.h"

#include "protocol/LogHook.h"
#include "ztbase/log/Log.h"
#include "ztbase/util/SingletonHolder.h"
#include "ztdatacenter/quote/QuoteTimings.h"

namespace {

constexpr const char* kLogCategory = "ztwnd";

// The protobuf runtime's own lines go to the centre's log category.
void ConnectProtobufLog() {
  ztproto::SetLogSink([](ztproto::LogLevel level, const char* file, int line, const std::string& message) {
    int pri = level == ztproto::LogLevel::Info      ? PRI_INFO
              : level == ztproto::LogLevel::Warning ? PRI_WARN
              : level == ztproto::LogLevel::Error   ? PRI_ERROR
                                                    : PRI_FATAL;
    zt_log::CLog::GetInstance().OutputA(pri, kLogCategory, "protobuf %s:%d: %s\n", file, line, message.c_str());
  });
}

}  // namespace

std::atomic<CDataCenter*> CDataCenter::m_pInstance{nullptr};

namespace {
constinit zt::SingletonHolder<CDataCenter> g_instance{CDataCenter::m_pInstance};
}  // namespace

CDataCenter* CDataCenter::getInstance() {
  return g_instance.Get([] { return new (std::nothrow) CDataCenter(); });
}

void CDataCenter::DestroyDataCenter() { g_instance.Destroy(); }

CDataCenter::CDataCenter() {
  ConnectProtobufLog();
  m_nReadTag = 0;
  zt_log::CLog& log = zt_log::CLog::GetInstance();

  if (m_hReconnetThread.Start([this] { ReConnectThreadProc(this); })) {
    log.OutputA(PRI_INFO, kLogCategory, "m_hReconnetThread = CreateThread  m_hReconnetThread = %d\n",
                m_hReconnetThread.Handle());
  }
  if (m_hLoginThread.Start([this] { LoginConThreadCB(this); })) {
    log.OutputA(PRI_INFO, kLogCategory, "m_hLoginThread = CreateThread  m_hLoginThread = %d\n",
                m_hLoginThread.Handle());
  }
  if (m_hResetMarketThread.Start([this] { ReSetMarketThreadProc(this); })) {
    log.OutputA(PRI_INFO, kLogCategory, "m_hResetMarketThread = CreateThread  m_hResetMarketThread = %d\n",
                m_hResetMarketThread.Handle());
  }

  // The link reports a failed first connection itself, through Update,
  // which wakes the reconnect thread.
  m_pQuoteLink = std::make_unique<CQuoteTcpLink>([this](std::int32_t status, std::shared_ptr<ztproto::BaseMsg> msg) {
    static_cast<CDataUpdate*>(this)->Update(status, std::move(msg));
  });
  // The client information is answered and changes nothing: it asks a
  // silent server whether it is still there.
  m_pQuoteLink->SetIdleProbe([this] { SendVisonInfo(); });
  m_pQuoteLink->Connect();
  // Connects and starts its worker itself. Its replies go to their
  // callbacks like the quote link's, but say nothing of the quote link.
  m_pIndicatorLink = std::make_unique<CZmqIndicatorLink>(
      [this](std::int32_t, std::shared_ptr<ztproto::BaseMsg> msg) { UpdateIndicator(std::move(msg)); });
  if (m_hIndicatorWatchThread.Start([this] { IndicatorWatchThreadProc(this); })) {
    log.OutputA(PRI_INFO, kLogCategory, "m_hIndicatorWatchThread = CreateThread  m_hIndicatorWatchThread = %d\n",
                m_hIndicatorWatchThread.Handle());
  }
  InitCallBacks();

  InitCallBacksBS();
  SendVisonInfo();
}

CDataCenter::~CDataCenter() {
  m_bRunning = false;
  m_nStop = 1;
  m_hStopEvent.SetEvent();

  zt_log::CLog& log = zt_log::CLog::GetInstance();
  // Joined before the others wake: no delivery runs while they end.
  m_hCachedEvent.SetEvent();
  if (m_hThreadBS.Joinable()) {
    int handle = m_hThreadBS.Handle();
    m_hThreadBS.Join();
    log.OutputA(PRI_INFO, kLogCategory, "WaitForSingleObject(m_hThreadBS, INFINITE)  m_hThreadBS = %d\n", handle);
  }
  m_hReconnectEvent.SetEvent();
  m_hResetMarketEvent.SetEvent();
  m_hLoginWaitEvent.SetEvent();
  m_hIndicatorWatchEvent.SetEvent();

  if (m_hReconnetThread.Joinable()) {
    int handle = m_hReconnetThread.Handle();
    m_hReconnetThread.Join();
    log.OutputA(PRI_INFO, kLogCategory, "WaitForSingleObject(m_hReconnetThread, INFINITE)  m_hReconnetThread = %d\n",
                handle);
  }
  if (m_hLoginThread.Joinable()) {
    int handle = m_hLoginThread.Handle();
    m_hLoginThread.Join();
    log.OutputA(PRI_INFO, kLogCategory, "WaitForSingleObject(m_hLoginThread, INFINITE)  m_hLoginThread = %d\n", handle);
  }
  if (m_hResetMarketThread.Joinable()) {
    int handle = m_hResetMarketThread.Handle();
    m_hResetMarketThread.Join();
    log.OutputA(PRI_INFO, kLogCategory,
                "WaitForSingleObject(m_hResetMarketThread, INFINITE)  m_hResetMarketThread = %d\n", handle);
  }
  if (m_hIndicatorWatchThread.Joinable()) {
    int handle = m_hIndicatorWatchThread.Handle();
    m_hIndicatorWatchThread.Join();
    log.OutputA(PRI_INFO, kLogCategory,
                "WaitForSingleObject(m_hIndicatorWatchThread, INFINITE)  m_hIndicatorWatchThread = %d\n", handle);
  }
  StopPlainDelivery();
  // Joined first, so no callback of the link still uses it when it goes.
  m_pQuoteLink->Close();
  m_pQuoteLink.reset();
  m_pIndicatorLink.reset();
}

bool CDataCenter::Pause(int ms) { return m_hStopEvent.Wait(static_cast<DWORD>(ms)) == WAIT_TIMEOUT; }

unsigned CDataCenter::ReConnectThreadProc(CDataCenter* center) {
  while (center->m_nStop == 0) {
    center->m_hReconnectEvent.Wait();
    if (center->m_nStop != 0) {
      break;
    }
    center->ReConnectService();
    // Drops the wake-ups the failed attempts raised meanwhile, but not one
    // from the new connection breaking during the resend: that one needs
    // another pass, and its error stays for it.
    center->m_hReconnectEvent.ResetEvent();
    center->SendAllReq();
    if (center->m_hReconnectEvent.Wait(0) == WAIT_OBJECT_0) {
      center->m_hReconnectEvent.SetEvent();
    } else {
      center->m_nLinkStatus = 0;
      center->m_nFirstLinkError = 0;
    }
  }
  return 0;
}

void CDataCenter::resetNet() { m_hReconnectEvent.SetEvent(); }

void CDataCenter::ReConnectService() {
  ++m_nReconnectCount;
  if (!m_pQuoteLink) {
    return;
  }
  m_pQuoteLink->Close();
  // The link reads the server address anew at each attempt.
  while (m_pQuoteLink->Connect() != 0 && m_nStop == 0) {
    if (!Pause(GetQuoteTimings().reconnectPauseMs)) {
      return;
    }
  }
}

void CDataCenter::disConnect() {
  if (m_pQuoteLink) {
    m_pQuoteLink->Close();
  }
}

unsigned CDataCenter::LoginConThreadCB(CDataCenter* center) {
  while (center->m_nStop == 0) {
    center->m_hLoginWaitEvent.Wait();
    if (center->m_nStop != 0) {
      break;
    }
    center->LoginConResult();
  }
  return 0;
}

bool CDataCenter::LoginServer(StatusCallback callback) {
  if (m_bLoginPending) {
    return false;
  }
  if (m_nLinkStatus == 0) {
    return true;
  }
  bool idle = false;
  if (!m_bLoginPending.compare_exchange_strong(idle, true)) {
    return false;  // another caller started the wait just now
  }
  {
    std::lock_guard<std::mutex> lock(m_loginLock);
    m_loginCallback = std::move(callback);
  }
  m_hLoginWaitEvent.SetEvent();
  return false;
}

void CDataCenter::LoginConResult() {
  const int step = GetQuoteTimings().loginStepMs;
  const std::int32_t start = m_nReconnectCount;
  for (int i = 0; i < 6 && m_nLinkStatus != 0 && m_nReconnectCount <= start + 1; ++i) {
    if (!Pause(step)) break;
  }
  StatusCallback callback;
  {
    std::lock_guard<std::mutex> lock(m_loginLock);
    callback = m_loginCallback;
  }
  if (callback) {
    callback(m_nLinkStatus);
  }
  Pause(step);
  m_bLoginPending = false;
}
