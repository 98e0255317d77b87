/*
 * Runs the sandbox's HTTP server on the loopback address and takes each request from arrival to
 * journal. Start binds the port, starts the listener thread and returns once it is running; Stop
 * undoes this. Dispatch hands admin paths straight to HandleAdmin; for the rest it takes a
 * matching fault, lets Serve produce the answer, bends that answer as the fault demands and
 * records the outcome. The world is shared by all worker threads and guarded by its mutex, which
 * Serve expects to be held already.
 */
#include "sandbox/server.h"

#include <httplib.h>

#include <chrono>

#include "sandbox/admin.h"
#include "sandbox/catalogue.h"
#include "sandbox/pages.h"
#include "sandbox/world.h"
#include "text/ascii.h"
#include "text/json.h"

namespace qor::sandbox {

namespace {

// Secrets are kept out of the journal: only a short prefix stays visible.
std::string Masked(std::string_view v) {
  // Short values are hidden whole, as four visible characters would give away half or more of
  // them; a longer "abcdefghijkl" becomes "abcd****".
  if (v.size() <= 8) return "****";
  return std::string(v.substr(0, 4)) + "****";
}

json::object JournalEntry(const httplib::Request& req, const World& w) {
  json::object query;
  // Values are always gathered in arrays, so "a=1&a=2" is recorded as ["1", "2"] under "a" and a
  // single value as an array of one.
  for (const auto& [k, v] : req.params) {
    auto& list = query[k];
    if (!list.is_array()) list = json::array();
    list.as_array().emplace_back(json::string(v));
  }
  json::object headers;
  json::value tokenValid;
  for (const auto& [k, v] : req.headers) {
    // cpp-httplib adds these entries itself; the client did not send them.
    if (k == "REMOTE_ADDR" || k == "REMOTE_PORT" || k == "LOCAL_ADDR" || k == "LOCAL_PORT")
      continue;
    if (text::EqualFoldASCII(k, "token")) {
      headers[k] = Masked(v);
      // Noted now because the masked token can no longer be checked later. The value stays null,
      // and the field is left out, when no token header came.
      tokenValid = w.accounts.Authenticate(v).has_value();
    } else if (text::EqualFoldASCII(k, "x-cli-secret")) {
      headers[k] = Masked(v);
    } else {
      headers[k] = v;
    }
  }
  json::object e{{"time", WallMillis()},      {"method", req.method},          {"path", req.path},
                 {"query", std::move(query)}, {"headers", std::move(headers)}, {"body", req.body}};
  if (!tokenValid.is_null()) e["tokenValid"] = tokenValid;
  return e;
}

void SendStatus(httplib::Response& res, int status, std::string_view message) {
  SendJSON(res, status, json::object{{"status", status}, {"message", message}});
}

}  // namespace

Server::Server(Options options) : world_(std::make_unique<World>(std::move(options))) {}

// Destroying a std::thread that is still joinable would terminate the program.
Server::~Server() {
  Stop();
}

std::string Server::url() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

Result<void> Server::Start() {
  if (http_) return Fail("server already started");
  // Build the route table before the first request rather than inside one.
  if (const auto& routes = Routes(); !routes) return std::unexpected(routes.error());
  http_ = std::make_unique<httplib::Server>();
  // Up to 16 requests run at once, which is why the handlers need the world's mutex.
  http_->new_task_queue = [] { return new httplib::ThreadPool(16); };
  http_->set_keep_alive_timeout(5);
  http_->set_payload_max_length(64 * 1024 * 1024);
  auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    Dispatch(req, res);
  };
  // The same catch-all is registered for each method, so paths without a route still reach
  // Dispatch and the journal.
  http_->Get(".*", handler);
  http_->Post(".*", handler);
  http_->Put(".*", handler);
  http_->Delete(".*", handler);
  http_->Patch(".*", handler);
  http_->Options(".*", handler);
  int want = world_->options.port;
  int port = want == 0 ? http_->bind_to_any_port("127.0.0.1")
                       : (http_->bind_to_port("127.0.0.1", want) ? want : -1);
  if (port <= 0) {
    // Leaves the server as if never started, so Start can be tried again.
    http_.reset();
    return Failf("listen on 127.0.0.1:{}: cannot bind", want);
  }
  port_ = port;
  {
    std::lock_guard lock(world_->mu);
    world_->baseURL = url();
  }
  // Binding came first, so a port in use is reported by Start itself and url() is already right
  // when the first request arrives.
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!http_->is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!http_->is_running()) {
    Stop();
    return Failf("listen on 127.0.0.1:{}: server did not start", port);
  }
  return {};
}

// The order matters: stop() makes the listener return, join() waits for it, and only then may the
// server object it was using be destroyed. A second call does nothing.
void Server::Stop() {
  if (!http_) return;
  http_->stop();
  if (thread_.joinable()) thread_.join();
  http_.reset();
}

void Server::Dispatch(const httplib::Request& req, httplib::Response& res) {
  World& w = *world_;
  // The slash keeps a path such as "/__sandboxes" out of the admin branch. Admin requests are
  // neither faulted nor journalled here.
  if (req.path == "/__sandbox" || req.path.starts_with("/__sandbox/")) {
    std::lock_guard lock(w.mu);
    HandleAdmin(w, req, res);
    return;
  }
  std::optional<Fault> fault;
  {
    // A lock of its own scope, so that the delay below does not hold up other requests.
    std::lock_guard lock(w.mu);
    fault = w.faults.Take(req.method, req.path);
  }
  if (fault && fault->delayMs > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
  }
  // Held to the end, so requests are served one at a time. The entry is built before Serve and
  // thus shows the token's validity as the request found it.
  std::lock_guard lock(w.mu);
  json::object entry = JournalEntry(req, w);
  // A fault with a status and no body mode skips Serve, so the request changes nothing; with a
  // body mode the handler still runs and only its answer is altered.
  if (fault && fault->status != 0 && fault->body.empty()) {
    SendStatus(res, fault->status, "injected fault");
  } else {
    Serve(req, res);
  }
  if (fault) {
    entry["fault"] = fault->id;
    if (fault->status != 0) res.status = fault->status;
    if (fault->body == "empty") {
      res.set_content("", "application/json");
    } else if (fault->body == "malformed") {
      res.set_content("{\"success\": true, \"data\": {\"oops\"}", "application/json");
    } else if (fault->body == "truncated") {
      // The full length is announced, half of the body is sent, then the connection closes.
      auto body = std::make_shared<std::string>(res.body);
      std::string type = res.get_header_value("Content-Type");
      res.body.clear();
      res.set_content_provider(body->size(), type.empty() ? "application/json" : type,
                               [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 // A 101-byte body sends 50 bytes; returning false then aborts the
                                 // transfer. The shared pointer keeps the text alive, since the
                                 // provider runs after Dispatch has returned.
                                 if (offset == 0 && body->size() > 1)
                                   sink.write(body->data(), body->size() / 2);
                                 return false;
                               });
    }
  }
  // Read last, so the journal holds the status after the fault was applied.
  entry["status"] = res.status;
  w.journal.Record(std::move(entry));
}

void Server::Serve(const httplib::Request& req, httplib::Response& res) {
  World& w = *world_;
  // The browser pages come before the token check, as a browser form sends no token header.
  if (req.path == "/cli/authorize") return CliAuthorizePage(w, req, res);
  if (req.path == "/oauth2/authorize") return SsoAuthorizePage(w, req, res);
  std::vector<std::string> params;
  bool known = false;
  // Start has already refused to run without a valid route table, so the result is used unchecked.
  // Find sets known when the path exists, which separates 404 from 405 below.
  const Route* route = Routes()->Find(req.method, req.path, params, known);
  std::optional<Caller> caller;
  std::string token = req.get_header_value("token");
  if (!token.empty()) caller = w.accounts.Authenticate(token);
  if (route == nullptr) {
    // Without a valid token an unknown path answers 401, not 404.
    if (!known && !caller) return SendStatus(res, 401, "token is missing or invalid");
    if (!known) return SendStatus(res, 404, "no such endpoint");
    return SendStatus(res, 405, "method not allowed");
  }
  if (route->access == Access::kToken && !caller) {
    return SendStatus(res, 401, "token is missing or invalid");
  }
  json::value body;
  if (!req.body.empty()) {
    auto parsed = text::ParseJSON(req.body);
    if (!parsed) return SendStatus(res, 400, "request body is not valid JSON");
    body = std::move(*parsed);
  }
  // Routes that need no token run with a default Caller, whose tenant id also selects the data.
  Caller who = caller.value_or(Caller{});
  Call call{req,
            w,
            body,
            w.DataFor(who.tenantId),
            who,
            w.baseURL,
            route->resource,
            route->method,
            route->safety,
            std::move(params)};
  Reply reply = route->handler(call);
  if (reply.kind == Reply::Kind::Status) return SendStatus(res, reply.httpStatus, reply.message);
  if (reply.kind == Reply::Kind::Bare) return SendJSON(res, 200, reply.value);
  SendJSON(res, 200, Envelop(route->envelope, req.path, reply));
}

}  // namespace qor::sandbox
