// Read commands as rows of data: a read whose flags become query parameters of one catalogue
// method. A module's group file holds the table of its leaves; AddQueryLeaf makes each command.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "client/query.h"
#include "cmdutil/factory.h"
#include "errors/error.h"
#include "kit/call.h"
#include "kit/table_view.h"

namespace CLI {
class App;
}  // namespace CLI

namespace qor::kit {

// How a flag of a read leaf becomes a query parameter.
enum class Param {
  Text,         // a text flag, sent when not empty
  BoolIfGiven,  // a boolean flag, sent as "true"/"false" only when given on the command line
  BoolAlways,   // a boolean flag, always sent as "true"/"false"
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

// A read leaf: the method it calls (service, resource, method), its flags in order, the keys
// that must not be empty (all of them, or with anyOf at least one) with the message when they
// are, and how the answer is shown: through view when it has one, else the data as it came.
struct QueryLeaf {
  std::string_view name;
  std::string_view help;
  std::string_view description;  // the long help, when the command has one
  std::string_view service;
  std::string_view resource;
  std::string_view method;
  std::vector<QueryFlag> flags;
  std::vector<std::string_view> required;
  std::string_view requiredMessage;
  bool anyOf = false;
  TableView view;
  bool keepFlagOrder = false;  // help lists the flags in the order above (cmdutil::KeepFlagOrder)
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
// method with the query and shows the answer: through leaf.view (ShowTable) when it has one,
// else the data as it came (InvokeMethod).
CLI::App* AddQueryLeaf(CLI::App& parent, cmdutil::Factory& f, const QueryLeaf& leaf);

}  // namespace qor::kit
