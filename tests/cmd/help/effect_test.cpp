// What the command tree says a command does to data, and the check that holds a command to it.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "cmd/help/schema.h"
#include "cmd/root/root.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "kit/call.h"
#include "kit/effect.h"
#include "registry/registry.h"
#include "spec/scratch_dir.h"
#include "support/TestServer.h"
#include "support/cli.h"
#include "support/paths.h"
#include "support/signed_in.h"

namespace qor::cmd::help {
namespace {

namespace json = boost::json;

void eachNode(const json::object& node, const std::function<void(const json::object&)>& visit) {
  visit(node);
  for (const json::value& c : node.at("commands").as_array())
    eachNode(c.as_object(), visit);
}

// The schema of the whole tree, as `help --json` prints it in dir.
std::map<std::string, json::object> schemaNodes(const std::filesystem::path& dir) {
  qor::testing::ChangeDir cd(dir);
  registry::ClearCache();
  auto r = qor::testing::RunCLI(
      {"help", "--json"},
      sys::Environment({{"QOR_CLI_EXECLOG_DISABLE", "1"}, {"HOME", "/nonexistent"}}));
  EXPECT_EQ(r.status, 0) << r.err;
  std::map<std::string, json::object> nodes;
  eachNode(json::parse(r.out).at("command").as_object(), [&](const json::object& node) {
    nodes[std::string(node.at("path").as_string())] = node;
  });
  registry::ClearCache();
  return nodes;
}

// Every runnable command says read, write or destructive, and a group nothing. (Confirmation
// flags say nothing here: the generic leaves take them for every method, reads included.)
TEST(HelpJSON, EveryRunnableCommandDeclaresItsEffect) {
  qor::testing::ScratchDir work;
  auto nodes = schemaNodes(work.path());
  for (const auto& [path, node] : nodes) {
    SCOPED_TRACE(path);
    if (!node.at("runnable").as_bool()) {
      EXPECT_TRUE(node.at("effect").is_null());
      EXPECT_TRUE(node.at("writes").is_null());
      continue;
    }
    ASSERT_TRUE(node.at("effect").is_string());
    const std::string effect(node.at("effect").as_string());
    EXPECT_TRUE(effect == "read" || effect == "write" || effect == "destructive") << effect;
    EXPECT_EQ(node.at("writes"), effect != "read");
    if (!node.at("safety").is_null()) {
      EXPECT_EQ(node.at("effect"), node.at("safety"));
    }
  }

  const std::map<std::string, std::string> want = {
      {"qor-cli config", "read"},
      {"qor-cli auth login", "write"},
      {"qor-cli auth logout", "write"},
      {"qor-cli auth token-import", "write"},
      {"qor-cli auth switch-tenant", "write"},
      {"qor-cli task search", "read"},
      {"qor-cli task create submit", "write"},
      {"qor-cli task alloc submit", "write"},
      {"qor-cli task update submit", "write"},
      {"qor-cli event create submit", "write"},
      {"qor-cli event update submit", "write"},
      {"qor-cli customer create", "write"},
      {"qor-cli customer update submit", "write"},
      {"qor-cli product create", "write"},
      {"qor-cli warehouse material create", "write"},
      {"qor-cli warehouse material update", "write"},
      {"qor-cli warehouse material delete", "destructive"},
      {"qor-cli warehouse bom revert", "write"},
      {"qor-cli warehouse bom delete materials", "destructive"},
      {"qor-cli warehouse replacement create batch", "write"},
      {"qor-cli paas template create", "write"},
      {"qor-cli paas form delete", "destructive"},
      {"qor-cli paas form get", "read"},
      {"qor-cli paas form-share", "write"},
      {"qor-cli service call", "destructive"},
      {"qor-cli api call", "destructive"},
      {"qor-cli service catalog", "read"},
      {"qor-cli version", "read"},
  };
  for (const auto& [path, effect] : want) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(nodes.contains(path));
    EXPECT_EQ(nodes.at(path).at("effect"), json::value(json::string(effect)));
  }
  // A generic leaf of the form service takes its catalogue method's safety.
  std::map<std::string, std::string> safety;
  for (const auto& [path, node] : nodes) {
    if (!node.at("safety").is_null()) safety[path] = std::string(node.at("safety").as_string());
  }
  EXPECT_EQ(nodes.at("qor-cli paas form batch-get").at("effect").as_string(),
            safety.at("qor-cli service paas form batch-get"));
  EXPECT_EQ(nodes.at("qor-cli paas flow deploy").at("effect").as_string(),
            safety.at("qor-cli service paas flow deploy"));

  bool csv = false;
  for (const json::value& flag : nodes.at("qor-cli").at("flags").as_array()) {
    if (flag.at("name") != "output") continue;
    EXPECT_EQ(flag.at("allowed"), json::parse(R"(["json","raw","yaml","table","csv"])"));
    csv = true;
  }
  EXPECT_TRUE(csv) << "the root lists --output";
}

// A command that does not declare that it writes cannot call a method that does: the call is
// refused before anything is sent.
TEST(CheckMayCall, ARunningCommandIsHeldToItsDeclaredEffect) {
  test::TestServer server;
  server.OnUnrouted([](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"success":true,"code":0,"data":{}})", "application/json");
  });
  qor::testing::SignedInHome home(server.BaseURL());
  qor::testing::ScratchDir work;
  qor::testing::ChangeDir cd(work.path());
  registry::ClearCache();
  std::ostringstream sink;
  sys::IOStreams io;
  io.out = &sink;
  io.err = &sink;
  cmdutil::Factory f(io, home.Env());
  CLI::App root("test", "qor-cli");
  CLI::App* reads = cmdutil::AddCommand(root, f, "reads", "declares nothing");
  CLI::App* writes = cmdutil::AddCommand(root, f, "writes", "declares write");
  cmdutil::DeclareEffect(f, writes, cmdutil::Effect::Write);
  CLI::App* names = cmdutil::AddCommand(root, f, "names", "names the method it calls");
  kit::DeclareCalls(f, names, {"task", "task-mutation", "create"});
  const kit::Method create{"task", "task-mutation", "create"};
  const kit::Method search{"task", "task-query", "search"};

  struct Case {
    const CLI::App* running;
    const kit::Method* method;
    std::string wantErr;  // empty: the call is sent
  };
  std::vector<Case> cases = {
      {reads, &create,
       "\"qor-cli reads\" is declared read, so it may not call task task-mutation create "
       "(safety write)"},
      {reads, &search, ""},
      {writes, &create, ""},
      {names, &create, ""},
      {nullptr, &create, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.running ? cmdutil::CommandPath(c.running) : "none") + " " +
                 std::string(c.method->resource));
    f.running = c.running;
    std::size_t before = server.Journal().size();
    auto r = kit::CallMethod(f, *c.method, std::nullopt, "{}");
    if (c.wantErr.empty()) {
      EXPECT_TRUE(r.has_value()) << r.error().message();
      EXPECT_EQ(server.Journal().size(), before + 1);
    } else {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error().message(), c.wantErr);
      EXPECT_EQ(server.Journal().size(), before);
    }
  }
  registry::ClearCache();
}

// The HTTP method and a pattern of the wire path of every method of the catalogue that writes
// or destroys.
struct WriteEndpoint {
  std::string httpMethod;
  std::regex path;
  std::string name;
};

std::vector<WriteEndpoint> writeEndpoints(const std::string& root) {
  std::vector<WriteEndpoint> out;
  auto methods = registry::ListFromSpecs(root);
  EXPECT_TRUE(methods.has_value()) << (methods ? "" : methods.error().message());
  if (!methods) return out;
  for (const registry::RegisteredMethod& m : **methods) {
    if (cmdutil::SafetyEffect(m.Safety, m.HTTPMethod) == cmdutil::Effect::Read) continue;
    std::string pattern = std::regex_replace(m.Path, std::regex(R"([.+?^$()\[\]|\\])"), R"(\$&)");
    pattern = std::regex_replace(pattern, std::regex(R"(\\?\{[^}]*\\?\})"), "[^/]+");
    std::string upper = m.HTTPMethod;
    for (char& ch : upper)
      ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    out.push_back({upper, std::regex(".*" + pattern), m.Service + " " + m.Resource + " " + m.Name});
  }
  return out;
}

// A value of the flag's type for a command line, or nothing for a flag left out (booleans,
// files, directories).
std::optional<std::string> sampleValue(const json::object& flag) {
  const std::string name(flag.at("name").as_string());
  const std::string type(flag.at("type").as_string());
  if (type == "bool" || type == "duration") return std::nullopt;
  if (name == "file" || name == "spec-root" || name == "man" || name == "help") return std::nullopt;
  const json::value& allowed = flag.at("allowed");
  if (allowed.is_array()) return std::string(allowed.as_array().front().as_string());
  if (type == "int") return "1";
  for (const char* json : {"data", "payload", "custom-fields", "attr", "conditions"}) {
    if (name == json) return "{}";
  }
  return "1";
}

// Every hand-written command that says it only reads is run with a value for each of its flags
// against a service that answers everything with success; none may send a request to a method
// of the catalogue that writes or destroys, nor be stopped by the check above.
TEST(HelpJSON, ReadCommandsSendNoWrites) {
  test::TestServer server;
  server.OnUnrouted([](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"success":true,"succ":true,"code":0,"status":0,"message":"","data":{}})",
                    "application/json");
  });
  qor::testing::SignedInHome home(server.BaseURL());
  // Without a spec directory (the built-in catalogue), then with the example one, whose
  // services the warehouse and label commands call.
  qor::testing::ScratchDir builtIn, examples;
  std::filesystem::create_directory_symlink(
      std::filesystem::path(qor::testing::SourceDir()) / "examples/specs",
      examples.path() / "specs");
  std::size_t ran = 0, sent = 0;
  for (const std::filesystem::path& dir : {builtIn.path(), examples.path()}) {
    auto nodes = schemaNodes(dir);
    qor::testing::ChangeDir cd(dir);
    registry::ClearCache();
    std::vector<WriteEndpoint> writes = writeEndpoints("specs");
    ASSERT_FALSE(writes.empty());
    const bool exampleDir = dir == examples.path();
    for (const auto& [path, node] : nodes) {
      if (!node.at("runnable").as_bool() || node.at("effect") != "read") continue;
      if (!node.at("method").is_null()) continue;  // generated: the method's own safety
      const bool needsExamples =
          path.starts_with("qor-cli warehouse ") || path.starts_with("qor-cli label ");
      if (needsExamples != exampleDir) continue;
      SCOPED_TRACE(path);
      std::vector<std::string> args;
      std::istringstream words(path);
      for (std::string w; words >> w;)
        args.push_back(w);
      args.erase(args.begin());
      for (const json::value& fl : node.at("flags").as_array()) {
        if (auto v = sampleValue(fl.as_object())) {
          args.push_back("--" + std::string(fl.at("name").as_string()));
          args.push_back(*v);
        }
      }
      std::size_t before = server.Journal().size();
      auto r = qor::testing::RunCLI(args, home.Env());
      ++ran;
      EXPECT_EQ(r.err.find("so it may not call"), std::string::npos) << r.err;
      auto journal = server.Journal();
      if (journal.size() > before) ++sent;
      for (std::size_t i = before; i < journal.size(); ++i) {
        for (const WriteEndpoint& w : writes) {
          if (journal[i].method == w.httpMethod && std::regex_match(journal[i].path, w.path)) {
            ADD_FAILURE() << path << " is declared read but sent " << journal[i].method << " "
                          << journal[i].path << " (" << w.name << ")";
          }
        }
      }
    }
    registry::ClearCache();
  }
  // The walk reaches the service from most of the read commands, not only their flag checks.
  EXPECT_GT(ran, 50u);
  EXPECT_GT(sent * 4, ran * 3) << sent << " of " << ran << " read commands sent a request";
}

}  // namespace
}  // namespace qor::cmd::help
