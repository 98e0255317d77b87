// cpp-httplib's server on Windows: the header's own code, compiled in.
#include "oauthlogin/httplib_runtime.h"

#include <new>

namespace qor::oauthlogin {
namespace {

// Captureless lambdas convert to the plain function pointers the table holds, which gives Windows
// the same interface as the symbols looked up elsewhere. The designated initializers must stay in
// the order HttplibAPI declares its fields. construct uses placement new, so it allocates nothing
// for the object itself and needs storage of the right size and alignment.
const HttplibAPI kAPI = {
    .construct = [](httplib::Server* s) { new (s) httplib::Server(); },
    .destroy = [](httplib::Server* s) { s->~Server(); },
    .setPreRoutingHandler = [](httplib::Server* s, httplib::Server::HandlerWithResponse h)
        -> httplib::Server& { return s->set_pre_routing_handler(std::move(h)); },
    .setSocketOptions = [](httplib::Server* s, httplib::SocketOptions o) -> httplib::Server& {
      return s->set_socket_options(std::move(o));
    },
    .setKeepAliveMaxCount = [](httplib::Server* s, std::size_t n) -> httplib::Server& {
      return s->set_keep_alive_max_count(n);
    },
    .setKeepAliveTimeout = [](httplib::Server* s, std::time_t t) -> httplib::Server& {
      return s->set_keep_alive_timeout(t);
    },
    .setReadTimeout = [](httplib::Server* s, std::time_t sec, std::time_t usec)
        -> httplib::Server& { return s->set_read_timeout(sec, usec); },
    .setWriteTimeout = [](httplib::Server* s, std::time_t sec, std::time_t usec)
        -> httplib::Server& { return s->set_write_timeout(sec, usec); },
    .bindToPort = [](httplib::Server* s, const std::string& host, int port,
                     int flags) { return s->bind_to_port(host, port, flags); },
    .bindToAnyPort = [](httplib::Server* s, const std::string& host,
                        int flags) { return s->bind_to_any_port(host, flags); },
    .listenAfterBind = [](httplib::Server* s) { return s->listen_after_bind(); },
    .stop = [](httplib::Server* s) { s->stop(); },
    .isRunning = [](const httplib::Server* s) { return s->is_running(); },
};

}  // namespace

// Nothing is loaded here, so this cannot fail; the Result only keeps the signature common to both
// platforms.
Result<const HttplibAPI*> LoadHttplibAPI() {
  return &kAPI;
}

Result<std::unique_ptr<LoadedServer>> LoadedServer::Create() {
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<LoadedServer>(new LoadedServer(&kAPI));
}

LoadedServer::LoadedServer(const HttplibAPI* api) : api_(api) {
  // Until this call storage_ is raw bytes; get() merely returns their address as a server pointer.
  api_->construct(get());
}

LoadedServer::~LoadedServer() {
  // Ends the server's lifetime by hand, since the compiler sees only a byte array and would not
  // run its destructor.
  api_->destroy(get());
}

}  // namespace qor::oauthlogin
