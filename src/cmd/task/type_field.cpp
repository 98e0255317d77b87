/*
 * Offers the task types and their field definitions as commands that each pass their flags on to
 * one call. The two field commands share an options type and differ in the method, the query
 * builder and the default table name. No input is checked here, so empty and unknown values are
 * passed on as they are.
 */
#include "cmd/task/type_field.h"

#include <boost/json.hpp>
#include <memory>

#include "cmd/task/methods.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "dataformat/common/date_time.h"
#include "dataformat/common/decode.h"
#include "dataformat/common/value_lookup.h"
#include "kit/type_list.h"
#include "kit/view.h"
#include "output/write.h"

namespace qor::cmd::task {
namespace {

// Feeds both the type list call and the completion values of --list-type, so a list added here
// reaches both. The help texts in typeCmd name the lists by hand and need the same change.
constexpr std::string_view kTypeLists[] = {"writeList", "readList", "notEnableList"};

}  // namespace

Result<void> runTypeList(const TypeListOptions& opts, cmdutil::Factory& f) {
  return kit::RunTypeList(f, kTypeListMethod, opts.ListType, opts.FormatData, kTypeLists);
}

Result<void> runFieldList(const FieldOptions& opts, cmdutil::Factory& f) {
  // An empty type ID is passed on to the query builder and not refused, since the flag's help
  // gives it the meaning of all types.
  return kit::InvokeMethod(f, kFieldListMethod, FieldListQuery(opts.TypeID, opts.TableName), "");
}

Result<void> runFieldCommon(const FieldOptions& opts, cmdutil::Factory& f) {
  // Takes the same two values as runFieldList but pairs its method with its own query builder.
  // Swap one only together with the other.
  return kit::InvokeMethod(f, kFieldCommonMethod, FieldCommonQuery(opts.TypeID, opts.TableName),
                           "");
}

CLI::App* typeCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* group = cmdutil::AddCommand(parent, f, "type", "Manage task types");
  auto opts = std::make_shared<TypeListOptions>();
  CLI::App* list = cmdutil::AddCommand(
      *group, f, "list", "Get task type list",
      "Get task type list.\n\nReturns writeList, readList, and notEnableList by "
      "default.\nUse --list-type to filter a specific list.");
  cmdutil::StringFlag(list, f, "--list-type", opts->ListType,
                      "filter list type: writeList, readList, notEnableList");
  // The array holds string views, so its elements are copied into a vector of strings for this
  // call.
  cmdutil::CompletionValues(f, list, "--list-type",
                            std::vector<std::string>(std::begin(kTypeLists), std::end(kTypeLists)));
  cmdutil::BoolFlag(list, f, "--format-data", opts->FormatData,
                    "show simplified table with key fields");
  // Only `list` gets a run function; the group above it has none of its own.
  cmdutil::SetRun(list, f,
                  [opts, &f](const std::vector<std::string>&) { return runTypeList(*opts, f); });
  return group;
}

CLI::App* fieldCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* group = cmdutil::AddCommand(parent, f, "field", "Get task fields");

  // Each subcommand has its own options object, as the defaults differ. With one shared object,
  // the "all" set for `common` would replace the "task" meant for `list`. TypeID is not named in
  // the initialiser and so starts empty.
  auto listOpts = std::make_shared<FieldOptions>(FieldOptions{.TableName = "task"});
  CLI::App* list = cmdutil::AddCommand(
      *group, f, "list", "Get task or receipt fields",
      "Get task or receipt fields by table name.\n\nThis retrieves the field "
      "definitions (form fields) for a specific task type.\nUse --table-name to "
      "switch between:\n  - task (default): task form fields\n  - task_receipt: "
      "task receipt form fields");
  cmdutil::StringFlag(list, f, "--type-id", listOpts->TypeID,
                      "task type/template ID (empty for all types)");
  cmdutil::StringFlag(list, f, "--table-name", listOpts->TableName,
                      "table name: task or task_receipt");
  cmdutil::CompletionValues(f, list, "--table-name", {"task", "task_receipt"});
  cmdutil::SetRun(list, f, [listOpts, &f](const std::vector<std::string>&) {
    return runFieldList(*listOpts, f);
  });

  auto commonOpts = std::make_shared<FieldOptions>(FieldOptions{.TableName = "all"});
  CLI::App* common = cmdutil::AddCommand(
      *group, f, "common", "Get common fields across task types",
      "Get common fields shared across task types.\n\nThese are fields that appear "
      "in all task types, such as basic system fields.");
  cmdutil::StringFlag(common, f, "--type-id", commonOpts->TypeID,
                      "task type/template ID (empty for all types)");
  cmdutil::StringFlag(common, f, "--table-name", commonOpts->TableName,
                      "table name filter (default: all)");
  // The callback holds commonOpts by value, which keeps the bound strings alive after this
  // function returns.
  cmdutil::SetRun(common, f, [commonOpts, &f](const std::vector<std::string>&) {
    return runFieldCommon(*commonOpts, f);
  });
  return group;
}

}  // namespace qor::cmd::task
