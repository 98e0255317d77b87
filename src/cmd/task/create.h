// `task create submit`: creates a work order after asking the service whether the new order
// needs a VIP or an ordinary approval.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/task/task_fields.h"
#include "cmdutil/factory.h"
#include "dataformat/common/field_meta.h"
#include "errors/error.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::task {

struct TaskCreateOptions {
  TaskFieldFlags Fields;
  std::string TemplateID;
  std::string TemplateName;
  bool NoApprove = false;
  bool ShowFields = false;
};

// The create body: --file, else --data, as it stands; else built from the quick flags. Fails
// with the body file's errors, "missing request body, pass --data or --file" (a --data of
// blanks), "--template-id is required (or use --data/--file)", "--template-name is required
// (or use --data/--file)", "invalid custom fields JSON: %w" or "marshal request body: %w".
Result<std::string> buildCreateBody(const TaskCreateOptions& opts);

// The field list --show-fields prints for a task type: a title, a header, a rule and one line
// per definition (name, label and whether it is a system field, padded by characters), then an
// empty line. Prints nothing for no definitions. Never fails.
void printTaskFieldPreview(std::ostream& out, std::string_view templateID,
                           const std::vector<dataformat::common::FieldMeta>& metas);

// Builds the body, shows the type's fields with --show-fields, runs the two approval checks
// (unless --no-approve) and creates the order, printing the service's answer. Stops without
// error when a check asks for approval. Fails with buildCreateBody's errors, "parse request
// body for VIP check: %w", a check answer's failure, or a call's error; nothing is created
// after a failure.
Result<void> runTaskCreate(const TaskCreateOptions& opts, cmdutil::Factory& f);

// `task create` and its `submit`.
CLI::App* taskCreateCmd(CLI::App& parent, cmdutil::Factory& f);
CLI::App* taskCreateSubmitCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::task
