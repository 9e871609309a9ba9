// An HTTP/1.1 server on a thread of its own, over Boost.Beast: it reads each
// request within the limits below, keeps a journal of the complete ones and
// hands them to the handler, or answers the scripted reply of its path in
// the handler's place. Input it refuses gets a 4xx answer and a closed
// connection (sim/README.md lists which); a peer that stalls past the time-out,
// reading or writing, is dropped. Its log names the connection, the method,
// the path without its query and the status: never a header or a body, so
// no token, key or cookie.
//
// Listen, Start and Stop are called from one controlling thread; Requests,
// SetScript and ClearScript from any thread. The handler runs on the
// server's thread, one request at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/SimExport.h"
#include "sim/http/WebTypes.h"

namespace ztsim::http {

struct HttpLimits {
  size_t maxRequestLine = 8 * 1024;
  size_t maxHeaders = 64 * 1024;  // the header fields, beside the request line
  size_t maxBody = size_t{64} << 20;
  int timeoutMs = 30000;                    // for each read of a request and each write of an answer
  size_t maxConnections = 256;              // more are closed as they come
  size_t journalSize = 256;                 // the newest requests kept,
  size_t journalBytes = size_t{128} << 20;  // and of their bodies no more than this (but always the newest)
};

class ZTSIM_API HttpServer {
 public:
  using Handler = std::function<WebAnswer(const WebRequest&)>;

  HttpServer(HttpLimits limits, Handler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  bool Listen(const std::string& host, uint16_t port, std::string& error);
  uint16_t Port() const;
  // Starts the thread that accepts and serves; Stop closes every connection and joins it.
  void Start();
  void Stop();

  std::vector<WebRequest> Requests() const;
  void SetScript(WebScript script);
  void ClearScript();

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ztsim::http
