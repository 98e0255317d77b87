// The two kinds of form commands most leaves are: a read whose flags become query parameters
// (the kit's read leaf, kit/leaf.h), and a pass-through that sends the body it is given. Each leaf
// is a row of data (the group files hold the tables); the builders here make its command.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "client/query.h"
#include "cmdutil/factory.h"
#include "errors/error.h"
#include "kit/call.h"
#include "kit/leaf.h"
#include "kit/write_guard.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::paas {

// The read leaves are the kit's (kit::QueryLeaf, kit::AddQueryLeaf), their service "paas".
using kit::AddQueryLeaf;
using kit::LeafQuery;
using kit::Param;
using kit::QueryFlag;
using kit::QueryLeaf;
using kit::QueryValuesIn;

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
