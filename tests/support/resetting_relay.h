// A TCP relay on 127.0.0.1 in front of a test server that resets one connection: the request
// numbered resetAt (from 1, counted over every connection of the relay) never reaches the
// server; its connection is closed with a reset (RST) instead, as a crashed proxy or a
// restarting load balancer does. Everything else passes through unchanged.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qor::test {

class ResettingRelay {
 public:
  ResettingRelay(int targetPort, int resetAt) : target_(targetPort), resetAt_(resetAt) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = loopback(0);
    socklen_t len = sizeof addr;
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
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
    ::close(listen_);
  }
  ResettingRelay(const ResettingRelay&) = delete;
  ResettingRelay& operator=(const ResettingRelay&) = delete;

  std::string BaseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  static sockaddr_in loopback(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    return addr;
  }

  static bool sendAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
      ssize_t sent = ::send(fd, data, n, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      data += sent;
      n -= static_cast<std::size_t>(sent);
    }
    return true;
  }

  void acceptLoop() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int client = ::accept(listen_, nullptr, nullptr);
      if (client >= 0) connections_.emplace_back([this, client] { relay(client); });
    }
  }

  // Passes bytes both ways; a request is counted when the blank line ending its headers goes
  // by, and the one numbered resetAt_ is cut with a reset before any of it is passed on.
  void relay(int client) {
    int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = loopback(target_);
    if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(client);
      if (server >= 0) ::close(server);
      return;
    }
    std::string tail;  // the last bytes of the client's stream: a header end split in two
    std::vector<char> buf(1 << 16);
    while (!stop_) {
      pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      if (::poll(p, 2, 20) <= 0) continue;
      if (p[0].revents != 0) {
        ssize_t n = ::recv(client, buf.data(), buf.size(), 0);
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
          ::setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
          break;
        }
        if (!sendAll(server, buf.data(), static_cast<std::size_t>(n))) break;
      }
      if (p[1].revents != 0) {
        ssize_t n = ::recv(server, buf.data(), buf.size(), 0);
        if (n <= 0) break;
        if (!sendAll(client, buf.data(), static_cast<std::size_t>(n))) break;
      }
    }
    ::close(client);
    ::close(server);
  }

  int target_;
  int resetAt_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread acceptor_;
  std::vector<std::thread> connections_;
};

}  // namespace qor::test
