// A port on 127.0.0.1 where connections are refused, for tests of an unreachable service.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <string>

namespace qor::test {

// Holds a socket bound to a free port of 127.0.0.1 that never listens: connecting to the port
// is refused, and no other socket can take the port while the object lives (a port that was
// merely free a moment ago could be taken by a parallel test). Aborts when nothing can be bound.
class ClosedPort {
 public:
  ClosedPort() {
#ifdef _WIN32
    WSADATA wsa;
    if (::WSAStartup(MAKEWORD(2, 2), &wsa) != 0) fail();
    // Exclusive use: no other socket may bind the port, even with SO_REUSEADDR.
    fd_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    BOOL on = TRUE;
    if (fd_ == INVALID_SOCKET || ::setsockopt(fd_, SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                                              reinterpret_cast<const char*>(&on), sizeof on) != 0) {
      fail();
    }
#else
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) fail();
#endif
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      fail();
    }
    port_ = ntohs(addr.sin_port);
  }
  ~ClosedPort() {
#ifdef _WIN32
    ::closesocket(fd_);
    ::WSACleanup();
#else
    ::close(fd_);
#endif
  }
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;

  int Port() const {
    return port_;
  }
  // "127.0.0.1:<port>"
  std::string HostPort() const {
    return "127.0.0.1:" + std::to_string(port_);
  }

 private:
  [[noreturn]] static void fail() {
    std::fprintf(stderr, "ClosedPort: cannot bind 127.0.0.1\n");
    std::abort();
  }

#ifdef _WIN32
  SOCKET fd_ = INVALID_SOCKET;
#else
  int fd_ = -1;
#endif
  int port_ = 0;
};

}  // namespace qor::test
