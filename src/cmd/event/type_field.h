// `event type list` and `event field list`: the event types and the field definitions of a
// type.
#pragma once

#include <string>

#include "cmdutil/factory.h"
#include "errors/error.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::event {

struct TypeListOptions {
  std::string ListType;
  bool FormatData = false;
};

// The type lists as they came (or only the list --list-type names), or one simplified row per
// type of "writeList", then "readList".
Result<void> runTypeList(const TypeListOptions& opts, cmdutil::Factory& f);
CLI::App* eventTypeCmd(CLI::App& parent, cmdutil::Factory& f);

struct FieldListOptions {
  std::string TypeID;
  std::string TableName = "event";
};

// The field definitions of a type's event or receipt form, as they came.
Result<void> runFieldList(const FieldListOptions& opts, cmdutil::Factory& f);
CLI::App* eventFieldCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::event
