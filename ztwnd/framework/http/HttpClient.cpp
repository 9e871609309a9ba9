/*
 * Sends blocking HTTP requests through one libcurl handle per client. Post and Get are thin
 * wrappers; Request does the work. It checks the address, rebuilds every option of the handle from
 * the stored Session, and runs the transfer. During the run OnBody gathers the body in a Transfer
 * on Request's stack, and OnTransferInfo polls the cancel flag. Afterwards Request weighs the curl
 * code, the HTTP status and the file's state into one result. The setters only store values, so
 * they take effect at the next Request.
 */
#include "ztwnd/framework/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>

#include "ztbase/log/Log.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/framework/http/LocalPath.h"

namespace {

constexpr const char* kLogCategory = "ztwnd";
// Set for the first address and for redirects alike, so a Location naming another scheme fails the
// request.
constexpr const char* kProtocols = "http,https";
// In this order, as the servers the client talks to have always seen them.
constexpr const char* kHeaders[] = {
    "Accept: *,*/*",
    "Accept-Language: zh-cn",
    "Content-Type: application/x-www-form-urlencoded",
    "Accept-Encoding: gzip, deflate",
    "Expect:",  // no 100-continue round trip before a body
};

struct UrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlFree>;

struct HeaderFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderFree>;

// An absent or unreadable part gives an empty string. libcurl allocates the text, so it is copied
// and then released with curl_free.
std::string UrlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return {};
  std::string out(text);
  curl_free(text);
  return out;
}

// All a log line may say of an address: a query may carry a token.
std::string LoggedUrl(CURLU* url) {
  return UrlPart(url, CURLUPART_SCHEME) + "://" + UrlPart(url, CURLUPART_HOST) + UrlPart(url, CURLUPART_PATH);
}

void LogFailure(const std::string& verb, const std::string& where, const std::string& why) {
  zt_log::CLog::GetInstance().OutputA(PRI_WARN, kLogCategory, "HTTP %s %s failed: %s", verb.c_str(), where.c_str(),
                                      why.c_str());
}

// The verb can go into the request line as it stands, so only capitals A to Z pass; "get", a space
// or a line break is refused.
bool IsVerb(const std::string& verb) {
  return !verb.empty() && std::all_of(verb.begin(), verb.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool IsSuccess(long status) { return status >= 200 && status < 300; }

// The body as it arrives: cut into pieces for text, or written to the file.
struct Transfer {
  CURL* handle = nullptr;
  // Null means text mode; OnBody chooses its path by this. Request opens and closes it.
  std::FILE* file = nullptr;
  const CHttpClient::FileProgress* progress = nullptr;
  std::uint64_t written = 0;
  std::uint64_t maxBytes = 0;  // 0: no bound
  // Lets Request tell the size bound from other write errors, since both reach it as
  // CURLE_WRITE_ERROR.
  bool tooLarge = false;
  std::uint64_t taken = 0;  // body bytes taken, in either mode
  std::string text;
  // Holds fewer than kPieceSize bytes between calls of OnBody, because libcurl's deliveries do not
  // line up with the pieces.
  std::string piece;

  // A piece counts up to its first zero byte.
  void TakePiece() {
    text.append(piece.data(), std::find(piece.begin(), piece.end(), '\0') - piece.begin());
    piece.clear();
  }
};

// libcurl's write callback. The unnamed size argument is always 1, so `size` is the byte count;
// returning any other count ends the transfer with CURLE_WRITE_ERROR.
size_t OnBody(char* data, size_t, size_t size, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  // Tested before the bytes are taken: with a bound of 100 and 90 taken, 10 more pass and 11 fail.
  // The bytes are already decoded, so a small gzip body that unpacks past the bound is stopped
  // too.
  if (transfer->maxBytes > 0 && transfer->taken + size > transfer->maxBytes) {
    transfer->tooLarge = true;
    return 0;  // ends the transfer as a write error
  }
  transfer->taken += size;
  if (transfer->file != nullptr) {
    long status = 0;
    curl_easy_getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &status);
    if (!IsSuccess(status)) return 0;  // an error page is no file: stop reading it
    const size_t put = std::fwrite(data, 1, size, transfer->file);
    transfer->written += put;
    if (put == size && transfer->progress != nullptr && *transfer->progress) {
      // libcurl reports -1 for an unknown length, which becomes an empty optional. The header
      // counts bytes as sent, so for a compressed body `written` may pass it.
      curl_off_t length = -1;
      curl_easy_getinfo(transfer->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      std::optional<std::uint64_t> announced;
      if (length >= 0) announced = static_cast<std::uint64_t>(length);
      (*transfer->progress)(transfer->written, announced);
    }
    return put;
  }
  // Fills pieces to exactly 1024 bytes whatever the delivery size: with 1000 held and 100
  // arriving, 24 complete the piece and 76 begin the next.
  for (size_t left = size; left > 0;) {
    const size_t take = std::min(left, CHttpClient::kPieceSize - transfer->piece.size());
    transfer->piece.append(data, take);
    data += take;
    left -= take;
    if (transfer->piece.size() == CHttpClient::kPieceSize) transfer->TakePiece();
  }
  return size;
}

// A nonzero return makes libcurl abort the transfer, which Request reports as kFailed.
int OnTransferInfo(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  return cancel != nullptr && cancel->load() ? 1 : 0;
}

}  // namespace

// The settings that outlast a request. Request resets the handle's options each time, so anything
// meant to persist must be kept here and applied again.
struct CHttpClient::Session {
  CURL* handle = nullptr;
  std::chrono::milliseconds connect = kConnectTimeout;
  std::chrono::milliseconds stall = kStallTimeout;
  std::string agent = kUserAgent;
  FileProgress progress;
  std::uint64_t maxBytes = 0;
  std::chrono::milliseconds total{0};
  const std::atomic<bool>* cancel = nullptr;
};

CHttpClient::CHttpClient() : m_session(std::make_unique<Session>()) {
  static std::once_flag once;
  // The global setup must come before the first handle and run once, even when clients are made on
  // several threads.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  m_session->handle = curl_easy_init();
}

CHttpClient::~CHttpClient() {
  if (m_session->handle != nullptr) curl_easy_cleanup(m_session->handle);
}

void CHttpClient::SetTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds stall) {
  m_session->connect = connect;
  m_session->stall = stall;
}

void CHttpClient::SetLimits(std::uint64_t maxBytes, std::chrono::milliseconds total) {
  m_session->maxBytes = maxBytes;
  m_session->total = total;
}

void CHttpClient::SetCancel(const std::atomic<bool>* cancel) { m_session->cancel = cancel; }

void CHttpClient::SetUserAgent(const std::string& agent) { m_session->agent = agent; }

void CHttpClient::SetFileProgress(FileProgress progress) { m_session->progress = std::move(progress); }

int CHttpClient::Post(const std::wstring& url, const std::wstring& body, std::wstring& answer) {
  return Request(L"POST", url, body, answer, false);
}

int CHttpClient::Get(const std::wstring& url, const std::wstring& localPath) {
  // Request takes this argument by non-const reference because text mode writes to it; file mode
  // only reads the path.
  std::wstring path = localPath;
  return Request(L"GET", url, L"", path, true);
}

// Address, scheme and verb are checked before the file is opened, so a request refused for one of
// them touches neither disk nor network.
int CHttpClient::Request(const std::wstring& verb, const std::wstring& url, const std::wstring& body,
                         std::wstring& answer, bool toFile) {
  if (!toFile) answer.clear();
  const std::string method = zt::WideToUtf8(verb);
  UrlHandle parsed(curl_url());
  // No flag asks libcurl to guess a scheme, so an address without one is refused here.
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, zt::WideToUtf8(url).c_str(), 0) != CURLUE_OK) {
    LogFailure(method, "(a malformed address)", "not parsed");
    return kFailed;
  }
  const std::string scheme = UrlPart(parsed.get(), CURLUPART_SCHEME);
  if (scheme != "http" && scheme != "https") {
    LogFailure(method, LoggedUrl(parsed.get()), "only http and https are served");
    return kFailed;
  }
  CURL* handle = m_session->handle;
  if (!IsVerb(method) || handle == nullptr) return kFailed;

  Transfer transfer;
  transfer.handle = handle;
  transfer.progress = &m_session->progress;
  transfer.maxBytes = m_session->maxBytes;
  std::filesystem::path file;
  if (toFile) {
    file = ztwnd_http::LocalPath(answer);
    // "wb" empties an older file of that name at once, so its content is lost even if the transfer
    // then fails.
    transfer.file = std::fopen(file.c_str(), "wb");
    if (transfer.file == nullptr) {
      LogFailure(method, LoggedUrl(parsed.get()), "the local file cannot be created");
      return kFailed;
    }
  }

  curl_slist* list = nullptr;
  for (const char* header : kHeaders) {
    // A failed append leaves the list as it was.
    if (curl_slist* longer = curl_slist_append(list, header)) list = longer;
  }
  const HeaderList headers(list);
  // libcurl keeps only a pointer to these bytes, so the string must live until the transfer ends;
  // the same holds for the header list.
  const std::string payload = zt::WideToUtf8(body);
  // libcurl counts this bound in whole seconds, so it is rounded up: 1500 ms gives 2. The minimum
  // is 1 because 0 would switch the stall check off.
  const long stallSeconds = std::max<long>(1, static_cast<long>((m_session->stall.count() + 999) / 1000));

  // A reset keeps the live connections and the TLS sessions of the handle.
  curl_easy_reset(handle);
  curl_easy_setopt(handle, CURLOPT_CURLU, parsed.get());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, kProtocols);
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(handle, CURLOPT_USERAGENT, m_session->agent.c_str());
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  // Our own Accept-Encoding line goes out in its place; this turns decoding on.
  curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_session->connect.count()));
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, stallSeconds);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  if (const char* caFile = std::getenv(kCaFileVariable); caFile != nullptr && *caFile != '\0') {
    curl_easy_setopt(handle, CURLOPT_CAINFO, caFile);
  }
  if (m_session->maxBytes > 0) {
    // Refuses by the announced length alone; a body without one is left to the count in OnBody.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_session->maxBytes));
  }
  if (m_session->total.count() > 0) {
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(m_session->total.count()));
  }
  if (m_session->cancel != nullptr) {
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &OnTransferInfo);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, m_session->cancel);
    // libcurl calls the progress function only when this option is 0; its default is 1.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  }
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  if (method == "GET" && payload.empty()) {
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  } else {
    // The explicit size keeps a zero byte in the body from cutting it short. A GET with a body
    // also comes this way and gets its verb back below.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(payload.size()));
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, payload.c_str());
    if (method != "POST") curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  const CURLcode code = curl_easy_perform(handle);
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  // The handle must not point at this call's URL and headers once they go.
  curl_easy_reset(handle);

  std::string failure;
  // Must come first: OnBody's refusal would otherwise be logged as a plain write error.
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    failure = "the answer is longer than " + std::to_string(m_session->maxBytes) + " bytes";
  } else if (code != CURLE_OK && !(toFile && code == CURLE_WRITE_ERROR && !IsSuccess(status))) {
    failure = curl_easy_strerror(code);
  } else if (toFile && !IsSuccess(status)) {
    // Reached also after OnBody has turned an error page away, so the log gives the status, such
    // as 404, instead of a write error. Text mode accepts any status.
    failure = "status " + std::to_string(status);
  }
  if (toFile) {
    // Closing flushes the buffered bytes, so a full disk may show only here. It also comes before
    // the removal below.
    const bool closed = std::fclose(transfer.file) == 0;
    if (failure.empty() && !closed) failure = "the local file cannot be written";
    if (!failure.empty()) {
      std::error_code ignored;
      std::filesystem::remove(file, ignored);
    }
  }
  if (!failure.empty()) {
    LogFailure(method, LoggedUrl(parsed.get()), failure);
    return code == CURLE_OPERATION_TIMEDOUT ? kTimedOut : kFailed;
  }
  if (!toFile) {
    // Takes the last, short piece: of 3000 bytes, 952 are still waiting after two full ones.
    // Decoding only the joined text keeps characters split between pieces whole.
    transfer.TakePiece();
    answer = zt::Utf8ToWide(transfer.text);
  }
  return kDone;
}
