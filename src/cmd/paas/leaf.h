// The two kinds of form commands most leaves are: a read whose flags become query parameters,
// and a pass-through that sends the body it is given. Each leaf is a row of data (the group
// files hold the tables); the builders here make its command.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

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

// How a flag of a read leaf becomes a query parameter.
enum class Param {
  Text,         // a text flag, sent when not empty
  BoolIfGiven,  // a boolean flag, sent as "true"/"false" only when given on the command line
  IntIfGiven,   // an integer flag, sent in decimal only when given on the command line
  IntAlways,    // an integer flag, always sent in decimal
};

struct QueryFlag {
  std::string_view flag;  // "--template-biz-id"
  std::string_view help;
  std::string_view key;  // "templateBizId"
  Param kind = Param::Text;
  int initial = 0;  // the default of an integer flag
};

// A read leaf: its flags in order, and the keys that must not be empty (all of them, or with
// anyOf at least one) with the message when they are.
struct QueryLeaf {
  std::string_view name;
  std::string_view help;
  std::string_view resource;
  std::string_view method;
  std::vector<QueryFlag> flags;
  std::vector<std::string_view> required;
  std::string_view requiredMessage;
  bool anyOf = false;
};

// The values of a read leaf's flags, by flag, and which were given.
struct QueryValuesIn {
  std::vector<std::string> text;
  std::vector<int> number;
  std::vector<bool> boolean;
  std::vector<bool> given;
};

// The query of leaf from its flags' values. Fails with leaf.requiredMessage when a required
// key is missing. Never sends anything.
Result<client::QueryValues> LeafQuery(const QueryLeaf& leaf, const QueryValuesIn& in);

// Adds the read leaf under parent: its flags; its run checks the required keys, then calls the
// method with the query (kit::InvokeMethod) and prints the data as it came.
CLI::App* AddQueryLeaf(CLI::App& parent, cmdutil::Factory& f, const QueryLeaf& leaf);

// An extra boolean flag a pass-through write must be given along with its confirmation.
struct Guard {
  std::string_view flag;  // without the dashes: "replace-all-fields"
  std::string_view help;
  std::string_view message;
};

struct RawOptions {
  std::string Data;
  std::string File;
  std::vector<std::string> Query;
  kit::WriteFlags Write;
  std::vector<bool> Guards;  // by guard
};

// A pass-through leaf: the body from --file/--data (required: "missing request body, pass
// --data or --file"), the query from --query pairs, then, when --confirm-write or --yes is set
// without --dry-run, every guard's flag (its message when missing), then the checked call of
// the method (InvokeChecked).
Result<void> runRaw(const RawOptions& opts, const std::vector<Guard>& guards,
                    const kit::Method& method, cmdutil::Factory& f);
// Adds the pass-through leaf named like its method, with --data, --file, --query, the
// confirmation flags and a flag per guard.
CLI::App* AddRawLeaf(CLI::App& parent, cmdutil::Factory& f, std::string_view resource,
                     std::string_view method, std::string_view help,
                     std::vector<Guard> guards = {});
// The same under another name than its method's.
CLI::App* AddRawLeafNamed(CLI::App& parent, cmdutil::Factory& f, std::string_view name,
                          std::string_view resource, std::string_view method, std::string_view help,
                          std::vector<Guard> guards = {});

}  // namespace qor::cmd::paas
