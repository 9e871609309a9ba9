// The plain records of the simulator's web side: a request as the journal
// keeps it, an answer a route gives, the scripted answer tests put on one
// path, and the choices of the simulated update release. Values only.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace ztsim::http {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One complete request, as it arrived (the target keeps its query).
struct WebRequest {
  std::string method;
  std::string target;
  HeaderList headers;  // in the order sent, names as sent
  std::string body;
};

struct WebAnswer {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  HeaderList headers;    // extra headers
  bool chunked = false;  // sent chunked, without a length
};

// What every request for the path (the target without its query) gets
// while the script is set, whatever its method.
struct WebScript {
  std::string path;
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  // The body is the whole reply, written as it stands (status line, headers
  // and all, or any bytes at all); the connection is closed after it.
  bool raw = false;
  // A slow server: the reply (with its length announced) goes out in pieces
  // of this many bytes, `interval` apart, and the connection is closed after
  // it. 0 writes it at once.
  size_t piece = 0;
  std::chrono::milliseconds interval{0};
};

// The release the update server describes, and the faults it can show.
struct UpdateOptions {
  std::string version = "1.3.1.117";  // the client's own: nothing new
  bool noPartial = false;             // the description lists no incremental package
  bool chunked = false;               // packages are sent chunked, without a length
  bool corrupt = false;               // package bytes differ from the digests described
  size_t descriptionBytes = 0;        // the signed description padded to at least this many bytes
  size_t sizeShortBy = 0;             // the sizes described are this many bytes short of the packages
};

}  // namespace ztsim::http
