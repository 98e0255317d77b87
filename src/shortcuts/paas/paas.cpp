/*
 * Builds the records of the form and workflow shortcuts, each a set of flags with a check and an
 * action. The check runs first and rejects missing or conflicting flags, so the action can rely on
 * its result. The action turns flags into a query or body, makes one service call and passes the
 * outcome through printed. Flags are looked up by name as text, so a name in a check or action
 * must match its declaration exactly, or it reads as empty.
 */
#include "shortcuts/paas/paas.h"

#include "cmdutil/body.h"
#include "output/write.h"
#include "text/json.h"

namespace qor::shortcuts::paas {
namespace {

using common::Flag;
using common::QueryValues;
using common::RuntimeContext;
using common::Shortcut;

// Shared by the dry run and the real call, so the printed plan names the path that would be
// requested.
constexpr const char* kSharePath = "/outside/pc/form/admin/outer/share";

// Takes the whole Result, so an action can nest the service call in it: an error passes through
// unchanged and nothing is printed.
Result<void> printed(RuntimeContext& ctx, Result<std::string> payload) {
  if (!payload) return std::unexpected(payload.error());
  return ctx.PrintJSON(*payload);
}

// Exactly one of --content-biz-id and --processor-instance-id.
Result<void> validateFlowTarget(RuntimeContext& ctx) {
  // An id given as an empty text counts as not given, the same test the actions use to choose
  // their endpoint.
  bool content = !ctx.Str("content-biz-id").empty();
  bool instance = !ctx.Str("processor-instance-id").empty();
  if (!content && !instance) {
    return Fail("--content-biz-id or --processor-instance-id is required");
  }
  if (content && instance) {
    return Fail("--content-biz-id and --processor-instance-id cannot be used together");
  }
  return {};
}

Shortcut templateFields() {
  Shortcut s;
  s.Service = "paas";
  s.Command = "template-fields";
  s.Description = "Get field definitions of a form template";
  s.Risk = "read";
  s.Flags = {
      {.Name = "template-biz-id", .Desc = "template biz id", .Required = true},
      {.Name = "exclude-connect-option", .Type = "bool", .Desc = "exclude connector options"},
  };
  s.Validate = [](RuntimeContext& ctx) -> Result<void> {
    if (ctx.Str("template-biz-id").empty()) return Fail("--template-biz-id is required");
    return {};
  };
  s.Execute = [](RuntimeContext& ctx) {
    QueryValues q{{"templateBizId", {ctx.Str("template-biz-id")}}};
    // The parameter is sent only when the flag was given; otherwise it is left out of the query
    // rather than sent as "false", and the service applies its own default.
    if (ctx.Changed("exclude-connect-option")) {
      q["excludeConnectOption"] = {ctx.Bool("exclude-connect-option") ? "true" : "false"};
    }
    return printed(ctx, ctx.ServiceGet("paas", "/outside/pc/formField/getFormFieldInfo", q));
  };
  return s;
}

// Both flow shortcuts take their id flags from here, since validateFlowTarget reads exactly these
// two names.
std::vector<Flag> flowFlags() {
  return {
      {.Name = "content-biz-id", .Desc = "form content biz id"},
      {.Name = "processor-instance-id", .Desc = "processor instance id"},
  };
}

Shortcut flowLog() {
  Shortcut s;
  s.Service = "paas";
  s.Command = "flow-log";
  s.Description = "Get workflow logs by content biz id or processor instance id";
  s.Risk = "read";
  s.Flags = flowFlags();
  s.Validate = validateFlowTarget;
  s.Execute = [](RuntimeContext& ctx) {
    // validateFlowTarget has already ensured that exactly one id is set, so testing one is enough.
    // The kind of id also decides the endpoint: a content id goes to the path ending in "/new", an
    // instance id to the one without it.
    if (std::string content = ctx.Str("content-biz-id"); !content.empty()) {
      return printed(ctx, ctx.ServiceGet("paas", "/outside/pc/processor/flow/log/new",
                                         {{"contentBizId", {content}}}));
    }
    return printed(ctx,
                   ctx.ServiceGet("paas", "/outside/pc/processor/flow/log",
                                  {{"processorInstanceId", {ctx.Str("processor-instance-id")}}}));
  };
  return s;
}

Shortcut flowButtons() {
  Shortcut s;
  s.Service = "paas";
  s.Command = "flow-buttons";
  s.Description = "Get available workflow buttons by content biz id or processor instance id";
  s.Risk = "read";
  s.Flags = flowFlags();
  s.Flags.push_back({.Name = "node-instance-id", .Desc = "node instance id"});
  s.Flags.push_back(
      {.Name = "form-template-id", .Desc = "form template id, used with --processor-instance-id"});
  s.Validate = validateFlowTarget;
  s.Execute = [](RuntimeContext& ctx) {
    QueryValues q;
    std::string path;
    // The same choice as in flowLog: the id decides both the path and the query key.
    if (std::string content = ctx.Str("content-biz-id"); !content.empty()) {
      path = "/outside/pc/processor/flow/button/new";
      q["contentBizId"] = {content};
    } else {
      path = "/outside/pc/processor/flow/button";
      q["processorInstanceId"] = {ctx.Str("processor-instance-id")};
      // Read only in this branch, so --form-template-id has no effect beside --content-biz-id.
      if (std::string t = ctx.Str("form-template-id"); !t.empty()) q["formTemplateId"] = {t};
    }
    // Optional with either kind of id; when empty, the key is left out of the query.
    if (std::string node = ctx.Str("node-instance-id"); !node.empty()) {
      q["nodeInstanceId"] = {node};
    }
    return printed(ctx, ctx.ServiceGet("paas", path, q));
  };
  return s;
}

Shortcut formShare() {
  Shortcut s;
  s.Service = "paas";
  s.Command = "form-share";
  s.Description = "Create an outer form share link";
  s.Risk = "write";
  s.Flags = {
      {.Name = "data", .Desc = "inline json payload"},
      {.Name = "file", .Desc = "json payload file path"},
      {.Name = "confirm-write", .Type = "bool", .Desc = "confirm write operation"},
      {.Name = "dry-run", .Type = "bool", .Desc = "print the planned request without sending it"},
  };
  s.Validate = [](RuntimeContext& ctx) -> Result<void> {
    // Either flag is enough to pass. With both, the action still takes the dry-run branch and
    // sends nothing.
    if (!ctx.Bool("confirm-write") && !ctx.Bool("dry-run")) {
      return Fail("form-share requires --confirm-write or --dry-run");
    }
    return {};
  };
  s.Execute = [](RuntimeContext& ctx) -> Result<void> {
    // The payload is read and parsed before the dry-run test, so a dry run reports a missing or
    // malformed payload just as a real call would. runShortcut has also asked for a base URL and
    // token by then, so a dry run needs those too.
    auto payload = cmdutil::ParseOptionalBodyFlags(ctx.Str("data"), ctx.Str("file"));
    if (!payload) return std::unexpected(payload.error());
    // Tested before parsing, so that leaving out both flags names them instead of giving a JSON
    // error.
    if (payload->empty()) return Fail("--data or --file is required");
    auto parsed = text::ParseJSON(*payload);
    if (!parsed) return FailWrap(parsed.error(), "payload must be valid json");
    // Must return before the POST below. The record shows the parsed body as nested JSON, not as a
    // quoted string.
    if (ctx.Bool("dry-run")) {
      boost::json::object rec;
      rec["dry_run"] = true;
      rec["shortcut"] = "form-share";
      rec["service"] = "paas";
      rec["http_method"] = "POST";
      rec["path"] = kSharePath;
      rec["body"] = std::move(*parsed);
      return output::JSON(ctx.F.io, std::move(rec));
    }
    // Sends the payload text itself, not a re-encoding of the parsed tree, which served only as a
    // check; key order and number spelling stay as given.
    return printed(ctx, ctx.ServicePostRaw("paas", kSharePath, *payload));
  };
  return s;
}

}  // namespace

std::vector<common::Shortcut> Shortcuts() {
  return {templateFields(), flowLog(), flowButtons(), formShare()};
}

}  // namespace qor::shortcuts::paas
