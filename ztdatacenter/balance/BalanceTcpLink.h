// CBalanceTcpLink: the balance-load client's TCP connection to the
// configured balance-load server, framed as the quote link is (a 4-byte
// big-endian body length, then a serialised BaseMsg). A receive thread
// hands each envelope to the listener; SendData writes on the caller's
// thread. Failures reach the listener as statuses, after which the receive
// thread ends until the owner reconnects.
//
// Threading: Connect and Close belong to the owner; SendData may be called
// from any thread, the listener's included. The listener runs on the
// receive thread, or on the thread whose connect or write failed, and must
// not call Close or Connect.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "ztdatacenter/ZtDataCenterExport.h"
#include "ztdatacenter/quote/QuoteTcpLink.h"
#include "ztdatacenter/quote/WorkerThread.h"

class ZTDATACENTER_API CBalanceTcpLink {
 public:
  explicit CBalanceTcpLink(LinkUpdateCallback listener);
  ~CBalanceTcpLink();
  CBalanceTcpLink(const CBalanceTcpLink&) = delete;
  CBalanceTcpLink& operator=(const CBalanceTcpLink&) = delete;

  // Connects to the configured balance-load address (BL ip and port) and
  // starts the receive thread: 0, or -1. Without a server (ip "127.0.0.1"
  // or empty, or port 0) it returns -1 at once and reports nothing; any
  // other failure is reported first. A connected link is closed first.
  int Connect();
  // Stops the receive thread and releases the socket; the closure asked for
  // here is not reported. Nothing happens on a closed link.
  void Close();
  // Writes one frame: the body length, or -1 for null data or a failed
  // write (reported).
  int SendData(const char* data, std::int32_t length);

  // The last status this link reported; 0 until the first failure.
  std::int32_t GetStatus() const { return status_.load(); }

  // Reads one frame through `read` and delivers it as the receive thread
  // does (the thread's loop is this call over its socket); false once the
  // stream is over and the failure has been reported. Lets a byte source
  // other than the socket feed the real reader.
  bool ReceiveFrame(const CQuoteTcpLink::ReadExact& read);

 private:
  void ThreadProc(int fd);
  void ReportError(std::int32_t status);
  void CloseLocked();

  std::atomic<int> socket_;
  const LinkUpdateCallback listener_;
  std::atomic<bool> running_;
  std::atomic<std::int32_t> status_;
  std::mutex stateLock_;  // Connect and Close
  // A write and the release of the socket; never held while the receive
  // thread is joined, so a listener may send while the link closes.
  std::mutex sendLock_;
  std::vector<char> body_;  // the frame being read; receive thread only
  zt_quote::CWorkerThread m_hThreadRecv;
};
