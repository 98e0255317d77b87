/*
 * Runs an HTTP server on a loopback port for tests, recording requests and answering them from
 * handlers set by method and path. dispatch runs on the server's threads: it adds the request to
 * journal_, wakes WaitForRequests and then calls the handler without holding the lock. mu_ guards
 * the routes, the journal and the release flag, which the test's thread shares with those threads.
 * Hold keeps a request waiting until Release or its time limit, and the destructor releases before
 * it stops the server.
 */
#include "support/TestServer.h"

#include <cstdio>
#include <cstdlib>

namespace qor::test {

// An absent header and an empty one both give an empty string; HasHeader tells them apart.
std::string RecordedRequest::Header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

bool RecordedRequest::HasHeader(const std::string& name) const {
  return headers.find(name) != headers.end();
}

TestServer::TestServer() {
  auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    dispatch(req, res);
  };
  server_.Get(".*", handler);
  server_.Post(".*", handler);
  server_.Put(".*", handler);
  server_.Patch(".*", handler);
  server_.Delete(".*", handler);
  server_.Options(".*", handler);
  // Idle kept-alive connections end soon, so stopping never waits long for them.
  server_.set_keep_alive_timeout(1);
  server_.set_tcp_nodelay(true);
  // The system picks a free port. Binding before the thread starts means port_ is known, and not
  // written again, once requests can come in.
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    std::fprintf(stderr, "TestServer: cannot bind 127.0.0.1\n");
    std::abort();
  }
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestServer::~TestServer() {
  // Must come before stop and join, or a held handler would keep its thread busy until its limit
  // ran out.
  Release();
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

void TestServer::On(const std::string& method, const std::string& path, Handler handler) {
  std::lock_guard lock(mu_);
  routes_[{method, path}] = std::move(handler);
}

void TestServer::Reply(const std::string& method, const std::string& path, int status,
                       std::string body) {
  On(method, path,
     [status, body = std::move(body)](const httplib::Request&, httplib::Response& res) {
       res.status = status;
       res.set_content(body, "application/json");
     });
}

void TestServer::Hold(const std::string& method, const std::string& path,
                      std::chrono::milliseconds limit, std::function<void()> arrived) {
  On(method, path, [this, limit, arrived](const httplib::Request&, httplib::Response& res) {
    // Called before mu_ is taken, so the callback may use methods of this class that lock it.
    if (arrived) arrived();
    std::unique_lock lock(mu_);
    // Waiting gives up mu_, so other requests go on. The flag is not reset here, so a Hold reached
    // after Release answers at once; release and timeout both give 204.
    released_.wait_for(lock, limit, [this] { return releasing_; });
    res.status = 204;
  });
}

void TestServer::Release() {
  {
    std::lock_guard lock(mu_);
    releasing_ = true;
  }
  released_.notify_all();
}

std::string TestServer::BaseURL() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<RecordedRequest> TestServer::Journal() const {
  std::lock_guard lock(mu_);
  return journal_;
}

std::vector<RecordedRequest> TestServer::Requests(const std::string& method,
                                                  const std::string& path) const {
  std::vector<RecordedRequest> out;
  // Journal returns a copy, so moving entries out of it leaves journal_ whole.
  for (auto& r : Journal())
    if (r.method == method && r.path == path) out.push_back(std::move(r));
  return out;
}

std::vector<RecordedRequest> TestServer::WaitForRequests(const std::string& method,
                                                         const std::string& path, std::size_t count,
                                                         std::chrono::milliseconds limit) const {
  // Reads journal_ directly and so needs mu_ held; calling Journal here would lock it a second
  // time.
  auto matching = [&] {
    std::vector<RecordedRequest> out;
    for (const auto& r : journal_)
      if (r.method == method && r.path == path) out.push_back(r);
    return out;
  };
  std::unique_lock lock(mu_);
  arrived_.wait_for(lock, limit, [&] { return matching().size() >= count; });
  // After a timeout this may hold fewer than count requests, so callers check the size.
  return matching();
}

void TestServer::OnUnrouted(Handler handler) {
  std::lock_guard lock(mu_);
  unrouted_ = std::move(handler);
}

void TestServer::dispatch(const httplib::Request& req, httplib::Response& res) {
  RecordedRequest rec;
  rec.method = req.method;
  // The path as sent, percent-escapes kept: tests check what went over the wire.
  const auto q = req.target.find('?');
  // "/a%20b?x=1" gives the path "/a%20b" and the query "x=1". Without a "?", q is npos and the
  // whole target is the path. Routes are matched on this form, so they must be set with their
  // escapes.
  rec.path = req.target.substr(0, q);
  if (q != std::string::npos) rec.query = req.target.substr(q + 1);
  const std::string path = rec.path;
  rec.headers = req.headers;
  rec.body = req.body;
  rec.remotePort = req.remote_port;
  Handler handler;
  std::size_t index = 0;
  {
    std::lock_guard lock(mu_);
    // An index stays valid while other requests make the vector grow; a reference might not.
    index = journal_.size();
    journal_.push_back(std::move(rec));
    if (auto it = routes_.find({req.method, path}); it != routes_.end()) {
      // Copied, so that On can replace the route while this handler runs.
      handler = it->second;
    } else {
      handler = unrouted_;
    }
  }
  arrived_.notify_all();
  if (!handler) {
    res.status = 404;
    res.set_content("no route for " + req.method + " " + path, "text/plain");
  } else {
    handler(req, res);
  }
  std::lock_guard lock(mu_);
  // Set when the handler has returned, which is before the client has the response.
  journal_[index].answered = true;
}

}  // namespace qor::test
