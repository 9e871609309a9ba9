// The service's configuration: the JSON object of the file named by the
// option -f (default "config.json" in the current folder). Keys match
// without regard to letter case; other keys are ignored.
// LoadConfig parses the process arguments itself; one thread at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <rapidjson/document.h>

namespace cfg {

struct NetCfg {
  std::string Port;     // the ZeroMQ front end's port
  std::string Tcpport;  // the TCP front end's port
  // The address both front ends listen on; empty means 127.0.0.1, so only
  // programs on this machine are served. "0.0.0.0" or "*" opens every interface.
  std::string Bind;
};

// What the service may hold and serve at once ("Limits"), as JSON numbers.
struct LimitsCfg {
  // Bytes of requests waiting or being computed plus replies waiting to be
  // written, the two front ends together: a quarter for requests, a quarter
  // for replies waiting for a front end, half for replies waiting to be
  // written, of which a sixteenth of the whole for any one peer.
  uint64_t QueueBytes = 64ull << 20;
  // A request whose reply would be larger is not answered.
  uint64_t ReplyBytes = 16ull << 20;
  // TCP connections served at once; further ones are closed at once.
  uint64_t TcpClients = 64;
  // A TCP frame begun and not complete after this long drops its client.
  uint64_t TcpFrameTimeoutMs = 10000;
};

struct IndiCfg {
  NetCfg Net;
  LimitsCfg Limits;
};

// The address to listen on for a Bind setting.
std::string ListenHost(const NetCfg& net);

// Fills `cfg` from a decoded document; the error when a value has the wrong
// type (a port written as a number, for one).
std::optional<std::string> Decode(const rapidjson::Value& doc, IndiCfg& cfg);

// Reads the file named by -f into `cfg`; the error (already logged) when -f
// is empty or the file cannot be read as a configuration.
std::optional<std::string> LoadConfig(IndiCfg& cfg);

}  // namespace cfg
