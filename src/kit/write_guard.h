// The guard of a module's write commands: a write must be confirmed on the command line, a
// destructive one with --yes, and either can instead be previewed with --dry-run, which prints
// the request it would send and sends nothing.
#pragma once

#include <boost/json/fwd.hpp>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "client/query.h"
#include "cmdutil/factory.h"
#include "errors/error.h"
#include "kit/call.h"
#include "registry/registered_method.h"

namespace qor::kit {

struct WriteFlags {
  bool ConfirmWrite = false;  // --confirm-write
  bool Yes = false;           // --yes
  bool DryRun = false;        // --dry-run
};

// The guard itself: a "write" passes with --confirm-write or --dry-run, a "destructive" one
// with --yes or --dry-run, every other level (compared exactly) passes; otherwise fails with
// refusal, the command's own words for what is missing.
Result<void> Guard(std::string_view level, const WriteFlags& flags, std::string_view refusal);

// Guard with the words of the catalogue's methods: "write <what> require --confirm-write or
// --dry-run" and "destructive <what> require --yes or --dry-run". what names the commands
// ("service calls").
Result<void> CheckSafety(std::string_view level, const WriteFlags& flags, std::string_view what);

// The body of a dry-run record: null for an empty payload, the parsed value when it is JSON,
// else the payload as text.
boost::json::value PreviewBody(std::string_view payload);

// How a dry-run record spells its keys: "dry_run", "http_method" (the program's own records) or
// "dryRun", "httpMethod" (the records of the modules that speak the service's camelCase).
enum class KeyStyle { Snake, Camel };

// The dry-run record: "dry_run" (or "dryRun") true and fields, their snake_case keys spelt in
// keys' style. Never fails.
boost::json::object DryRunRecord(
    KeyStyle keys, std::initializer_list<std::pair<std::string_view, boost::json::value>> fields);

// Writes a dry-run record in the current output format. Fails as the writer does.
Result<void> WriteDryRun(cmdutil::Factory& f, boost::json::object&& record);

// The dry-run record of a catalogue method: "dry_run" true, "service", "resource", "method",
// "http_method" (as declared), "path" (its parameters filled from query), "query" (the values the
// path did not use, each a list; null when the path has no parameters and no query was given),
// "body" (PreviewBody), and "unwrap" when given. Fails with ResolvePathParams' "%s is required".
Result<boost::json::object> PreviewCall(const registry::RegisteredMethod& method,
                                        const std::optional<client::QueryValues>& query,
                                        std::string_view payload,
                                        std::optional<bool> unwrap = std::nullopt);

// A guarded write of a catalogue method: looks method up, requires a signed-in profile
// (RequireSignedIn), checks its safety level (CheckSafety with what), checks that a body of a
// method whose raw body is JSON is JSON ("payload must be valid json: %w"), then with --dry-run
// writes its dry-run record (PreviewCall) and sends nothing; otherwise invokes it and prints
// the data as InvokeMethod does. Fails with the first failing step's error.
Result<void> InvokeChecked(cmdutil::Factory& f, const Method& method,
                           const std::optional<client::QueryValues>& query, std::string_view body,
                           const WriteFlags& flags, std::string_view what);

}  // namespace qor::kit
