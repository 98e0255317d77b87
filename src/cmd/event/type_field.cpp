/*
 * Lists event types and the field definitions of a type, passing both requests to shared kit
 * helpers. Each builder adds a group with one `list` subcommand, ties that subcommand's flags to a
 * shared options object and returns the group. When `list` runs, its callback gives those options
 * to the matching run function, which returns the helper's result unchanged.
 */
#include "cmd/event/type_field.h"

#include <memory>
#include <string_view>

#include "cmd/event/methods.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "kit/type_list.h"

namespace qor::cmd::event {
namespace {

// Feeds both the values offered for completion and the lists handed to kit::RunTypeList. The order
// matters: writeList comes first, and so do its rows in the simplified table. The --list-type help
// text spells the names out separately and has to be kept in step by hand.
constexpr std::string_view kTypeLists[] = {"writeList", "readList"};

}  // namespace

Result<void> runTypeList(const TypeListOptions& opts, cmdutil::Factory& f) {
  return kit::RunTypeList(f, kTypeListMethod, opts.ListType, opts.FormatData, kTypeLists);
}

Result<void> runFieldList(const FieldListOptions& opts, cmdutil::Factory& f) {
  // FieldListQuery sends templateId even when it is empty and turns a blank table name into
  // "event", so `--table-name ""` still asks for the event form.
  return kit::InvokeMethod(f, kFieldListMethod, FieldListQuery(opts.TypeID, opts.TableName), "");
}

CLI::App* eventTypeCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* group = cmdutil::AddCommand(parent, f, "type", "Manage event types");
  auto opts = std::make_shared<TypeListOptions>();
  CLI::App* list = cmdutil::AddCommand(*group, f, "list", "Get event type list",
                                       "Get event type list.\n\nReturns readList and writeList by "
                                       "default.\nUse --list-type to filter a specific list.");
  cmdutil::StringFlag(list, f, "--list-type", opts->ListType,
                      "filter list type: readList, writeList");
  cmdutil::CompletionValues(f, list, "--list-type",
                            std::vector<std::string>(std::begin(kTypeLists), std::end(kTypeLists)));
  cmdutil::BoolFlag(list, f, "--format-data", opts->FormatData,
                    "show simplified table with key fields");
  cmdutil::SetRun(list, f,
                  [opts, &f](const std::vector<std::string>&) { return runTypeList(*opts, f); });
  return group;
}

CLI::App* eventFieldCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* group = cmdutil::AddCommand(parent, f, "field", "Get event fields");
  // The callback's copy of the pointer keeps these options alive after the builder returns.
  // TableName starts as "event", so leaving the flag out selects the event form.
  auto opts = std::make_shared<FieldListOptions>();
  CLI::App* list = cmdutil::AddCommand(
      *group, f, "list", "Get event or receipt fields",
      "Get event field definitions for a specific event type.\n\nUse --table-name to switch "
      "between:\n  - event (default): event form fields\n  - event_receipt: event receipt form "
      "fields\n\nLeaving --type-id empty returns a small generic fallback field set (not "
      "all\ntemplates' fields, unlike task field list).");
  cmdutil::StringFlag(list, f, "--type-id", opts->TypeID,
                      "event type/template ID (empty returns a generic fallback field set)");
  cmdutil::StringFlag(list, f, "--table-name", opts->TableName,
                      "table name: event or event_receipt");
  cmdutil::CompletionValues(f, list, "--table-name", {"event", "event_receipt"});
  cmdutil::SetRun(list, f,
                  [opts, &f](const std::vector<std::string>&) { return runFieldList(*opts, f); });
  return group;
}

}  // namespace qor::cmd::event
