// The `api` command group: calling any endpoint of a known service with a raw path.
#pragma once

#include <string>
#include <vector>

#include "cmdutil/factory.h"
#include "errors/error.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::api {

// `api` with its one child `call`.
CLI::App* apiCmd(CLI::App& root, cmdutil::Factory& f);

struct callOptions {
  std::string Service;
  std::string Method = "GET";
  std::string Path;
  std::vector<std::string> Query;
  std::string Data;
  std::string File;
  bool Unwrap = false;  // accepted, not used: the service's envelope always applies
  bool Yes = false;
};

// Loads the profile, then sends --method (GET when blank; every method but GET goes out as a
// POST) to --path of --service with --query and --data/--file, and prints the payload. Fails
// with the profile's error, "service is required", "path is required", "path %q must not
// contain "." or ".." segments" (escaped ones too: client::HasDotSegment), "DELETE requests
// require --yes", the query's error, "path %q has a query of its own and cannot be combined
// with --query", the body file's errors, or the request's error. Nothing is sent on a failed
// check.
Result<void> runAPICall(const callOptions& opts, cmdutil::Factory& f);

CLI::App* apiCallCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::api
