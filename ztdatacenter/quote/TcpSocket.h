// Blocking IPv4 TCP primitives shared by the data centre's framed links:
// address parsing, a connect bounded in time, keepalive set-up and
// exact-length reads and writes with the stall rule. Failures leave a
// Winsock error number in the calling thread's last socket error, as the
// links report it. Free functions; any thread may call them.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>

#include "ztdatacenter/ZtDataCenterExport.h"

namespace zt_quote {

inline constexpr int kInvalidSocket = -1;

// The calling thread's last socket error (a Winsock number; 0 for none).
ZTDATACENTER_API int LastSocketError();
void SetLastSocketError(int winsockError);

// "host:port" as the links read it from the global store: the host is what
// precedes the first colon; the port is the rest with further colons
// dropped, read as its leading decimal digits (none gives 0).
struct TcpAddress {
  std::string host;
  int port = 0;
};
// False for a text of more than 99 characters, a host of more than 89 or a
// port part of more than 8.
bool ParseTcpAddress(const std::string& text, TcpAddress& out);

// The host as a dotted IPv4 address, else the first IPv4 address a lookup
// gives. False (last error set) when neither works.
bool ResolveIPv4(const std::string& host, in_addr& out);

// Connects a blocking socket, giving up after `timeoutMs`; the socket stays
// blocking. False with the last error set (WSAETIMEDOUT on a time-out,
// WSAECONNREFUSED when the socket connected to itself).
ZTDATACENTER_API bool ConnectBounded(int fd, const sockaddr_in& addr, int timeoutMs);

// Keepalive on, first probe after 5 s idle, then every second, ten probes.
// `step` names what failed: 1 enabling, 2 setting the values.
bool SetQuoteKeepAlive(int fd, int& step);

// Waits until the socket can be read (data, its end or an error): 1 then,
// 0 after `timeoutMs` without, -1 when the wait failed (last error set).
int WaitReadable(int fd, int timeoutMs);

// Reads exactly n bytes: n when all came, 0 when the peer closed first, -1
// on an error or when the read did not end within `stallMs` (the socket is
// then shut down): silence inside a read counts as much as slow pieces.
// The time runs from the call or, with `firstWaits`, from the first byte,
// whose wait is then not bounded (for a reply that may take its time).
int RecvExact(int fd, char* buf, int n, int stallMs, bool firstWaits);

// Writes exactly n bytes: n, or -1 on an error, a send that took nothing,
// or a stall as for RecvExact.
int SendExact(int fd, const char* data, int n, int stallMs);

}  // namespace zt_quote
