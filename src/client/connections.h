// The connections of one run. While a scope lives, every request of the process goes through
// one connection cache (with the DNS and TLS-session caches): the requests of a run to one
// host, its command's and its execution report, travel over one kept-alive connection, whichever
// client sends them. When the scope ends, its connections close.
#pragma once

#include "client/curl_api.h"

namespace qor::client {

class ConnectionScope {
 public:
  // Becomes the current scope (until it ends). Loads nothing: the cache is made by the first
  // request.
  ConnectionScope();
  // Closes the scope's connections once no handle uses them any more (a handle that outlives
  // the scope keeps them), and makes the scope that was current before current again.
  ~ConnectionScope();
  ConnectionScope(const ConnectionScope&) = delete;
  ConnectionScope& operator=(const ConnectionScope&) = delete;

  // The connections are left to the process's exit instead of being closed one by one.
  void LeaveToExit() { leaveToExit_ = true; }

  // The current scope's cache for api, made on first use; nullptr without a scope, or when the
  // loaded libcurl cannot share connections (each handle then keeps its own). Never fails.
  static CURLSH* Current(const CurlAPI& api);

 private:
  ConnectionScope* previous_ = nullptr;
  const CurlAPI* api_ = nullptr;
  CURLSH* share_ = nullptr;
  bool leaveToExit_ = false;
};

}  // namespace qor::client
