#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>

#include "buildinfo/buildinfo.h"
#include "client/modules.h"
#include "cmd/root/registry.h"
#include "cmd/root/root.h"
#include "cmdutil/command.h"
#include "support/cli.h"

namespace qor::cmd::root {
namespace {

using qor::testing::RunCLI;

TEST(Execute, VersionForms) {
  struct Case {
    std::vector<std::string> args;
    std::string wantOut;
  };
  const std::string v = buildinfo::Current().Version;
  // The two flag forms print the word "version" and no date; the subcommand leaves the word out
  // and adds the build date.
  std::vector<Case> cases = {
      {{"--version"}, "qor-cli version " + v + "\n"},
      {{"-v"}, "qor-cli version " + v + "\n"},
      {{"version"}, "qor-cli " + v + " (2026-08-14 09:23:04)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    auto r = RunCLI(c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.wantOut);
    EXPECT_EQ(r.err, "");
  }
}

TEST(Execute, VersionJSONFollowsOutputFormat) {
  auto j = RunCLI({"version", "--json"});
  EXPECT_EQ(j.status, 0);
  // Matching both lines as one string also pins the order of the keys and the two-space indent.
  EXPECT_NE(j.out.find("  \"name\": \"qor-cli\",\n  \"version\": \"" +
                       buildinfo::Current().Version + "\""),
            std::string::npos)
      << j.out;
  // The root's output flag works before the subcommand here and after it in the table run below;
  // in both places it decides the format although --json is given.
  auto y = RunCLI({"-o", "yaml", "version", "--json"});
  EXPECT_EQ(y.status, 0);
  EXPECT_NE(y.out.find("name: qor-cli\n"), std::string::npos) << y.out;
  EXPECT_NE(y.out.find("date: '2026-08-14 09:23:04'\n"), std::string::npos) << y.out;
  auto t = RunCLI({"version", "--json", "--output", "table"});
  EXPECT_EQ(t.status, 0);
  EXPECT_NE(t.out.find("KEY"), std::string::npos) << t.out;
  EXPECT_NE(t.out.find("| platform "), std::string::npos) << t.out;
}

TEST(Execute, RootAloneShowsHelp) {
  auto r = RunCLI({});
  EXPECT_EQ(r.status, 0);
  // rfind with position 0 can match only at the very start, so this is a prefix test that doesn't
  // scan the rest of the text.
  EXPECT_EQ(r.out.rfind("QOR command line tool\n\nRecommended path:\n", 0), 0u) << r.out;
  for (const char* want : {"Recommended Commands:\n", "Utility Commands:\n", "  task ",
                           "--profile string", "-o, --output string", "-v, --version"}) {
    EXPECT_NE(r.out.find(want), std::string::npos) << want;
  }
  EXPECT_LT(r.out.find("Recommended Commands:"), r.out.find("Utility Commands:"));
  // label sits among the recommended commands whatever its module group says.
  EXPECT_LT(r.out.find("  label "), r.out.find("Utility Commands:"));
}

TEST(Execute, BadInputIsOneErrorLine) {
  struct Case {
    std::vector<std::string> args;
    std::string wantErr;
  };
  std::vector<Case> cases = {
      {{"foo"}, "Error: unknown command \"foo\" for \"qor-cli\"\n"},
      {{"--bogus"}, "Error: unknown flag: --bogus\n"},
      {{"version", "--bogus"}, "Error: unknown flag: --bogus\n"},
      // A flag of the command above is not the subcommand's: only the root's reach every command.
      {{"warehouse", "material", "update", "batch", "--ids", "1", "--field", "f", "--sn", "X",
        "--dry-run"},
       "Error: unknown flag: --sn\n"},
      {{"--qor-entry"}, ""},  // not first would be a flag; first it selects the stub
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    auto r = RunCLI(c.args);
    EXPECT_EQ(r.status, 1);
    // An empty wantErr leaves the text unchecked here, but the status and the single-line rule
    // still apply; the stub's exact message is compared in AssistantStubByNameOrFirstArgument.
    if (!c.wantErr.empty()) {
      EXPECT_EQ(r.err, c.wantErr);
    }
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // Behind another word the entry flag has no special meaning and is parsed as an ordinary,
  // unknown flag of `version`.
  auto r = RunCLI({"version", "--qor-entry"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error: unknown flag: --qor-entry\n");

  auto help = RunCLI({"warehouse", "material", "update", "batch", "--help"});
  ASSERT_EQ(help.status, 0);
  // The searches below start at this heading, so a flag mentioned earlier in the help can't
  // satisfy or break them.
  auto global = help.out.find("Global Flags:");
  ASSERT_NE(global, std::string::npos);
  EXPECT_NE(help.out.find("--profile", global), std::string::npos);
  EXPECT_EQ(help.out.find("--sn", global), std::string::npos) << help.out;
}

TEST(Execute, AssistantStubByNameOrFirstArgument) {
  const std::string stubErr =
      "Error: this qor-cli binary was built without AI chat support (noagent build); install the "
      "full qor-cli/qor package to use `qor`, or use `qor-cli` for business commands directly\n";
  struct Case {
    std::string program;
    std::vector<std::string> args;
    bool stub;
  };
  // Both slash and backslash end the directory part, and a lower-case .exe is dropped:
  // C:\tools\qor.exe gives qor and selects the stub, whatever arguments follow. QOR.EXE and
  // qor-cli.exe run `version` normally.
  std::vector<Case> cases = {
      {"/usr/bin/qor", {}, true},
      {"C:\\tools\\qor.exe", {"task", "--help"}, true},
      {"qor-cli", {"--qor-entry", "anything"}, true},
      {"C:\\tools\\QOR.EXE", {"version"}, false},
      {"qor-cli.exe", {"version"}, false},
      {"/opt/qor-cli", {"version"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    auto r = RunCLI(c.args, {}, "", c.program);
    if (c.stub) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, stubErr);
    } else {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, buildinfo::Current().Summary() + "\n");
    }
  }
}

TEST(EntryArgs, OnlyExactLowerCaseQor) {
  EXPECT_TRUE(entryArgs("qor", {}).first);
  EXPECT_TRUE(entryArgs("/a/b\\qor.exe", {}).first);
  EXPECT_FALSE(entryArgs("QOR.exe", {}).first);
  EXPECT_FALSE(entryArgs("qor.EXE", {}).first);
  // Without its suffix this name is empty, which is not qor.
  EXPECT_FALSE(entryArgs(".exe", {}).first);
  // The entry flag itself is taken out; what follows it is handed on unchanged.
  auto [agent, rest] = entryArgs("qor-cli", {"--qor-entry", "x"});
  EXPECT_TRUE(agent);
  EXPECT_EQ(rest, std::vector<std::string>{"x"});
}

// A word under a group that names none of its commands is a mistyped command at every level,
// with the closest names; a command that takes no positional arguments refuses one; a group
// run without words shows its help.
TEST(Execute, UnknownWordsAndExtraArgumentsAtEveryLevel) {
  struct Case {
    std::vector<std::string> args;
    int wantStatus;
    std::string wantErr;     // exactly
    std::string wantOutHas;  // a part of standard output; empty: no output at all
  };
  std::vector<Case> cases = {
      {{"task", "serach"},
       1,
       "Error: unknown command \"serach\" for \"qor-cli task\" (did you mean \"search\"?)\n",
       ""},
      {{"auth", "logni"},
       1,
       "Error: unknown command \"logni\" for \"qor-cli auth\" (did you mean \"login\"?)\n",
       ""},
      {{"completion", "tcsh", "--no-descriptions"},
       1,
       "Error: unknown command \"tcsh\" for \"qor-cli completion\" (did you mean \"bash\", "
       "\"zsh\", \"fish\"?)\n",
       ""},
      {{"task", "create", "sumbit"},
       1,
       "Error: unknown command \"sumbit\" for \"qor-cli task create\" (did you mean "
       "\"submit\"?)\n",
       ""},
      {{"task", "foo"}, 1, "Error: unknown command \"foo\" for \"qor-cli task\"\n", ""},
      {{"service", "task", "task-query", "serach"},
       1,
       "Error: unknown command \"serach\" for \"qor-cli service task task-query\" (did you "
       "mean \"search\"?)\n",
       ""},
      {{"task", "search", "extra"},
       1,
       "Error: unexpected argument \"extra\" for \"qor-cli task search\": it takes no "
       "positional arguments\n",
       ""},
      {{"--profile", "p", "version", "x", "--json"},
       1,
       "Error: unexpected argument \"x\" for \"qor-cli version\": it takes no positional "
       "arguments\n",
       ""},
      {{"auth", "token-import", "a", "b"}, 1, "Error: accepts at most 1 arg(s), received 2\n", ""},
      {{"task"}, 0, "", "Manage tasks (work orders)"},
      {{"task", "create"}, 0, "", "Usage:\n  qor-cli task create [command]"},
      {{"completion"}, 0, "", "Generate shell completion scripts for bash, zsh, fish"},
      {{"help", "task", "search"}, 0, "", "Usage:\n  qor-cli task search"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(qor::testing::JoinArgs(c.args));
    auto r = RunCLI(c.args);
    EXPECT_EQ(r.status, c.wantStatus);
    EXPECT_EQ(r.err, c.wantErr);
    if (c.wantOutHas.empty()) {
      EXPECT_EQ(r.out, "");
    } else {
      EXPECT_NE(r.out.find(c.wantOutHas), std::string::npos) << r.out;
    }
  }
}

// A run that names a top-level command builds only that command; it must look exactly as it
// does in the whole tree, down to every nested command's help.
TEST(NewRootCommandFor, NamedCommandMatchesTheWholeTree) {
  // Declared before the streams and factories because io keeps pointers to it.
  std::ostringstream sink;
  sys::IOStreams io;
  io.out = &sink;
  io.err = &sink;
  cmdutil::Factory fullF(io, {});
  auto full = NewRootCommand(fullF);
  // The lambda calls itself through this variable, which needs a named std::function captured by
  // reference. Each command travels with the factory its tree was built with.
  std::function<void(cmdutil::Factory&, CLI::App*, cmdutil::Factory&, CLI::App*)> same =
      [&](cmdutil::Factory& fa, CLI::App* a, cmdutil::Factory& fb, CLI::App* b) {
        SCOPED_TRACE(cmdutil::CommandPath(a));
        // A failed ASSERT returns from this lambda call only: the subtree below is skipped, while
        // the caller goes on with the next sibling.
        ASSERT_EQ(cmdutil::RenderHelp(fa, a), cmdutil::RenderHelp(fb, b));
        auto ca = cmdutil::VisibleChildren(fa, a);
        auto cb = cmdutil::VisibleChildren(fb, b);
        // Equal sizes must be certain before cb is indexed with ca's positions.
        ASSERT_EQ(ca.size(), cb.size());
        for (std::size_t i = 0; i < ca.size(); ++i)
          same(fa, ca[i], fb, cb[i]);
      };
  for (CLI::App* top : cmdutil::VisibleChildren(fullF, full.get())) {
    cmdutil::Factory f(io, {});
    // The command name stands behind a flag with a value and before a stray word, so the builder
    // has to pass over "--profile p" to find it.
    auto alone = NewRootCommandFor(f, {"--profile", "p", top->get_name(), "x"});
    auto kids = cmdutil::VisibleChildren(f, alone.get());
    ASSERT_EQ(kids.size(), 1u) << top->get_name();
    same(fullF, top, f, kids.front());
  }
  // Anything else builds the whole tree, so typos still get suggestions.
  cmdutil::Factory f(io, {});
  // The temporary tree lives until the end of the full expression, long enough for its children to
  // be counted.
  EXPECT_EQ(cmdutil::VisibleChildren(f, NewRootCommandFor(f, {"tsak"}).get()).size(),
            cmdutil::VisibleChildren(fullF, full.get()).size());
}

// The root's help and a run without a command are drawn from the table of top-level commands
// without building them: they must read exactly as the whole tree's.
TEST(NewRootCommandFor, RootHelpFromTheTableMatchesTheWholeTree) {
  std::ostringstream sink;
  sys::IOStreams io;
  io.out = &sink;
  io.err = &sink;
  cmdutil::Factory fullF(io, {});
  auto full = NewRootCommand(fullF);
  const std::string want = cmdutil::RenderHelp(fullF, full.get());
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"--help"}, {"-o", "yaml", "-h"}, {"--profile", "p"}}) {
    SCOPED_TRACE(qor::testing::JoinArgs(args));
    cmdutil::Factory f(io, {});
    auto root = NewRootCommandFor(f, args);
    EXPECT_EQ(cmdutil::RenderHelp(f, root.get()), want);
    auto r = RunCLI(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, want);
  }
  // The version alone builds no command.
  cmdutil::Factory f(io, {});
  EXPECT_TRUE(NewRootCommandFor(f, {"--version"})->get_subcommands({}).empty());
}

// The table holds every module of the module table, in its order and with a constructor, and
// no constructor for a module the table lacks; each command is built as the table lists it.
TEST(TopLevelCommands, MatchTheModuleTableAndTheBuiltCommands) {
  std::vector<std::string> modules;
  for (const TopLevelCommand& c : TopLevelCommands()) {
    if (!c.module) continue;
    modules.push_back(c.name);
    EXPECT_TRUE(c.build) << "module \"" << c.name << "\" has no command constructor in cmd/root";
  }
  std::vector<std::string> want;
  for (const auto& m : client::Modules())
    want.push_back(m.Name);
  EXPECT_EQ(modules, want);
  for (const auto& [name, ctor] : ModuleConstructors())
    EXPECT_NE(client::FindModule(name), nullptr) << name << " is not in the module table";

  std::ostringstream sink;
  sys::IOStreams io;
  io.out = &sink;
  io.err = &sink;
  cmdutil::Factory f(io, {});
  auto full = NewRootCommand(f);
  auto built = full->get_subcommands([](CLI::App*) { return true; });
  ASSERT_EQ(built.size(), TopLevelCommands().size());
  for (std::size_t i = 0; i < built.size(); ++i) {
    const TopLevelCommand& c = TopLevelCommands()[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(built[i]->get_name(), c.name);
    EXPECT_EQ(built[i]->get_description(), c.summary);
    EXPECT_EQ(cmdutil::Info(f, built[i]).group, c.group);
    EXPECT_EQ(cmdutil::Info(f, built[i]).hidden, c.hidden);
    const auto& annotations = cmdutil::Info(f, built[i]).annotations;
    EXPECT_EQ(annotations.contains("qor.module"), c.module);
  }
}

// A command built when a run reaches it (AddLazyCommand) is listed by its parent as it is once
// built: the same name, short help, group and visibility, everywhere in the tree.
TEST(NewRootCommand, LazyCommandsAreListedAsTheyAreBuilt) {
  std::ostringstream sink;
  sys::IOStreams io;
  io.out = &sink;
  io.err = &sink;
  cmdutil::Factory f(io, {});
  auto root = NewRootCommand(f);
  std::size_t lazy = 0;
  std::set<std::string> lazyParents;
  std::function<void(CLI::App*)> walk = [&](CLI::App* cmd) {
    cmdutil::EnsureChildren(f, cmd);
    for (CLI::App* c : cmd->get_subcommands([](CLI::App*) { return true; })) {
      const bool deferred = static_cast<bool>(cmdutil::Info(f, c).lazyBody);
      const std::string before = c->get_description() + "|" + cmdutil::Info(f, c).group + "|" +
                                 (cmdutil::Info(f, c).hidden ? "hidden" : "shown");
      cmdutil::EnsureBody(f, c);
      const std::string after = c->get_description() + "|" + cmdutil::Info(f, c).group + "|" +
                                (cmdutil::Info(f, c).hidden ? "hidden" : "shown");
      if (deferred) {
        ++lazy;
        lazyParents.insert(cmdutil::CommandPath(cmd));
        EXPECT_EQ(before, after) << cmdutil::CommandPath(c);
        EXPECT_TRUE(cmdutil::Info(f, c).run || !c->get_subcommands({}).empty())
            << cmdutil::CommandPath(c) << " built nothing";
      }
      walk(c);
    }
  };
  walk(root.get());
  EXPECT_GT(lazy, 0u);
  // Every module group, and auth, builds its subcommands only when a run reaches them.
  const std::string rootName = root->get_name();
  for (const char* group :
       {"task", "event", "customer", "product", "label", "part", "warehouse", "paas", "auth"})
    EXPECT_TRUE(lazyParents.contains(rootName + " " + group)) << group << " builds eagerly";
}

}  // namespace
}  // namespace qor::cmd::root
