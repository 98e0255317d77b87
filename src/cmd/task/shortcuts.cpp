/*
 * Sends one request per command to a fixed service path and prints the data it gets, with no
 * formatting step. Both run functions check the sign-in first, then prepare or check their input,
 * and make the call last.
 */
#include "cmd/task/shortcuts.h"

#include <memory>

#include "cmd/task/search.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "kit/body.h"
#include "kit/call.h"
#include "text/json.h"

namespace qor::cmd::task {

Result<void> runTaskSearch(const TaskSearchOptions& opts, cmdutil::Factory& f) {
  // Comes before the input is looked at, so a signed-out user gets this error even when the flags
  // are wrong too.
  if (auto r = kit::RequireSignedIn(f); !r) return r;
  // --file wins over --data; both override the quick flags.
  auto body = kit::Body(opts.Data, opts.File, kit::Blank::Quick, [&] {
    // The same builder serves `task search`, but the page defaults differ: with no flags this
    // passes page 0 and size 10, where `task search` passes page 1.
    return QuickSearchBody(opts.Keyword, opts.TemplateID, opts.State, opts.Page, opts.PageSize);
  });
  if (!body) return std::unexpected(body.error());
  // PrintData is given the call's whole result, so a failed request is passed on to it and not
  // handled here.
  return kit::PrintData(
      f, kit::ServicePost(f, "task", "/api/elasticsearch/outside/es/task/search", *body));
}

CLI::App* taskTaskSearchCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<TaskSearchOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "task-search", "Search task list");
  cmdutil::StringFlag(cmd, f, "--keyword", opts->Keyword, "keyword search");
  cmdutil::StringFlag(cmd, f, "--template-id", opts->TemplateID, "task type/template ID");
  cmdutil::StringFlag(cmd, f, "--state", opts->State, "task state");
  cmdutil::Int64Flag(cmd, f, "--page", opts->Page, "page number (starts at 0)");
  cmdutil::Int64Flag(cmd, f, "--page-size", opts->PageSize, "page size");
  cmdutil::StringFlag(cmd, f, "--data", opts->Data, "complete JSON body (overrides quick flags)");
  cmdutil::StringFlag(cmd, f, "--file", opts->File, "JSON body file path (highest priority)");
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runTaskSearch(*opts, f); });
  return cmd;
}

Result<void> runTaskDetail(const TaskDetailOptions& opts, cmdutil::Factory& f) {
  if (auto r = kit::RequireSignedIn(f); !r) return r;
  // Catches a missing --id and an --id with empty text alike, as both leave the string empty.
  if (opts.ID.empty()) return Fail("--id is required");
  return kit::PrintData(f, kit::ServiceGet(f, "task", "/task/viewV2/init", {{"id", {opts.ID}}}));
}

CLI::App* taskTaskDetailCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<TaskDetailOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "task-detail", "Get task detail by id");
  cmdutil::StringFlag(cmd, f, "--id", opts->ID, "task id");
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runTaskDetail(*opts, f); });
  return cmd;
}

}  // namespace qor::cmd::task
