// The route table: every method of the built-in catalogue at its path and HTTP method, plus the
// account-service and execution-log endpoints that the catalogue does not list. Each route names
// its envelope and whether it needs a token; the handler comes from the business modules, or
// is the generic one for methods without a model of their own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sandbox/call.h"

namespace qor::sandbox {

enum class Envelope {
  kCommon,  // {"success", "code", "message", "data"} ("result" on search-engine paths)
  kUser,    // {"status", "success", "message", "data"}
  kNone,    // the answer as it is
};

enum class Access { kToken, kOpen };

struct Route {
  std::string_view service;
  std::string_view resource;
  std::string_view method;
  std::string_view http;  // GET or POST
  std::string_view path;  // full path; {name} segments are parameters
  Envelope envelope = Envelope::kCommon;
  Access access = Access::kToken;
  std::string_view safety;  // read, write or destructive
  Handler handler = nullptr;
};

class RouteTable {
 public:
  RouteTable();

  // The route of a request, with the values of its path parameters. When no route has the
  // path, pathKnown is false; when routes have the path but not the method, it is true and the
  // result is nullptr.
  const Route* Find(std::string_view method, std::string_view path,
                    std::vector<std::string>& params, bool& pathKnown) const;
  const std::vector<Route>& routes() const { return routes_; }

 private:
  std::vector<Route> routes_;
};

// The one table of the process (built on first use).
const RouteTable& Routes();

// The handler of methods without a model: reads list what earlier writes to the same resource
// stored; writes store their body and answer with the new record's IDs; destructive calls
// remove the records whose IDs the request names.
Reply GenericHandler(Call& c);

}  // namespace qor::sandbox
