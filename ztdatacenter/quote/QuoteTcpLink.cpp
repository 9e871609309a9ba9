#include "ztdatacenter/quote/QuoteTcpLink.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/Paths.h"
#include "platform/base/Winsock.h"
#include "protocol/base.pb.h"
#include "protocol/user.pb.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/log/Log.h"
#include "ztdatacenter/quote/QuoteTimings.h"
#include "ztdatacenter/quote/TcpSocket.h"

namespace {

constexpr const char* kLogCategory = "ztwnd";

// A set-up failure: one line on standard output, as the links always wrote
// them, and the same line in the log.
void SayFailure(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
  zt_log::CLog::GetInstance().OutputA(PRI_ERROR, kLogCategory, "%s\n", text);
}

bool WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t rc = write(fd, data, n);
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0) return false;
    data += rc;
    n -= static_cast<size_t>(rc);
  }
  return true;
}

// A kept frame as the error dump shows it: a login reply loses its token,
// ticket, e-mail address, mobile number and the values of its extensions
// (the session cookie), and no head keeps a token, so the dump never holds a
// credential or the user's contact details. Other frames, and
// bytes that are no envelope (the client never read a secret from them),
// stay as they came.
std::string DumpedFrame(const char* bytes, std::int32_t length) {
  std::string raw(bytes, static_cast<size_t>(length));
  ztproto::BaseMsg msg;
  if (!msg.ParseFromString(raw)) {
    return raw;
  }
  bool redacted = false;
  if (msg.head().has_token()) {
    msg.mutable_head()->clear_token();
    redacted = true;
  }
  if (msg.head().msgid() == ztproto::Msg_UserLoginRsp && msg.has_body() && msg.body().has_msgdata()) {
    ztproto::UserLoginRsp login;
    if (login.ParseFromString(msg.body().msgdata())) {
      if (login.has_result()) {
        auto* result = login.mutable_result();
        result->set_token("");
        result->set_tgt("");
        result->clear_email();
        result->clear_mobile();
        if (result->has_data()) {
          for (auto& element : *result->mutable_data()->mutable_elements()) {
            element.set_value("");
          }
        }
      }
      msg.mutable_body()->set_msgdata(login.SerializePartialAsString());
    } else {
      msg.mutable_body()->clear_msgdata();
    }
    redacted = true;
  }
  return redacted ? msg.SerializePartialAsString() : raw;
}

}  // namespace

CQuoteTcpLink::CQuoteTcpLink(LinkUpdateCallback listener)
    : socket_(zt_quote::kInvalidSocket),
      listener_(std::move(listener)),
      recvRunning_(true),
      sendRunning_(true),
      closing_(false),
      status_(0),
      sendWake_(FALSE, FALSE),
      nextKept_(1) {
  // calloc: the pages are zero and only those a frame touches get memory.
  for (KeptFrame& k : kept_) {
    k.bytes = static_cast<char*>(std::calloc(kMaxRecvFrame, 1));
  }
}

CQuoteTcpLink::~CQuoteTcpLink() {
  Close();
  for (KeptFrame& k : kept_) {
    std::free(k.bytes);
  }
}

int CQuoteTcpLink::Connect() {
  std::int32_t failure = 0;
  {
    std::lock_guard<std::mutex> lock(stateLock_);
    CloseLocked();
    recvRunning_ = true;
    sendRunning_ = true;
    closing_ = false;
    if (OpenLocked()) {
      return 0;
    }
    failure = zt_quote::LastSocketError();
  }
  // Told outside the lock: the listener may queue frames or read the status.
  status_ = failure;
  listener_(failure, std::make_shared<ztproto::BaseMsg>());
  return -1;
}

bool CQuoteTcpLink::OpenLocked() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    zt_quote::SetLastSocketError(zt::ErrnoToWinsock(errno));
    SayFailure("socket failed!");
    return false;
  }
  zt_quote::TcpAddress address;
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  bool known = false;
  if (!zt_quote::ParseTcpAddress(ZtGlobal::GetInstance()->GetStr(zt::gkey::IpAddrTcp), address)) {
    zt_quote::SetLastSocketError(WSAEINVAL);
  } else {
    known = zt_quote::ResolveIPv4(address.host, peer.sin_addr);
    peer.sin_port = htons(static_cast<std::uint16_t>(address.port));
  }
  int rcvbuf = 0x8000;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
  int step = 0;
  if (!known || !zt_quote::ConnectBounded(fd, peer, GetQuoteTimings().connectTimeoutMs)) {
    SayFailure("connect failed!");
    close(fd);
    return false;
  }
  if (!zt_quote::SetQuoteKeepAlive(fd, step)) {
    SayFailure(step == 1 ? "keepalive open failed!" : "keepalive set failed!");
    close(fd);
    return false;
  }

  socket_ = fd;
  zt_log::CLog& log = zt_log::CLog::GetInstance();
  if (recvThread_.Start([this] { ThreadProc(); })) {
    log.OutputA(PRI_INFO, kLogCategory,
                "m_hRecvThread = CreateThread(NULL, 0, ThreadProc, this, 0, NULL);  m_hRecvThread = %d\n",
                recvThread_.Handle());
    if (sendThread_.Start([this] { ThreadProcSend(); })) {
      log.OutputA(PRI_INFO, kLogCategory,
                  "m_hSendThread = CreateThread(NULL, 0, ThreadProcSend, this, 0, NULL);  m_hSendThread = %d\n",
                  sendThread_.Handle());
      return true;
    }
  }
  CloseLocked();
  zt_quote::SetLastSocketError(WSAENOBUFS);
  return false;
}

void CQuoteTcpLink::Close() {
  std::lock_guard<std::mutex> lock(stateLock_);
  CloseLocked();
}

void CQuoteTcpLink::CloseLocked() {
  closing_ = true;
  recvRunning_ = false;
  int fd = socket_.load();
  // Shut down, join, then close: the descriptor number must not be reused
  // by another socket while a thread of this link may still touch it.
  if (fd != zt_quote::kInvalidSocket) {
    shutdown(fd, SHUT_RDWR);
  }
  sendWake_.SetEvent();
  if (recvThread_.Joinable()) {
    int handle = recvThread_.Handle();
    recvThread_.Join();
    zt_log::CLog::GetInstance().OutputA(PRI_INFO, kLogCategory,
                                        "WaitForSingleObject(m_hRecvThread, INFINITE)  m_hRecvThread = %d\n", handle);
  }
  sendRunning_ = false;
  sendWake_.SetEvent();
  if (sendThread_.Joinable()) {
    int handle = sendThread_.Handle();
    sendThread_.Join();
    zt_log::CLog::GetInstance().OutputA(PRI_INFO, kLogCategory,
                                        "WaitForSingleObject(m_hSendThread, INFINITE)  m_hSendThread = %d\n", handle);
  }
  if (fd != zt_quote::kInvalidSocket) {
    close(fd);
    socket_ = zt_quote::kInvalidSocket;
  }
}

int CQuoteTcpLink::SendData(const char* data, std::int32_t length) {
  if (data == nullptr || length < 0 || length >= kSendSlotSize) {
    return -1;
  }
  std::string frame(4 + static_cast<size_t>(length), '\0');
  std::uint32_t header = htonl(static_cast<std::uint32_t>(length));
  std::memcpy(frame.data(), &header, 4);
  std::memcpy(frame.data() + 4, data, static_cast<size_t>(length));
  {
    CZTLock lock(queueLock_);
    queue_.push_back(std::move(frame));
  }
  sendWake_.SetEvent();
  return status_.load();
}

void CQuoteTcpLink::Report(std::int32_t status) {
  if (closing_) {
    return;
  }
  status_ = status;
  listener_(status, std::make_shared<ztproto::BaseMsg>());
}

void CQuoteTcpLink::ThreadProc() {
  const int fd = socket_.load();
  // A frame has begun when its read starts: every byte of it is bounded.
  const ReadExact read = [fd](char* buffer, int n) {
    return zt_quote::RecvExact(fd, buffer, n, GetQuoteTimings().stallMs, false);
  };
  // After the first failure the thread ends: a dead or out-of-step stream
  // has nothing more to give, and the owner reconnects on the report.
  while (recvRunning_ && AwaitFrame(fd) && ReceiveFrame(read)) {
  }
}

bool CQuoteTcpLink::AwaitFrame(int fd) {
  const TQuoteTimings timings = GetQuoteTimings();
  const auto start = std::chrono::steady_clock::now();
  bool probed = !probe_;
  for (;;) {
    const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const int until = probed ? timings.idleLimitMs : timings.idleProbeMs;
    if (silent.count() >= until) {
      if (probed) break;
      probe_();
      probed = true;
      continue;
    }
    // Data, the end of the stream or an error: the read tells which.
    if (zt_quote::WaitReadable(fd, until - static_cast<int>(silent.count())) != 0) return true;
  }
  if (!closing_) {
    zt_log::CLog::GetInstance().OutputA(PRI_WARN, kLogCategory, "quote link: nothing received for %d ms\n",
                                        timings.idleLimitMs);
  }
  shutdown(fd, SHUT_RDWR);
  Report(WSAETIMEDOUT);
  return false;
}

bool CQuoteTcpLink::ReceiveFrame(const ReadExact& read) {
  std::uint32_t word = 0;
  int got = read(reinterpret_cast<char*>(&word), 4);
  if (got == 0) {
    Report(STATUS_LINK_CLOSED);
    return false;
  }
  if (got < 0) {
    Report(zt_quote::LastSocketError());
    return false;
  }
  const std::uint32_t length = ntohl(word);
  if (length >= kMaxRecvFrame) {
    if (!closing_) {
      WriteErrorDump();
    }
    Report(STATUS_FRAME_TOO_LONG);
    return false;
  }
  if (length == 0) {
    // Carries nothing, and the stream is still in step.
    return true;
  }
  body_.resize(length);
  got = read(body_.data(), static_cast<int>(length));
  if (got != static_cast<int>(length)) {
    // The peer closing inside a frame leaves no error of its own.
    Report(got == 0 ? WSAECONNRESET : zt_quote::LastSocketError());
    return false;
  }
  KeepFrame(body_.data(), static_cast<std::int32_t>(length));
  auto msg = std::make_shared<ztproto::BaseMsg>();
  if (!msg->ParseFromArray(body_.data(), static_cast<int>(length))) {
    zt_log::CLog::GetInstance().OutputA(PRI_WARN, kLogCategory,
                                        "quote link: dropped an envelope of %u bytes that does not parse\n", length);
    return true;
  }
  listener_(0, std::move(msg));
  return true;
}

void CQuoteTcpLink::ThreadProcSend() {
  const int fd = socket_.load();
  while (sendRunning_) {
    std::string frame;
    {
      CZTLock lock(queueLock_);
      // While closing, queued frames stay for the next connection.
      if (!queue_.empty() && !closing_) {
        frame = std::move(queue_.front());
        queue_.pop_front();
      }
    }
    if (frame.empty()) {
      sendWake_.Wait(static_cast<DWORD>(GetQuoteTimings().sendIdleWaitMs));
      continue;
    }
    const int n = static_cast<int>(frame.size());
    if (zt_quote::SendExact(fd, frame.data(), n, GetQuoteTimings().stallMs) != n) {
      Report(zt_quote::LastSocketError());
      return;
    }
  }
}

void CQuoteTcpLink::KeepFrame(const char* body, std::int32_t length) {
  KeptFrame& k = kept_[nextKept_ - 1];
  if (k.bytes != nullptr) {
    std::memcpy(k.bytes, body, static_cast<size_t>(length));
    k.length = length;
  }
  nextKept_ = nextKept_ == 1 ? 2 : 1;
}

void CQuoteTcpLink::WriteErrorDump() {
  // The product folder is the user's own (0700) and the file 0600, and
  // login replies are written without their secrets.
  std::string folder = zt::GetProductFolder();
  if (folder.empty()) {
    return;
  }
  std::string path = folder + "errorData.txt";
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    return;
  }
  fchmod(fd, 0600);
  const int first = nextKept_ == 1 ? 0 : 1;  // the older frame
  for (int i : {first, 1 - first}) {
    const KeptFrame& k = kept_[i];
    const std::string frame = k.length > 0 ? DumpedFrame(k.bytes, k.length) : std::string();
    char line[32];
    int n = std::snprintf(line, sizeof line, "Length%d: %d\n", i + 1, static_cast<int>(frame.size()));
    if (!WriteAll(fd, line, static_cast<size_t>(n)) || !WriteAll(fd, frame.data(), frame.size()) ||
        !WriteAll(fd, "\n", 1)) {
      break;
    }
  }
  close(fd);
}
