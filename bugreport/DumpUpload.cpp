/*
 * Sends crash dumps one by one, each as a multipart POST whose body is produced while libcurl asks
 * for it. UploadDumpFiles lists the folder, then calls UploadDumpFile for each dump and removes
 * those the server took. UploadDumpFile checks the address first, opens the dump, builds the text
 * before and after it, and declares the total length from the size at that moment. Body then has
 * to deliver exactly that many bytes through the read callback. The descriptor, the buffer, the
 * header list and the parsed address are held by owners in UploadDumpFile, since libcurl uses them
 * until the transfer returns.
 */
#include "bugreport/DumpUpload.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "ZTControls/msgbox/ZTMessageBox.h"
#include "bugreport/BugReportConfig.h"
#include "platform/base/Paths.h"
#include "ztbase/config/ZtCfg.h"

namespace {

// Limits the connecting phase alone, so a large dump on a slow line is not cut off by it.
constexpr long kConnectTimeoutMs = 5000;

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// Sole owner of a descriptor. Copying is deleted because two owners would close the same number
// twice; a negative value from a failed open is kept but not closed.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// libcurl hands out an allocated string, so it is copied and released with curl_free. A part the
// address lacks gives an empty string.
std::string UrlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) return {};
  std::string copy = text;
  curl_free(text);
  return copy;
}

bool IsLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "[::1]") return true;
  in_addr v4{};
  return ::inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

// The parsed address, or null for one without a host or that would send a
// dump where it may be read on the way: anything but https, except http
// to this machine.
UrlHandle ParseAddress(const std::string& address, bool& loopback) {
  UrlHandle url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) return nullptr;
  std::string scheme = UrlPart(url.get(), CURLUPART_SCHEME);
  std::string host = UrlPart(url.get(), CURLUPART_HOST);
  if (host.empty()) return nullptr;
  loopback = IsLoopbackHost(host);
  if (scheme == "https" || (scheme == "http" && loopback)) return url;
  return nullptr;
}

// The request body: the text part, the dump in reads of kUploadChunk
// bytes, the closing part. At most the length the dump had when the
// request was declared.
class Body {
 public:
  // The descriptor and the buffer are borrowed and must outlive the transfer.
  Body(std::string head, int fd, uint64_t fileSize, char* buffer, std::string tail)
      : head_(std::move(head)), tail_(std::move(tail)), fd_(fd), fileLeft_(fileSize), buffer_(buffer) {}

  static size_t Read(char* out, size_t size, size_t count, void* self) {
    return static_cast<Body*>(self)->Fill(out, size * count);
  }

 private:
  // Fills the room from the current source and moves to the next when it is used up. A dump of
  // 200000 bytes takes three reads of 65536 and one of 3392.
  size_t Fill(char* out, size_t room) {
    size_t given = 0;
    while (given < room) {
      if (headAt_ < head_.size()) {
        // The order of the branches is the order of the body. Buffered bytes come before the next
        // read, which would overwrite them.
        given += Take(head_.data(), head_.size(), headAt_, out + given, room - given);
      } else if (bufferAt_ < bufferHas_) {
        given += Take(buffer_, bufferHas_, bufferAt_, out + given, room - given);
      } else if (fileLeft_ > 0) {
        // Capped by what is left of the declared size, so a dump that grows meanwhile does not
        // push the body past its Content-Length.
        ssize_t n = ::read(fd_, buffer_, static_cast<size_t>(std::min<uint64_t>(kUploadChunk, fileLeft_)));
        if (n < 0) return CURL_READFUNC_ABORT;
        if (n == 0) {
          // Shorter than declared: the transfer fails on the missing bytes.
          fileLeft_ = 0;
          return given;
        }
        bufferHas_ = static_cast<size_t>(n);
        bufferAt_ = 0;
        fileLeft_ -= static_cast<uint64_t>(n);
      } else if (tailAt_ < tail_.size()) {
        given += Take(tail_.data(), tail_.size(), tailAt_, out + given, room - given);
      } else {
        // Everything is out; the next call returns 0, which libcurl takes as the end of the body.
        break;
      }
    }
    return given;
  }

  // Copies what fits and advances the caller's position, so a piece can be spread over several
  // calls.
  static size_t Take(const char* from, size_t size, size_t& at, char* out, size_t room) {
    size_t n = std::min(room, size - at);
    std::memcpy(out, from + at, n);
    at += n;
    return n;
  }

  std::string head_;
  std::string tail_;
  int fd_;
  uint64_t fileLeft_;
  char* buffer_;
  size_t headAt_ = 0;
  size_t tailAt_ = 0;
  size_t bufferHas_ = 0;
  size_t bufferAt_ = 0;
};

// The reply may arrive in several pieces, so each is appended. Returning less than was offered
// would make libcurl abort.
size_t AppendReply(char* data, size_t size, size_t count, void* response) {
  static_cast<std::string*>(response)->append(data, size * count);
  return size * count;
}

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

int UploadDumpFile(const std::wstring& address, const std::string& path, std::string& response) {
  if (address.empty() || path.empty()) return kUploadEmptyArgument;
  InitCurlOnce();
  bool loopback = false;
  UrlHandle url = ParseAddress(ZtCfg::UNICODEtoUTF8(address), loopback);
  if (!url) return kUploadBadAddress;

  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  // The size is taken from the open descriptor, so it belongs to the very file that is read.
  if (file.get() < 0 || ::fstat(file.get(), &st) != 0) {
    CZTMessageBox(L"Unable to open the file.");
    return kUploadCannotOpen;
  }
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
  const std::string name = path.substr(path.rfind('/') + 1);
  const std::string boundary = kUploadBoundary;
  std::string head = "--" + boundary + "\r\n";
  head += "Content-Disposition: form-data; name=\"recordid\"\r\n\r\n";
  head += "1\r\n";
  head += "--" + boundary + "\r\n";
  head += "Content-Disposition: form-data; name=\"upfile\"; filename=\"" + name + "\"\r\n";
  head += "Content-Type: application/x-www-form-urlencoded\r\n";
  head += "Content-Transfer-Encoding: binary\r\n\r\n";
  // The leading CR LF belongs to the delimiter and not to the dump's bytes.
  std::string tail = "\r\n--" + boundary + "\r\n";
  tail += "Content-Disposition: form-data; name=\"submitted\"\r\n\r\n";
  tail += "hello\r\n";
  tail += "--" + boundary + "--\r\n";
  const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
  // Has to be computed here, before head and tail are moved into the body.
  const curl_off_t total = static_cast<curl_off_t>(head.size() + fileSize + tail.size());

  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kUploadChunk]);
  if (!buffer) return kUploadNoMemory;
  Body body(std::move(head), file.get(), fileSize, buffer.get(), std::move(tail));

  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return kUploadFailed;
  curl_slist* list = nullptr;
  // No "Expect": the body follows the head at once.
  for (const std::string& line : {"Content-Type: multipart/form-data; boundary=" + boundary, std::string("Accept: */*"),
                                  std::string("Expect:")}) {
    // A failed append leaves the old list intact, so that one is freed. The text is copied, so the
    // temporary line may go.
    curl_slist* grown = curl_slist_append(list, line.c_str());
    if (grown == nullptr) {
      curl_slist_free_all(list);
      return kUploadFailed;
    }
    list = grown;
  }
  std::unique_ptr<curl_slist, ListDeleter> headers(list);
  CURL* h = easy.get();
  // Hands over the address that was checked, so no second parse can read it differently.
  curl_easy_setopt(h, CURLOPT_CURLU, url.get());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "ztbugreport");
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  // The system's proxy settings, but never for this machine.
  if (loopback) curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(h, CURLOPT_POST, 1L);
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, total);
  curl_easy_setopt(h, CURLOPT_READFUNCTION, &Body::Read);
  curl_easy_setopt(h, CURLOPT_READDATA, &body);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AppendReply);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &response);
  // An HTTP error status still counts as a completed transfer here, so the status is looked at
  // separately. Redirects are not followed, and a 3xx answer ends as refused.
  if (curl_easy_perform(h) != CURLE_OK) return kUploadFailed;
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  return status >= 200 && status < 300 ? kUploadOk : kUploadRefused;
}

int UploadDumpFiles() {
  const std::string folder = zt::GetProductFolder();
  if (folder.empty()) return 0;
  // The names are collected before the first upload, so removing dumps does not disturb the
  // listing.
  std::vector<std::string> dumps;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      struct stat st {};
      // A name must be longer than the ending itself: ".dmp" alone is skipped, "a.dmp" is taken.
      // Directories with such a name fail the file type check.
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dmp") == 0 &&
          ::stat((folder + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        dumps.push_back(folder + name);
      }
    }
    ::closedir(dir);
  }
  const std::vector<std::wstring> config = LoadBugReportConfig();
  if (config.empty()) return 0;
  // Counts a dump once it was both taken by the server and removed from the folder.
  int sent = 0;
  for (const std::string& dump : dumps) {
    std::string response;
    // A dump the server has is not sent again after the next crash; one it
    // refused or never got waits for the next report.
    if (UploadDumpFile(config[0], dump, response) == kUploadOk && ::unlink(dump.c_str()) == 0) ++sent;
  }
  return sent;
}
