// A real HTTP server on 127.0.0.1 for tests of service calls: routes registered per test, a
// journal of every request, and held requests for deadline tests.
//
//   qor::test::TestServer server;
//   server.On("POST", "/api/x", [](const httplib::Request& req, httplib::Response& res) {
//     res.set_content(R"({"success":true,"result":1})", "application/json");
//   });
//   ... call server.BaseURL() + "/api/x" ...
//   auto journal = server.Journal();  // method, path, query, headers, body of each request
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qor::test {

// One request as the server received it.
struct RecordedRequest {
  std::string method;
  std::string path;   // as sent (percent-escapes kept), without the query
  std::string query;  // the raw text after "?", "" when there is none
  httplib::Headers headers;
  std::string body;
  // The client's port: requests over one kept-alive connection share it.
  int remotePort = -1;
  // Whether the route's handler had returned when the journal was read: a held request that a
  // client gave up on is still unanswered when the client returns.
  bool answered = false;

  // The first value of a header (names are case-insensitive), "" when absent.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

class TestServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  // Listens on 127.0.0.1 on a free port in a background thread; aborts the process when no
  // port can be bound (nothing a test could recover from).
  TestServer();
  // Releases held requests and stops the server.
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // Answers method (upper case) and path (exact as sent, without query) with handler; a later route
  // for the same method and path replaces the earlier one. Unrouted requests get 404 with the
  // body "no route for <method> <path>".
  void On(const std::string& method, const std::string& path, Handler handler);
  // Answers every request that no route takes with handler, instead of 404.
  void OnUnrouted(Handler handler);
  // Answers with a fixed status and body (content type application/json).
  void Reply(const std::string& method, const std::string& path, int status, std::string body);
  // Answers only after Release(), the server's end or `limit`, whichever comes first; the
  // request is journaled when it arrives, and `arrived` (when given) runs then, before the
  // request is held: a test can act at the moment the request is known to be in the server.
  void Hold(const std::string& method, const std::string& path,
            std::chrono::milliseconds limit = std::chrono::seconds(30),
            std::function<void()> arrived = {});
  void Release();

  // "http://127.0.0.1:<port>"
  std::string BaseURL() const;
  int Port() const { return port_; }

  // Every request received so far, in arrival order.
  std::vector<RecordedRequest> Journal() const;
  // The requests received so far for method and path.
  std::vector<RecordedRequest> Requests(const std::string& method, const std::string& path) const;
  // Waits until count requests for method and path have arrived, at most `limit` (a guard
  // against a hang, not a measure); returns them, fewer when the limit passed first.
  std::vector<RecordedRequest> WaitForRequests(
      const std::string& method, const std::string& path, std::size_t count,
      std::chrono::milliseconds limit = std::chrono::seconds(30)) const;

 private:
  void dispatch(const httplib::Request& req, httplib::Response& res);

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mu_;
  std::condition_variable released_;
  mutable std::condition_variable arrived_;
  bool releasing_ = false;
  std::map<std::pair<std::string, std::string>, Handler> routes_;
  Handler unrouted_;
  std::vector<RecordedRequest> journal_;
};

}  // namespace qor::test
