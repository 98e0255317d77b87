/*
 * Runs the product commands through RunCLI against a local test server and checks both ends: the
 * JSON body or query that reaches the service, and the text that comes back on standard output or
 * standard error. ProductService holds the server with its canned replies and a signed-in home
 * whose environment points the run at that server. A test builds one, calls run with the words
 * after "product", then reads the recorded requests or the result. Decoy rows in some replies show
 * which list a command reads, and ids above 2^53 show that numbers do not pass through a double.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestServer.h"
#include "support/cli.h"
#include "support/signed_in.h"

namespace qor::cmd::product {
namespace {

using qor::testing::JoinArgs;
using qor::testing::RunCLI;
using qor::testing::SignedInHome;

constexpr const char* kSearch = "/api/elasticsearch/outside/es/product/pageList";
constexpr const char* kByCustomer = "/api/customer/outside/pc/product/list";
constexpr const char* kFields = "/api/customer/outside/pc/getProductFields";
constexpr const char* kCatalog = "/api/customer/outside/pc/catalog/pageList";
constexpr const char* kCatalogFields = "/api/customer/outside/pc/catalog/setting/select";
constexpr const char* kCreate = "/api/customer/outside/pc/customer/product/create/action";

// Splices data in as JSON text, not as a string value, so it must be valid JSON itself: ok("[]")
// gives {"success":true,"code":0,"data":[]}.
std::string ok(const std::string& data) {
  return R"({"success":true,"code":0,"data":)" + data + "}";
}

// The order of the members matters: home's initializer calls server.BaseURL(), and members are
// constructed in the order they are declared, so server has to come first.
struct ProductService {
  test::TestServer server;
  SignedInHome home{server.BaseURL()};
  ProductService() {
    // The rows are under "content"; the entry under "list" is a decoy whose name means "not here".
    // The id is 2^53 + 1, which a double cannot hold.
    server.Reply("POST", kSearch, 200,
                 ok(R"({"content":[{"id":9007199254740993,"name":"空调","serialNumber":"P1",)"
                    R"("customer":{"name":"明远机电"}}],"list":[{"name":"不是这里"}]})"));
    // The other way round: here "list" has the rows and "content" the decoy, and the answer comes
    // without the success envelope.
    server.Reply("POST", kByCustomer, 200,
                 R"({"list":[{"id":5,"name":"水泵","customerName":"明远机电"}],)"
                 R"("content":[{"name":"不是这里"}]})");
    server.Reply("GET", kFields, 200, ok(R"([{"fieldName":"name","isNull":0}])"));
    // The two entries differ on purpose: the first has only "name", the second has "catalogName"
    // and a path.
    server.Reply("POST", kCatalog, 200,
                 ok(R"({"list":[{"id":1,"name":"整机","conData":0},)"
                    R"({"id":2,"catalogName":"空调","conData":2,"pathName":"整机/空调"}]})"));
    server.Reply("GET", kCatalogFields, 200, ok("[]"));
    server.Reply("POST", kCreate, 200, ok(R"({"id":7})"));
  }
  // Takes args by value because it puts "product" in front: {"search"} runs as product search.
  qor::testing::RunResult run(std::vector<std::string> args) {
    args.insert(args.begin(), "product");
    return RunCLI(args, home.Env());
  }
};

// Bodies are compared as exact text, so key order and number spelling count as well as the values.
TEST(ProductCommands, RequestBodies) {
  ProductService svc;
  struct Case {
    std::vector<std::string> args;
    std::string path;
    std::string wantBody;
  };
  // Flags that are not given mostly leave no key, while paging and the false booleans of create
  // are sent as defaults. Zero and empty differ by flag: --catalog-id 0 drops catalogId, but
  // --con-data 0 is sent as 0 and --sort "" as an empty sortCondition. --data is sent as the whole
  // body, without paging and without asking for --customer-id.
  std::vector<Case> cases = {
      {{"search"},
       kSearch,
       R"({"isDescending":true,"pageNum":1,"pageSize":10,"sortCondition":"createTime"})"},
      {{"search", "--desc=false", "--sort", "", "--keyword", "k", "--name", "n", "--serial-number",
        "s", "--type", "t", "--customer-id", "c", "--template-id", "tp"},
       kSearch,
       R"({"customerId":"c","isDescending":false,"keyword":"k","name":"n","pageNum":1,)"
       R"("pageSize":10,"serialNumber":"s","sortCondition":"","templateId":"tp","type":"t"})"},
      {{"list-link-customer", "--customer-id", "c1", "--type", "整机"},
       kByCustomer,
       R"({"customerId":"c1","pageNum":1,"pageSize":10,"type":"整机"})"},
      {{"list-link-customer", "--data", R"({"x":1})"}, kByCustomer, R"({"x":1})"},
      {{"create", "--name", "水泵", "--catalog-id", "0"},
       kCreate,
       R"({"createQrcode":false,"hasBindCustomer":false,"name":"水泵"})"},
      {{"create", "--name", "水泵", "--customer-id", "c1", "--catalog-id", "9007199254740993",
        "--create-qrcode", "--attr", R"({"color":"red"})", "--serial-number", "P9"},
       kCreate,
       R"({"attribute":{"color":"red"},"catalogId":9007199254740993,"createQrcode":true,)"
       R"("customerId":"c1","hasBindCustomer":true,"name":"水泵","serialNumber":"P9"})"},
      {{"catalog", "list"}, kCatalog, R"({"pageNum":1,"pageSize":10})"},
      {{"catalog", "list", "--con-data", "-1", "--keyword", "空", "--name", "n", "--num", "T1"},
       kCatalog,
       R"({"catalogName":"n","catalogNum":"T1","conData":-1,"keyWord":"空","pageNum":1,)"
       R"("pageSize":10})"},
      {{"catalog", "list", "--con-data", "0"},
       kCatalog,
       R"({"conData":0,"pageNum":1,"pageSize":10})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(JoinArgs(c.args));
    auto r = svc.run(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    // The cases share one server and several use the same path, so only the last recorded request
    // belongs to this run. The emptiness check has to stop the test before back() is called.
    auto sent = svc.server.Requests("POST", c.path);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().body, c.wantBody);
  }
}

TEST(ProductCommands, QueriesAndBadInput) {
  ProductService svc;
  auto r = svc.run({"field", "list", "--related-customer"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Flags that were not given still appear in the query as false; the catalogue's field list below
  // sends no query at all.
  EXPECT_EQ(svc.server.Requests("GET", kFields).back().query,
            "catalogFlag=false&isFromSetting=false&relatedCustomerField=true");
  r = svc.run({"catalog", "field", "list"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(svc.server.Requests("GET", kCatalogFields).back().query, "");

  struct Case {
    std::vector<std::string> args;
    std::string wantErr;
  };
  // The first two texts are whole lines with their newline; the third is only a beginning, since
  // the parser's own words follow it.
  std::vector<Case> cases = {
      {{"list-link-customer"}, "Error: --customer-id is required\n"},
      {{"create"}, "Error: --name is required\n"},
      {{"create", "--name", "n", "--attr", "{bad"}, "Error: invalid --attr JSON: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(JoinArgs(c.args));
    // A new service for each case, because svc has already recorded the two requests above. The
    // empty journal then proves that the input was refused before anything was sent.
    ProductService fresh;
    auto bad = fresh.run(c.args);
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err.rfind(c.wantErr, 0), 0u) << bad.err;
    EXPECT_TRUE(fresh.server.Journal().empty());
  }
}

TEST(ProductCommands, Tables) {
  ProductService svc;
  // The search reads its rows from "content", a customer's products from "list".
  auto r = svc.run({"search", "-o", "table"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The customer's name sits one level down, in the row's "customer" object, so finding it shows
  // that the nested value reaches a cell.
  EXPECT_NE(r.out.find("明远机电"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("不是这里"), std::string::npos) << r.out;
  r = svc.run({"list-link-customer", "--customer-id", "c1", "-o", "table"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("水泵"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("不是这里"), std::string::npos) << r.out;

  r = svc.run({"catalog", "list", "-o", "table"});
  ASSERT_EQ(r.status, 0) << r.err;
  // This word is in none of the replies, so it must come from the command's own table.
  EXPECT_NE(r.out.find("目录"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("| 2 "), std::string::npos) << r.out;  // conData 2 shows as 2
  EXPECT_NE(r.out.find("空调"), std::string::npos) << r.out;

  // An empty definition list is printed as it came.
  r = svc.run({"catalog", "field", "list", "-o", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Only the envelope's "data" is printed, not the envelope around it.
  EXPECT_EQ(r.out, "[]\n");

  // Outside the table format the search answer comes as it was, its big ids exact.
  r = svc.run({"search", "-o", "raw"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("9007199254740993"), std::string::npos) << r.out;
}

// Ids above 2^53 that one double stands for, and epoch milliseconds: CSV writes the numbers as
// the service sent them, a table shows each exact value in the cell's number form.
TEST(ProductCommands, NumbersExactInCSVAndTables) {
  ProductService svc;
  // Replaces the reply the constructor set for this route. Above 2^53 doubles are 2 apart, so
  // 9007199254740999 would round to 9007199254741000, the second id, and the two rows would look
  // the same.
  svc.server.Reply("POST", kSearch, 200,
                   ok(R"({"content":[{"id":9007199254740999,"name":"a","createTime":1704067200989,)"
                      R"("type":[1,"x"]},{"id":9007199254741000,"name":"b","type":{"k":12.5}}]})"));
  auto csv = svc.run({"search", "-o", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  // Missing fields become empty cells. An array or object is written as compact JSON and then
  // quoted with its quotes doubled, so [1,"x"] becomes "[1,""x""]".
  EXPECT_EQ(csv.out,
            "ID,产品名称,产品编号,产品类型,客户,创建时间\r\n"
            "9007199254740999,a,,\"[1,\"\"x\"\"]\",,1704067200989\r\n"
            "9007199254741000,b,,\"{\"\"k\"\":12.5}\",,\r\n");

  auto table = svc.run({"search", "-o", "table"});
  ASSERT_EQ(table.status, 0) << table.err;
  // All 16 digits of the first id are kept. The second loses its trailing zeros, giving a text
  // three characters shorter, which is padded to the column's width.
  EXPECT_NE(table.out.find("| 9.007199254740999e+15 |"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("| 9.007199254741e+15    |"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("| 1.704067200989e+12 |"), std::string::npos) << table.out;
}

}  // namespace
}  // namespace qor::cmd::product
