// The one calling path of `service call` and the generated method commands: the flags both
// take beside a method's own, and the run from the checks through the request to the printed
// answer. What differs (how the method is found, the field and raw-body flags) stays with each.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/query.h"
#include "cmdutil/factory.h"
#include "errors/error.h"
#include "registry/registered_method.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::service {

// The flags of every method call: --query, --data, --file, --format, --unwrap,
// --confirm-write, --dry-run, --yes.
struct callFlags {
  std::vector<std::string> Query;
  std::string Data;
  std::string File;
  std::string Format = "json";
  bool Unwrap = true;
  bool ConfirmWrite = false;
  bool DryRun = false;
  bool Yes = false;
};

// Fails with "flag %s is declared more than once" when cmd already has a flag named query,
// format, unwrap, confirm-write, dry-run or yes (the first of them in that order). --data and
// --file may be taken: a raw body's flags keep them.
Result<void> checkCallFlagNames(const CLI::App* cmd);

// Defines the call flags on cmd, bound to flags; --data and --file only where cmd has no flag of
// that name yet. cmd must have passed checkCallFlagNames.
void bindCallFlags(CLI::App* cmd, cmdutil::Factory& f, callFlags& flags);

// Builds the body of a call (empty for none). query holds the values of --query and may gain
// more. Fails with the error that stops the call.
using requestBody = std::function<Result<std::string>(std::optional<client::QueryValues>& query)>;

// Calls method: refuses a LOCAL method (localTransportError) and checks its safety against
// --confirm-write/--yes/--dry-run (validateSafety), loads the profile (LoadConfigContext), reads
// --query (ParseQueryPairs), builds the body, then prints the dry-run record (previewInvocation)
// or sends the request (InvokeRaw), checks --format (checkJSONFormat) and prints the payload.
// Every step's error is returned at once; nothing is sent before the checks pass.
Result<void> runMethodCall(cmdutil::Factory& f, const registry::RegisteredMethod& method,
                           const callFlags& flags, const requestBody& body);

}  // namespace qor::cmd::service
