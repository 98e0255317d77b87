// How the form commands call the form service's catalogue methods: reads print the data as it
// came; writes and destructive methods are confirmed on the command line or previewed.
#pragma once

#include <optional>
#include <string_view>

#include "client/query.h"
#include "cmdutil/factory.h"
#include "errors/error.h"
#include "kit/call.h"
#include "kit/write_guard.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::paas {

// A method of the form service: resource and method name.
inline kit::Method PaasMethod(std::string_view resource, std::string_view name) {
  return kit::Method{"paas", resource, name};
}

// Adds --confirm-write, --dry-run and --yes, bound to flags.
void BindSafetyFlags(CLI::App* cmd, cmdutil::Factory& f, kit::WriteFlags& flags);

// A checked call (kit::InvokeChecked) in the words of the form commands: "write paas commands
// require --confirm-write or --dry-run", "destructive paas commands require --yes or
// --dry-run". Fails with the first failing step's error.
Result<void> InvokeChecked(cmdutil::Factory& f, const kit::Method& method,
                           const std::optional<client::QueryValues>& query, std::string_view body,
                           const kit::WriteFlags& flags);

}  // namespace qor::cmd::paas
