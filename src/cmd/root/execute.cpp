#include "cmd/root/execute.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "client/redact.h"
#include "cmd/completion/completion.h"
#include "cmd/root/root.h"
#include "cmdutil/command.h"
#include "cmdutil/flag_words.h"
#include "errors/payloads.h"
#include "execlog/execlog.h"
#include "output/csv.h"
#include "output/format.h"
#include "output/jq_filter.h"
#include "output/prefixed.h"
#include "output/stream.h"
#include "sys/process.h"
#include "text/controls.h"
#include "text/utf8.h"

namespace qor::cmd::root {
namespace {

CLI::App* childNamed(CLI::App* cmd, const std::string& word) {
  for (CLI::App* sub : cmd->get_subcommands([](CLI::App*) { return true; })) {
    if (sub->check_name(word)) return sub;
  }
  return nullptr;
}

// Walks the arguments down the command tree without running anything, building lazily created
// children on the way. Returns the command the arguments name, or nullptr when a word below
// the root names no command. On the way it splits "--name=" of a flag that takes a value into
// "--name" and "", so an explicitly empty value stays empty instead of taking the next word.
CLI::App* lookupCommand(cmdutil::Factory& f, CLI::App* root, std::vector<std::string>& args) {
  CLI::App* cur = root;
  bool atLeaf = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") break;
    if (cmdutil::IsFlagWord(a)) {
      const CLI::Option* o = cmdutil::FindFlag(cur, a);
      const bool takesValue = cmdutil::TakesValue(o);
      if (takesValue && a.rfind("--", 0) == 0 && a.find('=') == a.size() - 1) {
        args[i].pop_back();
        args.insert(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::string());
        ++i;
        continue;
      }
      if (takesValue && !cmdutil::HasInlineValue(a)) ++i;
      continue;
    }
    if (atLeaf) continue;
    // Lazily built children are built only when no child built so far takes the word.
    CLI::App* next = childNamed(cur, a);
    if (next == nullptr) {
      cmdutil::EnsureChildren(f, cur);
      next = childNamed(cur, a);
    }
    if (next == nullptr) {
      if (cur == root && !cur->get_subcommands([](CLI::App*) { return true; }).empty())
        return nullptr;
      atLeaf = true;
      continue;
    }
    cur = next;
  }
  cmdutil::EnsureChildren(f, cur);
  return cur;
}

// The arguments joined by blanks as the execution log reports them, with every secret masked:
// the value of a flag marked SecretFlag (as the next word, "--name=value" or "-nvalue"), and
// the leading positional arguments that the named command marks SecretArgs. The walk follows
// lookupCommand's: the words naming the commands from the root down to named are commands,
// the words after a flag that takes a value are its value, the rest are positional (all of
// them after "--"). Flags are looked up on named and its parents, so a secret flag is masked
// wherever it stands.
std::string reportedArgs(cmdutil::Factory& f, CLI::App* root, CLI::App* named,
                         const std::vector<std::string>& args) {
  CLI::App* leaf = named != nullptr ? named : root;
  std::vector<const CLI::App*> path;
  for (const CLI::App* c = leaf; c != nullptr && c != root; c = c->get_parent())
    path.insert(path.begin(), c);
  const std::size_t secretArgs = cmdutil::Info(f, leaf).secretArgs;
  auto isSecret = [&](const CLI::Option* o) {
    auto it = f.flags.find(o);
    return it != f.flags.end() && it->second.secret;
  };
  const std::string mask(client::kRedacted);

  std::vector<std::string> shown = args;
  std::size_t depth = 0;
  std::size_t positional = 0;
  bool afterDash = false;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    std::string& word = shown[i];
    if (!afterDash && word == "--") {
      afterDash = true;
      continue;
    }
    if (!afterDash && cmdutil::IsFlagWord(word)) {
      const CLI::Option* o = cmdutil::FindFlag(leaf, word);
      if (!cmdutil::TakesValue(o)) continue;
      const bool longForm = word.rfind("--", 0) == 0;
      const auto eq = word.find('=');
      if (longForm && eq != std::string::npos) {
        if (isSecret(o) && eq + 1 < word.size()) word = word.substr(0, eq + 1) + mask;
      } else if (!longForm && word.size() > 2) {
        if (isSecret(o)) word = word.substr(0, 2) + mask;
      } else if (i + 1 < shown.size()) {
        ++i;
        if (isSecret(o) && !shown[i].empty()) shown[i] = mask;
      }
      continue;
    }
    if (!afterDash && depth < path.size() && path[depth]->check_name(word)) {
      ++depth;
      continue;
    }
    if (positional++ < secretArgs && !word.empty()) word = mask;
  }
  std::string joined;
  for (std::size_t i = 0; i < shown.size(); ++i)
    joined += (i == 0 ? "" : " ") + shown[i];
  return joined;
}

CLI::App* deepestSelected(CLI::App* app) {
  CLI::App* cur = app;
  while (true) {
    auto subs = cur->get_subcommands();
    if (subs.empty()) return cur;
    cur = subs.front();
  }
}

std::vector<std::string> childNames(cmdutil::Factory& f, CLI::App* cmd) {
  std::vector<std::string> names;
  for (CLI::App* c : cmdutil::VisibleChildren(f, cmd))
    names.push_back(c->get_name());
  return names;
}

std::string unknownCommandMessage(cmdutil::Factory& f, CLI::App* cmd, const std::string& word) {
  std::string msg = "unknown command \"" + word + "\" for \"" + cmdutil::CommandPath(cmd) + "\"";
  auto suggestions = cmdutil::Suggestions(word, childNames(f, cmd));
  if (!suggestions.empty()) {
    msg += " (did you mean";
    for (std::size_t i = 0; i < suggestions.size(); ++i) {
      msg += (i == 0 ? " \"" : ", \"") + suggestions[i] + "\"";
    }
    msg += "?)";
  }
  return msg;
}

std::string unknownFlagMessage(const std::string& word) {
  std::string name = word;
  if (auto eq = name.find('='); eq != std::string::npos) name.resize(eq);
  if (name.rfind("--", 0) == 0) return "unknown flag: " + name;
  return "unknown shorthand flag: '" + name.substr(1, 1) + "' in " + word;
}

// The parser hands a flag the running command lacks up to the commands above it; one that only
// a command between the root and the running one declares is unknown to the running command.
Result<void> checkForeignFlags(cmdutil::Factory& f, const CLI::App* root, const CLI::App* cmd) {
  for (const CLI::App* c = cmd->get_parent(); c != nullptr && c != root; c = c->get_parent()) {
    for (const CLI::Option* o : c->get_options()) {
      if (o->count() == 0 || o == c->get_help_ptr()) continue;
      auto it = f.flags.find(o);
      if (it == f.flags.end() || !it->second.local) continue;
      if (!o->get_lnames().empty()) return Fail(unknownFlagMessage("--" + o->get_lnames().front()));
      return Fail(unknownFlagMessage("-" + o->get_snames().front()));
    }
  }
  return {};
}

// The flags that shape the output as a whole, checked against the output format once it is set.
Result<void> checkOutputFlags(cmdutil::Factory& f, const OutputFlags& flags) {
  const std::string& format = f.io.outputFormat;
  if (flags.bom && format != "csv") return Fail("--bom only applies to -o csv");
  if (!flags.jq) return {};
  if (format != "json" && format != "raw") {
    return Failf("--jq filters JSON output and cannot be used with -o {}", format);
  }
  if (text::TrimSpace(*flags.jq).empty()) return Fail("--jq needs an expression");
  return {};
}

// Runs the command with its output held and then filtered through --jq: the filter needs the
// whole value, so the output is held as text until the command is done. A failed command's
// output is dropped with it.
Result<void> runFiltered(cmdutil::Factory& f, const cmdutil::CommandInfo& info,
                         const std::vector<std::string>& positional, const std::string& jq) {
  std::ostringstream held;
  sys::IOStreams real = f.io;
  f.io.out = &held;
  f.io.outIsTerminal = false;
  f.io.outFd = -1;
  Result<void> ran = info.run(positional);
  f.io.out = real.out;
  f.io.outIsTerminal = real.outIsTerminal;
  f.io.outFd = real.outFd;
  if (!ran) return ran;
  std::string text = std::move(held).str();
  return output::FilterJQ(*f.io.out, text, jq);
}

// Runs the command with its output behind a UTF-8 byte order mark, written only when some
// output is.
Result<void> runWithBOM(cmdutil::Factory& f, const cmdutil::CommandInfo& info,
                        const std::vector<std::string>& positional) {
  std::ostream* real = f.io.out;
  output::PrefixedStream marked(*real, output::kUTF8BOM);
  f.io.out = &marked;
  Result<void> ran = info.run(positional);
  f.io.out = real;
  marked.FinishInto(*real);
  return ran;
}

// Parses the arguments and runs the command they name.
Result<void> runCommand(cmdutil::Factory& f, CLI::App& app, const std::vector<std::string>& args) {
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    CLI::App* cmd = deepestSelected(&app);
    *f.io.out << cmdutil::RenderHelp(f, cmd);
    return {};
  } catch (const CLI::CallForAllHelp&) {
    *f.io.out << cmdutil::RenderHelp(f, deepestSelected(&app));
    return {};
  } catch (const CLI::CallForVersion& v) {
    *f.io.out << v.what() << "\n";
    return {};
  } catch (const CLI::ParseError& e) {
    return Fail(e.what());
  }
  if (auto r = checkForeignFlags(f, &app, deepestSelected(&app)); !r) return r;
  f.io.outputFormat = output::NormalizeFormat(f.root.Output);
  const OutputFlags outputFlags = ParsedOutputFlags(app);
  if (auto r = checkOutputFlags(f, outputFlags); !r) return r;

  CLI::App* cmd = deepestSelected(&app);
  // Words the parser did not take: positional arguments and unknown flags.
  std::vector<std::string> positional;
  bool afterDash = false;
  for (CLI::App* c = &app; c != nullptr;) {
    for (const std::string& w : c->remaining()) {
      if (!afterDash && w == "--") {
        afterDash = true;
        continue;
      }
      if (!afterDash && cmdutil::IsFlagWord(w) && !cmdutil::Info(f, cmd).flagsAsArgs) {
        return Fail(unknownFlagMessage(w));
      }
      positional.push_back(w);
    }
    auto subs = c->get_subcommands();
    c = subs.empty() ? nullptr : subs.front();
  }

  const cmdutil::CommandInfo& info = cmdutil::Info(f, cmd);
  if (!info.run) {
    if (cmd == &app && !positional.empty() && !cmdutil::VisibleChildren(f, cmd).empty()) {
      return Fail(unknownCommandMessage(f, cmd, positional.front()));
    }
    *f.io.out << cmdutil::RenderHelp(f, cmd);
    return {};
  }
  if (info.exactArgs && static_cast<int>(positional.size()) != *info.exactArgs) {
    return Failf("accepts {} arg(s), received {}", *info.exactArgs, positional.size());
  }
  if (outputFlags.jq) return runFiltered(f, info, positional, *outputFlags.jq);
  if (outputFlags.bom) return runWithBOM(f, info, positional);
  return info.run(positional);
}

// Settles the run's outcome once its output is flushed. Output that was not delivered fails the
// run ("write output failed"), whichever command wrote it and however. A reader that went away
// (`| head -1`) only chose to stop reading: the run then ends quietly and successfully, its
// failure to write being no failure, while a failure of its own still counts.
Result<void> settleOutput(sys::IOStreams& io, Result<void> result) {
  if (io.out == nullptr) return result;
  switch (output::FinishOutput(*io.out, io.outFd)) {
    case output::Delivery::Delivered:
      return result;
    case output::Delivery::ReaderGone:
      if (!result && FindCause<output::WriteFailed>(result.error()) == nullptr) return result;
      return {};
    case output::Delivery::Failed:
      if (!result) return result;
      return Fail(Error::WithPayload("write output failed", output::WriteFailed{}));
  }
  return result;
}

// Prints the run's error, if any, as the one line "Error: <message>" (control characters in it
// escaped: the message may quote a service's text) and returns the exit status.
int reportOutcome(sys::IOStreams& io, const Result<void>& result) {
  if (result) return 0;
  *io.err << "Error: " << text::EscapeControls(result.error().message()) << "\n";
  io.err->flush();
  return ExitStatusFor(result.error());
}

}  // namespace

void Main(int argc, char** argv) {
  // First: it gives the standard streams new buffers, which PrepareProcess may replace.
  std::ios::sync_with_stdio(false);
  sys::PrepareProcess();
  std::vector<std::string> args = sys::ProcessArguments(argc, argv);
  sys::IOStreams io;
  io.in = &std::cin;
  io.out = &std::cout;
  io.err = &std::cerr;
  io.inIsTerminal = sys::IsTerminal(0);
  io.outIsTerminal = sys::IsTerminal(1);
  io.errIsTerminal = sys::IsTerminal(2);
  io.inFd = 0;
  io.outFd = 1;
  int status = Execute(args, io, sys::Environment::FromProcess(),
                       [](cmdutil::Factory& f) { f.endsProcess = true; });
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  // Every file the run wrote is complete and closed; the command tree and the caches need no
  // tearing down.
  sys::EndProcess(status);
}

int Execute(const std::vector<std::string>& args, sys::IOStreams io, sys::Environment env) {
  return Execute(args, io, std::move(env), {});
}

int Execute(const std::vector<std::string>& args, sys::IOStreams io, sys::Environment env,
            const std::function<void(cmdutil::Factory&)>& setup) {
  cmdutil::Factory f(io, std::move(env));
  if (setup) setup(f);
  if (!args.empty()) f.programPath = args[0];
  std::vector<std::string> rest;
  if (args.size() > 1) rest.assign(args.begin() + 1, args.end());
  auto [agent, cmdArgs] = entryArgs(f.programPath, std::move(rest));

  // Completion requests are answered before any parsing: the words are the shell's, not flags.
  if (!agent && !cmdArgs.empty() &&
      (cmdArgs[0] == completion::kCompleteCmd || cmdArgs[0] == completion::kCompleteNoDescCmd)) {
    bool descriptions = cmdArgs[0] == completion::kCompleteCmd;
    std::vector<std::string> words(cmdArgs.begin() + 1, cmdArgs.end());
    if (!words.empty() && words.back() == "\"\"") words.back().clear();
    // The word being completed may still grow into another command's name.
    std::vector<std::string> settled(words.begin(), words.empty() ? words.end() : words.end() - 1);
    std::unique_ptr<CLI::App> app = NewRootCommandFor(f, settled);
    completion::RunComplete(f, *app, words, descriptions);
    if (f.endsProcess) (void)app.release();
    return reportOutcome(f.io, settleOutput(f.io, {}));
  }
  std::unique_ptr<CLI::App> app = agent ? NewAgentStubCommand(f) : NewRootCommandFor(f, cmdArgs);

  auto start = std::chrono::steady_clock::now();
  std::vector<std::string> parseArgs = cmdArgs;
  CLI::App* named = lookupCommand(f, app.get(), parseArgs);
  std::string commandPath = named != nullptr ? cmdutil::CommandPath(named) : f.programPath;

  // The output is flushed here, before the exit status is decided and before the report is
  // waited on, so it reaches its reader at once.
  Result<void> result = settleOutput(f.io, runCommand(f, *app, parseArgs));
  int status = reportOutcome(f.io, result);
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - start)
                     .count();
  // The output is complete: let it reach its reader before waiting on the report.
  f.io.out->flush();
  execlog::LogExecution(f, f.root.Profile, commandPath, result.has_value(), status, elapsed,
                        reportedArgs(f, app.get(), named, cmdArgs));
  if (f.endsProcess) (void)app.release();
  return status;
}

}  // namespace qor::cmd::root
