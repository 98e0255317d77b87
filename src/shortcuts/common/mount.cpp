/*
 * Turns a shortcut record into a working subcommand in two phases. Mount declares the flags while
 * the command tree is built; parsing then writes into the bound holders, and the run callback
 * hands them to runShortcut. That loads the profile, copies the flag values into a RuntimeContext
 * and calls the check and the action with it.
 */
#include <charconv>
#include <deque>
#include <memory>

#include "cmdutil/command.h"
#include "cmdutil/context.h"
#include "shortcuts/common/shortcut.h"

namespace qor::shortcuts::common {
namespace {

// A declared flag with the holder its command-line flag binds to.
struct boundFlag {
  Flag spec;
  flagValue value;
  CLI::Option* option = nullptr;
};

// The whole text must be a decimal in range: "12" gives 12, while "", "12x" and an overflowing
// number give 0.
std::int64_t intDefault(const std::string& text) {
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return v;
}

Result<void> runShortcut(const Shortcut& s, const std::deque<boundFlag>& bound,
                         cmdutil::Factory& f) {
  auto ctx = cmdutil::LoadConfigContext(f, f.root.Profile);
  if (!ctx) return std::unexpected(ctx.error());
  config::Profile& profile = ctx->profile();
  if (auto r = cmdutil::RequireBaseURL(&profile); !r) return r;
  if (auto r = cmdutil::RequireToken(&profile); !r) return r;
  RuntimeContext rt(f, profile);
  for (const auto& b : bound) {
    // The option's count tells a given flag from a defaulted one, even when the given value equals
    // the default.
    if (b.option->count() > 0) rt.changedFlags[b.spec.Name] = true;
    rt.flags[b.spec.Name] = b.value;
  }
  if (s.Validate) {
    if (auto r = s.Validate(rt); !r) return r;
  }
  return s.Execute(rt);
}

}  // namespace

CLI::App* Shortcut::Mount(CLI::App& parent, cmdutil::Factory& f) const {
  CLI::App* cmd = cmdutil::AddCommand(parent, f, Command, Description);
  // Flags bind to these holders by reference, so a holder must not move when the next is added: a
  // deque leaves its elements in place on emplace_back, where a vector could reallocate. The
  // shared pointer keeps them alive for the callback after Mount returns.
  auto bound = std::make_shared<std::deque<boundFlag>>();
  for (const Flag& fl : Flags) {
    boundFlag& b = bound->emplace_back();
    b.spec = fl;
    std::string names = "--" + fl.Name;
    if (fl.Type == "int") {
      b.value.intVal = intDefault(fl.Default);
      b.option = cmdutil::Int64Flag(cmd, f, names, b.value.intVal, fl.Desc);
    } else if (fl.Type == "bool") {
      b.value.boolVal = fl.Default == "true";
      b.option = cmdutil::BoolFlag(cmd, f, names, b.value.boolVal, fl.Desc);
    } else {
      b.value.strVal = fl.Default;
      b.option = cmdutil::StringFlag(cmd, f, names, b.value.strVal, fl.Desc);
    }
    if (fl.Hidden) cmdutil::HideFlag(f, b.option);
  }
  Shortcut self = *this;
  // The record is captured as a copy because RegisterShortcuts mounts from a temporary list; f is
  // captured by reference and must outlive the command.
  cmdutil::SetRun(cmd, f, [self, bound, &f](const std::vector<std::string>&) {
    return runShortcut(self, *bound, f);
  });
  return cmd;
}

}  // namespace qor::shortcuts::common
