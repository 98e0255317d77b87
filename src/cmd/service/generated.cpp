#include <memory>

#include "client/context.h"
#include "cmd/service/preview.h"
#include "cmd/service/service.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "cmdutil/context.h"
#include "core/invoke.h"
#include "output/write.h"
#include "registry/registry.h"
#include "text/json.h"
#include "text/utf8.h"

namespace qor::cmd::service {
namespace {

using MethodList = registry::MethodList;

// Removes a half-built command and forgets what the factory knew of it.
void discardCommand(CLI::App& parent, cmdutil::Factory& f, CLI::App* cmd) {
  for (const CLI::Option* o : cmd->get_options())
    f.flags.erase(o);
  f.commands.erase(cmd);
  parent.remove_subcommand(cmd);
}

// A common flag, refused when a field or raw-body flag already took its name.
template <class Define>
Result<void> commonFlag(CLI::App* cmd, const std::string& name, Define define) {
  if (cmd->get_option_no_throw("--" + name) != nullptr) {
    return Failf("flag {} is declared more than once", name);
  }
  define("--" + name);
  return {};
}

Result<void> bindCommonFlags(CLI::App* cmd, cmdutil::Factory& f, generatedOptions& o) {
  Result<void> r = commonFlag(cmd, "query", [&](const std::string& n) {
    cmdutil::StringSliceFlag(cmd, f, n, o.Query,
                             "query parameters in key=value form, repeatable or comma separated");
  });
  if (!r) return r;
  // --data and --file only when the raw body did not take those names.
  if (cmd->get_option_no_throw("--data") == nullptr) {
    cmdutil::StringFlag(cmd, f, "--data", o.Data, "raw request body string");
  }
  if (cmd->get_option_no_throw("--file") == nullptr) {
    cmdutil::StringFlag(cmd, f, "--file", o.File, "read request body from file");
  }
  struct Common {
    const char* name;
    std::function<void(const std::string&)> define;
  };
  std::vector<Common> rest = {
      {"format",
       [&](const std::string& n) {
         cmdutil::StringFlag(cmd, f, n, o.Format,
                             "output format, currently only json is supported");
       }},
      {"unwrap",
       [&](const std::string& n) {
         cmdutil::BoolFlag(cmd, f, n, o.Unwrap,
                           "unwrap user/paas response envelopes and print data only");
       }},
      {"confirm-write",
       [&](const std::string& n) {
         cmdutil::BoolFlag(cmd, f, n, o.ConfirmWrite, "confirm write service calls");
       }},
      {"dry-run",
       [&](const std::string& n) {
         cmdutil::BoolFlag(cmd, f, n, o.DryRun, "print the planned request without sending it");
       }},
      {"yes",
       [&](const std::string& n) {
         cmdutil::BoolFlag(cmd, f, n, o.Yes, "confirm destructive service calls");
       }},
  };
  for (const auto& c : rest) {
    if (r = commonFlag(cmd, c.name, c.define); !r) return r;
  }
  return {};
}

Result<void> bindAll(CLI::App* cmd, cmdutil::Factory& f, generatedOptions& o) {
  try {
    if (auto r = bindMethodFlags(cmd, f, o.Method, o.Fields); !r) return r;
    if (auto r = bindRawBodyFlags(cmd, f, o.Method, o.RawBody); !r) return r;
    return bindCommonFlags(cmd, f, o);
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
  for (std::size_t i = begin; i < end;) {
    const std::string& resource = (*methods)[i].Resource;
    std::size_t j = i;
    while (j < end && (*methods)[j].Resource == resource)
      ++j;
    const auto& first = (*methods)[i];
    CLI::App* group = addGroup(serviceGroup, f, resource,
                               fmt::format("{} {} methods", first.Service, first.Resource));
    if (group != nullptr) {
      cmdutil::Info(f, group).lazyChildren = [&f, methods, i, j](CLI::App& g) {
        attachMethods(g, f, methods, i, j);
      };
    }
    i = j;
  }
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
  opts->Method = method;
  opts->Unwrap = defaultUnwrap(method);
  if (auto bound = bindAll(cmd, f, *opts); !bound) {
    discardCommand(parent, f, cmd);
    cmd = cmdutil::AddCommand(parent, f, method.Name, shortHelp);
    Error err = bound.error();
    cmdutil::SetRun(cmd, f, [err](const std::vector<std::string>&) -> Result<void> {
      return std::unexpected(err);
    });
    return cmd;
  }
  cmdutil::SetRun(
      cmd, f, [opts, &f](const std::vector<std::string>&) { return runGeneratedMethod(*opts, f); });
  return cmd;
}

Result<void> runGeneratedMethod(generatedOptions& o, cmdutil::Factory& f) {
  const registry::RegisteredMethod& m = o.Method;
  if (isLocalMethod(m.HTTPMethod)) {
    return std::unexpected(localTransportError(m.Service, m.Resource, m.Name));
  }
  if (auto r = validateSafety(m.Safety, o.ConfirmWrite, o.Yes, o.DryRun); !r) return r;
  auto ctx = cmdutil::LoadConfigContext(f, f.root.Profile);
  if (!ctx) return std::unexpected(ctx.error());

  auto query = cmdutil::ParseQueryPairs(o.Query);
  if (!query) return std::unexpected(query.error());
  auto fromFlags = buildQueryFromBindings(o.Fields);
  if (!fromFlags) return std::unexpected(fromFlags.error());
  for (auto& [key, values] : *fromFlags) {
    if (!*query) query->emplace();
    (**query)[key] = std::move(values);
  }

  auto bodyFields = buildBodyFromBindings(o.Fields);
  if (!bodyFields) return std::unexpected(bodyFields.error());
  std::vector<std::string> changed = changedBindingFlags(o.Fields);
  bool genericBody = !o.Data.empty() || !o.File.empty();
  if (genericBody && !changed.empty()) {
    return Failf("body flags cannot be combined with --data or --file: {}", changed.front());
  }

  std::string payload;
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
    auto p = cmdutil::ParseOptionalBodyFlags(o.Data, o.File);
    if (!p) return std::unexpected(p.error());
    if (o.RawBody) {
      if (auto ok = validateRawBodyPayload("--data/--file", *p, o.RawBody->Spec); !ok) return ok;
    }
    payload = std::move(*p);
  } else if (!bodyFields->empty()) {
    boost::json::value fallback(std::move(*bodyFields));
    auto p = cmdutil::ParseBodyFlags("", "", &fallback);
    if (!p) return std::unexpected(p.error());
    payload = std::move(*p);
  }

  if (o.RawBody && o.RawBody->Spec.Required && payload.empty()) {
    return Failf("--{}, --{}, --data or --file is required", o.RawBody->FlagName,
                 o.RawBody->FileFlagName);
  }

  if (o.DryRun) {
    auto preview = previewInvocation(m, *query, payload, o.Unwrap);
    if (!preview) return std::unexpected(preview.error());
    return output::JSON(f.io, std::move(*preview));
  }

  core::Target target{ctx->profile(), f.env, *f.io.err};
  auto result = core::InvokeRaw(client::Background(), target, m, *query, payload);
  if (!result) return std::unexpected(result.error());
  if (auto ok = checkJSONFormat(o.Format); !ok) return ok;
  return printPayload(f, *result);
}

}  // namespace qor::cmd::service
