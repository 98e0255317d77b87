/*
 * Runs the warehouse commands for materials, BOMs and replacements end to end and checks the
 * requests they send, what they refuse and what they print. The fixture gives each test canned
 * answers, a signed-in home and a working directory with the example specs. Tests then override
 * single answers where they need a failure or a special value. Most tests are tables of argument
 * lists, and a refusal is proved by comparing the server's journal before and after the run. The
 * last two tests stand outside the fixture: one calls the id list parser directly, the other runs
 * without specs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "cmd/warehouse/shared.h"
#include "registry/registry.h"
#include "spec/scratch_dir.h"
#include "support/TestServer.h"
#include "support/cli.h"
#include "support/paths.h"
#include "support/signed_in.h"
#include "text/json.h"

namespace qor::cmd::warehouse {
namespace {

// Each path is used both to register an answer and to look up the requests that reached it, so one
// constant keeps the two in step.
constexpr const char* kMaterialSearch = "/api/cloud-warehouse/material/list";
constexpr const char* kMaterialDetail = "/api/cloud-warehouse/material/detail";
constexpr const char* kMaterialFields = "/api/cloud-warehouse/material/fields";
constexpr const char* kMaterialCreate = "/api/cloud-warehouse/material/create";
constexpr const char* kMaterialUpdate = "/api/cloud-warehouse/material/update";
constexpr const char* kMaterialBatch = "/api/cloud-warehouse/material/batchUpdate";
constexpr const char* kMaterialDelete = "/api/cloud-warehouse/material/delete";
constexpr const char* kBomSearch = "/api/cloud-warehouse/bom/list";
constexpr const char* kBomDelete = "/api/cloud-warehouse/bom/delete";
constexpr const char* kBomCreate = "/api/cloud-warehouse/bom/create";
constexpr const char* kBomDeleteMaterial = "/api/cloud-warehouse/bom/deleteMaterial";
constexpr const char* kBomDetail = "/api/cloud-warehouse/bom/detail";
constexpr const char* kBomMaterials = "/api/cloud-warehouse/bom/materials";
constexpr const char* kBomRevert = "/api/cloud-warehouse/bom/revert";
constexpr const char* kMaterialStatus = "/api/cloud-warehouse/material/updateStatus";
constexpr const char* kMaterialCheck = "/api/cloud-warehouse/material/fieldRepeatCheck";
constexpr const char* kReplacementByOriginal = "/api/cloud-warehouse/replacement/byOriginal";
constexpr const char* kBomEdit = "/api/cloud-warehouse/bom/edit";
constexpr const char* kBomToggle = "/api/cloud-warehouse/bom/enabled";
constexpr const char* kReplacementSearch = "/api/cloud-warehouse/replacement/list";
constexpr const char* kReplacementDetail = "/api/cloud-warehouse/replacement/detail";
constexpr const char* kReplacementCreate = "/api/cloud-warehouse/replacement/create";
constexpr const char* kReplacementEdit = "/api/cloud-warehouse/replacement/edit";
constexpr const char* kReplacementEnable = "/api/cloud-warehouse/replacement/enable";

// Wraps JSON text as the data of a successful answer. The text goes in as it is: ok("42") gives a
// number, while a text needs its quotes inside the argument.
std::string ok(const std::string& data) {
  return R"({"success":true,"code":0,"data":)" + data + "}";
}

// A working directory whose specs/ is the example spec directory, a signed-in home and a
// warehouse service with canned answers.
class WarehouseCommands : public ::testing::Test {
 protected:
  // Every path the tests call gets a plain success answer, so a test only has to state what
  // differs. A later Reply or On for the same path takes the place of the one given here.
  void SetUp() override {
    // A link instead of a copy keeps the tests on the specs in the source tree. The commands find
    // them because run() makes this directory the current one.
    std::filesystem::create_directory_symlink(
        std::filesystem::path(qor::testing::SourceDir()) / "examples/specs", work.path() / "specs");
    // Drops whatever an earlier test loaded, so that the specs are looked up afresh from this
    // test's directory.
    registry::ClearCache();
    server.Reply("POST", kMaterialSearch, 200,
                 ok(R"({"list":[{"sn":"A1","salePrice":12.5}],"total":1})"));
    // Two system fields and one custom field, in the order in which an update must list them in
    // its formValueList.
    server.Reply("GET", kMaterialFields, 200,
                 ok(R"([{"fieldName":"sn","formType":"text","isSystem":1},)"
                    R"({"fieldName":"name","formType":"text","isSystem":1},)"
                    R"({"fieldName":"field_a","formType":"text","isSystem":0}])"));
    // The custom value sits under attribute while sn and name are direct members, so an update has
    // to read from both places. The answer is the same whatever id is asked for.
    server.Reply("GET", kMaterialDetail, 200,
                 ok(R"({"id":7,"sn":"A7","name":"old","attribute":{"field_a":"v"}})"));
    // The answer of a create is the new record's id; the formatted create test follows this 42
    // into the detail request.
    server.Reply("POST", kMaterialCreate, 200, ok("42"));
    server.Reply("POST", kMaterialUpdate, 200, ok("null"));
    server.Reply("POST", kMaterialBatch, 200, ok("2"));
    server.Reply("POST", kMaterialDelete, 200, ok("3"));
    // The BOM edit takes its unchanged parts from this row, and the status command its current
    // state. The second material has only an id, which shows that absent members are not filled
    // in.
    server.Reply("POST", kBomSearch, 200,
                 ok(R"({"list":[{"id":3,"materialId":11,"remark":"r","enabled":true,)"
                    R"("relationProductCatalog":[1],"bomMaterialList":[)"
                    R"({"materialId":7,"num":2,"sortId":1},{"materialId":8}]}],"total":1})"));
    server.Reply("POST", kBomEdit, 200, ok("null"));
    server.Reply("POST", kBomDelete, 200, ok("null"));
    server.Reply("POST", kBomCreate, 200, ok("null"));
    server.Reply("POST", kBomDeleteMaterial, 200, ok("null"));
    server.Reply("GET", kBomDetail, 200, ok(R"({"id":3})"));
    server.Reply("GET", kBomMaterials, 200, ok("[]"));
    server.Reply("POST", kBomRevert, 200, ok("null"));
    server.Reply("POST", kMaterialStatus, 200, ok("null"));
    server.Reply("POST", kMaterialCheck, 200, ok("true"));
    server.Reply("GET", kReplacementByOriginal, 200, ok("[]"));
    server.Reply("POST", kBomToggle, 200, ok("null"));
    server.Reply("POST", kReplacementSearch, 200, ok(R"({"list":[],"total":0})"));
    // The record is nested under replacementVO and its two materials are objects, while an edit
    // sends back only their ids: {"id":5,"sn":"A"} becomes 5.
    server.Reply("GET", kReplacementDetail, 200,
                 ok(R"({"replacementVO":{"originalId":{"id":5,"sn":"A"},"replaceId":{"id":6},)"
                    R"("effectiveDate":"2024-01-01","isPermanently":true,"remark":null,)"
                    R"("enable":true,"priority":2}})"));
    server.Reply("POST", kReplacementCreate, 200, ok("9"));
    server.Reply("POST", kReplacementEdit, 200, ok("null"));
    server.Reply("POST", kReplacementEnable, 200, ok("null"));
  }
  // Clears the cache again so that specs found through this test's directory do not reach a test
  // that expects none, such as WarehouseWithoutSpecs.
  void TearDown() override { registry::ClearCache(); }

  // Runs one command with the prefix "warehouse" added. The directory change is scoped to the
  // call, so the test itself stays where it was started.
  qor::testing::RunResult run(std::vector<std::string> args) {
    qor::testing::ChangeDir cd(work.path());
    args.insert(args.begin(), "warehouse");
    return qor::testing::RunCLI(args, home.Env());
  }

  // The body of the last request to path, re-encoded compact with sorted keys.
  std::string lastBody(const std::string& method, const std::string& path) {
    auto requests = server.Requests(method, path);
    // A marker that no JSON body equals, so a missing request shows up as a readable mismatch.
    if (requests.empty()) return "<none>";
    auto v = text::ParseJSON(requests.back().body);
    // A body that does not parse is returned raw, which lets the failed comparison show what was
    // sent.
    if (!v) return requests.back().body;
    return *text::EncodeCompact(text::SortedKeys(*v));
  }

  // Declaration order matters: home is initialised from the server's base URL, so server has to be
  // constructed before it.
  test::TestServer server;
  qor::testing::SignedInHome home{server.BaseURL()};
  qor::testing::ScratchDir work;
};

// Each command must succeed and send exactly the expected body. Member order is not under test,
// because lastBody sorts the keys; the order within lists is.
TEST_F(WarehouseCommands, RequestBodies) {
  struct Case {
    std::vector<std::string> args;
    std::string method, path, want;
  };
  // Edits start from the stored record: updating material 7 with --name X resends sn A7 and
  // field_a v and changes only name. An empty --product-catalog-ids differs from an absent one, as
  // it sends an empty list. Custom fields win over a flag of the same name, so sn is B2, not A1,
  // and isSystem is then 0. With --data nothing is merged in except the id. Words become codes
  // where the service wants them: all is sent as 2 for enabled, and pending as 2 for state.
  std::vector<Case> cases = {
      {{"material", "search", "--keyword", "k", "--material-status", "True", "--page", "2"},
       "POST",
       kMaterialSearch,
       R"({"keyword":"k","materialStatus":true,"pageNum":2,"pageSize":10})"},
      {{"material", "create", "--sn", "A1", "--sale-price", "12"},
       "POST",
       kMaterialCreate,
       R"({"formValueList":[{"fieldName":"sn","formType":"text","isSystem":1,"value":"A1"},)"
       R"({"fieldName":"salePrice","formType":"price","isSystem":1,"value":"12"}]})"},
      {{"material", "create", "--custom-fields", R"({"sn":"B2"})", "--sn", "A1"},
       "POST",
       kMaterialCreate,
       R"({"formValueList":[{"fieldName":"sn","formType":"text","isSystem":0,"value":"B2"}]})"},
      {{"material", "update", "--id", "7", "--name", "X"},
       "POST",
       kMaterialUpdate,
       R"({"formValueList":[{"fieldName":"sn","formType":"text","isSystem":1,"value":"A7"},)"
       R"({"fieldName":"name","formType":"text","isSystem":1,"value":"X"},)"
       R"({"fieldName":"field_a","formType":"text","isSystem":0,"value":"v"}],"id":7})"},
      {{"material", "update", "--id", "7", "--product-catalog-ids", ""},
       "POST",
       kMaterialUpdate,
       R"({"formValueList":[{"fieldName":"sn","formType":"text","isSystem":1,"value":"A7"},)"
       R"({"fieldName":"name","formType":"text","isSystem":1,"value":"old"},)"
       R"({"fieldName":"field_a","formType":"text","isSystem":0,"value":"v"}],"id":7,)"
       R"("productCatalogIdList":[]})"},
      {{"material", "update", "--id", "7", "--data", R"({"formValueList":[]})"},
       "POST",
       kMaterialUpdate,
       R"({"formValueList":[],"id":7})"},
      {{"material", "delete", "--ids", "1, 2,,3", "--yes"}, "POST", kMaterialDelete, "[1,2,3]"},
      {{"bom", "delete", "--ids", "+4,5", "--yes"}, "POST", kBomDelete, R"({"idList":[4,5]})"},
      {{"bom", "create", "--material-id", "5"},
       "POST",
       kBomCreate,
       R"({"bomInfo":{"materialId":5}})"},
      {{"bom", "delete", "materials", "--bom-id", "3", "--material-ids", "7", "--yes"},
       "POST",
       kBomDeleteMaterial,
       R"({"id":3,"materialIdList":[7]})"},
      {{"material", "update", "status", "--ids", "1,2", "--status", "F"},
       "POST",
       kMaterialStatus,
       R"({"ids":[1,2],"status":false})"},
      {{"material", "field", "check", "--field-name", "sn", "--field-value", "A1", "--id", "7"},
       "POST",
       kMaterialCheck,
       R"({"fieldName":"sn","fieldValue":"A1","id":7})"},
      {{"bom", "edit", "--id", "3", "--remark", "new"},
       "POST",
       kBomEdit,
       R"({"bomInfo":{"materialId":11,"relationProductCatalog":[1],"remark":"new"},"id":3,)"
       R"("materialList":[{"materialId":7,"num":2,"sortId":1},{"materialId":8}]})"},
      {{"bom", "search", "--enabled", "all", "--material-property", "备件"},
       "POST",
       kBomSearch,
       R"({"enabled":2,"materialProperty":2,"pageNum":1,"pageSize":10})"},
      {{"replacement", "search", "--state", "pending", "--condition-type", "replace", "--enabled",
        "false"},
       "POST",
       kReplacementSearch,
       R"({"conditionType":2,"enable":0,"pageNum":1,"pageSize":10,"state":2})"},
      {{"replacement", "edit", "--id", "4", "--remark", "x"},
       "POST",
       kReplacementEdit,
       R"({"formValueList":[{"fieldName":"effectiveDate","value":"2024-01-01"},)"
       R"({"fieldName":"enable","value":true},{"fieldName":"isPermanently","value":true},)"
       R"({"fieldName":"originalId","value":5},{"fieldName":"priority","value":2},)"
       R"({"fieldName":"remark","value":"x"},{"fieldName":"replaceId","value":6}],"id":4})"},
  };
  for (const auto& c : cases) {
    // Uses the second and third argument, so every row needs at least three.
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    auto r = run(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lastBody(c.method, c.path), c.want);
  }
}

// Every row must fail with the given text and change nothing on the service. Reads are allowed,
// since a command may have to look something up before it can refuse.
TEST_F(WarehouseCommands, RefusalsSendNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string wantErr;
  };
  // Some refusals hold whatever else is given: the batch update of sn across two materials is
  // refused even with --dry-run. The replacement checks look inside a --data body too and compare
  // ids by value, so the text "5" equals the number 5. In a batch the message names the failing
  // entry, counted from zero, here valueList[1].
  std::vector<Case> cases = {
      {{"material", "search", "--material-status", "yes"},
       "--material-status must be true or false"},
      {{"material", "delete", "--ids", "1,2"},
       "delete requires --yes to confirm (irreversible/high-impact operation); pass --dry-run to "
       "preview the request instead"},
      {{"material", "delete", "--ids", "1,x", "--yes"}, "--ids: invalid id \"x\""},
      {{"material", "update", "batch", "--ids", "1,2", "--field", "sn", "--value", "X",
        "--dry-run"},
       "refusing batch-update of field \"sn\" across 2 materials"},
      {{"material", "update"}, "--id is required (or use --data/--file)"},
      {{"material", "create"}, "at least one field flag (e.g. --sn/--name) or --custom-fields"},
      {{"replacement", "create", "--original-id", "5", "--replace-id", "5"},
       "--original-id and --replace-id must not be equal"},
      {{"replacement", "create", "--data",
        R"({"formValueList":[{"fieldName":"originalId","value":"5"},{"fieldName":"replaceId","value":5}]})"},
       "originalId and replaceId must not be equal (self-replacement"},
      {{"replacement", "create", "batch", "--data",
        R"({"valueList":[{"formValueList":[{"fieldName":"originalId","value":1},{"fieldName":"replaceId","value":2}]},)"
        R"({"formValueList":[{"fieldName":"originalId","value":9},{"fieldName":"replaceId","value":9}]}]})"},
       "valueList[1]: originalId and replaceId must not be equal"},
      {{"replacement", "edit", "enable", "--id", "4", "--enable", "yes"},
       "--enable must be true or false"},
      {{"bom", "search", "--enabled", "yes"}, "--enabled must be one of: enabled, disabled, all"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.wantErr);
    // Only requests from this index on belong to the current row.
    auto before = server.Journal().size();
    auto r = run(c.args);
    EXPECT_EQ(r.status, 1);
    // The expected text is a fragment, because the full line also has the error prefix and, for
    // some rows, a longer explanation.
    EXPECT_NE(r.err.find(c.wantErr), std::string::npos) << r.err;
    // Walks the new requests one by one, so that a failure names the path that was written to.
    for (std::size_t i = before; i < server.Journal().size(); ++i)
      EXPECT_EQ(server.Journal()[i].method, "GET") << server.Journal()[i].path;
  }
}

// A blank body is no body: every write given one whole refuses it and sends nothing, as the
// searches do, and the batch of replacements cannot slip past its self-replacement check.
TEST_F(WarehouseCommands, BlankBodiesSendNothing) {
  // Holds only spaces, a tab and line breaks. The stream is a temporary, so the file is closed and
  // complete before any command reads it.
  std::filesystem::path blank = work.path() / "blank.json";
  { std::ofstream(blank) << "  \n\t\n"; }
  // The edits appear with and without an id, because with one they could otherwise fetch the
  // stored record and send it back unchanged. The batch update has --yes so that the missing
  // confirmation is not what stops it.
  const std::vector<std::vector<std::string>> commands = {
      {"material", "create"},
      {"material", "update"},
      {"material", "update", "--id", "7"},
      {"material", "update", "batch", "--yes"},
      {"bom", "create"},
      {"bom", "edit"},
      {"bom", "edit", "--id", "3"},
      {"replacement", "create"},
      {"replacement", "edit"},
      {"replacement", "edit", "--id", "4"},
      {"replacement", "create", "batch"},
  };
  struct Source {
    std::vector<std::string> flags;
    std::string wantErr;
  };
  // A blank file is named in its own message. It is reported even when a usable --data is given as
  // well, so the command does not fall back from one source to the other.
  const std::vector<Source> sources = {
      {{"--data", "   "}, "missing request body, pass --data or --file"},
      {{"--data", "\n\t"}, "missing request body, pass --data or --file"},
      {{"--file", blank.string()}, "read body file: " + blank.string() + " is empty"},
      {{"--file", blank.string(), "--data", "{}"},
       "read body file: " + blank.string() + " is empty"},
  };
  // Every command meets every source: 11 commands and 4 sources make 44 runs.
  for (const auto& command : commands) {
    for (const auto& source : sources) {
      std::vector<std::string> args = command;
      args.insert(args.end(), source.flags.begin(), source.flags.end());
      SCOPED_TRACE(qor::testing::JoinArgs(args));
      auto before = server.Journal().size();
      auto r = run(args);
      EXPECT_EQ(r.status, 1);
      // The whole of standard error is compared, so no status or notice line may come before the
      // refusal.
      EXPECT_EQ(r.err, "Error: " + source.wantErr + "\n");
      // Stricter than the refusals above: not even a GET may go out, which places this check ahead
      // of any fetch.
      EXPECT_EQ(server.Journal().size(), before);
    }
  }
}

// An update resends the complete form, so it must stop when it cannot read the current values or
// the field list. Going on would overwrite the material with an incomplete form.
TEST_F(WarehouseCommands, UpdateThatCannotFetchSendsNothing) {
  server.Reply("GET", kMaterialDetail, 500, "boom");
  auto r = run({"material", "update", "--id", "7", "--name", "X"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("fetch material detail: "), std::string::npos) << r.err;
  EXPECT_TRUE(server.Requests("POST", kMaterialUpdate).empty());
  EXPECT_EQ(r.out, "");
  // Fixes the order on standard error: the fetching line, the local specs notice, then the error.
  // Position 0 makes this a prefix check, as the rest of the message is matched separately.
  EXPECT_EQ(r.err.rfind("⏳ Fetching current material state...\n" + qor::testing::kLocalSpecsNotice +
                            "Error: ",
                        0),
            0u)
      << r.err;

  // The detail answer is still the 500 set above, so the expected message also shows that an empty
  // field list is reported ahead of it.
  server.Reply("GET", kMaterialFields, 200, ok("[]"));
  r = run({"material", "update", "--id", "7", "--name", "X"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("material field list returned no fields"), std::string::npos);
  // Holds for both runs, since the journal covers the whole test.
  EXPECT_TRUE(server.Requests("POST", kMaterialUpdate).empty());
}

// Covers the two outcomes short of a refusal: a preview that sends nothing and a warning that does
// not stop the write.
TEST_F(WarehouseCommands, DryRunPreviewsAndWarnings) {
  // The field sn is accepted here because only one material is named; with two ids the same
  // command is refused.
  auto r = run({"material", "update", "batch", "--ids", "1", "--field", "sn", "--value", "X",
                "--dry-run", "-o", "json"});
  EXPECT_EQ(r.status, 0) << r.err;
  auto v = text::ParseJSON(r.out);
  ASSERT_TRUE(v.has_value()) << r.out;
  // The preview holds the body that would have been sent, with the ids as numbers, and marks
  // itself with dryRun. No --yes is needed for it.
  EXPECT_EQ(*text::EncodeCompact(text::SortedKeys(*v)),
            R"({"body":{"idList":[1],"updateMap":{"sn":"X"}},"dryRun":true,)"
            R"("method":"batch-update","resource":"material-mutation"})");
  EXPECT_TRUE(server.Requests("POST", kMaterialBatch).empty());

  // This field is outside the whitelist, but it draws only a warning and the two materials are
  // still updated.
  r = run({"material", "update", "batch", "--ids", "1,2", "--field", "catalogNameJoin", "--value",
           "X", "--yes"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("⚠ field \"catalogNameJoin\" is a known system field but is NOT in the "
                       "batchUpdate whitelist"),
            std::string::npos);
  // The count of one covers the test as a whole, so it also confirms that the dry run added no
  // request.
  EXPECT_EQ(server.Requests("POST", kMaterialBatch).size(), 1u);
  EXPECT_NE(r.err.find("✓ Batch-updated 2 material(s)"), std::string::npos) << r.err;
  // Warnings and the success line go to standard error, which leaves standard output parseable for
  // scripts.
  EXPECT_TRUE(text::ParseJSON(r.out).has_value()) << r.out;
}

TEST_F(WarehouseCommands, BomStatusIsIdempotentAndCascadeWarns) {
  // The canned BOM is already enabled. Asking for the state it has succeeds with a notice and
  // without a request.
  auto r = run({"bom", "edit", "status", "--id", "3", "--status", "true"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, qor::testing::kLocalSpecsNotice + "✓ BOM 3 is already enabled\n");
  EXPECT_TRUE(server.Requests("POST", kBomToggle).empty());
  // Now the wanted state differs, so the toggle is called.
  r = run({"bom", "edit", "status", "--id", "3", "--status", "false"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The request carries the id and no target state. That is why the current state has to be read
  // first: a call made when the BOM already had the wanted state would have nothing to say so.
  EXPECT_EQ(lastBody("POST", kBomToggle), R"({"id":3})");

  // BOM 3 holds exactly the materials 7 and 8, so this would leave it empty and draws the extra
  // warning. The body test above removes only 7. The warning comes before the refusal for lack of
  // --yes, so the user sees what would be confirmed.
  r = run({"bom", "delete", "materials", "--bom-id", "3", "--material-ids", "7,8"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(
      r.err.rfind(
          qor::testing::kLocalSpecsNotice + "⚠ this removes all remaining component materials", 0),
      0u)
      << r.err;
  EXPECT_NE(r.err.find("delete materials requires --yes"), std::string::npos);
}

// Reads and writes that take their input as query values, with no confirmation asked.
TEST_F(WarehouseCommands, QueryValues) {
  struct Case {
    std::vector<std::string> args;
    std::string method, path, wantQuery;
  };
  // The revert is a POST, yet its input travels in the query string. Pairs of rows with and
  // without the optional flags show that an absent flag leaves its parameter out instead of
  // sending it empty.
  std::vector<Case> cases = {
      {{"bom", "revert", "--id", "3", "--record-id", "r9"}, "POST", kBomRevert, "id=3&recordId=r9"},
      {{"bom", "revert", "--id", "3"}, "POST", kBomRevert, "id=3"},
      {{"bom", "materials", "--bom-id", "3", "--keyword", "k", "--max-level", "2"},
       "GET",
       kBomMaterials,
       "bomId=3&keyword=k&maxLevel=2"},
      {{"bom", "materials", "--bom-id", "3"}, "GET", kBomMaterials, "bomId=3"},
      {{"bom", "detail", "--bom-id", "3"}, "GET", kBomDetail, "bomId=3"},
      {{"replacement", "by-original", "--original-id", "5"},
       "GET",
       kReplacementByOriginal,
       "originalId=5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.wantQuery);
    auto r = run(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    auto requests = server.Requests(c.method, c.path);
    // Fatal, because back() on the next line needs a request.
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().query, c.wantQuery);
  }
}

// The value is checked as a boolean but not normalised: True reaches both the query and the
// success line with its capital letter. A yes is refused, as the refusals table shows.
TEST_F(WarehouseCommands, ReplacementEnableSendsTheValueAsTyped) {
  auto r = run({"replacement", "edit", "enable", "--id", "4", "--enable", "True"});
  EXPECT_EQ(r.status, 0) << r.err;
  auto requests = server.Requests("POST", kReplacementEnable);
  // The count has to be exact before the first entry is used.
  ASSERT_EQ(requests.size(), 1u);
  // The values are in the query, with enable ahead of id although the flags were typed the other
  // way round.
  EXPECT_EQ(requests[0].query, "enable=True&id=4");
  EXPECT_EQ(r.err, qor::testing::kLocalSpecsNotice + "✓ Replacement record 4 enable=True\n");
  EXPECT_TRUE(text::ParseJSON(r.out).has_value()) << r.out;
}

// With --format-data a create is followed by a detail read, and that record is what gets printed.
TEST_F(WarehouseCommands, CreateShowsTheNewRecordFormatted) {
  auto r = run({"material", "create", "--sn", "A1", "--format-data", "--fields", "sn,name"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, qor::testing::kLocalSpecsNotice + "✓ Material created (id=42)\n");
  auto shown = text::ParseJSON(r.out);
  ASSERT_TRUE(shown.has_value()) << r.out;
  // The flag said A1 and the canned detail says A7, so finding A7 proves that the output comes
  // from the read and not from the input.
  EXPECT_NE(r.out.find(R"("sn": "A7")"), std::string::npos) << r.out;
  // The id is the 42 that the create answered.
  EXPECT_EQ(server.Requests("GET", kMaterialDetail).back().query, "id=42");
}

// Any answer of a create that reads as an integer is the new record's id, 0 too: with
// --format-data the record is shown as a formatted detail read shows it, for materials as for
// BOMs and replacements.
TEST_F(WarehouseCommands, CreateShowsTheRecordOfAnyIntegerAnswer) {
  struct Case {
    std::vector<std::string> args;
    std::string createPath, answer, detailPath, wantQuery, wantOut;
  };
  // Zero is the value most easily mistaken for no id. It is given as a number, as a text with
  // spaces around it and as 0.0, and each must lead to a read with id 0. The BOM detail names its
  // parameter bomId, unlike the other two.
  std::vector<Case> cases = {
      {{"material", "create", "--sn", "A1"},
       kMaterialCreate,
       "0",
       kMaterialDetail,
       "id=0",
       R"("sn": "A7")"},
      {{"material", "create", "--sn", "A1"},
       kMaterialCreate,
       R"(" 0 ")",
       kMaterialDetail,
       "id=0",
       R"("sn": "A7")"},
      {{"material", "create", "--sn", "A1"},
       kMaterialCreate,
       "0.0",
       kMaterialDetail,
       "id=0",
       R"("sn": "A7")"},
      {{"bom", "create", "--material-id", "5"}, kBomCreate, "0", kBomDetail, "bomId=0", ""},
      {{"replacement", "create", "--original-id", "5", "--replace-id", "6"},
       kReplacementCreate,
       "0",
       kReplacementDetail,
       "id=0",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(qor::testing::JoinArgs(c.args) + " answering " + c.answer);
    // Replaces the create answer for this row; the detail answers stay those of SetUp.
    server.Reply("POST", c.createPath, 200, ok(c.answer));
    auto args = c.args;
    args.insert(args.end(), {"--format-data", "-o", "json"});
    // The three material rows share one detail path, so the count has to be taken anew for each
    // row.
    auto before = server.Requests("GET", c.detailPath).size();
    auto r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    auto details = server.Requests("GET", c.detailPath);
    EXPECT_EQ(details.size(), before + 1);
    // The count check above does not stop the test, so this guards back() against an empty list.
    if (details.size() > before) {
      EXPECT_EQ(details.back().query, c.wantQuery);
    }
    // Both streams are searched, as the row only asks that the message is printed, not where.
    EXPECT_NE((r.out + r.err).find("created (id=0)"), std::string::npos) << r.out << r.err;
    // An empty wantOut is found in any output, so the BOM and replacement rows check the request
    // and not the printed record.
    EXPECT_NE(r.out.find(c.wantOut), std::string::npos) << r.out;
  }
}

// Every page of a search, 50 rows a page whatever --page-size says, gathered into one list; the
// progress lines name the kind's operation and label.
TEST_F(WarehouseCommands, AllPagesOfEachKind) {
  struct Case {
    std::string kind, path, opID, label;
  };
  std::vector<Case> cases = {
      {"material", kMaterialSearch, "fetch-all-warehouse-material", "获取所有云仓物料"},
      {"bom", kBomSearch, "fetch-all-warehouse-bom", "获取所有云仓物料服务BOM"},
      {"replacement", kReplacementSearch, "fetch-all-warehouse-replacement",
       "获取所有云仓物料替换记录"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Serves 53 rows in pages cut by the request's own numbers. With pages of 50, page 1 gives ids
    // 0 to 49 and page 2 gives 50 to 52, the upper bound being the smaller of 100 and 53.
    // Fifty-three is just enough to need a second page and leave it partly filled.
    server.On("POST", c.path, [](const httplib::Request& req, httplib::Response& res) {
      auto body = text::ParseJSON(req.body).value().as_object();
      std::int64_t page = body.at("pageNum").as_int64();
      std::int64_t size = body.at("pageSize").as_int64();
      boost::json::array rows;
      for (std::int64_t i = (page - 1) * size; i < std::min<std::int64_t>(page * size, 53); ++i)
        rows.push_back(boost::json::object{{"id", i}});
      boost::json::object data{{"list", std::move(rows)}, {"total", 53}, {"pageNum", page}};
      res.set_content(ok(text::EncodeCompact(data).value()), "application/json");
    });
    // The page size of 5 is there to be overridden; if it were used, 53 rows would take 11
    // requests instead of 2.
    auto r = run({c.kind, "search", "--all", "--page-size", "5", "--keyword", "K", "-o", "raw"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto sent = server.Requests("POST", c.path);
    ASSERT_EQ(sent.size(), 2u);
    // The keyword is repeated on the second page, so the filter holds for the whole gathering.
    EXPECT_EQ(lastBody("POST", c.path), R"({"keyword":"K","pageNum":2,"pageSize":50})");
    auto out = text::ParseJSON(r.out).value().as_object();
    EXPECT_EQ(out.at("list").as_array().size(), 53u);
    // The merged answer describes itself as one page that holds everything, so pageSize is the row
    // count, 53, and not the 50 used for fetching. The list is left out of this comparison because
    // its length was checked above.
    EXPECT_EQ(*text::EncodeCompact(
                  text::SortedKeys(boost::json::object{{"total", out.at("total")},
                                                       {"pages", out.at("pages")},
                                                       {"pageNum", out.at("pageNum")},
                                                       {"pageSize", out.at("pageSize")}})),
              R"({"pageNum":1,"pageSize":53,"pages":1,"total":53})");
    // The first message counts the rows after page 1, and the last one the rows in total. They are
    // searched for as raw JSON fragments, so the progress lines must be written without spaces
    // after the colons.
    for (const std::string& want : {"\"op_id\":\"" + c.opID + "\"", "\"label\":\"" + c.label + "\"",
                                    std::string("\"message\":\"已获取第 1 页，共 50 条记录\""),
                                    std::string("\"message\":\"获取完成，共 53 条记录\"")})
      EXPECT_NE(r.err.find(want), std::string::npos) << want << "\n" << r.err;
    // Counts the markers by searching again from one character past the last hit, which ends when
    // find returns npos.
    std::size_t lines = 0;
    for (auto at = r.err.find("@progress:"); at != std::string::npos;
         at = r.err.find("@progress:", at + 1))
      ++lines;
    EXPECT_EQ(lines, 3u) << r.err;
  }
}

// Rules for the id lists that flags such as --ids take, tested without a command or a server.
TEST(WarehouseIDs, ParseIntCSV) {
  struct Case {
    std::string text;
    std::vector<std::int64_t> want;
    std::string wantErr;
  };
  // Empty parts are skipped and spaces around a part are dropped, so "1, 2,,3 " gives three ids
  // and a blank text gives none without an error. One sign is allowed, but two signs or a sign
  // alone are invalid. A space inside a part does not separate ids: "1 2" is one bad id. The
  // largest signed 64-bit value is accepted, and one more is reported as out of range instead of
  // wrapping to a negative id.
  std::vector<Case> cases = {
      {"", {}, ""},
      {"  ", {}, ""},
      {"1, 2,,3 ", {1, 2, 3}, ""},
      {"+5,-6", {5, -6}, ""},
      {"9223372036854775807", {9223372036854775807}, ""},
      {"1,x", {}, "invalid id \"x\": invalid syntax"},
      {"+-5", {}, "invalid id \"+-5\": invalid syntax"},
      {"++5", {}, "invalid id \"++5\": invalid syntax"},
      {"+", {}, "invalid id \"+\": invalid syntax"},
      {"1 2", {}, "invalid id \"1 2\": invalid syntax"},
      {"9223372036854775808", {}, "invalid id \"9223372036854775808\": value out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto ids = ParseIntCSV(c.text);
    if (c.wantErr.empty()) {
      // Fatal, since the value may be read only when parsing succeeded; the error branch guards
      // error() in the same way.
      ASSERT_TRUE(ids.has_value()) << ids.error().message();
      EXPECT_EQ(*ids, c.want);
    } else {
      ASSERT_FALSE(ids.has_value());
      EXPECT_EQ(ids.error().message(), c.wantErr);
    }
  }
}

// Without a specs directory the command cannot resolve its service method, and it must say which
// one it looked for.
TEST(WarehouseWithoutSpecs, MethodNotFound) {
  test::TestServer server;
  qor::testing::SignedInHome home{server.BaseURL()};
  qor::testing::ScratchDir work;
  // Needed before the run: specs cached by an earlier test would let the lookup succeed. The
  // scratch directory has no specs link, unlike the one of the fixture.
  registry::ClearCache();
  qor::testing::ChangeDir cd(work.path());
  auto r = qor::testing::RunCLI({"warehouse", "material", "search"}, home.Env());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("service method not found: warehouse material-query search"),
            std::string::npos)
      << r.err;
  // The failure comes before any request, although the home is signed in and the server is
  // running.
  EXPECT_TRUE(server.Journal().empty());
  // Leaves no result of this empty lookup behind for tests that run later.
  registry::ClearCache();
}

}  // namespace
}  // namespace qor::cmd::warehouse
