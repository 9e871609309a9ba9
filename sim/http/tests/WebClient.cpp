/*
 * Runs one HTTP/1.1 exchange per call on an io_context of its own: connect, write and read are
 * chained callbacks, and the blocking run() returns when the chain ends or breaks off. A failed
 * step leaves the reply at status 0, so a network fault reaches the test as a value. The text
 * helpers pick a header out of such a reply and cut an address down to a target for the next call.
 */
#include "sim/http/tests/WebClient.h"

#include <strings.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>

namespace simtest {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;

std::string WebReply::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (::strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  }
  return {};
}

WebReply Fetch(uint16_t port, const std::string& method, const std::string& target, const std::string& body,
               const ztsim::http::HeaderList& headers) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  bhttp::request<bhttp::string_body> req;
  req.method_string(method);
  req.target(target);
  req.version(11);
  req.set(bhttp::field::host, "127.0.0.1:" + std::to_string(port));
  for (const auto& [name, value] : headers) req.set(name, value);
  req.body() = body;
  if (!body.empty() || method == "POST") req.prepare_payload();
  beast::flat_buffer buffer;
  bhttp::response_parser<bhttp::string_body> parser;
  parser.body_limit(std::uint64_t{256} << 20);
  WebReply reply;
  // Set once and not renewed, so connect, write and read share these 20 seconds.
  stream.expires_after(std::chrono::seconds(20));
  const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
  stream.async_connect(endpoint, [&](beast::error_code ec) {
    if (ec) return;
    bhttp::async_write(stream, req, [&](beast::error_code written, size_t) {
      if (written) return;
      bhttp::async_read(stream, buffer, parser, [&](beast::error_code read, size_t) {
        if (read) return;
        // Reached only after a complete message; an answer cut off midway leaves the status at 0.
        const auto& res = parser.get();
        reply.status = static_cast<int>(res.result_int());
        reply.body = res.body();
        for (const auto& field : res) {
          reply.headers.emplace_back(std::string(field.name_string().data(), field.name_string().size()),
                                     std::string(field.value().data(), field.value().size()));
        }
      });
    });
  });
  io.run();
  return reply;
}

std::string TargetOf(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  return slash == std::string::npos ? "/" : url.substr(slash);
}

}  // namespace simtest
