/*
 * Keeps one running copy of a program per user with a lock on a file, and lets a later copy reach
 * the one that holds it. CreateMutexW builds a NamedMutex whose Open tries the lock; the winner
 * starts a listener thread on a socket beside the file. ActivateMutexHolder, called in the later
 * copy, sends a fixed request there, and the listener runs the handler before it answers with one
 * byte. Destroying the object stops the thread first and gives up the lock last.
 */
#include "platform/base/NamedMutex.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/base/ExceptionFilter.h"
#include "platform/base/HandleTable.h"
#include "platform/base/LastError.h"
#include "platform/base/Paths.h"
#include "platform/base/WideText.h"

namespace {

// The array includes a terminating zero that is not sent, so the request is sizeof - 1 = 9 bytes
// long on both sides.
constexpr char kActivate[] = "activate\n";
constexpr int kAnswerTimeoutMs = 2000;

// "<folder><name>-<uid>" with the characters a file name cannot hold replaced.
std::string BasePath(LPCWSTR name) {
  std::string file = zt::WideToUtf8Text(name);
  for (char& c : file) {
    if (c == '/' || c == '\0') c = '_';
  }
  // The user id keeps users apart when the folder is a shared one: the name "a/b" of user 1000
  // becomes "a_b-1000".
  return zt::MutexFolder() + file + "-" + std::to_string(::getuid());
}

// The socket's address. A path longer than an address holds is reached
// through a descriptor of its folder, which `folder` keeps open meanwhile.
bool FillAddress(const std::string& path, sockaddr_un* address, int* folder) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  std::string reach = path;
  // The path must be shorter than the field so that the zeroed buffer still ends it. With the
  // folder open as descriptor 5, ".../x.sock" is reached as "/proc/self/fd/5/x.sock", which works
  // only until that descriptor is closed, so it has to outlive the bind or connect.
  if (reach.size() >= sizeof address->sun_path) {
    const size_t slash = path.rfind('/');
    *folder = ::open(path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (*folder < 0) return false;
    reach = "/proc/self/fd/" + std::to_string(*folder) + path.substr(slash);
    if (reach.size() >= sizeof address->sun_path) return false;
  }
  std::memcpy(address->sun_path, reach.c_str(), reach.size());
  return true;
}

// Closes a descriptor when the scope ends.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

void SetTimeouts(int fd, int ms) {
  // Splits milliseconds into seconds and microseconds: 2500 gives 2 and 500000. The limit applies
  // to each read or send, not to the whole exchange.
  timeval limit{ms / 1000, (ms % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// The lock and, while it is held, the socket another copy knocks on.
class NamedMutex {
 public:
  explicit NamedMutex(std::string base) : base_(std::move(base)) {}
  ~NamedMutex() { Release(); }
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // False, with errno, when the lock file cannot be opened; `held` says
  // whether this object got the lock.
  bool Open(bool* held) {
    // The lock belongs to the open file, so a started program that inherited the descriptor would
    // keep it locked after this process let go; O_CLOEXEC prevents that. O_NOFOLLOW makes the open
    // fail on a symbolic link.
    lock_ = ::open((base_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_ < 0) return false;
    if (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
      ::close(lock_);
      lock_ = -1;
      *held = false;
      return true;
    }
    *held = true;
    // Must come after the lock is won: Listen removes an existing socket file, which could
    // otherwise belong to a live holder. If Listen fails the lock still counts, and only
    // activation is lost.
    Listen();
    return true;
  }

  void SetHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> guard(handlerLock_);
    handler_ = std::move(handler);
  }

 private:
  void Listen() {
    const std::string path = base_ + ".sock";
    sockaddr_un address;
    Descriptor folder;
    if (!FillAddress(path, &address, &folder.fd)) return;
    ::unlink(path.c_str());  // left by a holder that ended without closing
    listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    if (listen_ < 0 || wake_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listen_, 4) != 0) {
      CloseSockets();
      return;
    }
    ::chmod(path.c_str(), 0600);
    bound_ = true;
    listener_ = std::thread([this] { Serve(); });
  }

  void Serve() {
    zt::InstallThreadCrashStack();
    pollfd fds[2] = {{listen_, POLLIN, 0}, {wake_, POLLIN, 0}};
    while (true) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // Looked at before the listening socket, so a stop request wins over connections still
      // waiting.
      if (fds[1].revents != 0) return;
      if ((fds[0].revents & POLLIN) == 0) continue;
      const int peer = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (peer < 0) continue;
      Answer(peer);
      ::close(peer);
    }
  }

  // Only a copy of this user may ask; the request is one line.
  void Answer(int peer) {
    ucred who{};
    socklen_t size = sizeof who;
    if (::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &who, &size) != 0 || who.uid != ::getuid()) return;
    SetTimeouts(peer, kAnswerTimeoutMs);
    char request[sizeof kActivate] = {};
    size_t got = 0;
    // A stream may deliver the request in pieces. End of stream, an error or a timeout drops it
    // unanswered, and the asking copy then gets false.
    while (got < sizeof kActivate - 1) {
      const ssize_t n = ::read(peer, request + got, sizeof kActivate - 1 - got);
      if (n <= 0) return;
      got += static_cast<size_t>(n);
    }
    if (std::memcmp(request, kActivate, sizeof kActivate - 1) != 0) return;
    // Copied under the lock but run outside it, so a handler can itself call
    // SetMutexActivationHandler without a deadlock.
    std::function<void()> handler;
    {
      std::lock_guard<std::mutex> guard(handlerLock_);
      handler = handler_;
    }
    if (handler) handler();
    // Without MSG_NOSIGNAL, a peer that has already given up would raise SIGPIPE here. The answer
    // is sent even when no handler is set.
    [[maybe_unused]] ssize_t n = ::send(peer, "1", 1, MSG_NOSIGNAL);
  }

  // The join waits for a handler that is still running, so a handler must neither close this mutex
  // nor wait for the thread that does.
  void Release() {
    if (listener_.joinable()) {
      const std::uint64_t one = 1;
      [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
      listener_.join();
    }
    // The socket goes before the lock, so a next holder's socket is never removed.
    if (bound_) ::unlink((base_ + ".sock").c_str());
    CloseSockets();
    // The lock file itself stays on disk. If it were deleted, one copy could lock the old file
    // while another created and locked a new one.
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
  }

  void CloseSockets() {
    if (listen_ >= 0) ::close(listen_);
    if (wake_ >= 0) ::close(wake_);
    listen_ = wake_ = -1;
  }

  const std::string base_;
  int lock_ = -1;
  int listen_ = -1;
  int wake_ = -1;
  bool bound_ = false;
  std::thread listener_;
  std::mutex handlerLock_;
  std::function<void()> handler_;
};

zt::HandleTable<HANDLE, NamedMutex>& Mutexes() {
  // This range lies apart from those of the process and snapshot tables, which lets CloseHandle
  // try one table after another.
  static zt::HandleTable<HANDLE, NamedMutex> table(0x72000000);
  return table;
}

}  // namespace

HANDLE CreateMutexW(void*, BOOL, LPCWSTR name) {
  auto mutex = std::make_shared<NamedMutex>(BasePath(name != nullptr ? name : L""));
  bool held = false;
  if (!mutex->Open(&held)) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    return nullptr;
  }
  HANDLE handle = Mutexes().Add(std::move(mutex));
  SetLastError(held ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
  return handle;
}

namespace zt {

void SetMutexActivationHandler(HANDLE mutex, std::function<void()> handler) {
  if (auto found = Mutexes().Find(mutex)) found->SetHandler(std::move(handler));
}

bool ActivateMutexHolder(LPCWSTR name) {
  sockaddr_un address;
  Descriptor folder;
  if (!FillAddress(BasePath(name != nullptr ? name : L"") + ".sock", &address, &folder.fd)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  SetTimeouts(fd, kAnswerTimeoutMs);
  char answer = 0;
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                  ::send(fd, kActivate, sizeof kActivate - 1, MSG_NOSIGNAL) == sizeof kActivate - 1 &&
                  ::read(fd, &answer, 1) == 1 && answer == '1';
  ::close(fd);
  return ok;
}

std::string MutexFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat info {};
  // Both copies must arrive at the same folder, or each would find its own lock free. A relative
  // path or a folder of another user is passed over for the temporary folder.
  if (runtime != nullptr && *runtime == '/' && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) &&
      info.st_uid == ::getuid()) {
    std::string folder = runtime;
    if (folder.back() != '/') folder += '/';
    return folder;
  }
  return GetTempFolder();
}

namespace detail {

// The pointer Remove returns dies here, outside the table's lock, so joining the listener does not
// hold up other handles.
bool CloseMutexHandle(HANDLE handle) { return Mutexes().Remove(handle) != nullptr; }

}  // namespace detail
}  // namespace zt
