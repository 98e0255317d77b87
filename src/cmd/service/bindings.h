// The flags of a generated method command: one per declared query or body field, two for a
// declared raw body, and the request parts assembled from them.
#pragma once

#include <CLI/CLI.hpp>
#include <boost/json.hpp>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/query.h"
#include "cmdutil/factory.h"
#include "errors/error.h"
#include "registry/registered_method.h"
#include "spec/spec.h"

namespace qor::cmd::service {

// The kind of value a field flag holds, from the field's type.
enum class FieldKind { Text, Int, Bool, Strings };

// One declared query or body field and the flag that sets it. Flags bind to the holders, so a
// binding never moves once its flag is defined (they live in a std::deque).
struct fieldBinding {
  std::string Key;       // the query parameter or body member it fills
  std::string FlagName;  // without dashes
  std::string Section;   // "query" or "body"
  spec::FieldSpec Spec;
  FieldKind Kind = FieldKind::Text;
  std::string String;
  std::int64_t Int = 0;
  bool Bool = false;
  std::vector<std::string> Strings;
  CLI::Option* Flag = nullptr;

  // Whether the flag was given on the command line.
  bool Changed() const { return Flag != nullptr && Flag->count() > 0; }
};

using FieldBindings = std::deque<fieldBinding>;

// The two flags of a declared raw body.
struct rawBodyBinding {
  spec::RawBodySpec Spec;
  std::string FlagName;
  std::string FileFlagName;
  std::string Data;
  std::string File;
  CLI::Option* DataFlag = nullptr;
  CLI::Option* FileFlag = nullptr;

  bool Changed() const {
    return (DataFlag != nullptr && DataFlag->count() > 0) ||
           (FileFlag != nullptr && FileFlag->count() > 0);
  }
};

// A field default read as an integer (an optional "+" sign, then digits), or nothing.
std::optional<std::int64_t> parseIntDefault(std::string_view s);

// A field default read as a boolean (1, t, T, TRUE, true, True; 0, f, F, FALSE, false, False),
// or nothing.
std::optional<bool> parseBoolDefault(std::string_view s);

// A non-blank flag trimmed; otherwise key with each ASCII capital letter turned into "-" and its
// lower-case letter (no "-" for the very first character) and each "_" into "-": pageNum gives
// page-num, task_id task-id, ID i-d. Never fails.
std::string normalizedFlagName(const std::string& key, const std::string& flag);

// Defines the flag of one field on cmd and appends its binding to out. The help is the field's
// description (or "<section> <key>"), plus " (required)" for a required field; the default
// comes from the field's default. Fails with "flag %s default %q is not a valid int", "flag %s
// default %q is not a valid bool", "flag %s uses unsupported field type %q", "flag %s is
// declared more than once" (a name already defined on cmd) or "flag %q is not a valid flag
// name"; cmd may then hold some of the method's flags and must be discarded.
Result<void> addFieldFlag(CLI::App* cmd, cmdutil::Factory& f, const std::string& section,
                          const std::string& key, const spec::FieldSpec& spec, FieldBindings& out);

// The query fields, then the body fields, each in key order, through addFieldFlag. Fails with
// the first field's error.
Result<void> bindMethodFlags(CLI::App* cmd, cmdutil::Factory& f,
                             const registry::RegisteredMethod& method, FieldBindings& out);

// The body flag (the raw body's flag, else "payload") and the file flag (the raw body's file
// flag, else the body flag's name followed by "-file", normalised).
std::pair<std::string, std::string> rawBodyFlagNames(const spec::RawBodySpec& raw);

// Defines the two text flags of a declared raw body (spec::RawBodySpec::Enabled) and sets out;
// leaves out empty for a method without one. Fails like addFieldFlag for clashing or invalid
// names.
Result<void> bindRawBodyFlags(CLI::App* cmd, cmdutil::Factory& f,
                              const registry::RegisteredMethod& method,
                              std::optional<rawBodyBinding>& out);

// The text a query binding contributes, when it produces one: a field is missing when it is
// required and its flag was not given, and a missing field without default fails with "%s is
// required" (the flag name). A value is produced when the flag was given, the field has a
// default, or it is required: the trimmed text, the integer in decimal, "true"/"false", or the
// list joined with ",".
Result<std::optional<std::string>> resolvedBindingValue(const fieldBinding& binding);

// The JSON value a body binding contributes, by the same rules: "int" an integer, "bool" a
// boolean, "json" the trimmed text parsed (null when blank; "%s must be valid json: %w" naming
// the flag), "strings" the list, other text the trimmed text. Fails also with "unsupported
// field type %q".
Result<std::optional<boost::json::value>> resolvedBindingJSONValue(const fieldBinding& binding);

using client::QueryValues;

// The query values of the query bindings (one value per produced key). Fails like
// resolvedBindingValue.
Result<QueryValues> buildQueryFromBindings(const FieldBindings& bindings);

// The body members of the body bindings, in binding (key) order. Fails like
// resolvedBindingJSONValue.
Result<boost::json::object> buildBodyFromBindings(const FieldBindings& bindings);

// The flag names of the body bindings given on the command line, in binding order.
std::vector<std::string> changedBindingFlags(const FieldBindings& bindings);

// The raw body from its two flags: the file's bytes when the file flag is not blank, else the
// text when not blank, else empty; then checked with validateRawBodyPayload under the label
// "--<body flag>". Fails with "read body file: %w" or the check's error.
Result<std::string> buildRawBodyFromBinding(const rawBodyBinding& binding);

// Fails with "%s must be valid json: %w" (label) when payload is not empty, the raw body's format
// is "json" (trimmed, any case) and payload does not parse as JSON.
Result<void> validateRawBodyPayload(const std::string& label, const std::string& payload,
                                    const spec::RawBodySpec& spec);

}  // namespace qor::cmd::service
