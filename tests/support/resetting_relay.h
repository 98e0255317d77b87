// A TCP relay on 127.0.0.1 in front of a test server that resets one connection: the request
// numbered resetAt (from 1, counted over every connection of the relay) never reaches the
// server; its connection is closed with a reset (RST) instead, as a crashed proxy or a
// restarting load balancer does. Everything else passes through unchanged.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qor::test {

namespace relay_socket {
#ifdef _WIN32
using Socket = SOCKET;
inline constexpr Socket kNone = INVALID_SOCKET;
inline constexpr int kNoSignal = 0;
inline int pollSockets(WSAPOLLFD* p, ULONG n, int ms) {
  return ::WSAPoll(p, n, ms);
}
inline void closeSocket(Socket s) {
  ::closesocket(s);
}
using PollFD = WSAPOLLFD;
#else
using Socket = int;
inline constexpr Socket kNone = -1;
inline constexpr int kNoSignal = MSG_NOSIGNAL;
inline int pollSockets(pollfd* p, nfds_t n, int ms) {
  return ::poll(p, n, ms);
}
inline void closeSocket(Socket s) {
  ::close(s);
}
using PollFD = pollfd;
#endif
}  // namespace relay_socket

class ResettingRelay {
  using Socket = relay_socket::Socket;

 public:
  ResettingRelay(int targetPort, int resetAt) : target_(targetPort), resetAt_(resetAt) {
#ifdef _WIN32
    WSADATA wsa;
    if (::WSAStartup(MAKEWORD(2, 2), &wsa) != 0) std::abort();
#endif
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = loopback(0);
    socklen_t len = sizeof addr;
    if (listen_ == relay_socket::kNone ||
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_, 16) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      std::fprintf(stderr, "ResettingRelay: cannot listen on 127.0.0.1\n");
      std::abort();
    }
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~ResettingRelay() {
    stop_ = true;
    acceptor_.join();
    for (auto& t : connections_)
      t.join();
    relay_socket::closeSocket(listen_);
#ifdef _WIN32
    ::WSACleanup();
#endif
  }
  ResettingRelay(const ResettingRelay&) = delete;
  ResettingRelay& operator=(const ResettingRelay&) = delete;

  std::string BaseURL() const {
    return "http://127.0.0.1:" + std::to_string(port_);
  }

 private:
  static sockaddr_in loopback(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    return addr;
  }

  static bool sendAll(Socket fd, const char* data, std::size_t n) {
    while (n > 0) {
      auto sent = ::send(fd, data, static_cast<int>(n), relay_socket::kNoSignal);
      if (sent <= 0) return false;
      data += sent;
      n -= static_cast<std::size_t>(sent);
    }
    return true;
  }

  void acceptLoop() {
    while (!stop_) {
      relay_socket::PollFD p{listen_, POLLIN, 0};
      if (relay_socket::pollSockets(&p, 1, 20) <= 0) continue;
      Socket client = ::accept(listen_, nullptr, nullptr);
      if (client != relay_socket::kNone)
        connections_.emplace_back([this, client] { relay(client); });
    }
  }

  // Passes bytes both ways; a request is counted when the blank line ending its headers goes
  // by, and the one numbered resetAt_ is cut with a reset before any of it is passed on.
  void relay(Socket client) {
    Socket server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = loopback(target_);
    if (server == relay_socket::kNone ||
        ::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      relay_socket::closeSocket(client);
      if (server != relay_socket::kNone) relay_socket::closeSocket(server);
      return;
    }
    std::string tail;  // the last bytes of the client's stream: a header end split in two
    std::vector<char> buf(1 << 16);
    while (!stop_) {
      relay_socket::PollFD p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      if (relay_socket::pollSockets(p, 2, 20) <= 0) continue;
      if (p[0].revents != 0) {
        auto n = ::recv(client, buf.data(), static_cast<int>(buf.size()), 0);
        if (n <= 0) break;
        std::string seen = tail + std::string(buf.data(), static_cast<std::size_t>(n));
        int ends = 0;
        for (std::size_t at = seen.find("\r\n\r\n"); at != std::string::npos;
             at = seen.find("\r\n\r\n", at + 4))
          ++ends;
        tail = seen.substr(seen.size() - std::min<std::size_t>(3, seen.size()));
        int before = requests_.fetch_add(ends);
        if (before < resetAt_ && before + ends >= resetAt_) {
          linger reset{1, 0};
          ::setsockopt(client, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&reset),
                       sizeof reset);
          break;
        }
        if (!sendAll(server, buf.data(), static_cast<std::size_t>(n))) break;
      }
      if (p[1].revents != 0) {
        auto n = ::recv(server, buf.data(), static_cast<int>(buf.size()), 0);
        if (n <= 0) break;
        if (!sendAll(client, buf.data(), static_cast<std::size_t>(n))) break;
      }
    }
    relay_socket::closeSocket(client);
    relay_socket::closeSocket(server);
  }

  int target_;
  int resetAt_;
  Socket listen_ = relay_socket::kNone;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread acceptor_;
  std::vector<std::thread> connections_;
};

}  // namespace qor::test
