// CSynSocket: one request of the trade or trade-configuration link on a TCP
// connection of its own. It resolves the server, connects (bounded by the
// request's time-out), writes one frame, arms the time-out, reads exactly
// one reply frame and hands it to the frame callback; every failure goes to
// the error callback as one of the texts below, in UTF-8.
//
// Threading: Request runs on the owner's thread; every completion runs on
// the socket's own I/O thread. The frame callback and most error reports
// are made with the socket's mutex held, so neither callback may call back
// into the same socket. Close may run on any thread but the I/O thread; it
// waits for that thread. A socket serves one request: construct, Request
// once, Close, release.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/executor_work_guard.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ztdatacenter/ZtDataCenterExport.h"
#include "ztdatacenter/trade/TradeFrame.h"

namespace zt_trade_link {
// The link's failure texts (UTF-8).
inline constexpr char kAddressInvalid[] = "服务器地址和端口号无效";
inline constexpr char kStartFailed[] = "通信线程启动失败";
inline constexpr char kReadFailed[] = "读取通讯数据失败";
inline constexpr char kNoFrameCallback[] = "通讯模块回调函数为空";
inline constexpr char kTimeout[] = "通信超时";
inline constexpr char kCloseFailed[] = "关闭交易连接出错";
}  // namespace zt_trade_link

// The GBK text in UTF-8; bytes that are not valid GBK are skipped.
ZTDATACENTER_API std::string GbkToUtf8(const std::string& gbk);

using FrameCallback = std::function<void(const std::shared_ptr<zt_pb_msg>&)>;
using LinkErrorCallback = std::function<void(std::uint64_t reqId, const std::string& text)>;

// A one-shot timer on a socket's I/O service: after the delay it calls its
// callback with the time-out text, unless it was cancelled first.
class ZTDATACENTER_API CHeartBear {
 public:
  CHeartBear(boost::asio::io_context& io, std::function<void(const std::string&)> onExpire, int delayMs);
  void Start();
  void Cancel();

 private:
  void OnExpire(const boost::system::error_code& ec);

  std::shared_ptr<boost::asio::steady_timer> timer_;
  std::function<void(const std::string&)> onExpire_;
  int delayMs_;
};

class ZTDATACENTER_API CSynSocket {
 public:
  CSynSocket();
  ~CSynSocket();
  CSynSocket(const CSynSocket&) = delete;
  CSynSocket& operator=(const CSynSocket&) = delete;

  void Request(int timeoutMs, std::uint64_t reqId, std::shared_ptr<zt_pb_msg> frame, const std::string& host,
               const std::string& port, FrameCallback onFrame, LinkErrorCallback onError);
  // Ends the connection and the I/O thread; safe in any state and twice.
  void Close();

 private:
  using tcp = boost::asio::ip::tcp;
  using Lock = std::unique_lock<std::mutex>;

  void Resolve(const std::string& host, const std::string& port, int timeoutMs, FrameCallback onFrame,
               LinkErrorCallback onError);
  void Start();
  void Run();
  void OnConnect(const boost::system::error_code& ec);
  void PostWrite();
  void DoWrite();
  void OnWrite(const boost::system::error_code& ec);
  void ReadHeader();
  void OnHeader(const boost::system::error_code& ec);
  void ReadBody();
  void OnBody(const boost::system::error_code& ec);
  void OnConnectExpired();
  // A failed completion: marks the link down and records the text; the
  // caller reports it once the lock is released.
  void MarkFailed(const char* text);
  void ReportError(const std::string& text);
  // Reports the recorded error with the lock released, so that the error
  // callback may call into the socket.
  void ReportFailure(Lock& lock);

  bool resolved_ = false;
  bool idle_ = true;
  bool connected_ = false;
  bool threadStarted_ = false;
  bool error_ = false;

  std::mutex mutex_;
  std::thread ioThread_;
  std::string lastError_;
  std::shared_ptr<zt_pb_msg> replyFrame_;
  std::shared_ptr<zt_pb_msg> requestFrame_;
  FrameCallback onFrame_;
  LinkErrorCallback onError_;
  int timeoutMs_ = 0;
  std::uint64_t reqId_ = 0;
  std::shared_ptr<CHeartBear> heartBear_;
  std::shared_ptr<CHeartBear> connectTimer_;
  std::shared_ptr<boost::asio::io_context> io_;
  std::shared_ptr<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
  std::shared_ptr<tcp::socket> socket_;
  std::shared_ptr<tcp::resolver> resolver_;
  tcp::resolver::results_type endpoints_;
};
