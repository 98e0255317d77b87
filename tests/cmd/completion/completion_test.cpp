#include "cmd/completion/completion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "support/cli.h"
#include "support/paths.h"
#include "support/shell.h"

namespace qor::cmd::completion {
namespace {

using qor::testing::RunCLI;

TEST(Complete, RequestProtocol) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> want;  // lines, the directive last
  };
  std::vector<Case> cases = {
      {{"ta"}, {"task\tManage tasks (work orders)", ":4"}},
      {{"completion", "f"}, {"fish\tGenerate fish completion script", ":4"}},
      {{"version", "--j"},
       {"--jq\tfilter the JSON output with a jq expression (needs libjq1); libjq 1.6 reads "
        "numbers as doubles, so integers above 2^53 round, except through . and plain paths "
        "like .a.b[0]",
        "--json\tprint version information as json", ":4"}},
      // Values of a flag with a fixed set, after the flag or written into its word; the
      // shell offers no file names for them.
      {{"-o", ""}, {"json", "raw", "yaml", "table", "csv", ":4"}},
      {{"--output", "y"}, {"yaml", ":4"}},
      {{"--output=t"}, {"--output=table", ":4"}},
      {{"-ot"}, {"-otable", ":4"}},
      {{"task", "--output=nosuch"}, {":4"}},
      {{"task", "type", "list", "--list-type", ""},
       {"writeList", "readList", "notEnableList", ":4"}},
      {{"event", "type", "list", "--list-type=w"}, {"--list-type=writeList", ":4"}},
      {{"label", "list", "--biz-type", "p"}, {"part", "product", ":4"}},
      {{"task", "review", "search", "--survey-mode", ""}, {"auto", "on", "off", ":4"}},
      {{"auth", "login", "--env=l"}, {"--env=lark", ":4"}},
      {{"service", "catalog", "--format", ""}, {"json", "table", ":4"}},
      // A value of no fixed set: the shell may complete file names.
      {{"api", "call", "--file", ""}, {":0"}},
      {{"api", "call", "--file=./x"}, {":0"}},
      // A boolean takes no next word: the word after it is completed as usual.
      {{"task", "search", "--format-data", "--page-s"}, {"--page-size\tpage size", ":4"}},
      {{"task", "search", "--format-data=x"}, {":4"}},
      {{"-ojson", "ta"}, {"task\tManage tasks (work orders)", ":4"}},  // value attached
      {{"nosuch", ""}, {":4"}},
      // The generated service tree is built when the words reach it.
      {{"service", "cust"}, {"customer\tcustomer service methods", ":4"}},
      {{"service", "customer", "customer-q"},
       {"customer-query\tcustomer customer-query methods", ":4"}},
      {{"service", "call", "--dr"},
       {"--dry-run\tprint the planned request without sending it", ":4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.front());
    std::vector<std::string> args{"__complete"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    auto r = RunCLI(args);
    EXPECT_EQ(r.status, 0);
    std::string want;
    for (const auto& l : c.want)
      want += l + "\n";
    EXPECT_EQ(r.out, want);
  }
  auto nodesc = RunCLI({"__completeNoDesc", "ta"});
  EXPECT_EQ(nodesc.out, "task\n:4\n");
}

// --profile offers the profiles of the configuration file, read without any credential store.
TEST(Complete, ProfileNames) {
  std::string path = ::testing::TempDir() + "qor-completion-config.json";
  std::ofstream(path) << R"({"current_profile":"work","profiles":{"work":{},"staging":null}})";
  sys::Environment env;
  env.Set("QOR_CLI_CONFIG", path);
  env.Set("QOR_CLI_CREDENTIAL_BACKEND", "nosuch");  // a store asked would fail the run
  auto r = RunCLI({"__complete", "task", "--profile", ""}, env);
  EXPECT_EQ(r.out, "staging\nwork\n:4\n");
  r = RunCLI({"__complete", "--profile=w"}, env);
  EXPECT_EQ(r.out, "--profile=work\n:4\n");
  // No configuration file yet: no names, and no file names either.
  env.Set("QOR_CLI_CONFIG", ::testing::TempDir() + "qor-completion-none/config.json");
  r = RunCLI({"__complete", "--profile", ""}, env);
  EXPECT_EQ(r.out, ":4\n");
  std::remove(path.c_str());
}

// Finding --profile shows that flags were listed at all, which gives the absence of --version its
// meaning.
TEST(Complete, HiddenFlagsAndLocalVersionAreNotOffered) {
  auto r = RunCLI({"__complete", "version", "--"});
  EXPECT_EQ(r.out.find("--version"), std::string::npos);
  EXPECT_NE(r.out.find("--profile"), std::string::npos);
}

TEST(CompletionCommand, Scripts) {
  auto bash = RunCLI({"completion", "bash"});
  EXPECT_EQ(bash.status, 0);
  EXPECT_NE(bash.out.find("complete -o nosort -F __qor_cli_complete qor-cli"), std::string::npos);
  auto fish = RunCLI({"completion", "fish"});
  EXPECT_NE(fish.out.find("__complete "), std::string::npos);
  auto fishNoDesc = RunCLI({"completion", "fish", "--no-descriptions"});
  EXPECT_NE(fishNoDesc.out.find("__completeNoDesc"), std::string::npos);
  auto ps = RunCLI({"completion", "powershell"});
  EXPECT_EQ(ps.status, 0);
  EXPECT_NE(ps.out.find("Register-ArgumentCompleter -Native -CommandName 'qor-cli'"),
            std::string::npos);
  EXPECT_NE(ps.out.find("__complete @words"), std::string::npos);
  // The unsupported flag still yields the complete script on standard output; only the exit status
  // and the error text differ from the plain call.
  auto psNoDesc = RunCLI({"completion", "powershell", "--no-descriptions"});
  EXPECT_EQ(psNoDesc.status, 1);
  EXPECT_EQ(psNoDesc.out, ps.out);
  EXPECT_EQ(psNoDesc.err, "Error: --no-descriptions is not supported for powershell completion\n");
}

// Runs a shell script with the built executable first on PATH; returns standard output.
std::string runShell(const std::string& shell, const std::string& script) {
  std::string dir = ::testing::TempDir() + "qor-completion-" + shell;
  std::string path = dir + ".script";
  std::ofstream(path) << script;
  return qor::testing::CaptureShell("PATH=" + qor::testing::ShellQuote(qor::testing::BinaryDir()) +
                                    ":\"$PATH\" " + shell + " " + path + " 2>&1");
}

bool have(const std::string& shell) {
  return std::system(("command -v " + shell + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(CompletionShells, Bash) {
  if (!have("bash")) GTEST_SKIP() << "bash is not installed";
  // A lone candidate is inserted as its word; several are listed with their descriptions, lined
  // up and cut to the terminal's width.
  std::string out = runShell("bash", R"(
source <(qor-cli completion bash)
complete -p qor-cli >/dev/null && echo registered
try() { COMP_WORDS=("$@"); COMP_CWORD=$(( $# - 1 )); COMPREPLY=(); __qor_cli_complete;
        printf '[%s]\n' "$*"; printf '<%s>\n' "${COMPREPLY[@]}"; }
COLUMNS=80
try qor-cli ta
try qor-cli completion ""
try qor-cli version --js
try qor-cli service cust
try qor-cli service call --dr
# Readline splits "--output=t" at the "="; the candidates replace only the text after it.
try qor-cli --output = t
try qor-cli --output =
try qor-cli label list --biz-type = pr
COLUMNS=40
try qor-cli completion ""
COLUMNS=12
try qor-cli completion ""
)");
  auto has = [&](const std::string& want) { EXPECT_NE(out.find(want), std::string::npos) << out; };
  has("registered");
  has("[qor-cli ta]\n<task>\n[");
  has("[qor-cli completion ]\n"
      "<bash        (Generate bash completion script)>\n"
      "<zsh         (Generate zsh completion script)>\n"
      "<fish        (Generate fish completion script)>\n"
      "<powershell  (Generate powershell completion script)>\n"
      "[");
  has("[qor-cli version --js]\n<--json>\n[");
  has("[qor-cli service cust]\n<customer>\n[");
  has("[qor-cli service call --dr]\n<--dry-run>\n[");
  has("[qor-cli --output = t]\n<table>\n[");
  has("[qor-cli --output =]\n<json>\n<raw>\n<yaml>\n<table>\n<csv>\n[");
  has("[qor-cli label list --biz-type = pr]\n<product>\n[");
  // 40 columns leave 26 for a description: cut, marked with an ellipsis.
  has("[qor-cli completion ]\n"
      "<bash        (Generate bash completion …)>\n");
  // Too narrow to line descriptions up: each follows its word directly, if anything fits.
  has("[qor-cli completion ]\n"
      "<bash  (Gen…)>\n"
      "<zsh  (Gene…)>\n");
}

TEST(CompletionShells, Zsh) {
  if (!have("zsh")) GTEST_SKIP() << "zsh is not installed";
  // The completion system's _describe and compdef are stood in for, so the script's own logic
  // (calling back, splitting values and descriptions) runs in a real zsh.
  std::string out = runShell("zsh", R"(
compdef() { echo "compdef $*"; }
_describe() { local arr=${@[-1]}; print -l -- "${(@P)arr}"; }
_files() { echo FILES; }
# As compinit loads it: the file is the body of _qor-cli, and its first call completes.
dir=$(mktemp -d)
qor-cli completion zsh >$dir/_qor-cli
fpath=($dir $fpath)
autoload -Uz _qor-cli
echo first call
words=(qor-cli ve); CURRENT=2; _qor-cli
echo second call
words=(qor-cli compl); CURRENT=2; _qor-cli
rm -r $dir
echo sourced
source <(qor-cli completion zsh)
words=(qor-cli ta); CURRENT=2; _qor_cli
words=(qor-cli -o y); CURRENT=3; _qor_cli
words=(qor-cli version --js); CURRENT=3; _qor_cli
words=(qor-cli service cust); CURRENT=3; _qor_cli
)");
  EXPECT_NE(out.find("first call\nversion:Print build and version information\nsecond call\n"
                     "completion:Generate shell completion scripts\nsourced\n"
                     "compdef _qor_cli qor-cli\n"),
            std::string::npos)
      << out;
  // A value without a description is offered as the value alone.
  EXPECT_NE(out.find("\nyaml\n"), std::string::npos) << out;
  EXPECT_NE(out.find("task:Manage tasks (work orders)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("--json:print version information as json\n"), std::string::npos) << out;
  EXPECT_NE(out.find("customer:customer service methods\n"), std::string::npos) << out;
}

TEST(CompletionShells, Fish) {
  if (!have("fish")) GTEST_SKIP() << "fish is not installed";
  std::string out = runShell("fish", R"(
qor-cli completion fish | source
complete -C "qor-cli ta"
complete -C "qor-cli version --js"
complete -C "qor-cli service cust"
complete -C "qor-cli service call --dr"
complete -C "qor-cli --output=t"
complete -C "qor-cli -o "
)");
  EXPECT_NE(out.find("task\tManage tasks (work orders)"), std::string::npos) << out;
  EXPECT_NE(out.find("--json\tprint version information as json"), std::string::npos) << out;
  EXPECT_NE(out.find("customer\tcustomer service methods"), std::string::npos) << out;
  EXPECT_NE(out.find("--dry-run\tprint the planned request without sending it"), std::string::npos)
      << out;
  EXPECT_NE(out.find("--output=table\n"), std::string::npos) << out;
  EXPECT_NE(out.find("csv\njson\nraw\ntable\nyaml\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace qor::cmd::completion
