/*
 * Gives the HTTP tests the far ends they talk to, some in-process and one as a child process. The
 * test fixture starts a simulator for each test and scripts its replies by path, while the silent
 * listener and the refused port share one helper that binds a loopback socket to a port the kernel
 * picks. The HTTPS helper works in a fixed order: openssl makes the certificates, a Python server
 * is spawned with a pipe as its stdin, and the ports are read from a file it is awaited to write.
 * A failure on the way leaves the port list empty, so Ready() must be checked before Url().
 */
#include "ztwnd/framework/http/tests/HttpTesting.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <sstream>

#include "platform/base/testing/TestSupport.h"
#include "ztdatacenter/quote/tests/QuoteFixtures.h"
#include "ztbase/text/Encoding.h"

extern char** environ;

namespace zt_http_test {

namespace {

// A TCP socket bound to 127.0.0.1 on a free port; -1 on failure.
int BoundSocket(int& port) {
  // Close-on-exec keeps the socket out of the openssl and Python children, which would otherwise
  // hold the port open after this process closes it.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // The port stays zero here, which asks the kernel to choose a free one; getsockname then tells
  // which it was.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

}  // namespace

// The last argument overwrites a value already set, and the change holds for the whole process.
void KeepProxyOffLoopback() { ::setenv("no_proxy", "127.0.0.1,localhost", 1); }

std::unique_ptr<ztsim::Simulator> StartWebSimulator(std::string& error) {
  ztsim::SimOptions options = ztsim::InProcessOptions(zt_test::SourceDir());
  // Only the web side is used: a small market keeps the start quick.
  options.marketFile = zt_test::TempDir() + "market.json";
  if (!zt_test::WriteFile(options.marketFile, zt_test::kSmallMarket)) {
    error = "cannot write " + options.marketFile;
    return nullptr;
  }
  auto sim = std::make_unique<ztsim::Simulator>(options);
  // On failure Start's reason is left in `error`, and the simulator is destroyed on return.
  if (!sim->Start(error)) return nullptr;
  KeepProxyOffLoopback();
  return sim;
}

void SimWebTest::SetUp() {
  std::string error;
  sim_ = StartWebSimulator(error);
  // A fatal failure in SetUp makes gtest skip the test body, so the helpers below use sim_ without
  // a null check.
  ASSERT_TRUE(sim_) << error;
}

void SimWebTest::TearDown() { sim_.reset(); }

std::wstring SimWebTest::Url(const std::string& path) const { return zt::Utf8ToWide(sim_->WebRoot() + path); }

void SimWebTest::Answer(const std::string& path, int status, const std::string& body) {
  ztsim::http::WebScript script;
  script.path = path;
  script.status = status;
  script.body = body;
  sim_->ScriptWebAnswer(script);
}

void SimWebTest::AnswerRaw(const std::string& path, const std::string& reply) {
  ztsim::http::WebScript script;
  script.path = path;
  script.body = reply;
  // With raw set, the body carries the status line and headers too, so no status is given;
  // RawReply builds such text.
  script.raw = true;
  sim_->ScriptWebAnswer(script);
}

ztsim::http::WebRequest SimWebTest::LastRequest() const {
  const std::vector<ztsim::http::WebRequest> requests = sim_->WebRequests();
  // Before any request this is a default WebRequest, not an error.
  return requests.empty() ? ztsim::http::WebRequest{} : requests.back();
}

SilentListener::SilentListener() {
  fd_ = BoundSocket(port_);
  if (fd_ >= 0 && ::listen(fd_, 8) != 0) Close();
}

SilentListener::~SilentListener() { Close(); }

std::wstring SilentListener::Url(const std::string& path) const {
  return zt::Utf8ToWide("http://127.0.0.1:" + std::to_string(port_) + path);
}

bool SilentListener::Connected() const {
  pollfd waiting{fd_, POLLIN, 0};
  // A listening socket polls readable once a finished connection waits to be accepted. Nobody
  // accepts, so this stays true until Close; the zero timeout makes it a plain look without
  // waiting.
  return fd_ >= 0 && ::poll(&waiting, 1, 0) == 1;
}

void SilentListener::Close() {
  if (fd_ >= 0) ::close(fd_);
  // Forgetting the descriptor lets the destructor run after an explicit Close without closing a
  // number that has since been reused.
  fd_ = -1;
}

int RefusedPort() {
  int port = 0;
  // The socket is bound only to learn a free port and is never put to listening. The result is 0
  // if no socket could be bound.
  const int fd = BoundSocket(port);
  if (fd >= 0) ::close(fd);
  return port;
}

std::string Gzip(const std::string& bytes) {
  z_stream stream{};
  // Window bits of 15 plus 16 select the gzip wrapper instead of the zlib one.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // The bound is asked for after the init because it depends on the settings; with that much room
  // a single deflate call with Z_FINISH takes the whole input.
  std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::string RawReply(const std::string& statusLine, const std::vector<std::string>& headers, const std::string& body) {
  // No length header is added: "200 OK", one header "A: b" and body "x" give "HTTP/1.1 200
  // OK\r\nA: b\r\n\r\nx".
  std::string reply = "HTTP/1.1 " + statusLine + "\r\n";
  for (const std::string& header : headers) reply += header + "\r\n";
  return reply + "\r\n" + body;
}

HttpsServers::HttpsServers(const std::string& folder) {
  // -nodes leaves the keys unencrypted, so openssl does not stop to ask for a passphrase.
  const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2";
  const std::string dir = folder + "/";
  // The CA, and a certificate it signs for each list of names.
  if (!Run("openssl req -x509" + ec + " -subj /CN=TestCA -keyout " + dir + "ca.key -out " + dir +
           "ca.pem -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign")) {
    return;
  }
  // Writes the extension file first, then makes a key and request, then has the CA sign it. The
  // host names come from the extension file at signing, not from the request.
  auto signedFor = [&](const std::string& name, const std::string& names) {
    zt_test::WriteFile(dir + name + ".ext", "subjectAltName=" + names + "\nbasicConstraints=CA:FALSE\n");
    return Run("openssl req" + ec + " -subj /CN=" + name + " -keyout " + dir + name + ".key -out " + dir + name +
               ".csr") &&
           Run("openssl x509 -req -days 2 -in " + dir + name + ".csr -CA " + dir + "ca.pem -CAkey " + dir +
               "ca.key -CAcreateserial -out " + dir + name + ".pem -extfile " + dir + name + ".ext");
  };
  const std::string loopback = "IP:127.0.0.1,DNS:localhost";
  if (!signedFor("trusted", loopback) || !signedFor("other", "DNS:other.example") ||
      !Run("openssl req -x509" + ec + " -subj /CN=127.0.0.1 -keyout " + dir + "self.key -out " + dir +
           "self.pem -addext subjectAltName=" + loopback)) {
    return;
  }
  caFile_ = dir + "ca.pem";

  int input[2];
  // Close-on-exec keeps the write end out of the child, so closing it here gives the child end of
  // input. The copy dup2 puts at descriptor 0 does not carry the flag.
  if (::pipe2(input, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  const std::string script = zt_test::SourceDir() + "ztwnd/framework/http/tests/https_server.py";
  const std::string portFile = dir + "ports";
  std::vector<std::string> args = {"/usr/bin/python3", script, portFile};
  // The order must match Which, because Url uses the enum value as the index into the ports.
  for (const char* name : {"trusted", "self", "other"}) {
    args.push_back(dir + name + ".pem");
    args.push_back(dir + name + ".key");
  }
  std::vector<char*> argv;
  // These pointers refer into the strings of `args`, which must stay unchanged until the spawn.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  stdinFd_ = input[1];
  if (spawned != 0) {
    // A failed spawn leaves the pid unspecified; -1 keeps the destructor from waiting for or
    // killing some other process.
    pid_ = -1;
    return;
  }
  // On a timeout the ports stay empty but the pid and pipe are kept, so the destructor still ends
  // the child.
  if (!zt_test::WaitUntil([&] { return zt_test::FileExists(portFile); }, std::chrono::seconds(10))) return;
  std::istringstream ports(zt_test::ReadFile(portFile));
  for (int port; ports >> port;) ports_.push_back(port);
}

HttpsServers::~HttpsServers() {
  // Closing the pipe comes first, as it is the signal to end; the child then has five seconds
  // before it is killed. Either way waitpid collects it, so no zombie remains.
  if (stdinFd_ >= 0) ::close(stdinFd_);
  if (pid_ > 0) {
    int status = 0;
    if (!zt_test::WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, std::chrono::seconds(5))) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
  }
}

std::wstring HttpsServers::Url(Which which, const std::string& host) const {
  // at() throws when the servers did not start and there is no such port.
  return zt::Utf8ToWide("https://" + host + ":" + std::to_string(ports_.at(which)) + "/");
}

}  // namespace zt_http_test
