// The stand-in service: an HTTP server on 127.0.0.1 answering the account service, the
// execution log, every catalogue method, the browser pages and the admin interface.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "errors/error.h"
#include "sandbox/options.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace qor::sandbox {

struct World;

class Server {
 public:
  explicit Server(Options options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Listens on 127.0.0.1 (the options' port, or a free one for 0) and serves on background
  // threads. Fails with "listen on 127.0.0.1:<port>: cannot bind" when the port is taken.
  Result<void> Start();
  // Stops serving and waits for the serving thread; does nothing when not started.
  void Stop();

  int port() const { return port_; }
  // "http://127.0.0.1:<port>".
  std::string url() const;

 private:
  void Dispatch(const httplib::Request& req, httplib::Response& res);
  void Serve(const httplib::Request& req, httplib::Response& res);

  std::unique_ptr<World> world_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace qor::sandbox
