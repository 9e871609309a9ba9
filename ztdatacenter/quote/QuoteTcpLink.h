// CQuoteTcpLink: the data centre's TCP connection to the quote server. Each
// frame is a 4-byte big-endian body length and a serialised BaseMsg. A
// receive thread reads frames and hands each envelope to the listener; a
// send thread writes the frames that SendData queued, in order, so callers
// never wait for the network. Link failures reach the listener as statuses;
// so does silence: after TQuoteTimings::idleProbeMs without a byte the idle
// probe is called (the owner sends something the server answers), and
// after idleLimitMs the link is shut down and reports WSAETIMEDOUT.
//
// Threading: SendData may be called from any thread. Connect and Close
// belong to the owner (they are serialised against each other). The
// listener runs on the receive thread, or for a failure on the thread that
// found it, and must not call Close or Connect of the same link.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Event.h"
#include "ztdatacenter/ZtDataCenterExport.h"
#include "ztdatacenter/lock/ZTLock.h"
#include "ztdatacenter/quote/WorkerThread.h"

namespace ztproto {
class BaseMsg;
}

// (status, envelope): status 0 with a received envelope; any other status
// with a new, empty one. The listener may keep the shared pointer.
using LinkUpdateCallback = std::function<void(std::int32_t, std::shared_ptr<ztproto::BaseMsg>)>;

// Link statuses besides 0 and the Winsock error numbers.
inline constexpr std::int32_t STATUS_FRAME_TOO_LONG = 6001;  // a header announced kMaxRecvFrame or more
inline constexpr std::int32_t STATUS_LINK_CLOSED = 60001;    // the peer closed while a header was awaited

class ZTDATACENTER_API CQuoteTcpLink {
 public:
  // Bodies the receiver accepts are shorter than this.
  static constexpr std::uint32_t kMaxRecvFrame = 0xFD8000;
  // A send slot; bodies of this many bytes or more are refused.
  static constexpr std::int32_t kSendSlotSize = 16384;

  explicit CQuoteTcpLink(LinkUpdateCallback listener);
  ~CQuoteTcpLink();
  CQuoteTcpLink(const CQuoteTcpLink&) = delete;
  CQuoteTcpLink& operator=(const CQuoteTcpLink&) = delete;

  // Connects to the address under the global-store key IpAddrTcp (read at
  // every attempt) and starts both threads: 0, or -1 after the failure was
  // reported to the listener. A connected link is closed first.
  int Connect();
  // Stops both threads and releases the socket; the queue and the kept
  // frames stay for the next Connect. A closure asked for here is not
  // reported as a failure. Nothing happens on a closed link.
  void Close();
  // Queues one frame: -1 when the data is null or the length is negative
  // or kSendSlotSize or more (nothing queued), else the current status.
  int SendData(const char* data, std::int32_t length);

  // What the link calls on its receive thread when the server has been
  // silent for idleProbeMs. Set before Connect; empty: no probe.
  void SetIdleProbe(std::function<void()> probe) { probe_ = std::move(probe); }

  // The last status this link reported; 0 until the first failure.
  std::int32_t GetStatus() const { return status_.load(); }
  // The connected socket, or -1 (for diagnostics).
  int NativeSocket() const { return socket_.load(); }

  // Reads exactly n bytes into the buffer: n, 0 when the stream ended
  // first, -1 on a failure (with the last socket error set).
  using ReadExact = std::function<int(char* buffer, int n)>;
  // Reads one frame through `read` and delivers it as the receive thread
  // does (the thread's loop is this call over its socket); false once the
  // stream is over and the failure has been reported. Lets a byte source
  // other than the socket feed the real reader.
  bool ReceiveFrame(const ReadExact& read);

 private:
  struct KeptFrame {
    std::int32_t length = 0;
    char* bytes = nullptr;  // kMaxRecvFrame bytes
  };

  void ThreadProc();
  // Waits for the next frame to begin, probing once on the way; false once
  // the silence reached the limit and was reported.
  bool AwaitFrame(int fd);
  void ThreadProcSend();
  // Sets the status and tells the listener, unless Close is under way.
  void Report(std::int32_t status);
  void KeepFrame(const char* body, std::int32_t length);
  // Writes the two kept frames, older first, to "errorData.txt".
  void WriteErrorDump();
  // Opens, connects and sets up the socket and starts both threads; false
  // with the last socket error set. Called with stateLock_ held.
  bool OpenLocked();
  void CloseLocked();

  std::atomic<int> socket_;
  const LinkUpdateCallback listener_;
  std::function<void()> probe_;
  std::atomic<bool> recvRunning_;
  std::atomic<bool> sendRunning_;
  std::atomic<bool> closing_;
  std::atomic<std::int32_t> status_;
  CEvent sendWake_;
  CZTCriticalSection queueLock_;
  std::deque<std::string> queue_;  // whole frames, header included
  KeptFrame kept_[2];
  int nextKept_;            // 1 or 2; touched by the receive thread only
  std::mutex stateLock_;    // serialises Connect and Close
  std::vector<char> body_;  // the frame being read; receive thread only
  zt_quote::CWorkerThread recvThread_;
  zt_quote::CWorkerThread sendThread_;
};
