/*
 * Works out how strongly a command may affect data and stops a running command from calling a
 * method beyond that. CommandEffect answers for a command in the tree, while CheckMayCall compares
 * one looked-up method with the declarations of the command in f.running. Both consult the same
 * declarations in the same order: an explicit effect, then a generated method, then a list of
 * calls.
 */
#include "kit/effect.h"

#include <algorithm>

#include <fmt/format.h>

#include "cmdutil/command.h"
#include "registry/registry.h"

namespace qor::kit {
namespace {

using cmdutil::Effect;

Effect strongest(Effect a, Effect b) {
  // Compares the enumerators by number, so Effect has to keep its levels in rising order of
  // strength.
  return static_cast<int>(a) >= static_cast<int>(b) ? a : b;
}

}  // namespace

void DeclareCalls(cmdutil::Factory& f, const CLI::App* cmd, const Method& method) {
  cmdutil::DeclareCalls(
      f, cmd,
      {std::string(method.service), std::string(method.resource), std::string(method.name)});
}

std::optional<Effect> CommandEffect(cmdutil::Factory& f, const CLI::App* cmd) {
  if (auto declared = cmdutil::DeclaredEffect(f, cmd)) return declared;
  if (auto method = cmdutil::DeclaredMethod(f, cmd)) {
    return cmdutil::SafetyEffect(method->safety, method->httpMethod);
  }
  std::vector<cmdutil::MethodName> calls = cmdutil::DeclaredCalls(f, cmd);
  if (!calls.empty()) {
    // Read is the starting point, so one read and one write among the calls give Write.
    Effect effect = Effect::Read;
    for (const cmdutil::MethodName& name : calls) {
      auto m = registry::LookupFromSpecs("specs", name.service, name.resource, name.method);
      effect =
          strongest(effect, m ? cmdutil::SafetyEffect(m->Safety, m->HTTPMethod) : Effect::Write);
    }
    return effect;
  }
  if (!cmdutil::Info(f, cmd).run) return std::nullopt;
  return Effect::Read;
}

Result<void> CheckMayCall(cmdutil::Factory& f, const registry::RegisteredMethod& method) {
  const CLI::App* cmd = f.running;
  if (cmd == nullptr) return {};
  const Effect needed = cmdutil::SafetyEffect(method.Safety, method.HTTPMethod);
  if (needed == Effect::Read) return {};
  // An explicit effect decides alone: when it is too weak, the call fails even if the method is
  // also among the declared calls.
  if (auto declared = cmdutil::DeclaredEffect(f, cmd)) {
    if (static_cast<int>(*declared) >= static_cast<int>(needed)) return {};
  } else if (auto generated = cmdutil::DeclaredMethod(f, cmd)) {
    if (generated->service == method.Service && generated->resource == method.Resource &&
        generated->method == method.Name) {
      return {};
    }
  } else {
    auto calls = cmdutil::DeclaredCalls(f, cmd);
    const cmdutil::MethodName name{method.Service, method.Resource, method.Name};
    if (std::find(calls.begin(), calls.end(), name) != calls.end()) return {};
  }
  const Effect has = cmdutil::DeclaredEffect(f, cmd).value_or(Effect::Read);
  return Failf("\"{}\" is declared {}, so it may not call {} {} {} (safety {})",
               cmdutil::CommandPath(cmd), cmdutil::EffectName(has), method.Service, method.Resource,
               method.Name, cmdutil::EffectName(needed));
}

}  // namespace qor::kit
