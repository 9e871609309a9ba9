// The indicator service's side of the ZeroMQ link for tests: a ROUTER on a
// loopback port, which sees each message with its sender's identity first.
// Used from the test's thread only.
#pragma once

#include <string>
#include <vector>
#include <zmq.hpp>

namespace zt_test {

class RouterPeer {
 public:
  // Binds the port, or a free one when it is 0. Nothing it sends is dropped
  // for a slow reader.
  explicit RouterPeer(int port = 0) : socket_(context_, zmq::socket_type::router) {
    socket_.set(zmq::sockopt::linger, 0);
    socket_.set(zmq::sockopt::rcvtimeo, 5000);
    socket_.set(zmq::sockopt::sndhwm, 0);
    socket_.bind("tcp://127.0.0.1:" + (port == 0 ? std::string("*") : std::to_string(port)));
    const std::string endpoint = socket_.get(zmq::sockopt::last_endpoint);
    port_ = std::stoi(endpoint.substr(endpoint.rfind(':') + 1));
  }
  int Port() const { return port_; }

  // The parts of the next message, the sender's identity first; none after
  // the time-out.
  std::vector<std::string> Receive() {
    std::vector<std::string> parts;
    zmq::message_t part;
    do {
      if (!socket_.recv(part)) break;
      parts.push_back(part.to_string());
    } while (part.more());
    return parts;
  }
  void Send(const std::vector<std::string>& parts) {
    for (size_t i = 0; i < parts.size(); ++i) {
      socket_.send(zmq::buffer(parts[i]), i + 1 < parts.size() ? zmq::send_flags::sndmore : zmq::send_flags::none);
    }
  }

 private:
  zmq::context_t context_;
  zmq::socket_t socket_;
  int port_ = 0;
};

}  // namespace zt_test
