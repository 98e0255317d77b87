// `task type list`, `task field list` and `task field common`: the task types and the field
// definitions of a type.
#pragma once

#include <string>

#include "cmdutil/factory.h"
#include "errors/error.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::task {

struct TypeListOptions {
  std::string ListType;
  bool FormatData = false;
};

// The type lists as they came (or only the list --list-type names), or one simplified row per
// type of the selected lists.
Result<void> runTypeList(const TypeListOptions& opts, cmdutil::Factory& f);
CLI::App* typeCmd(CLI::App& parent, cmdutil::Factory& f);

struct FieldOptions {
  std::string TypeID;
  std::string TableName;
};

// The field definitions of a type's task or receipt form (list), or the fields every type shares
// (common), as they came.
Result<void> runFieldList(const FieldOptions& opts, cmdutil::Factory& f);
Result<void> runFieldCommon(const FieldOptions& opts, cmdutil::Factory& f);
CLI::App* fieldCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::task
