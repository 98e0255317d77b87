// cpp-httplib's server, loaded at run time: the program is not linked against the library
// (which brings OpenSSL, zlib and brotli with it), so only a sign-in that waits for a loopback
// callback loads it. On Windows the single header is compiled in (plain HTTP on Winsock) and the
// table points at its members.
#pragma once

#ifndef _WIN32
// The Debian library is built with these; the class layouts must match its build.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#ifndef CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#endif
#ifndef CPPHTTPLIB_BROTLI_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#endif
#endif
#include <httplib.h>

#include <ctime>
#include <memory>
#include <string>

#include "errors/error.h"

namespace qor::oauthlogin {

// The members of httplib::Server the callback server uses, resolved from the shared library.
// Each takes the server as its first argument.
struct HttplibAPI {
  void (*construct)(httplib::Server*) = nullptr;
  void (*destroy)(httplib::Server*) = nullptr;
  httplib::Server& (*setPreRoutingHandler)(httplib::Server*,
                                           httplib::Server::HandlerWithResponse) = nullptr;
  httplib::Server& (*setSocketOptions)(httplib::Server*, httplib::SocketOptions) = nullptr;
  httplib::Server& (*setKeepAliveMaxCount)(httplib::Server*, std::size_t) = nullptr;
  httplib::Server& (*setKeepAliveTimeout)(httplib::Server*, std::time_t) = nullptr;
  httplib::Server& (*setReadTimeout)(httplib::Server*, std::time_t, std::time_t) = nullptr;
  httplib::Server& (*setWriteTimeout)(httplib::Server*, std::time_t, std::time_t) = nullptr;
  bool (*bindToPort)(httplib::Server*, const std::string&, int, int) = nullptr;
  int (*bindToAnyPort)(httplib::Server*, const std::string&, int) = nullptr;
  bool (*listenAfterBind)(httplib::Server*) = nullptr;
  void (*stop)(httplib::Server*) = nullptr;
  bool (*isRunning)(const httplib::Server*) = nullptr;
};

// Loads the library once per process; later calls return the same table or error. Fails with
// "load cpp-httplib: <loader message>" when the library or one of its members is missing.
Result<const HttplibAPI*> LoadHttplibAPI();

// An httplib::Server constructed and destroyed through the loaded library.
class LoadedServer {
 public:
  // Fails with LoadHttplibAPI's error.
  static Result<std::unique_ptr<LoadedServer>> Create();
  ~LoadedServer();
  LoadedServer(const LoadedServer&) = delete;
  LoadedServer& operator=(const LoadedServer&) = delete;

  const HttplibAPI& api() const { return *api_; }
  httplib::Server* get() { return reinterpret_cast<httplib::Server*>(storage_); }

 private:
  explicit LoadedServer(const HttplibAPI* api);
  const HttplibAPI* api_;
  alignas(httplib::Server) unsigned char storage_[sizeof(httplib::Server)];
};

}  // namespace qor::oauthlogin
