/*
 * Turns the method catalogue into a command tree and runs the calls its commands make. The sorted
 * list is cut into runs, first by service and then by resource, and each group gets a lazyChildren
 * callback holding the shared list and an index range, from which its next level is built. A
 * method command shares its options with its run callback: parsing fills them, and generatedBody
 * later turns them into query values and a payload for runMethodCall. Callbacks capture the
 * factory by reference, so it must outlive the commands.
 */
#include <CLI/CLI.hpp>
#include <memory>

#include "cmd/service/preview.h"
#include "cmd/service/service.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "kit/body.h"
#include "registry/registry.h"
#include "text/json.h"
#include "text/utf8.h"

namespace qor::cmd::service {
namespace {

using MethodList = registry::MethodList;

// Removes a half-built command and forgets what the factory knew of it.
void discardCommand(CLI::App& parent, cmdutil::Factory& f, CLI::App* cmd) {
  // The factory's maps are keyed by pointer, so the entries go first, while the command and its
  // options still exist; removal from the parent may free them.
  for (const CLI::Option* o : cmd->get_options())
    f.flags.erase(o);
  f.commands.erase(cmd);
  parent.remove_subcommand(cmd);
}

// The method's own flags are bound first so that checkCallFlagNames can find a clash before the
// shared flags are added. Exceptions from CLI11 become an ordinary error here. A failure can leave
// some flags bound, so the caller must drop the command.
Result<void> bindAll(CLI::App* cmd, cmdutil::Factory& f, generatedOptions& o) {
  try {
    if (auto r = bindMethodFlags(cmd, f, o.Method, o.Fields); !r) return r;
    if (auto r = bindRawBodyFlags(cmd, f, o.Method, o.RawBody); !r) return r;
    if (auto r = checkCallFlagNames(cmd); !r) return r;
    bindCallFlags(cmd, f, o.Call);
    return {};
  } catch (const CLI::Error& e) {
    return Failf("bind flags of {} {} {}: {}", o.Method.Service, o.Method.Resource, o.Method.Name,
                 e.what());
  }
}

// Adds a group command, or nullptr when the tree refuses the name.
CLI::App* addGroup(CLI::App& parent, cmdutil::Factory& f, const std::string& name,
                   const std::string& shortHelp) {
  try {
    return cmdutil::AddCommand(parent, f, name, shortHelp);
  } catch (const CLI::Error&) {
    return nullptr;
  }
}

// The methods [begin, end) of one resource, all of one service.
void attachMethods(CLI::App& resourceCmd, cmdutil::Factory& f,
                   const std::shared_ptr<const MethodList>& methods, std::size_t begin,
                   std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    newGeneratedMethodCmd(resourceCmd, f, (*methods)[i]);
  }
}

// The resources of the methods [begin, end), all of one service.
void attachResources(CLI::App& serviceGroup, cmdutil::Factory& f,
                     const std::shared_ptr<const MethodList>& methods, std::size_t begin,
                     std::size_t end) {
  // For resources a, a, b in [0, 3), the first pass takes [0, 2) and the second [2, 3). An empty
  // range adds nothing.
  for (std::size_t i = begin; i < end;) {
    const std::string& resource = (*methods)[i].Resource;
    std::size_t j = i;
    while (j < end && (*methods)[j].Resource == resource)
      ++j;
    const auto& first = (*methods)[i];
    CLI::App* group = addGroup(serviceGroup, f, resource,
                               fmt::format("{} {} methods", first.Service, first.Resource));
    if (group != nullptr) {
      // The indexes are copied because i moves on before the callback runs, and the shared pointer
      // keeps the list alive until then.
      cmdutil::Info(f, group).lazyChildren = [&f, methods, i, j](CLI::App& g) {
        attachMethods(g, f, methods, i, j);
      };
    }
    // Advances even when the group was refused, so its methods are skipped and the loop still
    // ends.
    i = j;
  }
}

// The body of a generated command, and the query fields added to query.
Result<std::string> generatedBody(const generatedOptions& o,
                                  std::optional<client::QueryValues>& query) {
  auto fromFlags = buildQueryFromBindings(o.Fields);
  if (!fromFlags) return std::unexpected(fromFlags.error());
  // A field replaces the whole value list that --query gave for the same key; other keys stay. The
  // query remains unset when neither source supplies a value.
  for (auto& [key, values] : *fromFlags) {
    if (!query) query.emplace();
    (*query)[key] = std::move(values);
  }

  auto bodyFields = buildBodyFromBindings(o.Fields);
  if (!bodyFields) return std::unexpected(bodyFields.error());
  std::vector<std::string> changed = changedBindingFlags(o.Fields);
  // Tested by content, so --data or --file given as an empty text counts as not given.
  bool genericBody = !o.Call.Data.empty() || !o.Call.File.empty();
  if (genericBody && !changed.empty()) {
    return Failf("body flags cannot be combined with --data or --file: {}", changed.front());
  }

  std::string payload;
  // The sources are tried in order: raw body flags, then --data/--file, then the fields.
  // Combinations are refused before any payload is built, so no input is silently dropped.
  if (o.RawBody && o.RawBody->Changed()) {
    const rawBodyBinding& raw = *o.RawBody;
    if (genericBody) {
      return Failf("--{}/--{} cannot be combined with --data or --file", raw.FlagName,
                   raw.FileFlagName);
    }
    if (!changed.empty()) {
      return Failf("body flags cannot be combined with --{} or --{}: {}", raw.FlagName,
                   raw.FileFlagName, changed.front());
    }
    auto p = buildRawBodyFromBinding(raw);
    if (!p) return std::unexpected(p.error());
    payload = std::move(*p);
  } else if (genericBody) {
    auto p = kit::Body(o.Call.Data, o.Call.File, kit::Blank::Empty);
    if (!p) return std::unexpected(p.error());
    // A generic payload replaces the raw body flags, so it must meet the same spec when the method
    // declares a raw body.
    if (o.RawBody) {
      if (auto ok = validateRawBodyPayload("--data/--file", *p, o.RawBody->Spec); !ok) {
        return std::unexpected(ok.error());
      }
    }
    payload = std::move(*p);
  } else if (!bodyFields->empty()) {
    boost::json::value fallback(std::move(*bodyFields));
    auto p = text::EncodeCompact(fallback);
    if (!p) return FailWrap(p.error(), "marshal fallback request body");
    payload = std::move(*p);
  }

  // Checked last because any of the sources may supply the required body; what counts is whether
  // the final payload is empty.
  if (o.RawBody && o.RawBody->Spec.Required && payload.empty()) {
    return Failf("--{}, --{}, --data or --file is required", o.RawBody->FlagName,
                 o.RawBody->FileFlagName);
  }
  return payload;
}

}  // namespace

void attachGeneratedCommands(CLI::App& serviceCmd, cmdutil::Factory& f) {
  auto listed = registry::ListFromSpecs("specs");
  if (!listed) return;
  std::shared_ptr<const MethodList> methods = *listed;
  // The list is sorted by service, then resource: each group is one run of it.
  for (std::size_t i = 0; i < methods->size();) {
    const std::string& service = (*methods)[i].Service;
    std::size_t j = i;
    while (j < methods->size() && (*methods)[j].Service == service)
      ++j;
    CLI::App* group = addGroup(serviceCmd, f, service, service + " service methods");
    if (group != nullptr) {
      // Resources and methods are not added yet; this callback passes the service's range on to
      // attachResources.
      cmdutil::Info(f, group).lazyChildren = [&f, methods, i, j](CLI::App& g) {
        attachResources(g, f, methods, i, j);
      };
    }
    i = j;
  }
}

CLI::App* newGeneratedMethodCmd(CLI::App& parent, cmdutil::Factory& f,
                                const registry::RegisteredMethod& method) {
  std::string shortHelp =
      text::TrimSpace(method.Summary).empty()
          ? fmt::format("{} {} {}", method.Service, method.Resource, method.Name)
          : method.Summary;
  CLI::App* cmd = nullptr;
  try {
    cmd = cmdutil::AddCommand(parent, f, method.Name, shortHelp, methodLong(method));
  } catch (const CLI::Error&) {
    return nullptr;  // a name the tree refuses (blank, duplicate): the method is left out
  }
  auto opts = std::make_shared<generatedOptions>();
  // The options own a copy of the method, so a later run does not depend on the caller's
  // reference.
  opts->Method = method;
  // Set before binding, so the method's own default is in place when --unwrap is attached to this
  // field.
  opts->Call.Unwrap = defaultUnwrap(method);
  if (auto bound = bindAll(cmd, f, *opts); !bound) {
    // The half-bound command must go before its bare replacement is added, since the name would
    // otherwise be a duplicate. The replacement has none of the flags tied to opts, which is freed
    // on return; its callback keeps a copy of the error.
    discardCommand(parent, f, cmd);
    cmd = cmdutil::AddCommand(parent, f, method.Name, shortHelp);
    Error err = bound.error();
    cmdutil::SetRun(cmd, f, [err](const std::vector<std::string>&) -> Result<void> {
      return std::unexpected(err);
    });
    return cmd;
  }
  // The flags write into *opts, so the callback shares ownership to keep those targets alive
  // through parsing and the run.
  cmdutil::SetRun(
      cmd, f, [opts, &f](const std::vector<std::string>&) { return runGeneratedMethod(*opts, f); });
  cmdutil::DeclareMethod(f, cmd,
                         {method.Service, method.Resource, method.Name, method.HTTPMethod,
                          method.Path, method.Safety});
  cmdutil::DeclareOutput(f, cmd, "raw");
  return cmd;
}

Result<void> runGeneratedMethod(generatedOptions& o, cmdutil::Factory& f) {
  // The body is built inside runMethodCall, after --query is parsed, so the field flags can add to
  // or replace those values.
  return runMethodCall(f, o.Method, o.Call, [&o](std::optional<client::QueryValues>& query) {
    return generatedBody(o, query);
  });
}

}  // namespace qor::cmd::service
