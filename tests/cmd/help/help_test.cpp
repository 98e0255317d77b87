/*
 * Checks how the command tree describes itself to users: as the JSON of help --json, as roff man
 * pages and as plain help text. The schema tests take the JSON from a run of the CLI or from
 * BuildSchema and hold it against the CLI11 parser tree, so a command or flag cannot be listed in
 * one and absent from the other. Both tree walkers visit a parent before its children, and their
 * callers identify commands by full path. The man page tests render a hand-made node, or let the
 * command write pages into a scratch directory and read them back.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "cmd/help/man.h"
#include "cmd/help/schema.h"
#include "cmd/root/root.h"
#include "cmdutil/command.h"
#include "cmdutil/flag_words.h"
#include "spec/scratch_dir.h"
#include "support/cli.h"

namespace qor::cmd::help {
namespace {

using testing::RunCLI;
namespace json = boost::json;

// A leaf has to carry an empty "commands" array: at() and as_array() throw if the key is missing
// or holds something else.
void eachNode(const json::object& node, const std::function<void(const json::object&)>& visit) {
  visit(node);
  for (const json::value& c : node.at("commands").as_array())
    eachNode(c.as_object(), visit);
}

// EnsureChildren has to run before the children are listed, since generated commands are built
// lazily and would otherwise be missing from the walk.
void eachCommand(cmdutil::Factory& f, CLI::App* cmd, const std::function<void(CLI::App*)>& visit) {
  visit(cmd);
  cmdutil::EnsureChildren(f, cmd);
  // The filter that accepts everything matters: without an argument CLI11 returns the subcommands
  // chosen by the last parse, which are none here.
  for (CLI::App* sub : cmd->get_subcommands([](CLI::App*) { return true; }))
    eachCommand(f, sub, visit);
}

json::object schemaOf(const std::vector<std::string>& args) {
  auto r =
      RunCLI(args, sys::Environment({{"QOR_CLI_EXECLOG_DISABLE", "1"}, {"HOME", "/nonexistent"}}));
  // A failed run is recorded but does not stop the helper; output that is not JSON then makes
  // parse throw, which ends the test.
  EXPECT_EQ(r.status, 0) << r.err;
  return json::parse(r.out).as_object();
}

// The value a flag of the schema takes on a command line: the first allowed value, else one of
// its type.
std::optional<std::string> sampleValue(const json::object& flag) {
  // Allowed values come before the type, because a string flag limited to "on" and "off" would
  // refuse the general "x". The list must not be empty, as front() needs an element.
  const json::value& allowed = flag.at("allowed");
  if (allowed.is_array()) return std::string(allowed.as_array().front().as_string());
  std::string type(flag.at("type").as_string());
  // A boolean flag stands alone on the line; a word after it would be read as a separate argument.
  if (type == "bool") return std::nullopt;
  if (type == "int") return "7";
  if (type == "duration") return "90s";
  return "x";
}

// The schema that `help --json` prints lists every command of the whole tree, as the parser
// builds it (lazily built generated commands included).
TEST(HelpJSON, ListsEveryCommandOfTheTree) {
  json::object doc = schemaOf({"help", "--json"});
  EXPECT_EQ(doc.at("schemaVersion").as_int64(), kSchemaVersion);
  std::set<std::string> listed;
  eachNode(doc.at("command").as_object(), [&](const json::object& node) {
    // insert() reports false for a path seen before, so a command listed twice fails here; the set
    // comparison below could not show it.
    EXPECT_TRUE(listed.insert(std::string(node.at("path").as_string())).second) << node.at("path");
  });

  // The second listing comes from a root command built directly, with its output kept in sink, so
  // it does not depend on what the help command printed.
  std::ostringstream sink;
  sys::IOStreams io;
  io.out = &sink;
  io.err = &sink;
  cmdutil::Factory f(io, {});
  auto root = root::NewRootCommand(f);
  std::set<std::string> inTree;
  eachCommand(f, root.get(), [&](CLI::App* c) { inTree.insert(cmdutil::CommandPath(c)); });
  EXPECT_EQ(listed, inTree);
  // The two sets would also be equal if both walks missed the same command, so a few known paths
  // are asked for by name.
  for (const char* path :
       {"qor-cli task search", "qor-cli doctor", "qor-cli help", "qor-cli service call"}) {
    EXPECT_TRUE(listed.contains(path)) << path;
  }
}

// Every flag the schema lists, own or inherited, is taken by the parser on its command's line
// with a value of its type (the action does not run).
TEST(HelpJSON, EveryListedFlagIsAcceptedByTheParser) {
  std::ostringstream sink;
  sys::IOStreams io;
  io.out = &sink;
  io.err = &sink;
  cmdutil::Factory f(io, {});
  auto root = root::NewRootCommand(f);
  json::object doc = BuildSchema(f, root.get());

  std::map<std::string, json::object> byName;  // the flags of the commands above, by name
  // The walk takes "above" by value: what a node adds reaches its own subtree but not its
  // siblings. It is a std::function so that the lambda can call itself.
  std::function<void(const json::object&, std::map<std::string, json::object>)> walk =
      [&](const json::object& node, std::map<std::string, json::object> above) {
        std::string path(node.at("path").as_string());
        std::vector<std::string> words;
        std::istringstream split(path);
        for (std::string w; split >> w;)
          words.push_back(w);
        // The parser expects the arguments without the program name, so "qor-cli task search"
        // becomes "task", "search".
        words.erase(words.begin());
        std::vector<json::object> flags;
        for (const json::value& fl : node.at("flags").as_array())
          flags.push_back(fl.as_object());
        for (const json::value& n : node.at("inheritedFlags").as_array()) {
          // Inherited flags are listed with their dashes while flag objects hold the bare name:
          // "--profile" is looked up as "profile".
          std::string name(n.as_string().subview().substr(2));
          // ASSERT returns from this lambda call only, so the rest of this subtree is skipped
          // while the walk goes on with its siblings.
          ASSERT_TRUE(above.contains(name)) << path << " inherits unknown --" << name;
          flags.push_back(above.at(name));
        }
        for (const json::object& fl : flags) {
          std::string name(fl.at("name").as_string());
          if (name == "help" || name == "version") continue;  // they end the parse by design
          SCOPED_TRACE(path + " --" + name);
          std::vector<std::string> args = words;
          args.push_back("--" + name);
          if (auto v = sampleValue(fl)) args.push_back(*v);
          // CLI11 takes a vector of arguments in reverse order and consumes it from the back:
          // "task", "search", "--keyword", "x" is passed as "x", "--keyword", "search", "task".
          std::vector<std::string> reversed(args.rbegin(), args.rend());
          try {
            // The same root parses every line. CLI11 clears the earlier results when an app parses
            // again, so the counts checked below belong to this line alone.
            root->parse(reversed);
          } catch (const CLI::Error& e) {
            ADD_FAILURE() << "parse error: " << e.what();
            continue;
          }
          // Without a filter get_subcommands() gives the subcommands this parse chose, so the loop
          // ends at the deepest command reached. Its path must be the node's, or another command
          // took the words.
          CLI::App* cmd = root.get();
          for (auto subs = cmd->get_subcommands(); !subs.empty(); subs = cmd->get_subcommands())
            cmd = subs.front();
          EXPECT_EQ(cmdutil::CommandPath(cmd), path);
          const CLI::Option* opt = cmdutil::FindFlag(cmd, "--" + name);
          ASSERT_NE(opt, nullptr);
          EXPECT_EQ(opt->count(), 1u);
          // An app that allows extra arguments keeps unknown words in remaining() without
          // throwing, so a parse without an error is not proof enough. Each ancestor is asked as
          // well, since a word may be left at any level.
          for (CLI::App* c = cmd; c != nullptr; c = c->get_parent())
            EXPECT_TRUE(c->remaining().empty()) << c->get_name() << " left " << c->remaining()[0];
        }
        // The node's own flags join the map only after its check, so an inherited name has to come
        // from a real ancestor. A flag of the same name further down replaces the one above it.
        for (const json::value& fl : node.at("flags").as_array())
          above[std::string(fl.at("name").as_string())] = fl.as_object();
        for (const json::value& c : node.at("commands").as_array())
          walk(c.as_object(), above);
      };
  walk(doc.at("command").as_object(), {});
}

// What the schema says of commands whose metadata is declared in different places.
TEST(HelpJSON, DeclaredFacts) {
  // Words after the options limit the schema to one subtree, but the paths in it still start at
  // the root.
  json::object doc = schemaOf({"help", "--json", "service"});
  std::map<std::string, json::object> nodes;
  eachNode(doc.at("command").as_object(), [&](const json::object& node) {
    nodes[std::string(node.at("path").as_string())] = node;
  });
  EXPECT_EQ(doc.at("command").at("path"), "qor-cli service");

  // A generated method: its catalogue method, safety and confirmation flags.
  const json::object* write = nullptr;
  // Both pointers refer to entries of nodes, which is not changed afterwards, so they stay valid.
  // The map is sorted, so they are the first write and the first read method by path.
  const json::object* read = nullptr;
  for (const auto& [path, node] : nodes) {
    if (node.at("method").is_null()) continue;
    if (node.at("safety") == "write" && write == nullptr) write = &node;
    if (node.at("safety") == "read" && read == nullptr) read = &node;
  }
  ASSERT_NE(write, nullptr);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(write->at("writes"), true);
  EXPECT_EQ(read->at("writes"), false);
  EXPECT_EQ(write->at("confirmFlags"), json::parse(R"(["--confirm-write","--yes","--dry-run"])"));
  const json::object& m = write->at("method").as_object();
  // The path of a generated command is made of the service, resource and method names, in that
  // order.
  EXPECT_EQ("qor-cli service " + std::string(m.at("service").as_string()) + " " +
                std::string(m.at("resource").as_string()) + " " +
                std::string(m.at("method").as_string()),
            write->at("path").as_string());
  EXPECT_FALSE(m.at("httpMethod").as_string().empty());
  EXPECT_TRUE(m.at("path").as_string().starts_with("/"));
  EXPECT_EQ(write->at("outputs"), json::parse(R"(["raw"])"));

  // This command takes the method to call as its three arguments, so no single catalogue method is
  // tied to it and "method" is null, yet it still counts as writing.
  const json::object& call = nodes.at("qor-cli service call");
  EXPECT_EQ(call.at("exactArgs"), 3);
  EXPECT_EQ(call.at("args").as_array().size(), 3u);
  EXPECT_EQ(call.at("writes"), true);
  EXPECT_TRUE(call.at("method").is_null());
  EXPECT_EQ(call.at("inheritedFlags"),
            json::parse(R"(["--profile","--output","--jq","--bom","--csv-raw","--error-format"])"));

  json::object task = schemaOf({"help", "--json", "task"});
  std::map<std::string, json::object> tasks;
  eachNode(task.at("command").as_object(), [&](const json::object& node) {
    tasks[std::string(node.at("path").as_string())] = node;
  });
  EXPECT_EQ(tasks.at("qor-cli task search").at("outputs"), json::parse(R"(["raw","Result"])"));
  EXPECT_EQ(tasks.at("qor-cli task detail").at("outputs"),
            json::parse(R"(["raw","DetailResult"])"));
  EXPECT_EQ(tasks.at("qor-cli task search").at("writes"), false);
  EXPECT_EQ(tasks.at("qor-cli task search").at("effect"), "read");
  EXPECT_EQ(tasks.at("qor-cli task create submit").at("writes"), true);
  // A group gets null rather than false, even though its child "submit" writes: the group itself
  // does nothing to data.
  EXPECT_TRUE(tasks.at("qor-cli task create").at("writes").is_null());
  // Values a command checks itself are listed with the flag.
  for (const json::value& fl : tasks.at("qor-cli task review search").at("flags").as_array()) {
    if (fl.at("name") == "survey-mode") {
      EXPECT_EQ(fl.at("allowed"), json::parse(R"(["auto","on","off"])"));
    }
    if (fl.at("name") == "keyword") {
      EXPECT_TRUE(fl.at("allowed").is_null());
    }
  }
}

// Text from the command tree is written so that roff shows it as given.
TEST(ManPage, EscapesRoff) {
  // The texts hold what roff would misread: a leading dot or quote, which starts a request, a
  // backslash, hyphens, leading spaces and characters outside ASCII. The JSON parser decodes the
  // escapes first, so the long text has real line breaks and a single backslash.
  json::object node = json::parse(R"({
    "path": "qor-cli demo", "name": "demo", "short": ".starts with a dot",
    "long": "'quoted first\nback\\slash and --flag-name\n\n  indented 标签",
    "hidden": false, "runnable": true, "args": [{"name": "ID", "required": true,
    "repeated": false}], "flags": [{"name": "dry-run", "shorthand": "n", "type": "bool",
    "default": false, "hidden": false, "help": "a,b", "allowed": null},
    {"name": "mode", "shorthand": null, "type": "string", "default": "x", "hidden": false,
    "help": "how", "allowed": ["on", "off"]}],
    "inheritedFlags": ["--profile"], "commands": []})")
                          .as_object();
  std::string page = RenderManPage(node, "1.2.3");
  // A leading dot or quote is shielded by the zero-width \&, a backslash becomes \e, and 标 becomes
  // its code point, \[u6807]. Commas are followed by \:, a place where a long list may break
  // without a hyphen.
  for (const char* want : {
           R"(.TH "QOR\-CLI\-DEMO" "1" "" "qor\-cli 1.2.3")",
           "\\fBqor\\-cli demo\\fR \\fIID\\fR [\\fIflags\\fR]\n",
           ".SH NAME\nqor\\-cli\\-demo \\- \\&.starts with a dot\n",
           ".SH DESCRIPTION\n\\&'quoted first\nback\\eslash and \\-\\-flag\\-name\n.PP\n",
           "\\ \\ indented \\[u6807]\\[u7B7E]\n",
           ".TP\n\\fB\\-n\\fR, \\fB\\-\\-dry\\-run\\fR\na,\\:b\n",
           ".TP\n\\fB\\-\\-mode\\fR \\fIstring\\fR\nhow (default \"x\") (one of: on,\\: off)\n",
           ".SH SEE ALSO\n\\fBqor\\-cli\\fR(1)\n",
       }) {
    EXPECT_NE(page.find(want), std::string::npos) << want << "\nin:\n" << page;
  }
  EXPECT_EQ(ManPageName("qor-cli task search"), "qor-cli-task-search.1");
}

// Every page tells how a run ends, what it reads from the environment and which files it
// uses; the qor name has a page of its own.
TEST(ManPage, WritesRunSectionsAndTheQorPage) {
  qor::testing::ScratchDir dir;
  // The test does not create man1 itself, so the command has to make the directory it is given.
  auto r = RunCLI({"help", "--man", (dir.path() / "man1").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // A page that was not written reads as an empty string, so it shows up as a failed search below.
  auto read = [&](const std::string& name) {
    std::ifstream in(dir.path() / "man1" / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  for (const char* name : {"qor-cli.1", "qor-cli-task-search.1"}) {
    SCOPED_TRACE(name);
    std::string page = read(name);
    std::size_t exit = page.find(".SH EXIT STATUS\n");
    std::size_t env = page.find(".SH ENVIRONMENT\n");
    std::size_t files = page.find(".SH FILES\n");
    std::size_t see = page.find(".SH SEE ALSO\n");
    ASSERT_NE(exit, std::string::npos) << page;
    EXPECT_LT(exit, env);
    EXPECT_LT(env, files);
    EXPECT_LT(files, see);
    // The line breaks around 41 make it match only as an entry of its own, not as part of a longer
    // number.
    for (const char* want :
         {"\n\\fB41\\fR\n", "\\fBQOR_CLI_CONFIG\\fR", "\\fBQOR_CLI_PROFILE\\fR",
          "\\fBQOR_CLI_TOKEN\\fR", "\\fBQOR_CLI_CREDENTIAL_BACKEND\\fR",
          "\\fBQOR_CLI_CREDENTIAL_FILE\\fR", "\\fBQOR_CLI_API_BASE_URL\\fR",
          "\\fBQOR_CLI_EXECLOG_DISABLE\\fR", "\\fBQOR_CLI_ERROR_FORMAT\\fR",
          "\\fBQOR_CLI_PROGRESS\\fR", "\\fBSSL_CERT_FILE, SSL_CERT_DIR, CURL_CA_BUNDLE\\fR",
          "\\fB~/.config/qor\\-cli/config.json\\fR", "\\fB~/.config/qor\\-cli/credentials.json\\fR",
          "\\fBshare/qor\\-cli/specs\\fR"}) {
      EXPECT_NE(page.find(want), std::string::npos) << want;
    }
  }
  EXPECT_NE(read("qor-cli.1").find("\\fBqor\\fR(1)"), std::string::npos);
  std::string qor = read("qor.1");
  EXPECT_NE(qor.find(".SH NAME\nqor \\- QOR interactive AI assistant"), std::string::npos) << qor;
  EXPECT_NE(qor.find(".SH SEE ALSO\n\\fBqor\\-cli\\fR(1)\n"), std::string::npos) << qor;
}

TEST(Help, ShowsCommandHelpAndRefusesUnknownWords) {
  auto viaHelp = RunCLI({"help", "task", "search"});
  auto viaFlag = RunCLI({"task", "search", "--help"});
  EXPECT_EQ(viaHelp.status, 0);
  EXPECT_EQ(viaHelp.out, viaFlag.out);
  EXPECT_EQ(RunCLI({"help"}).out, RunCLI({"--help"}).out);

  // The message names the deepest command that was found, so "serch" is reported against "qor-cli
  // task". A near match adds a suggestion there, while "tsak" gets none. Stdout stays empty even
  // with --json, so a program reading it never takes an error for a schema.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  for (const Case& c : std::vector<Case>{
           {{"help", "tsak"}, "Error: unknown command \"tsak\" for \"qor-cli\"\n"},
           {{"help", "--json", "task", "serch"},
            "Error: unknown command \"serch\" for \"qor-cli task\" (did you mean \"search\"?)\n"},
       }) {
    SCOPED_TRACE(c.args.back());
    auto r = RunCLI(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace qor::cmd::help
