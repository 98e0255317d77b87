// A test server that answers every event method the event commands call, and table cases run
// against it: what each case sent (paths in order, queries, bodies) and printed.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/TestServer.h"
#include "support/cli.h"
#include "support/signed_in.h"

namespace qor::cmd::event::testing {

inline constexpr const char* kSearchPath = "/event/list/page";
inline constexpr const char* kDetailPath = "/event/view/info";
inline constexpr const char* kTypesPath = "/event/type";
inline constexpr const char* kFieldsPath = "/setting/getEventTemplateFieldList";
inline constexpr const char* kEditInfoPath = "/event/edit/info";
inline constexpr const char* kCreatePath = "/event/createInner";
inline constexpr const char* kUpdatePath = "/event/update";

// The service's envelope around data (JSON text), as the read methods answer.
inline std::string Envelope(const std::string& data) {
  return R"({"success":true,"code":0,"message":"success","data":)" + data + "}";
}

struct Case {
  std::string name;
  std::vector<std::string> args;  // after the global "-o <format>"
  // Answers (whole HTTP bodies, or "HTTP <status>") replacing the defaults, by path.
  std::map<std::string, std::string> answers;
  std::vector<std::string> wantPaths;             // the requests, in order
  std::map<std::string, std::string> wantBodies;  // exact bodies of some of them, by path
  std::string wantOut;                            // standard output: the data alone
  std::string wantErr;  // a prefix of the error message; empty: the run succeeds
  std::string format = "raw";
  // Standard error ahead of the error line (the status lines and warnings), exactly.
  std::string wantStderr;
  std::map<std::string, std::string> wantQueries;  // raw queries of some requests, by path
};

class EventServer {
 public:
  explicit EventServer(std::map<std::string, std::string> defaults)
      : defaults_(std::move(defaults)), home_(server_.BaseURL()) {}

  void Run(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      for (const auto& [path, body] : defaults_)
        route(path, body);
      for (const auto& [path, body] : c.answers)
        route(path, body);
      std::size_t before = server_.Journal().size();
      std::vector<std::string> args{"-o", c.format};
      args.insert(args.end(), c.args.begin(), c.args.end());
      auto r = qor::testing::RunCLI(args, home_.Env());
      auto journal = server_.Journal();
      EXPECT_EQ(r.out, c.wantOut);
      if (c.wantErr.empty()) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, c.wantStderr);
      } else {
        EXPECT_EQ(r.status, 1);
        // One error line, the last one, after the status lines.
        std::size_t last = r.err.empty() ? 0 : r.err.rfind('\n', r.err.size() - 2) + 1;
        EXPECT_EQ(r.err.substr(0, last), c.wantStderr);
        EXPECT_EQ(r.err.rfind("Error: " + c.wantErr, last), last) << r.err;
        EXPECT_EQ(r.err.find('\n', last), r.err.size() - 1) << r.err;
      }
      std::vector<std::string> paths;
      std::map<std::string, std::string> bodies, queries;
      for (std::size_t i = before; i < journal.size(); ++i) {
        paths.push_back(journal[i].path);
        bodies[journal[i].path] = journal[i].body;
        queries[journal[i].path] = journal[i].query;
      }
      EXPECT_EQ(paths, c.wantPaths);
      for (const auto& [path, body] : c.wantBodies)
        EXPECT_EQ(bodies[path], body) << path;
      for (const auto& [path, query] : c.wantQueries)
        EXPECT_EQ(queries[path], query) << path;
    }
  }

 private:
  void route(const std::string& path, const std::string& body) {
    std::string method =
        path == kSearchPath || path == kCreatePath || path == kUpdatePath ? "POST" : "GET";
    if (body.rfind("HTTP ", 0) == 0) {
      server_.Reply(method, path, std::stoi(body.substr(5)), R"({"message":"boom"})");
    } else {
      server_.Reply(method, path, 200, body);
    }
  }

  std::map<std::string, std::string> defaults_;
  test::TestServer server_;
  qor::testing::SignedInHome home_;
};

}  // namespace qor::cmd::event::testing
