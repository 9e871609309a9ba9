// CHttpClient: one HTTP or HTTPS request at a time, over one libcurl handle
// kept for the client's life, answering with wide text or a local file.
//
// Threading: a client belongs to the thread that made it; it is never shared.
// Every call blocks that thread until the answer is in or a bound passes, so
// the user-interface thread never calls it.
//
// What the client does unasked: Content-Length and chunked bodies, gzip and
// deflate bodies decoded, at most 10 redirects (to http and https only), the
// proxy of the http_proxy, https_proxy and no_proxy variables. Certificates
// and host names are always checked against the system's CA store; the
// variable ZT_HTTP_CA_FILE may name a PEM file of further authorities
// (tests trust their own CA this way). Nothing turns the checks off.
// A failure is logged with the URL's scheme, host and path only: a query or
// body may carry a token. SetLimits bounds an answer's size and a request's
// whole time; a flag set from another thread (SetCancel) ends a request soon.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ztwnd/ZtWndExport.h"

class ZTWND_API CHttpClient {
 public:
  static constexpr int kDone = 0;
  static constexpr int kFailed = 1;
  static constexpr int kTimedOut = 2;

  static constexpr const char* kUserAgent =
      "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727)";
  static constexpr const char* kCaFileVariable = "ZT_HTTP_CA_FILE";
  // Bound on making the connection (TLS handshake included), and on a
  // transfer that moves no byte (counted in whole seconds).
  static constexpr std::chrono::milliseconds kConnectTimeout{60000};
  static constexpr std::chrono::milliseconds kStallTimeout{30000};
  static constexpr long kMaxRedirects = 10;
  // The answer is taken in pieces of this many bytes.
  static constexpr size_t kPieceSize = 1024;

  // Opens the session; makes no connection.
  CHttpClient();
  virtual ~CHttpClient();
  CHttpClient(const CHttpClient&) = delete;
  CHttpClient& operator=(const CHttpClient&) = delete;

  // One request with the verb ("GET", "POST") and a body sent as UTF-8 form
  // text. Text mode: `answer` receives the body whatever the status, each
  // 1024-byte piece up to its first zero byte. File mode: `answer` is the
  // path of the file that receives the body, removed again when the status
  // is not 2xx or the transfer fails. 0 done, 1 failed, 2 timed out.
  int Request(const std::wstring& verb, const std::wstring& url, const std::wstring& body, std::wstring& answer,
              bool toFile);
  int Post(const std::wstring& url, const std::wstring& body, std::wstring& answer);
  int Get(const std::wstring& url, const std::wstring& localPath);

  // Shortens (or lengthens) the two bounds for the requests that follow.
  void SetTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds stall);

  // For the requests that follow: an answer whose body is longer than
  // `maxBytes` fails (before a byte is taken when the server announces its
  // length), and a request not done after `total`, connection included,
  // times out. 0 leaves either unbounded, as at first.
  void SetLimits(std::uint64_t maxBytes, std::chrono::milliseconds total);

  // While `*cancel` is true the request in progress fails soon; null (the
  // first setting) turns it off. The flag must outlive the requests.
  void SetCancel(const std::atomic<bool>* cancel);

  // Replaces kUserAgent for the requests that follow.
  void SetUserAgent(const std::string& agent);

  // Called on the calling thread after each piece written in file mode, with
  // the bytes written so far and the length the server announced (none for a
  // chunked or unsized body). An empty function turns it off.
  using FileProgress = std::function<void(std::uint64_t written, std::optional<std::uint64_t> announced)>;
  void SetFileProgress(FileProgress progress);

 private:
  struct Session;
  std::unique_ptr<Session> m_session;
};
