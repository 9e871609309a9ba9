/*
 * Runs an HTTP server on one thread of its own, as a chain of asynchronous steps in which each
 * completion starts the next. Accept makes a Session per connection, which reads the request line,
 * header and body, records the request, answers from the script or the handler, and then starts
 * over or closes. The pending operation holds the session's shared pointer, so a session ends by
 * starting no further one. Listen has to succeed before Start. Other threads meet the server
 * thread only at the journal and the script, both under the mutex.
 */
#include "sim/http/HttpServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "sim/Log.h"

namespace ztsim::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;

namespace {

// How long a refused peer may go on sending before the connection closes:
// closing with its bytes unread would reset the connection and could take
// the answer with it.
constexpr auto kDrainTime = std::chrono::milliseconds(1000);

// With no '?' find gives npos and the whole target is the path.
std::string PathOf(const std::string& target) { return target.substr(0, target.find('?')); }

std::string Text(beast::string_view s) { return std::string(s.data(), s.size()); }

}  // namespace

class HttpServer::Impl {
 public:
  Impl(HttpLimits l, Handler h) : limits(l), handler(std::move(h)) {}

  void Accept();
  void Journal(const WebRequest& request);
  std::optional<WebScript> ScriptFor(const std::string& path);

  const HttpLimits limits;
  // Called on the server thread, so a slow handler holds up every connection.
  const Handler handler;
  size_t connections = 0;    // server thread only
  uint64_t nextId = 0;       // server thread only
  mutable std::mutex mutex;  // guards journal and script
  std::deque<WebRequest> journal;
  size_t journalBytes = 0;  // of the bodies in the journal
  std::optional<WebScript> script;
  std::thread thread;
  // Last: destroying the context destroys the sessions it still holds, and
  // they count themselves out of the members above.
  asio::io_context io;
  tcp::acceptor acceptor{io};
  asio::steady_timer retry{io};
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(HttpServer::Impl& server, tcp::socket socket, uint64_t id)
      : server_(server), stream_(std::move(socket)), pause_(stream_.get_executor()), id_(id) {
    // Counted here and in the destructor, so a connection takes up a place until its last pending
    // operation has let go of the session.
    ++server_.connections;
  }
  ~Session() { --server_.connections; }

  void Start() { ReadLine(); }

 private:
  using Parser = bhttp::request_parser<bhttp::string_body>;

  std::chrono::milliseconds Timeout() const { return std::chrono::milliseconds(server_.limits.timeoutMs); }

  // The request line must end within its limit before the parser sees it.
  void ReadLine() {
    // Looks at the buffer before reading, since an earlier read may already have brought in the
    // next request. The window is 2 longer than the limit to leave room for the line end: with a
    // limit of 100, a line of 100 characters has its '\n' at index 101, the last place searched.
    const auto data = buffer_.data();
    const char* bytes = static_cast<const char*>(data.data());
    const size_t window = std::min(data.size(), server_.limits.maxRequestLine + 2);
    if (const void* eol = window > 0 ? std::memchr(bytes, '\n', window) : nullptr) {
      ReadHeader(static_cast<size_t>(static_cast<const char*>(eol) - bytes) + 1);
      return;
    }
    if (data.size() >= server_.limits.maxRequestLine + 2) {
      Refuse(414, "request line too long");
      return;
    }
    stream_.expires_after(Timeout());
    stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, size_t n) {
      if (ec) {
        // An empty buffer means that the peer was idle between requests; bytes in it mean that a
        // request was cut off.
        self->Ended(ec, self->buffer_.size() > 0);
        return;
      }
      self->buffer_.commit(n);
      self->ReadLine();
    });
  }

  void ReadHeader(size_t lineLength) {
    // A parser serves one message only, so each request gets a new one.
    parser_.emplace();
    // The parser's limit covers the request line too, so its length is added to what the fields
    // may take, and 2 for the blank line at the end. A line of 50 bytes and a maxHeaders of 1000
    // give 1052.
    parser_->header_limit(static_cast<uint32_t>(lineLength + server_.limits.maxHeaders + 2));
    parser_->body_limit(server_.limits.maxBody);
    stream_.expires_after(Timeout());
    bhttp::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) {
        self->Failed(ec);
        return;
      }
      self->OnHeader();
    });
  }

  void OnHeader() {
    const auto& header = parser_->get();
    // A client that waits for leave to send its body gets it at once.
    if (beast::iequals(header[bhttp::field::expect], "100-continue")) {
      // The write refers to the message without copying it; the handler's copy of the pointer
      // keeps it alive until the write ends. The other writes below hold their bytes in the same
      // way.
      auto go = std::make_shared<bhttp::response<bhttp::empty_body>>(bhttp::status::continue_, 11);
      stream_.expires_after(Timeout());
      bhttp::async_write(stream_, *go, [self = shared_from_this(), go](beast::error_code ec, size_t) {
        if (ec) {
          self->Ended(ec, true);
          return;
        }
        self->ReadBody();
      });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    stream_.expires_after(Timeout());
    bhttp::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) {
        self->Failed(ec);
        return;
      }
      self->OnRequest();
    });
  }

  void OnRequest() {
    bhttp::request<bhttp::string_body> req = parser_->release();
    parser_.reset();
    WebRequest request;
    request.method = Text(req.method_string());
    request.target = Text(req.target());
    for (const auto& field : req) request.headers.emplace_back(Text(field.name_string()), Text(field.value()));
    // Only the body is moved out; keep_alive further down depends on the version and the
    // Connection field, which req still has.
    request.body = std::move(req.body());
    // Recorded before any answer goes out, so a client that has its answer can expect the request
    // in Requests(), unless the limits have pushed it out. Requests refused during parsing never
    // get here.
    server_.Journal(request);
    const std::string path = PathOf(request.target);

    // A script for this path goes before the handler and stays in force for later requests until
    // it is replaced or cleared.
    if (std::optional<WebScript> script = server_.ScriptFor(path)) {
      Log(LogLevel::kInfo, "web: connection %llu: %s %s: scripted answer", static_cast<unsigned long long>(id_),
          request.method.c_str(), path.c_str());
      // `raw` goes before `piece`: the body is then sent as the whole reply, without a status line
      // or headers, and the script's other fields are not used.
      if (script->raw) {
        WriteRaw(std::move(script->body));
        return;
      }
      if (script->piece > 0) {
        WriteSlowly(std::move(*script));
        return;
      }
      WebAnswer answer;
      answer.status = script->status;
      answer.contentType = script->contentType;
      answer.body = std::move(script->body);
      Write(std::move(answer), req.keep_alive());
      return;
    }
    WebAnswer answer = server_.handler(request);
    Log(LogLevel::kInfo, "web: connection %llu: %s %s: %d", static_cast<unsigned long long>(id_),
        request.method.c_str(), path.c_str(), answer.status);
    Write(std::move(answer), req.keep_alive());
  }

  void Write(WebAnswer answer, bool keepAlive) {
    auto res = std::make_shared<bhttp::response<bhttp::string_body>>();
    res->version(11);
    res->result(static_cast<unsigned>(answer.status));
    res->set(bhttp::field::server, "ztsim");
    res->set(bhttp::field::content_type, answer.contentType);
    // set replaces a field of the same name, so the answer may override the two above, and of two
    // entries with one name the last remains.
    for (const auto& [name, value] : answer.headers) res->set(name, value);
    res->body() = std::move(answer.body);
    res->keep_alive(keepAlive);
    if (answer.chunked) {
      res->chunked(true);
    } else {
      // Sets Content-Length from the body, so it has to follow the assignment of the body. Without
      // a length or chunking the client could find the end only by the close.
      res->prepare_payload();
    }
    stream_.expires_after(Timeout());
    bhttp::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code ec, size_t) {
      if (ec) {
        self->Ended(ec, true);
        return;
      }
      // True when the connection is not to be kept, so the reply ends with the close. Otherwise
      // the next request is looked for, perhaps already in the buffer.
      if (res->need_eof()) {
        self->Shutdown();
        return;
      }
      self->ReadLine();
    });
  }

  void WriteRaw(std::string bytes) {
    auto raw = std::make_shared<std::string>(std::move(bytes));
    stream_.expires_after(Timeout());
    asio::async_write(stream_, asio::buffer(*raw), [self = shared_from_this(), raw](beast::error_code ec, size_t) {
      if (ec) {
        self->Ended(ec, true);
        return;
      }
      self->Shutdown();
    });
  }

  // The reply with its length, a piece at a time, as a slow server drips it.
  void WriteSlowly(WebScript script) {
    // Head and body form one string, so the pieces are counted from the status line on and may cut
    // through the headers; Content-Length covers the body alone.
    auto bytes = std::make_shared<std::string>("HTTP/1.1 " + std::to_string(script.status) + " Scripted\r\n" +
                                               "Server: ztsim\r\nContent-Type: " + script.contentType +
                                               "\r\nContent-Length: " + std::to_string(script.body.size()) +
                                               "\r\nConnection: close\r\n\r\n" + script.body);
    WritePiece(bytes, 0, script.piece, script.interval);
  }

  void WritePiece(std::shared_ptr<std::string> bytes, size_t at, size_t piece, std::chrono::milliseconds interval) {
    // The pause also follows the last piece, so the sending side is ended one interval after it.
    // 250 bytes in pieces of 100 go out as 100, 100 and 50.
    if (at >= bytes->size()) {
      Shutdown();
      return;
    }
    const size_t n = std::min(piece, bytes->size() - at);
    // The deadline is set afresh for each piece, so the whole reply may take longer than the
    // timeout.
    stream_.expires_after(Timeout());
    asio::async_write(stream_, asio::buffer(bytes->data() + at, n),
                      [self = shared_from_this(), bytes, at, n, piece, interval](beast::error_code ec, size_t) {
                        if (ec) {
                          self->Ended(ec, true);
                          return;
                        }
                        self->pause_.expires_after(interval);
                        self->pause_.async_wait([self, bytes, at, n, piece, interval](beast::error_code wait) {
                          if (wait) return;
                          self->WritePiece(bytes, at + n, piece, interval);
                        });
                      });
  }

  // A request the parser refused: its limits give their own status, any
  // other fault of the bytes a 400; a peer gone or stalled is just closed.
  void Failed(beast::error_code ec) {
    // partial_message and end_of_stream are in the same category as the parser's faults but mean
    // that the peer stopped sending, so they are kept out of the 400 and go to Ended.
    if (ec == bhttp::error::header_limit) {
      Refuse(431, "header fields too long");
    } else if (ec == bhttp::error::body_limit) {
      Refuse(413, "body too long");
    } else if (ec.category() == bhttp::make_error_code(bhttp::error::bad_method).category() &&
               ec != bhttp::error::partial_message && ec != bhttp::error::end_of_stream) {
      Refuse(400, ec.message().c_str());
    } else {
      Ended(ec, true);
    }
  }

  void Refuse(int status, const char* why) {
    Log(LogLevel::kWarning, "web: connection %llu: %s; answered %d", static_cast<unsigned long long>(id_), why, status);
    WebAnswer answer;
    answer.status = status;
    answer.body = std::string(why) + "\n";
    parser_.reset();
    // What is left of the refused request must not be taken for a new one. The answer goes out
    // without keep-alive, so Write finishes with Shutdown.
    buffer_.consume(buffer_.size());
    Write(std::move(answer), false);
  }

  void Ended(beast::error_code ec, bool midRequest) {
    if (ec == beast::error::timeout) {
      // A timeout between requests is the normal end of a kept connection and is logged for
      // debugging only; in the middle of an exchange it is a warning.
      Log(midRequest ? LogLevel::kWarning : LogLevel::kDebug, "web: connection %llu: %s; closed",
          static_cast<unsigned long long>(id_), midRequest ? "stalled" : "idle");
    } else if (midRequest && ec != asio::error::operation_aborted) {
      Log(LogLevel::kInfo, "web: connection %llu: the peer went before the exchange ended (%s)",
          static_cast<unsigned long long>(id_), ec.message().c_str());
    }
    Close();
  }

  // Ends the sending side, then reads and drops what the peer still sends
  // for a little while, so that it can read the answer before the close.
  void Shutdown() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    // Set once and not renewed in Drain, so a peer that keeps sending cannot hold the connection
    // beyond this time.
    stream_.expires_after(kDrainTime);
    Drain();
  }

  void Drain() {
    stream_.async_read_some(asio::buffer(drain_), [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) {
        self->Close();
        return;
      }
      self->Drain();
    });
  }

  void Close() {
    beast::error_code ignored;
    // No new operation is started after this, so the session is destroyed once its last handler
    // returns.
    stream_.socket().close(ignored);
  }

  HttpServer::Impl& server_;
  beast::tcp_stream stream_;
  asio::steady_timer pause_;  // between the pieces of a slow reply
  beast::flat_buffer buffer_;
  std::optional<Parser> parser_;
  char drain_[4096];
  const uint64_t id_;
};

}  // namespace

void HttpServer::Impl::Accept() {
  acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
    // The acceptor was closed or its wait cancelled, so the chain of accepts ends here.
    if (ec == asio::error::operation_aborted) return;
    if (ec) {
      // Out of descriptors, say: try again in a moment rather than spin.
      Log(LogLevel::kWarning, "web: accept failed (%s)", ec.message().c_str());
      retry.expires_after(std::chrono::milliseconds(100));
      retry.async_wait([this](beast::error_code waited) {
        if (!waited) Accept();
      });
      return;
    }
    // Refused connections use up an id as well, so the ids of the sessions can have gaps.
    const uint64_t id = ++nextId;
    if (connections >= limits.maxConnections) {
      Log(LogLevel::kWarning, "web: connection %llu: too many connections; closed",
          static_cast<unsigned long long>(id));
      beast::error_code ignored;
      socket.close(ignored);
    } else {
      // The session must be owned by a shared pointer before Start, which calls shared_from_this;
      // the first read then keeps it alive.
      std::make_shared<Session>(*this, std::move(socket), id)->Start();
    }
    Accept();
  });
}

void HttpServer::Impl::Journal(const WebRequest& request) {
  std::lock_guard<std::mutex> lock(mutex);
  journal.push_back(request);
  journalBytes += request.body.size();
  // The newest request stays even when its body alone is over the byte limit. With a limit of 100
  // bytes, bodies of 60, 30 and 40 add up to 130, so the 60 goes and 70 remain.
  while (journal.size() > 1 && (journal.size() > limits.journalSize || journalBytes > limits.journalBytes)) {
    journalBytes -= journal.front().body.size();
    journal.pop_front();
  }
}

std::optional<WebScript> HttpServer::Impl::ScriptFor(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex);
  // Returns a copy, so SetScript may replace the script while an answer made from it is still
  // being sent.
  if (script && script->path == path) return script;
  return std::nullopt;
}

HttpServer::HttpServer(HttpLimits limits, Handler handler)
    : impl_(std::make_unique<Impl>(limits, std::move(handler))) {}

// The thread uses impl_, so it has to be joined before the members are destroyed.
HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Listen(const std::string& host, uint16_t port, std::string& error) {
  beast::error_code ec;
  // Takes numeric addresses only, no host names; an empty host means all IPv4 interfaces.
  const asio::ip::address address = asio::ip::make_address(host.empty() ? "0.0.0.0" : host, ec);
  if (ec) {
    error = "web server: \"" + host + "\" is no address";
    return false;
  }
  const tcp::endpoint endpoint(address, port);
  auto& acceptor = impl_->acceptor;
  // Each step runs only if the one before it succeeded, so ec holds the first failure. The reuse
  // option has to be set before bind to have an effect.
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "web server: cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message();
    beast::error_code ignored;
    // Closed again so that Start sees no open acceptor and does nothing, and a later Listen can
    // open it anew.
    acceptor.close(ignored);
    return false;
  }
  return true;
}

uint16_t HttpServer::Port() const {
  beast::error_code ec;
  // Asks the socket itself, so after listening on port 0 this gives the port the system chose; 0
  // when there is no open socket.
  const tcp::endpoint endpoint = impl_->acceptor.local_endpoint(ec);
  return ec ? 0 : endpoint.port();
}

void HttpServer::Start() {
  if (impl_->thread.joinable() || !impl_->acceptor.is_open()) return;
  // The first accept has to be pending before run is called, because run returns as soon as there
  // is no work.
  impl_->Accept();
  impl_->thread = std::thread([this] { impl_->io.run(); });
}

void HttpServer::Stop() {
  if (!impl_->thread.joinable()) return;
  // Waiting operations are abandoned, not completed; their sessions live on in the context until
  // it is destroyed. The handler must not call this, as the thread would then join itself.
  impl_->io.stop();
  impl_->thread.join();
}

std::vector<WebRequest> HttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // Copied under the lock, oldest first, so the caller's list does not change as new requests
  // arrive.
  return {impl_->journal.begin(), impl_->journal.end()};
}

void HttpServer::SetScript(WebScript script) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->script = std::move(script);
}

void HttpServer::ClearScript() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->script.reset();
}

}  // namespace ztsim::http
