// The route table: every method of the built-in catalogue at the path the client sends it to
// (the service's base path from the client's module table joined with the method's path), with
// the envelope it answers in, plus the endpoints the catalogue does not list (the modules'
// extra routes). The handler comes from the module that handles the method, or is the generic
// one for methods without a model of their own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "sandbox/call.h"
#include "sandbox/module.h"

namespace qor::sandbox {

struct Route {
  std::string service;
  std::string resource;
  std::string method;
  std::string http;  // GET or POST
  std::string path;  // full path; {name} segments are parameters
  Envelope envelope = Envelope::kCommon;
  Access access = Access::kToken;
  std::string safety;  // read, write or destructive
  Handler handler = nullptr;
};

class RouteTable {
 public:
  // Builds the table from the built-in catalogue and the modules. Fails when the catalogue
  // does not load, or with "sandbox module <service>: no catalogue method <resource> <method>"
  // when a module handles a method the catalogue does not have.
  static Result<RouteTable> Build();

  // The route of a request, with the values of its path parameters. When no route has the
  // path, pathKnown is false; when routes have the path but not the method, it is true and the
  // result is nullptr.
  const Route* Find(std::string_view method, std::string_view path,
                    std::vector<std::string>& params, bool& pathKnown) const;
  const std::vector<Route>& routes() const { return routes_; }

 private:
  std::vector<Route> routes_;
};

// The one table of the process, built on first use; its error when it cannot be built.
const Result<RouteTable>& Routes();

// The handler of methods without a model: reads list what earlier writes to the same resource
// stored; writes store their body and answer with the new record's IDs; destructive calls
// remove the records whose IDs the request names.
Reply GenericHandler(Call& c);

}  // namespace qor::sandbox
