#include "oauthlogin/callback_server.h"

#ifndef _WIN32
#include <sys/socket.h>
#endif

#include <charconv>

#include "oauthlogin/httplib_runtime.h"
#include "text/ascii.h"
#include "text/html.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace qor::oauthlogin {
namespace {

bool pathMatches(const std::string& pattern, const std::string& path) {
  if (!pattern.empty() && pattern.back() == '/') return path.starts_with(pattern);
  return path == pattern;
}

std::string firstParam(const httplib::Request& req, const std::string& key) {
  auto it = req.params.find(key);
  return it == req.params.end() ? std::string() : std::string(text::TrimSpace(it->second));
}

// The state shared by the server's threads and its owner; it outlives both.
struct Shared {
  std::unique_ptr<LoadedServer> server;
  std::shared_ptr<CallbackInbox> inbox;
  std::string path;
  std::mutex mu;
  std::condition_variable cv;
  bool done = false;  // the serving thread has finished
};

class HttplibCallbackServer : public CallbackServer {
 public:
  HttplibCallbackServer(std::shared_ptr<Shared> shared, std::string addr)
      : shared_(std::move(shared)), addr_(std::move(addr)) {}
  ~HttplibCallbackServer() override { Shutdown(kShutdownGrace); }

  std::string Addr() const override { return addr_; }

  void Shutdown(std::chrono::milliseconds grace) override {
    if (!thread_.joinable()) return;
    auto deadline = std::chrono::steady_clock::now() + grace;
    stopServing(deadline);
    std::unique_lock lock(shared_->mu);
    bool finished = shared_->cv.wait_until(lock, deadline, [&] { return shared_->done; });
    lock.unlock();
    if (finished) {
      thread_.join();
    } else {
      // The thread holds its own reference to the server and ends when its requests do.
      thread_.detach();
    }
  }

  // Serves on a thread of its own; returns once the accept loop runs (so that a stop is seen).
  void Start() {
    std::shared_ptr<Shared> shared = shared_;
    thread_ = std::thread([shared] {
      bool ok = shared->server->api().listenAfterBind(shared->server->get());
      if (!ok) shared->inbox->OfferError(Error("callback server failed: accept failed"));
      {
        std::lock_guard lock(shared->mu);
        shared->done = true;
      }
      shared->cv.notify_all();
    });
    waitRunning(std::chrono::steady_clock::now() + std::chrono::seconds(1));
  }

 private:
  // Whether the accept loop runs; false once it has ended or the deadline passed first.
  bool waitRunning(std::chrono::steady_clock::time_point deadline) {
    const HttplibAPI& api = shared_->server->api();
    while (!api.isRunning(shared_->server->get())) {
      {
        std::lock_guard lock(shared_->mu);
        if (shared_->done) return false;
      }
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // A stop before the accept loop has started would be lost, so wait for it first.
  void stopServing(std::chrono::steady_clock::time_point deadline) {
    if (waitRunning(deadline)) shared_->server->api().stop(shared_->server->get());
  }

  std::shared_ptr<Shared> shared_;
  std::string addr_;
  std::thread thread_;
};

}  // namespace

bool CallbackInbox::OfferResult(CallbackResult r) {
  {
    std::lock_guard lock(mu_);
    if (result_) return false;
    result_ = std::move(r);
  }
  cv_.notify_all();
  return true;
}

bool CallbackInbox::OfferError(Error e) {
  {
    std::lock_guard lock(mu_);
    if (error_) return false;
    error_ = std::move(e);
  }
  cv_.notify_all();
  return true;
}

std::optional<CallbackInbox::Item> CallbackInbox::Wait(
    std::chrono::steady_clock::time_point deadline, const client::Context& ctx) {
  std::unique_lock lock(mu_);
  while (true) {
    if (result_) return Item{result_, std::nullopt};
    if (error_) return Item{std::nullopt, error_};
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline || ctx.Cancelled() || ctx.Expired()) return std::nullopt;
    // Short slices notice a cancelled context soon.
    auto until = std::min(deadline, now + std::chrono::milliseconds(50));
    if (auto d = ctx.Deadline(); d && *d < until) until = *d;
    cv_.wait_until(lock, until);
  }
}

std::string completionPage(std::string_view state) {
  return "<html><body><h3>qor-cli authentication completed</h3><p>You can close this page "
         "now.</p><p>tenant=" +
         text::EscapeHTML(state) + "</p></body></html>";
}

Result<std::unique_ptr<CallbackServer>> startCallbackServer(const client::URL& redirect,
                                                            std::shared_ptr<CallbackInbox> inbox) {
  if (redirect.Path.empty()) return Fail("redirect uri must have a path");
  std::string host = text::ToLowerASCII(redirect.Hostname());
  if (host == "localhost") host = "127.0.0.1";
  if (host != "127.0.0.1") {
    return Failf("redirect uri host {} is not a loopback address",
                 text::Quote(redirect.Hostname()));
  }
  int port = text::ToLowerASCII(redirect.Scheme) == "https" ? 443 : 80;
  if (std::string p = redirect.Port(); !p.empty()) {
    auto [ptr, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
    if (ec != std::errc() || ptr != p.data() + p.size() || port < 0 || port > 65535) {
      return Failf("start callback listener: invalid port {}", text::Quote(p));
    }
  }

  auto loaded = LoadedServer::Create();
  if (!loaded) return FailWrap(loaded.error(), "start callback listener");
  auto shared = std::make_shared<Shared>();
  shared->server = std::move(*loaded);
  shared->inbox = std::move(inbox);
  shared->path = redirect.Path;

  const HttplibAPI& api = shared->server->api();
  httplib::Server* svr = shared->server->get();
  // The library's default shares the port with other listeners (SO_REUSEPORT); this server
  // must own it alone, so only address reuse after a close is allowed. On Windows address reuse
  // would let another listener take the port over: there the socket claims it exclusively.
  api.setSocketOptions(svr, [](socket_t sock) {
#ifdef _WIN32
    BOOL yes = TRUE;
    ::setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes),
                 sizeof(yes));
#else
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
#endif
  });
  // One request per connection and short socket timeouts keep the shutdown within its grace.
  api.setKeepAliveMaxCount(svr, 1);
  api.setKeepAliveTimeout(svr, 1);
  api.setReadTimeout(svr, 2, 0);
  api.setWriteTimeout(svr, 2, 0);
  // The handler holds the inbox and the path, not the server, so it never keeps it alive.
  std::shared_ptr<CallbackInbox> handlerInbox = shared->inbox;
  std::string path = shared->path;
  api.setPreRoutingHandler(
      svr, [handlerInbox, path](const httplib::Request& req, httplib::Response& res) {
        if (!pathMatches(path, req.path)) return httplib::Server::HandlerResponse::Unhandled;
        // A browser follows the redirect with a GET; any other method is no callback and
        // leaves the wait as it is.
        if (req.method != "GET") {
          res.status = 405;
          res.body = "method not allowed\n";
          res.headers.emplace("Allow", "GET");
          res.headers.emplace("Content-Type", "text/plain; charset=utf-8");
          return httplib::Server::HandlerResponse::Handled;
        }
        std::string code = firstParam(req, "code");
        std::string state = firstParam(req, "state");
        res.headers.emplace("Cache-Control", "no-store");
        if (code.empty()) {
          res.status = 400;
          res.body = "missing code in callback\n";
          res.headers.emplace("Content-Type", "text/plain; charset=utf-8");
          handlerInbox->OfferError(Error("oauth callback did not contain code"));
          return httplib::Server::HandlerResponse::Handled;
        }
        res.status = 200;
        res.body = completionPage(state);
        res.headers.emplace("Content-Type", "text/html; charset=utf-8");
        handlerInbox->OfferResult(CallbackResult{code, state});
        return httplib::Server::HandlerResponse::Handled;
      });

  if (port == 0) {
    port = api.bindToAnyPort(svr, host, 0);
    if (port <= 0) return Failf("start callback listener: cannot listen on {}:0", host);
  } else if (!api.bindToPort(svr, host, port, 0)) {
    return Failf("start callback listener: cannot listen on {}:{}", host, port);
  }
  auto server = std::make_unique<HttplibCallbackServer>(shared, host + ":" + std::to_string(port));
  server->Start();
  return std::unique_ptr<CallbackServer>(std::move(server));
}

}  // namespace qor::oauthlogin
