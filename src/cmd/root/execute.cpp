#include "cmd/root/execute.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "client/connections.h"
#include "client/redact.h"
#include "client/trust.h"
#include "cmd/completion/completion.h"
#include "cmd/root/error_report.h"
#include "cmd/root/root.h"
#include "cmdutil/command.h"
#include "cmdutil/flag_words.h"
#include "cmdutil/terminal.h"
#include "errors/hint.h"
#include "errors/payloads.h"
#include "execlog/execlog.h"
#include "output/csv.h"
#include "output/format.h"
#include "output/jq_filter.h"
#include "output/prefixed.h"
#include "output/stream.h"
#include "registry/registry.h"
#include "sys/process.h"
#include "text/controls.h"
#include "text/quote.h"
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
    cmdutil::EnsureBody(f, cur);
  }
  cmdutil::EnsureChildren(f, cur);
  return cur;
}

// Says once per run, on standard error, that the spec directory ./specs replaces the built-in
// catalogue, as soon as both are known: that the directory is consulted (also when the command
// tree was built from it) and that the command that runs did not name it with --spec-root.
class LocalSpecsNotice {
 public:
  explicit LocalSpecsNotice(std::ostream* err) : err_(err) {}
  // The directory was consulted.
  void Consulted() {
    consulted_ = true;
    if (armed_) say();
  }
  // The command that runs is known; specRootGiven: it names its spec directory itself.
  void Arm(bool specRootGiven) {
    if (specRootGiven) return;
    armed_ = true;
    if (consulted_) say();
  }

 private:
  void say() {
    if (said_ || err_ == nullptr) return;
    said_ = true;
    *err_ << "using spec files from ./specs instead of the built-in catalogue\n";
  }
  std::ostream* err_;
  bool consulted_ = false;
  bool armed_ = false;
  bool said_ = false;
};

// What the parse of a run's arguments leaves for the execution report.
struct ParsedRun {
  bool parsed = false;  // the arguments named a command and every word was taken
  // The values of the secret flags given (SecretFlag) and of the secret positional arguments
  // (SecretArgs) of the command that ran.
  std::vector<std::string> secrets;
  LocalSpecsNotice* notice = nullptr;
};

// The arguments joined by blanks as the execution log reports them: nothing when they did not
// parse (a mistyped flag or command may hold anything), else every word that is a secret value
// the parser took masked, also as the value part of "--name=value" and "-nvalue". Masking by
// value, whatever the word's position, cannot be misled by a word the report misreads.
std::string reportedArgs(const ParsedRun& run, const std::vector<std::string>& args) {
  if (!run.parsed) return "";
  const std::string mask(client::kRedacted);
  auto isSecret = [&](std::string_view word) {
    return !word.empty() &&
           std::find(run.secrets.begin(), run.secrets.end(), word) != run.secrets.end();
  };
  std::string joined;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string word = args[i];
    if (isSecret(word)) {
      word = mask;
    } else if (cmdutil::IsFlagWord(word)) {
      const bool longForm = word.rfind("--", 0) == 0;
      const auto eq = word.find('=');
      if (eq != std::string::npos && isSecret(std::string_view(word).substr(eq + 1))) {
        word = word.substr(0, eq + 1) + mask;
      } else if (!longForm && word.size() > 2 && isSecret(std::string_view(word).substr(2))) {
        word = word.substr(0, 2) + mask;
      }
    }
    joined += (i == 0 ? "" : " ") + word;
  }
  return joined;
}

// The secrets of a parsed run: the values of the secret flags given on the commands from the
// root down to cmd, and the leading positional arguments cmd marks secret.
std::vector<std::string> parsedSecrets(cmdutil::Factory& f, const CLI::App* cmd,
                                       const std::vector<std::string>& positional) {
  std::vector<std::string> secrets;
  for (const CLI::App* c = cmd; c != nullptr; c = c->get_parent()) {
    for (const CLI::Option* o : c->get_options()) {
      auto it = f.flags.find(o);
      if (it == f.flags.end() || !it->second.secret || o->count() == 0) continue;
      for (const std::string& v : o->results())
        secrets.push_back(v);
    }
  }
  const std::size_t n = std::min(cmdutil::Info(f, cmd).secretArgs, positional.size());
  secrets.insert(secrets.end(), positional.begin(), positional.begin() + n);
  return secrets;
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

// Refuses positional arguments beyond what the command takes.
Result<void> checkArgCount(const cmdutil::CommandInfo& info, const CLI::App* cmd,
                           const std::vector<std::string>& positional) {
  if (info.exactArgs) {
    if (static_cast<int>(positional.size()) == *info.exactArgs) return {};
    return Failf("accepts {} arg(s), received {}", *info.exactArgs, positional.size());
  }
  if (!info.maxArgs || positional.size() <= *info.maxArgs) return {};
  if (*info.maxArgs == 0) {
    return Failf("unexpected argument {} for \"{}\": it takes no positional arguments",
                 text::Quote(positional.front()), cmdutil::CommandPath(cmd));
  }
  return Failf("accepts at most {} arg(s), received {}", *info.maxArgs, positional.size());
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
  if (flags.csvRaw && format != "csv") return Fail("--csv-raw only applies to -o csv");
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
  return output::FilterJQ(*f.io.out, text, jq, f.io.err);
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
Result<void> runCommand(cmdutil::Factory& f, CLI::App& app, const std::vector<std::string>& args,
                        ParsedRun& parsed) {
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    parsed.parsed = true;  // a run for help is never reported; its words say so
    CLI::App* cmd = deepestSelected(&app);
    *f.io.out << cmdutil::RenderHelp(f, cmd);
    return {};
  } catch (const CLI::CallForAllHelp&) {
    parsed.parsed = true;
    *f.io.out << cmdutil::RenderHelp(f, deepestSelected(&app));
    return {};
  } catch (const CLI::CallForVersion& v) {
    parsed.parsed = true;
    *f.io.out << v.what() << "\n";
    return {};
  } catch (const CLI::ParseError& e) {
    return Fail(e.what());
  }
  if (auto r = checkForeignFlags(f, &app, deepestSelected(&app)); !r) return r;
  if (f.root.ErrorFormat && !ParseErrorFormat(*f.root.ErrorFormat)) {
    return Failf("invalid --error-format {}: use text or json", text::Quote(*f.root.ErrorFormat));
  }
  f.io.outputFormat = output::NormalizeFormat(f.root.Output);
  const OutputFlags outputFlags = ParsedOutputFlags(app);
  if (auto r = checkOutputFlags(f, outputFlags); !r) return r;
  f.io.csvRaw = outputFlags.csvRaw;

  CLI::App* cmd = deepestSelected(&app);
  // Words the parser did not take: positional arguments and unknown flags.
  const cmdutil::CommandInfo& info = cmdutil::Info(f, cmd);
  std::vector<std::string> positional;
  std::optional<std::string> unknownFlag;
  bool afterDash = false;
  for (CLI::App* c = &app; c != nullptr;) {
    for (const std::string& w : c->remaining()) {
      if (!afterDash && w == "--") {
        afterDash = true;
        continue;
      }
      if (!afterDash && cmdutil::IsFlagWord(w) && !info.flagsAsArgs) {
        if (!unknownFlag) unknownFlag = w;
        continue;
      }
      positional.push_back(w);
    }
    auto subs = c->get_subcommands();
    c = subs.empty() ? nullptr : subs.front();
  }
  // A group holds commands only: a word under it is a mistyped command, whatever flags follow.
  if (!info.run && !positional.empty()) {
    return Fail(unknownCommandMessage(f, cmd, positional.front()));
  }
  if (unknownFlag) return Fail(unknownFlagMessage(*unknownFlag));
  if (!info.run) {
    parsed.parsed = true;
    *f.io.out << cmdutil::RenderHelp(f, cmd);
    return {};
  }
  if (auto r = checkArgCount(info, cmd, positional); !r) return r;
  parsed.parsed = true;
  parsed.secrets = parsedSecrets(f, cmd, positional);
  if (parsed.notice != nullptr) {
    const CLI::Option* specRoot = cmd->get_option_no_throw("--spec-root");
    parsed.notice->Arm(specRoot != nullptr && specRoot->count() > 0);
  }
  f.running = cmd;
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

// Prints the run's error, if any, as one line in the run's error format ("Error: <message>"
// with control characters escaped, or a JSON record) and returns the exit status.
int reportOutcome(cmdutil::Factory& f, const Result<void>& result,
                  const std::vector<std::string>& args) {
  if (result) return 0;
  const int status = ExitStatusFor(result.error());
  // The flag's value when the arguments parsed; else as it stands among them.
  const std::optional<std::string> flag =
      f.root.ErrorFormat ? f.root.ErrorFormat : ErrorFormatWord(args);
  WriteError(*f.io.err, ChosenErrorFormat(flag, f.env), result.error(), status, f.env,
             f.root.Profile);
  f.io.err->flush();
  return status;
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
  io.errFd = 2;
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
  // Every request of the run, the execution report's too, shares one connection per host.
  client::ConnectionScope connections;
  cmdutil::Factory f(io, std::move(env));
  client::UseTrustStore(client::TrustStoreFrom(f.env));
  if (setup) setup(f);
  if (f.endsProcess) connections.LeaveToExit();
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
    return reportOutcome(f, settleOutput(f.io, {}), {});
  }
  LocalSpecsNotice notice(f.io.err);
  registry::LocalSpecsObserver observer([&notice] { notice.Consulted(); });
  std::unique_ptr<CLI::App> app = agent ? NewAgentStubCommand(f) : NewRootCommandFor(f, cmdArgs);

  auto start = std::chrono::steady_clock::now();
  std::vector<std::string> parseArgs = cmdArgs;
  CLI::App* named = lookupCommand(f, app.get(), parseArgs);
  std::string commandPath = named != nullptr ? cmdutil::CommandPath(named) : f.programPath;

  // The output is flushed here, before the exit status is decided and before the report is
  // waited on, so it reaches its reader at once.
  ParsedRun parsed;
  parsed.notice = &notice;
  cmdutil::TerminalOutput terminal(f);  // on a terminal: tables fitted, long output paged
  Result<void> result = settleOutput(f.io, terminal.Finish(runCommand(f, *app, parseArgs, parsed)));
  int status = reportOutcome(f, result, cmdArgs);
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - start)
                     .count();
  // The output is complete: let it reach its reader before waiting on the report.
  f.io.out->flush();
  execlog::LogExecution(f, f.root.Profile, commandPath, result.has_value(), status, elapsed,
                        reportedArgs(parsed, cmdArgs));
  if (f.endsProcess) (void)app.release();
  return status;
}

}  // namespace qor::cmd::root
