/*
 * Runs "label list" against a test server and checks the request body it sends, the refusals that
 * come before any request, and the shapes it prints. The label service is known only through a
 * spec file, so the fixture writes the example spec under specs/ of a scratch directory and run()
 * enters that directory for the command. The registry caches what it loads, so the cache is
 * cleared around each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "registry/registry.h"
#include "spec/scratch_dir.h"
#include "support/TestServer.h"
#include "support/cli.h"
#include "support/paths.h"
#include "support/signed_in.h"

namespace qor::cmd::label {
namespace {

using qor::testing::RunCLI;
using qor::testing::SignedInHome;

constexpr const char* kList = "/api/label/outside/pc/label/group/list";

// An unreadable file gives an empty string, which SetUp turns into a failure.
std::string exampleSpec() {
  std::ifstream in(qor::testing::SourceDir() + "/examples/specs/label/label-query.yaml");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A working directory whose specs/ holds the example label spec, a signed-in home and a test
// server that answers the tag-group list.
class LabelListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string spec = exampleSpec();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // spec.
    ASSERT_FALSE(spec.empty());
    work.write("specs/label/label-query.yaml", spec);
    registry::ClearCache();
    // The reply has two groups, one with three tags and one with none; its total of 2 counts
    // groups, not tags.
    server.Reply("POST", kList, 200,
                 R"({"success":true,"data":{"pageNum":1,"pageSize":1000,"total":2,"list":[)"
                 R"({"groupName":"紧急程度","labelList":[{"id":1001,"name":"加急",)"
                 R"("logoColor":"#F5222D","enabled":true},{"id":1002,"name":"普通"},)"
                 R"({"id":1003,"name":"可延后","enabled":false}]},)"
                 R"({"groupName":"回访","labelList":[]}]}})");
  }
  // The next test has another scratch directory, so a catalogue loaded from this one must not
  // outlive it.
  void TearDown() override { registry::ClearCache(); }

  qor::testing::RunResult run(std::vector<std::string> args, bool inWork = true) {
    args.insert(args.begin(), {"label", "list"});
    if (!inWork) return RunCLI(args, home.Env());
    qor::testing::ChangeDir cd(work.path());
    return RunCLI(args, home.Env());
  }

  test::TestServer server;
  // Members are initialised in the order of declaration, and home needs the server's address, so
  // server has to stay above it.
  SignedInHome home{server.BaseURL()};
  qor::testing::ScratchDir work;
};

TEST_F(LabelListTest, BodyCarriesTheBusinessType) {
  // The value is trimmed and its case ignored: "  Product " becomes PRODUCT_LIST, sent as both
  // appId and bizType. Omitted options give an empty keyword, page 1 and size 1000.
  auto r = run({"--biz-type", "  Product ", "-o", "raw"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto sent = server.Requests("POST", kList);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body,
            R"({"appId":"PRODUCT_LIST","bizType":"PRODUCT_LIST","keyword":"","pageNum":1,)"
            R"("pageSize":1000})");
  EXPECT_EQ(sent[0].query, "");
  // Without --format-data the data comes as it was.
  EXPECT_EQ(r.out.rfind(R"({"list":[{"groupName":"紧急程度",)", 0), 0u) << r.out;

  r = run({"--biz-type", "part", "--keyword", "易损", "--page", "2", "--page-size", "5"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The server still holds the first request, so the latest one is taken with back().
  EXPECT_EQ(server.Requests("POST", kList).back().body,
            R"({"appId":"PART2_SPAREPART","bizType":"PART2_SPAREPART","keyword":"易损",)"
            R"("pageNum":2,"pageSize":5})");
}

TEST_F(LabelListTest, UnsupportedTypesFailBeforeAnyRequest) {
  // An empty value is refused like an unknown one instead of falling back to a default.
  for (std::string biz : {"", "warehouse"}) {
    SCOPED_TRACE(biz);
    auto r = run({"--biz-type", biz});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error: unsupported --biz-type \"" + biz +
                         "\" (supported: customer, event, part, product, task)\n");
  }
  EXPECT_TRUE(server.Journal().empty());
}

TEST_F(LabelListTest, FlattenedRowsAsRecordAndTable) {
  auto r = run({"--biz-type", "task", "--format-data", "-o", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The total is still that of the reply, 2 groups, although flattening gives three rows, one for
  // each tag.
  EXPECT_NE(r.out.find(R"("totalElements": 2)"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("totalPages"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"("groupName": "紧急程度")"), std::string::npos) << r.out;

  // Table output is flattened even without --format-data.
  r = run({"--biz-type", "task", "-o", "table"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("标签分组"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("可延后"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("回访"), std::string::npos) << r.out;  // a group without tags adds no row
}

TEST_F(LabelListTest, TheBuiltInCatalogueHasNoLabelService) {
  // The spec is in the scratch directory, but this run does not enter it, so the method lookup
  // fails before anything is sent.
  auto r = run({"--biz-type", "task"}, /*inWork=*/false);
  EXPECT_EQ(r.status, 1);
  // The message stays as it is; a second line says where spec files for the service are.
  // (The test program is installed nowhere: the hint names the places in general.)
  EXPECT_EQ(r.err,
            "Error: service method not found: label label-query list\n"
            "hint: the label service is not in the built-in catalogue; run the command where "
            "./specs declares it, or give service commands --spec-root <dir> (example spec "
            "files: share/qor-cli/specs of the installation, examples/specs in the sources)\n");
  EXPECT_TRUE(server.Journal().empty());
}

}  // namespace
}  // namespace qor::cmd::label
