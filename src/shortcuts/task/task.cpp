/*
 * Builds the records of the task search and task detail shortcuts. Search posts a JSON body,
 * either the one supplied through --data or --file or one assembled from the quick flags; detail
 * sends its id as a query parameter. Both hand the service's answer to printed, which prints it or
 * returns the error.
 */
#include "shortcuts/task/task.h"

#include "cmdutil/body.h"
#include "text/json.h"

namespace qor::shortcuts::task {
namespace {

using common::RuntimeContext;
using common::Shortcut;

// Accepts the service call's Result directly; on an error nothing is printed and the error goes
// back unchanged.
Result<void> printed(RuntimeContext& ctx, Result<std::string> payload) {
  if (!payload) return std::unexpected(payload.error());
  return ctx.PrintJSON(*payload);
}

Shortcut taskSearch() {
  Shortcut s;
  s.Service = "task";
  s.Command = "task-search";
  s.Description = "Search task list";
  s.Risk = "read";
  s.Flags = {
      {.Name = "keyword", .Desc = "keyword search"},
      {.Name = "template-id", .Desc = "task type/template ID"},
      {.Name = "state", .Desc = "task state"},
      {.Name = "page", .Type = "int", .Default = "0", .Desc = "page number (starts at 0)"},
      {.Name = "page-size", .Type = "int", .Default = "10", .Desc = "page size"},
      {.Name = "data", .Desc = "complete JSON body (overrides quick flags)"},
      {.Name = "file", .Desc = "JSON body file path (highest priority)"},
  };
  // There is no Validate here: every flag is optional, and runShortcut skips an unset check.
  s.Execute = [](RuntimeContext& ctx) -> Result<void> {
    // --file wins over --data; both override the quick flags.
    auto body = cmdutil::ParseOptionalBodyFlags(ctx.Str("data"), ctx.Str("file"));
    if (!body) return std::unexpected(body.error());
    // A supplied body replaces the quick flags as a whole; the two are not merged. With --data and
    // --page 3 together, the 3 is ignored.
    if (body->empty()) {
      // Keys in ascending order, as a map is written.
      boost::json::object o;
      if (auto v = ctx.Str("keyword"); !v.empty()) o["keyword"] = v;
      // Page and page size are sent even at their defaults, while empty text filters are left out.
      // With only --keyword abc the body is {"keyword":"abc","page":0,"pageSize":10}.
      o["page"] = ctx.Int("page");
      o["pageSize"] = ctx.Int("page-size");
      if (auto v = ctx.Str("state"); !v.empty()) o["state"] = v;
      if (auto v = ctx.Str("template-id"); !v.empty()) o["templateId"] = v;
      auto encoded = text::EncodeCompact(o);
      if (!encoded) return FailWrap(encoded.error(), "marshal request body");
      *body = std::move(*encoded);
    }
    return printed(ctx,
                   ctx.ServicePostRaw("task", "/api/elasticsearch/outside/es/task/search", *body));
  };
  return s;
}

Shortcut taskDetail() {
  Shortcut s;
  s.Service = "task";
  s.Command = "task-detail";
  s.Description = "Get task detail by id";
  s.Risk = "read";
  s.Flags = {{.Name = "id", .Desc = "task id", .Required = true}};
  // Flag's Required member is descriptive only, so this check is what stops a request without an
  // id.
  s.Validate = [](RuntimeContext& ctx) -> Result<void> {
    if (ctx.Str("id").empty()) return Fail("--id is required");
    return {};
  };
  s.Execute = [](RuntimeContext& ctx) {
    return printed(ctx, ctx.ServiceGet("task", "/task/viewV2/init", {{"id", {ctx.Str("id")}}}));
  };
  return s;
}

}  // namespace

std::vector<common::Shortcut> Shortcuts() {
  return {taskSearch(), taskDetail()};
}

}  // namespace qor::shortcuts::task
