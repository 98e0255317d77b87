// Runs table cases of the task write commands against a test server that answers every task
// method they call, and checks what each case sent (paths in order, bodies) and printed.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/TestServer.h"
#include "support/cli.h"
#include "support/signed_in.h"

namespace qor::cmd::task::testing {

inline constexpr const char* kVipPath = "/api/app/outside/taskVipApprove/checkNeedVipApprove";
inline constexpr const char* kApprovePath =
    "/api/task/outside/pc/task/approve/checkCreateNeedApprove";
inline constexpr const char* kCreatePath = "/api/task/outside/pc/task/create";
inline constexpr const char* kEditPath = "/api/task/outside/pc/task/edit";
inline constexpr const char* kDetailPath = "/task/viewV2/init";
inline constexpr const char* kUserSearchPath = "/pc/task/select/user/search";
inline constexpr const char* kConfirmPath = "/task/confirmAllotTo";
inline constexpr const char* kAllotPath = "/api/task/outside/pc/task/allot";

// The service's envelope around data (JSON text).
inline std::string Envelope(const std::string& data) {
  return R"({"success":true,"code":0,"message":"success","data":)" + data + "}";
}

struct WriteCase {
  std::string name;
  std::vector<std::string> args;  // after the global "-o <format>"
  // Answers (whole HTTP bodies) replacing the defaults for this case, by path.
  std::map<std::string, std::string> answers;
  std::vector<std::string> wantPaths;             // the requests, in order
  std::map<std::string, std::string> wantBodies;  // exact bodies of some of them, by path
  std::string wantOut;                            // standard output: the data alone
  std::string wantErr;  // a prefix of the error message; empty: the run succeeds
  std::string format = "raw";
  // Standard error ahead of any error line: the status and notice lines, exactly.
  std::string wantStatus;
};

class WriteServer {
 public:
  // defaults: the answer of each path when a case does not replace it.
  explicit WriteServer(std::map<std::string, std::string> defaults)
      : defaults_(std::move(defaults)), home_(server_.BaseURL()) {}

  void Run(const std::vector<WriteCase>& cases) {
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
        EXPECT_EQ(r.err, c.wantStatus);
      } else {
        EXPECT_EQ(r.status, 1);
        // One error line, the last one, after the status lines.
        std::size_t last = r.err.empty() ? 0 : r.err.rfind('\n', r.err.size() - 2) + 1;
        EXPECT_EQ(r.err.substr(0, last), c.wantStatus);
        EXPECT_EQ(r.err.rfind("Error: " + c.wantErr, last), last) << r.err;
        EXPECT_EQ(r.err.find('\n', last), r.err.size() - 1) << r.err;
      }
      std::vector<std::string> paths;
      std::map<std::string, std::string> bodies;
      for (std::size_t i = before; i < journal.size(); ++i) {
        paths.push_back(journal[i].path);
        bodies[journal[i].path] = journal[i].body;
      }
      EXPECT_EQ(paths, c.wantPaths);
      for (const auto& [path, body] : c.wantBodies)
        EXPECT_EQ(bodies[path], body) << path;
    }
  }

 private:
  void route(const std::string& path, const std::string& body) {
    std::string method = path == kDetailPath ? "GET" : "POST";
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

}  // namespace qor::cmd::task::testing
