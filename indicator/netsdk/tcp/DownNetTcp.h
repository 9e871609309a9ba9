// The TCP front end: a listener that accepts any number of clients, cuts
// each client's byte stream into frames of a 4-byte big-endian length and a
// body of 1 to 65535 bytes, hands the bodies to the receive queue and writes
// the replies of the send queue back with the same framing. Clients are
// known by their remote address text.
// Tasks: one accept task, one distribution task, and a receive and a send
// task per client. Init and UnInit are called once each from one thread;
// the queues and the client-map operations may be used from any thread.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "indicator/netsdk/NetData.h"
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

  // One accepted client. The connection is closed when the last task lets
  // go of the record; dropping the client only shuts it down, which ends the
  // pending read and write of its tasks.
  struct connInfo {
    connInfo(std::string address, int conn) : addr(std::move(address)), Tcpconn(conn) {}
    ~connInfo();
    connInfo(const connInfo&) = delete;
    connInfo& operator=(const connInfo&) = delete;

    const std::string addr;
    const int Tcpconn;
    utils::Chan<NetData> SendChan{kClientCapacity};  // framed replies
    utils::StopSignal closeChan;
  };
  using ConnPtr = std::shared_ptr<connInfo>;

  DownNet_TCP();
  ~DownNet_TCP();
  DownNet_TCP(const DownNet_TCP&) = delete;
  DownNet_TCP& operator=(const DownNet_TCP&) = delete;

  // Listens on host:port (an empty port lets the system choose) and starts
  // the accept and distribution tasks.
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
  std::optional<std::string> recv(char* buffer, size_t size, const connInfo& conn);
  std::optional<std::string> send(const std::string& bytes, const connInfo& conn);

  void netlisten();
  void sendprocess();
  void rundownnetrecv(ConnPtr conn);
  void rundownnetsend(ConnPtr conn);
  // Drops this very client; a newer one registered under its address stays.
  void Drop(const ConnPtr& conn);
  void Remove(std::map<std::string, ConnPtr>::iterator it);

  int listener = -1;
  utils::Chan<NetData> recvChan{kRecvCapacity};
  utils::Chan<NetData> sendChan{kSendCapacity};
  utils::StopSignal closeChan;
  utils::WaitGroup waitGroup;
  std::string listenport;
  std::string listenAddr_;
  std::map<std::string, ConnPtr> downconnects;
  std::shared_mutex downconnlock;
  bool closed_ = false;  // set by deleteconnectall: nothing is registered afterwards
  std::thread acceptTask_, sendTask_;
};

}  // namespace netsdk::tcp
