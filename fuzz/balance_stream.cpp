// The balance-load client's reader: the input is the byte stream a
// balance-load server sends, cut into frames by the link's own reader and
// handed to the client's Update, which has the two requests of the seed
// session waiting (ids 1 and 2). Whatever the answers, each of the three
// server addresses in the global store stays one the links can use.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztdatacenter/balance/BalanceLoad.h"

namespace {

CBalanceLoad* balance = nullptr;
CBalanceTcpLink* reader = nullptr;

// A balance-load server that takes the connection and the requests and
// never answers on it: the answers come from the input.
int Listen(std::uint16_t& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 4) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    zt_fuzz::Fail("cannot listen for the balance-load client");
  }
  port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string& folder = zt_fuzz::UseScratchFolder();
  std::uint16_t port = 0;
  const int listener = Listen(port);
  // "localhost": a balancer at 127.0.0.1 is taken for none.
  zt_fuzz::PutFile(folder + "cfg/config.json", R"({"BL": {"ip": "localhost", "port": )" + std::to_string(port) + R"(},
    "TCP": {"ip": "127.0.0.1", "port": 17001}, "Trade": {"ip": "127.0.0.1", "port": 17002},
    "TradeCfg": {"ip": "127.0.0.1", "port": 17003}})");
  zt_fuzz::Check(ZtCfg().LoadConfigFile("config.json"), "the balance-load configuration does not load");
  balance = CBalanceLoad::getInstance();
  zt_fuzz::Check(balance != nullptr, "no balance-load client");
  // Kept open for the process: the requests lie in its buffer.
  zt_fuzz::Check(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) >= 0, "the balance-load client did not connect");
  std::atexit([] { CBalanceLoad::DestroyBalanceLoad(); });
  ztproto::LbReq all;
  for (int type : {1, 2, 3}) all.add_type(type);
  ztproto::LbReq trade;
  trade.add_type(2);
  zt_fuzz::Check(
      balance->ReqBalanceServerAddr(all, [](int) {}) == 1 && balance->ReqBalanceServerAddr(trade, [](int) {}) == 2,
      "the balance-load requests have other ids");
  // A failure of the stream only asks the client to reconnect its own link.
  reader = new CBalanceTcpLink([](std::int32_t status, std::shared_ptr<ztproto::BaseMsg> msg) {
    if (status == 0) balance->Update(status, std::move(msg));
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  const CQuoteTcpLink::ReadExact read = [&](char* buffer, int n) {
    if (size - at < static_cast<std::size_t>(n)) return 0;
    std::memcpy(buffer, data + at, static_cast<std::size_t>(n));
    at += static_cast<std::size_t>(n);
    return n;
  };
  while (reader->ReceiveFrame(read)) {
  }
  ZtGlobal* store = ZtGlobal::GetInstance();
  for (const char* key : {zt::gkey::IpAddrTcp, zt::gkey::IpAddrTrade, zt::gkey::IpAddrConfig}) {
    zt_fuzz::Check(IsServerAddress(store->GetStr(key)), "a server address that is no host:port");
  }
  return 0;
}
