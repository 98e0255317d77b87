// Helpers for tests that play the browser of an SSO sign-in.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace qor::oauthlogin::testing {

// A port on 127.0.0.1 that was free a moment ago.
inline int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  socklen_t len = sizeof(addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

struct Answer {
  int status = -1;  // -1: no connection
  std::string body;
  std::string contentType;
};

// GET pathAndQuery from host:port, retrying the connection for a moment.
inline Answer Get(const std::string& host, int port, const std::string& pathAndQuery) {
  httplib::Client client(host, port);
  client.set_connection_timeout(1, 0);
  client.set_read_timeout(5, 0);
  auto res = client.Get(pathAndQuery.c_str());
  if (!res) return {};
  return Answer{res->status, res->body, res->get_header_value("Content-Type")};
}

}  // namespace qor::oauthlogin::testing
