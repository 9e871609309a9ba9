// The service's configuration: the JSON object of the file named by the
// option -f (default "config.json" in the current folder). Keys match
// without regard to letter case; other keys are ignored.
// LoadConfig parses the process arguments itself; one thread at a time.
#pragma once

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

struct IndiCfg {
  NetCfg Net;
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
