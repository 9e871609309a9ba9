// A listening TCP socket whose connections speak the frame format: every
// complete frame goes to the connection's Peer, the protocol handler made for
// it. Output is buffered per connection and flushed at the end of each loop
// turn; a connection whose unsent output passes the limit is closed, so a slow
// reader is dropped rather than buffered without bound. A header announcing 0
// bytes or more than the limit closes the connection: the stream is out of
// step after it. Loop thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/SimExport.h"
#include "sim/net/EventLoop.h"
#include "sim/net/Frame.h"

namespace ztsim::net {

struct ServerLimits {
  uint32_t maxFrameBody = kMaxFrameBody;
  size_t maxPendingOutput = size_t{16} << 20;
};

class Connection;
class FramedServer;

// The protocol side of one connection; made by the server's factory when the
// connection is accepted and destroyed after it has closed.
class ZTSIM_API Peer {
 public:
  virtual ~Peer() = default;
  virtual void OnFrame(Connection& connection, const std::string& body) = 0;
  // Called once, when the connection closes for any reason.
  virtual void OnClose(Connection& connection) { (void)connection; }
};

class ZTSIM_API Connection final : public EventLoop::Handler {
 public:
  Connection(FramedServer& server, int fd, uint64_t id, std::string peerName);
  ~Connection() override;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  uint64_t Id() const { return id_; }
  const std::string& PeerName() const { return peerName_; }
  bool Closed() const { return fd_ < 0; }
  size_t PendingOutput() const { return out_.size() - outPos_; }

  // Frames are appended to Output and handed over with Commit.
  std::string& Output() { return out_; }
  void Commit();
  void Close(const char* reason);

  void OnEvents(uint32_t events) override;

 private:
  friend class FramedServer;
  void Flush();
  void ReadAvailable();

  FramedServer& server_;
  int fd_;
  uint64_t id_;
  std::string peerName_;
  std::unique_ptr<Peer> peer_;
  FrameDecoder decoder_;
  std::string out_;
  size_t outPos_ = 0;
  bool dirty_ = false;
  bool writeWatched_ = false;
};

class ZTSIM_API FramedServer final : public EventLoop::Handler {
 public:
  using PeerFactory = std::function<std::unique_ptr<Peer>(Connection&)>;

  FramedServer(EventLoop& loop, std::string name, PeerFactory factory, ServerLimits limits = {});
  ~FramedServer() override;
  FramedServer(const FramedServer&) = delete;
  FramedServer& operator=(const FramedServer&) = delete;

  // Binds and listens; port 0 takes a free port (read it back with Port).
  bool Listen(const std::string& host, uint16_t port, std::string& error);
  uint16_t Port() const { return port_; }
  const std::string& Name() const { return name_; }
  const ServerLimits& Limits() const { return limits_; }
  size_t ConnectionCount() const { return connections_.size(); }
  void CloseAll();

  void OnEvents(uint32_t events) override;

 private:
  friend class Connection;
  void MarkDirty(Connection* connection);
  void Retire(Connection* connection);
  void TurnEnd();

  EventLoop& loop_;
  std::string name_;
  PeerFactory factory_;
  ServerLimits limits_;
  int listenFd_ = -1;
  uint16_t port_ = 0;
  uint64_t nextId_ = 1;
  std::map<uint64_t, std::unique_ptr<Connection>> connections_;
  std::vector<Connection*> dirty_;
  std::vector<std::unique_ptr<Connection>> retired_;
  // Cleared by the destructor: the loop may run a last turn-end hook later.
  std::shared_ptr<bool> alive_;
};

}  // namespace ztsim::net
