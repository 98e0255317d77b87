// Helpers for tests that play the browser of an SSO sign-in.
#pragma once

#include <httplib.h>

#include <string>

namespace qor::oauthlogin::testing {

// The port of the callback listener that a sign-in announced in printed ("Waiting for OAuth
// callback on 127.0.0.1:<port>"), or -1. Tests name port 0 in the redirect URI, so the listener
// takes a port that no parallel test can hold, and read it from here.
inline int AnnouncedPort(const std::string& printed) {
  const std::string mark = "Waiting for OAuth callback on 127.0.0.1:";
  auto at = printed.find(mark);
  if (at == std::string::npos) return -1;
  at += mark.size();
  auto end = printed.find_first_not_of("0123456789", at);
  if (end == at) return -1;
  return std::stoi(printed.substr(at, end - at));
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

// Sends method (other than GET) to pathAndQuery on host:port with an empty form body.
inline Answer Send(const std::string& host, int port, const std::string& method,
                   const std::string& pathAndQuery) {
  httplib::Client client(host, port);
  client.set_connection_timeout(1, 0);
  client.set_read_timeout(5, 0);
  httplib::Request req;
  req.method = method;
  req.path = pathAndQuery;
  req.body = "code=form";
  req.set_header("Content-Type", "application/x-www-form-urlencoded");
  auto res = client.send(req);
  if (!res) return {};
  return Answer{res->status, res->body, res->get_header_value("Content-Type")};
}

}  // namespace qor::oauthlogin::testing
