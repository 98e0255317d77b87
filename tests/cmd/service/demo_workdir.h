// The setting of the service command tests: a working directory whose "specs" directory holds
// the demo spec, a signed-in home, a test server, and runs of the program in that directory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/service/demo_spec.h"
#include "registry/registry.h"
#include "support/TestServer.h"
#include "support/cli.h"
#include "support/signed_in.h"

namespace qor::cmd::service {

class DemoWorkDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work.write("specs/task/demo.yaml", kDemoSpec);
    registry::ClearCache();
  }
  void TearDown() override { registry::ClearCache(); }

  qor::testing::RunResult run(const std::vector<std::string>& args) {
    qor::testing::ChangeDir cd(work.path());
    return qor::testing::RunCLI(args, home.Env());
  }

  test::TestServer server;
  qor::testing::SignedInHome home{server.BaseURL()};
  qor::testing::ScratchDir work;
};

}  // namespace qor::cmd::service
