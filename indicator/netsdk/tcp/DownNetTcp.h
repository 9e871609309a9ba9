// The TCP front end: a listener that accepts clients, cuts each client's
// byte stream into frames of a 4-byte big-endian length and a body of 1 to
// 65535 bytes, hands the bodies to the receive queue and writes the replies
// of the send queue back with the same framing. Clients are known by their
// remote address text.
// Tasks: an I/O task that accepts and reads and writes every client over
// non-blocking sockets, and the distribution task that hands each reply to
// its clients' queues; idle clients cost no thread. At most a configured
// number of clients is served (further ones are closed at once), a frame
// begun must be complete within a time-out, and what is held is bounded by
// the service's byte limits: a client is read only while requests have
// room, and one whose replies pile up is dropped.
// Init and UnInit are called once each from one thread; the queues and the
// client-map operations may be used from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "indicator/netsdk/NetData.h"
#include "indicator/utils/ByteBudget.h"
#include "indicator/utils/Chan.h"

namespace netsdk::tcp {

class DownNet_TCP {
 public:
  static constexpr size_t kRecvCapacity = 1024;
  static constexpr size_t kSendCapacity = 10240;
  static constexpr size_t kClientCapacity = 150;
  static constexpr int32_t kMaxFrame = 65535;
  // The pause after a failed accept, so that a lasting failure (no free
  // descriptors) does not spin.
  static constexpr int kAcceptBackoffMs = 100;
  // How often a read held back for want of room is tried again.
  static constexpr int kRetryMs = 10;
  static constexpr size_t kDefaultMaxClients = 64;
  static constexpr std::chrono::milliseconds kDefaultFrameTimeout{10000};

  // One accepted client. The connection is closed when the last holder lets
  // go of the record; dropping the client shuts it down, which the I/O task
  // sees as the end of the client's stream.
  struct connInfo {
    connInfo(std::string address, int conn) : addr(std::move(address)), Tcpconn(conn) {}
    ~connInfo();
    connInfo(const connInfo&) = delete;
    connInfo& operator=(const connInfo&) = delete;

    const std::string addr;
    const int Tcpconn;
    utils::Chan<NetData> SendChan{kClientCapacity};        // framed replies
    utils::StopSignal closeChan;                           // closed when the client is dropped
    std::atomic<size_t> queued{0};                         // bytes of frames queued or being written
    std::atomic<std::chrono::steady_clock::rep> taken{0};  // when bytes of them were last written

    // The I/O task's own state of the connection.
    struct Io {
      std::string in;                                    // bytes read and not yet taken as frames
      size_t inAt = 0;                                   // where the next frame starts in `in`
      std::chrono::steady_clock::time_point frameStart;  // when the frame under way began
      NetData out;                                       // the frame being written
      size_t outAt = 0;                                  // bytes of it written
      bool writing = false;
      bool polled = false;  // registered with the poller
      bool parked = false;  // not read until requests have room again
      uint32_t events = 0;
      bool finished = false;
    } io;
  };
  using ConnPtr = std::shared_ptr<connInfo>;

  DownNet_TCP();
  ~DownNet_TCP();
  DownNet_TCP(const DownNet_TCP&) = delete;
  DownNet_TCP& operator=(const DownNet_TCP&) = delete;

  // The limits to keep (`limits` must outlive the front end); call before
  // Init. Without them only the clients and queue lengths are limited.
  void UseLimits(utils::ServiceLimits* limits, size_t maxClients, std::chrono::milliseconds frameTimeout);

  // Listens on host:port (an empty port lets the system choose) and starts
  // the I/O and distribution tasks.
  std::optional<std::string> Init(const std::string& port, const std::string& host = "127.0.0.1");
  // Stops accepting, drops every client and waits for every task; never fails.
  std::optional<std::string> UnInit();

  utils::Chan<NetData>& GetRecvChan() { return recvChan; }
  utils::Chan<NetData>& GetSendChan() { return sendChan; }
  // The address actually listened on, "host:port".
  const std::string& ListenAddr() const { return listenAddr_; }

  // The body length a received frame header announces (big-endian), or -1
  // when it is outside 1 ... kMaxFrame and the client is to be dropped.
  static int32_t FrameBodyLength(const unsigned char head[4]);

  // The client map.
  std::pair<ConnPtr, bool> addconnect(const std::string& address, int conn);
  std::pair<ConnPtr, bool> findconnect(const std::string& address);
  std::map<std::string, ConnPtr> copyconnects();
  bool deleteoneconnect(const std::string& address);
  void deleteconnect(const std::vector<std::string>& addresses);
  void deleteconnectall();

 private:
  // The I/O task and its steps; only it touches a connection's Io state.
  void netio();
  void Accept();
  void Serve(const ConnPtr& conn);
  void ReadFrom(connInfo& conn);
  // Takes the complete frames of `in` while requests have room; false when
  // the client is to be dropped.
  bool TakeFrames(connInfo& conn);
  void WriteTo(connInfo& conn);
  // Drops the client after a failure of its stream, with the notice.
  void Fail(connInfo& conn);
  // Forgets a dropped client: no longer polled, its queued bytes given back.
  void Finish(connInfo& conn, bool notice);
  // Empties a dropped client's queue and gives its bytes back (any thread).
  void Reclaim(connInfo& conn);
  void Poll(connInfo& conn, uint32_t events);
  bool RequestsHaveRoom() const;
  // Milliseconds until the next deadline of a frame or a retry, or -1.
  int NextTimeout(std::chrono::steady_clock::time_point now) const;
  void CheckDeadlines(std::chrono::steady_clock::time_point now);
  void Wake();

  void sendprocess();
  // Drops this very client; a newer one registered under its address stays.
  void Drop(const ConnPtr& conn);
  void Drop(connInfo& conn);
  void Remove(std::map<std::string, ConnPtr>::iterator it);

  int listener = -1;
  int poller_ = -1;
  int wakeFd_ = -1;
  utils::Chan<NetData> recvChan{kRecvCapacity};
  utils::Chan<NetData> sendChan{kSendCapacity};
  utils::StopSignal closeChan;
  utils::WaitGroup waitGroup;
  std::string listenport;
  std::string listenAddr_;
  std::map<std::string, ConnPtr> downconnects;
  std::shared_mutex downconnlock;
  bool closed_ = false;  // set by deleteconnectall: nothing is registered afterwards

  utils::ServiceLimits ownLimits_;  // unlimited, when no others are given
  utils::ServiceLimits* limits_ = &ownLimits_;
  size_t maxClients_ = kDefaultMaxClients;
  std::chrono::milliseconds frameTimeout_ = kDefaultFrameTimeout;

  // I/O task only: the clients it serves, and when the listener may be
  // polled again after a failed accept.
  std::unordered_map<connInfo*, ConnPtr> served_;
  std::optional<std::chrono::steady_clock::time_point> acceptAgain_;
  // Clients with new frames to write, handed from the distribution task.
  std::mutex readyLock_;
  std::vector<ConnPtr> ready_;

  std::thread ioTask_, sendTask_;
};

}  // namespace netsdk::tcp
