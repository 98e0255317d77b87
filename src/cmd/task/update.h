// `task update submit`: changes a work order. The service's edit call replaces the order's
// fields with what it is sent, so the quick flags are merged into the order's current state.
#pragma once

#include <string>
#include <string_view>

#include <boost/json.hpp>

#include "cmd/task/task_fields.h"
#include "cmdutil/factory.h"
#include "errors/error.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::task {

struct TaskUpdateOptions {
  std::string TaskID;
  TaskFieldFlags Fields;
};

// The stored task of the order `id` ("initJson"."task" of its detail). Fails with "fetch task
// detail: %w" (the call's error), "unexpected detail response format" (an answer that is not a
// JSON object), "missing initJson in detail response" or "missing task in detail response".
Result<boost::json::object> fetchTaskDetail(cmdutil::Factory& f, std::string_view id);

// The edit body: the stored task t with the given flags and custom fields laid over it. The
// stored address keeps its own keys ("dist", "address"). A stored identifier or text field that
// is a number or a boolean goes back as its exact text (kit::StoredText), so the edit, which
// replaces every field, wipes nothing; "" stands only for an absent or null one. The task's
// "id" is taskID (the order the user named) when it is not empty. Never fails.
boost::json::object buildUpdateBody(const boost::json::object& t, const TaskFieldFlags& flags,
                                    const boost::json::object& customFields,
                                    std::string_view taskID);

// With --file/--data sends that body (with --task-id set in its "task"); otherwise fetches the
// order, merges the flags and sends the result; prints the service's answer. Fails with the
// body file's errors, "parse request body: %w", "--task-id is required (or use --data/--file)",
// fetchTaskDetail's errors, "invalid --custom-fields JSON: %w", "marshal request body: %w" or
// the edit call's error. Nothing is sent to edit after a failure.
Result<void> runTaskUpdate(const TaskUpdateOptions& opts, cmdutil::Factory& f);

// `task update` and its `submit`.
CLI::App* taskUpdateCmd(CLI::App& parent, cmdutil::Factory& f);
CLI::App* taskUpdateSubmitCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::task
