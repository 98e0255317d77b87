/*
 * Drives the part commands against a local stub of the part service and checks request bodies,
 * queries, error messages and views. Every test builds the service first and then a signed-in home
 * that points at it; a run is an argument list starting with "part", and what it sent is read back
 * from the server's log. Two tests replace a fixed answer with a handler that cuts pages out of a
 * pretend store, so that --all has to fetch, stop and merge.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/TestServer.h"
#include "support/cli.h"
#include "support/signed_in.h"
#include "text/json.h"

namespace qor::cmd::part {
namespace {

using qor::testing::JoinArgs;
using qor::testing::RunCLI;
using qor::testing::SignedInHome;

// Each of these paths is used both to register an answer and to pick out the request that was
// sent, so the two cannot drift apart.
constexpr const char* kSearch = "/partV2/category/listData";
constexpr const char* kDetail = "/partV2/category/get";
constexpr const char* kFieldList = "/partV2/category/partField";
constexpr const char* kStockSearch = "/partV2/repertory/list";
constexpr const char* kPersonalSearch = "/partV2/repertory/person/list";
constexpr const char* kStockRecord = "/partV2/repertory/person/stockRecord";
constexpr const char* kUseRecord = "/partV2/repertory/person/useRecord";
constexpr const char* kUsers = "/partV2/repertory/users";
constexpr const char* kHolding = "/partV2/repertory/person/getListByUserAndSparepartIds";

// A part service whose answers come without envelope, as the real one's do (the field list
// and the holdings in the common envelope).
struct PartService {
  test::TestServer server;
  PartService() {
    // The id is 2^60 + 1, which a double cannot hold exactly; the formatted view must still show
    // every digit. The price is a string and is shown with two decimals, as 12.50.
    server.Reply("POST", kSearch, 200,
                 R"({"list":[{"id":1152921504606846977,"serialNumber":"SP1","name":"轴承",)"
                 R"("salePrice":"12.5","enable":1,"createTime":"2024-03-05"}],)"
                 R"("pageNum":1,"pageSize":10,"total":1,"pages":1})");
    server.Reply("GET", kDetail, 200,
                 R"({"id":7,"serialNumber":"SP7","name":"滤芯","type":"耗材","enable":0})");
    server.Reply("GET", kFieldList, 200,
                 R"({"success":true,"data":[{"fieldName":"name","displayName":"名称"}]})");
    // A count of 5 against a safety stock of 5, with warring "1", is shown as 不足/预警 in the status
    // column.
    server.Reply("POST", kStockSearch, 200,
                 R"({"list":[{"sparepart":{"serialNumber":"SP1","name":"轴承"},)"
                 R"("repertory":{"name":"中心库","type":"备件库"},"repertoryCount":5,)"
                 R"("safetyStock":5,"warring":"1"}],"total":1})");
    // The view's quantity of 3 matches repertoryCount 2 plus applyBacking 1. No page numbers are
    // given, so the formatted page holds just the total. sparepartCountTotal is a number here but
    // a string in the formatted output.
    server.Reply("POST", kPersonalSearch, 200,
                 R"({"list":[{"sparepart":{"name":"轴承"},"repertoryCount":2,"applyBacking":1,)"
                 R"("userName":"王芳"}],"total":1,"sparepartCountTotal":1,)"
                 R"("sparepartNumTotal":"3"})");
    // Stock records are read with GET and a query, use records with POST and a body, though both
    // take much the same flags.
    server.Reply("GET", kStockRecord, 200, R"({"list":[{"item":"申领到个人"}],"total":1})");
    server.Reply("POST", kUseRecord, 200, R"({"list":[{"item":"工单使用"}],"total":1})");
    server.Reply("GET", kUsers, 200, R"([{"userId":"u1","displayName":"王芳"}])");
    server.Reply("POST", kHolding, 200, R"({"success":true,"data":[{"num":3}]})");
    server.Reply("GET", "/partV2/category/stock/77", 200, R"({"total":9})");
  }
};

// Compares each POST body as exact text, which works because a body built from flags has its keys
// sorted.
TEST(PartCommands, RequestBodies) {
  PartService svc;
  SignedInHome home(svc.server.BaseURL());
  struct Case {
    std::vector<std::string> args;
    std::string path;
    std::string wantBody;
  };
  // Searches default to page 1 and size 10, but a given size of 0 is sent as 0. Lists are cut at
  // commas and nothing else: "备件库, 区域库," keeps the blank before the second item and ends in an
  // empty one. --enable stays a string, and times go out in the form they were typed. With --data,
  // even --user-id has no effect.
  std::vector<Case> cases = {
      {{"search"}, kSearch, R"({"pageNum":1,"pageSize":10})"},
      {{"search", "--keyword", "轴", "--name", "n", "--type", "配件", "--enable", "0", "--page",
        "2", "--page-size", "0"},
       kSearch,
       R"({"enable":"0","keyWord":"轴","name":"n","pageNum":2,"pageSize":0,"type":"配件"})"},
      // A whole body wins over the quick flags.
      {{"search", "--keyword", "x", "--data", R"({"pageNum":3})"}, kSearch, R"({"pageNum":3})"},
      {{"stock", "search"}, kStockSearch, R"({"pageNum":1,"pageSize":10})"},
      {{"stock", "search", "--missing", "--repertory-type", "备件库, 区域库,", "--repertory-id",
        "R1", "--sparepart-id", "S1", "--keyword", "k", "--type", "t"},
       kStockSearch,
       R"({"isMissingPart":1,"keyWord":"k","pageNum":1,"pageSize":10,"repertoryId":"R1",)"
       R"("repertoryTypeList":["备件库"," 区域库",""],"sparepartId":"S1","type":"t"})"},
      {{"personal", "search", "--enabled-only", "--type", "a,b", "--user-id", "u1", "--team-id",
        "T1", "--sparepart-id", "S1", "--keyword", "k"},
       kPersonalSearch,
       R"({"enable":"1","keyWord":"k","pageNum":1,"pageSize":10,"sparepartId":"S1",)"
       R"("teamId":"T1","typeList":["a","b"],"userId":"u1"})"},
      {{"personal", "use-record", "--item", "工单使用,工单退回", "--time-start",
        "2024-05-01 00:00:00", "--time-end", "1717171717000", "--user-id", "u1", "--page", "3"},
       kUseRecord,
       R"({"item":["工单使用","工单退回"],"pageNum":3,"pageSize":10,)"
       R"("timeEnd":"1717171717000","timeStart":"2024-05-01 00:00:00","userId":"u1"})"},
      {{"personal", "use-record", "--user-id", "u1", "--data", R"({"userId":"u2"})"},
       kUseRecord,
       R"({"userId":"u2"})"},
      {{"personal", "holding", "--user-id", "u1", "--sparepart-ids", "1,2"},
       kHolding,
       R"({"sparepartIds":["1","2"],"userId":"u1"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(JoinArgs(c.args));
    std::vector<std::string> args{"part"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", "raw"});
    auto r = RunCLI(args, home.Env());
    ASSERT_EQ(r.status, 0) << r.err;
    // The log also keeps requests that earlier cases sent to the same path, which is why the last
    // one is taken.
    auto sent = svc.server.Requests("POST", c.path);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().body, c.wantBody);
    EXPECT_EQ(sent.back().Header("token"), "tok-123");
  }
}

// Covers the GET commands: parameters are sorted by name and percent-encoded as UTF-8, three bytes
// for each of these Chinese characters, and a list becomes the same parameter repeated.
TEST(PartCommands, QueriesAndPaths) {
  PartService svc;
  SignedInHome home(svc.server.BaseURL());
  struct Case {
    std::vector<std::string> args;
    std::string path;
    std::string wantQuery;
    std::string wantOut;
  };
  // The users command asks for 50 entries by default where the records ask for 10, and its
  // --team-id travels as tagIds. The field list prints the array out of its data member; answers
  // without an envelope are printed whole, with keys sorted.
  std::vector<Case> cases = {
      {{"personal", "stock-record", "--item", "申领到个人,备件退回", "--user-id", "u1"},
       kStockRecord,
       "item=%E7%94%B3%E9%A2%86%E5%88%B0%E4%B8%AA%E4%BA%BA&item=%E5%A4%87%E4%BB%B6%E9%80%80%E5%9B%"
       "9E&pageNum=1&pageSize=10&userId=u1",
       R"({"list":[{"item":"申领到个人"}],"total":1})"},
      {{"personal", "stock-record", "--page-size", "5", "--time-start", "1700000000000"},
       kStockRecord,
       "pageNum=1&pageSize=5&timeStart=1700000000000",
       ""},
      {{"personal", "users"}, kUsers, "pageSize=50", R"([{"displayName":"王芳","userId":"u1"}])"},
      {{"personal", "users", "--keyword", "wang", "--team-id", "T1", "--page-size", "5"},
       kUsers,
       "keyword=wang&pageSize=5&tagIds=T1",
       ""},
      {{"detail", "--id", "7"},
       kDetail,
       "id=7",
       R"({"enable":0,"id":7,"name":"滤芯","serialNumber":"SP7","type":"耗材"})"},
      {{"field", "list"}, kFieldList, "", R"([{"displayName":"名称","fieldName":"name"}])"},
      // The id goes into the method's path.
      {{"stock", "distribution", "--id", "77"}, "/partV2/category/stock/77", "", R"({"total":9})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(JoinArgs(c.args));
    std::vector<std::string> args{"part"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", "raw"});
    auto r = RunCLI(args, home.Env());
    ASSERT_EQ(r.status, 0) << r.err;
    auto sent = svc.server.Requests("GET", c.path);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().query, c.wantQuery);
    EXPECT_EQ(sent.back().body, "");
    // An empty wantOut means that another case with the same answer already covers the output.
    if (!c.wantOut.empty()) {
      EXPECT_EQ(r.out, c.wantOut + "\n");
    }
  }
}

// Required flags and a --file that cannot be opened must be reported before the network is
// touched.
TEST(PartCommands, MissingFlagsFailBeforeAnyRequest) {
  PartService svc;
  SignedInHome home(svc.server.BaseURL());
  struct Case {
    std::vector<std::string> args;
    std::string wantErr;
  };
  std::vector<Case> cases = {
      {{"detail"}, "Error: --id is required\n"},
      {{"stock", "distribution"}, "Error: --id is required\n"},
      {{"personal", "holding", "--sparepart-ids", "1"}, "Error: --user-id is required\n"},
      {{"personal", "holding", "--user-id", "u1"}, "Error: --sparepart-ids is required\n"},
      {{"search", "--file", "/nonexistent/body.json"},
       "Error: read body file: open /nonexistent/body.json: no such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(JoinArgs(c.args));
    std::vector<std::string> args{"part"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = RunCLI(args, home.Env());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.wantErr);
    EXPECT_EQ(r.out, "");
  }
  // Checked once after the loop: the journal belongs to this test's own server, so a stray request
  // from any case would show.
  EXPECT_TRUE(svc.server.Journal().empty());
}

// Formatting is switched on by --format-data or by table output; with either, --fields chooses the
// columns and their order.
TEST(PartCommands, FormattedViews) {
  PartService svc;
  SignedInHome home(svc.server.BaseURL());
  struct Case {
    std::vector<std::string> args;
    std::string wantOut;          // compared whole unless empty
    std::string wantOutContains;  // else a piece of it
  };
  // Codes are turned into words, enable 1 into 启用 and 0 into 停用, and the id becomes a string.
  // --include-raw adds the received rows under rawRows next to the formatted ones. Without
  // formatting, holding prints just the array from its envelope.
  std::vector<Case> cases = {
      {{"detail", "--id", "7", "--format-data", "--fields", "serialNumber,name", "-o", "raw"},
       R"({"columns":[{"field":"serialNumber","label":"编号","formType":"text"},)"
       R"({"field":"name","label":"名称","formType":"text"}],)"
       R"("row":{"name":"滤芯","serialNumber":"SP7"}})",
       ""},
      {{"detail", "--id", "7", "-o", "table", "--fields", "name,enable"},
       "",
       "| 滤芯 | 停用     |"},
      {{"search", "--format-data", "--fields", "id,salePrice,enable", "-o", "raw"},
       R"({"page":{"page":1,"pageSize":10,"totalElements":1,"totalPages":1},)"
       R"("columns":[{"field":"id","label":"ID","formType":"text"},)"
       R"({"field":"salePrice","label":"销售价格","formType":"price"},)"
       R"({"field":"enable","label":"启用状态","formType":"enable"}],)"
       R"("rows":[{"enable":"启用","id":"1152921504606846977","salePrice":"12.50"}]})",
       ""},
      {{"stock", "search", "-o", "table", "--fields", "name,repertoryName,stockStatus"},
       "",
       "| 轴承 | 中心库 | 不足/预警 |"},
      {{"personal", "search", "--format-data", "--fields", "name,quantity", "--include-raw", "-o",
        "raw"},
       R"({"page":{"totalElements":1},"columns":[{"field":"name","label":"名称","formType":"text"},)"
       R"({"field":"quantity","label":"数量","formType":"personalQuantity"}],)"
       R"("rows":[{"name":"轴承","quantity":"3"}],"rawRows":[{"applyBacking":1,"repertoryCount":2,)"
       R"("sparepart":{"name":"轴承"},"userName":"王芳"}],"sparepartCountTotal":"1",)"
       R"("sparepartNumTotal":"3"})",
       ""},
      {{"personal", "search", "-o", "table"}, "", "| 轴承 |      |      | 3    |"},
      {{"personal", "stock-record", "--format-data", "--fields", "item", "-o", "raw"},
       R"({"page":{"totalElements":1},"columns":[{"field":"item","label":"记录类型",)"
       R"("formType":"text"}],"rows":[{"item":"申领到个人"}]})",
       ""},
      {{"personal", "use-record", "-o", "table"}, "", "| 工单使用 |"},
      {{"personal", "holding", "--user-id", "u1", "--sparepart-ids", "1", "-o", "raw"},
       R"([{"num":3}])",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(JoinArgs(c.args));
    std::vector<std::string> args{"part"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = RunCLI(args, home.Env());
    ASSERT_EQ(r.status, 0) << r.err;
    if (!c.wantOut.empty()) {
      EXPECT_EQ(r.out, c.wantOut + "\n");
    }
    if (!c.wantOutContains.empty()) {
      EXPECT_NE(r.out.find(c.wantOutContains), std::string::npos) << r.out;
    }
  }
}

// A service that holds `total` personal holdings and answers each page's slice, with the sums
// of the whole store on every page.
void serveHoldings(test::TestServer& server, const char* path, int total, bool query) {
  // The handler outlives this call, so it takes total and query by value. It is registered after
  // PartService's fixed answer for the same path and has to take its place.
  server.On(query ? "GET" : "POST", path, [=](const httplib::Request& req, httplib::Response& res) {
    std::int64_t page = 0, size = 0;
    if (query) {
      page = std::stoll(req.get_param_value("pageNum"));
      size = std::stoll(req.get_param_value("pageSize"));
    } else {
      auto body = text::ParseJSON(req.body).value().as_object();
      page = body.at("pageNum").as_int64();
      size = body.at("pageSize").as_int64();
    }
    boost::json::array items;
    // Page numbers start at 1. With 107 entries and size 50, page 3 runs from 100 up to min(150,
    // 107), which is seven items; a page past the end is empty. The template argument is needed
    // because total is an int and the product is 64 bits wide.
    for (std::int64_t i = (page - 1) * size; i < std::min<std::int64_t>(page * size, total); ++i)
      items.push_back(boost::json::object{{"id", i}});
    // The answer gives no pages value, so a client has to stop by the total. sparepartCountTotal
    // changes with the page, 41 on the first and 43 on the third, which shows whose sum the merge
    // keeps.
    boost::json::object answer{{"list", std::move(items)},
                               {"total", total},
                               {"pageNum", page},
                               {"sparepartCountTotal", 40 + page},
                               {"sparepartNumTotal", "900"}};
    res.set_content(text::EncodeCompact(answer).value(), "application/json");
  });
}

// The merged answer must look like one big page: all entries in one list, with the size equal to
// the total.
TEST(PartCommands, AllPagesOfPersonalHoldings) {
  PartService svc;
  serveHoldings(svc.server, kPersonalSearch, 107, false);
  SignedInHome home(svc.server.BaseURL());
  // --page 4 must have no effect: fetching everything starts at page 1 and uses its own page size
  // of 50.
  auto r =
      RunCLI({"part", "personal", "search", "--all", "--page", "4", "--user-id", "u1", "-o", "raw"},
             home.Env());
  ASSERT_EQ(r.status, 0) << r.err;
  auto out = text::ParseJSON(r.out).value().as_object();
  EXPECT_EQ(out.at("list").as_array().size(), 107u);
  EXPECT_EQ(out.at("total").as_int64(), 107);
  EXPECT_EQ(out.at("pageNum").as_int64(), 1);
  EXPECT_EQ(out.at("pages").as_int64(), 1);
  EXPECT_EQ(out.at("pageSize").as_int64(), 107);
  // 41 is 40 + 1, so the sum comes from the first page; the server sent it as a number and the
  // merge makes it a string.
  EXPECT_EQ(out.at("sparepartCountTotal").as_string(), "41");
  EXPECT_EQ(out.at("sparepartNumTotal").as_string(), "900");
  std::vector<std::string> keys;
  for (const auto& kv : out)
    keys.emplace_back(kv.key());
  // Pins the set of keys as well as their order, so a member added to the merged answer fails
  // here.
  EXPECT_EQ(keys, (std::vector<std::string>{"list", "pageNum", "pageSize", "pages",
                                            "sparepartCountTotal", "sparepartNumTotal", "total"}));
  auto sent = svc.server.Requests("POST", kPersonalSearch);
  // 107 entries at 50 a page need three requests and no extra empty one. The count is asserted
  // first because sent[2] is read below.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].body, R"({"pageNum":1,"pageSize":50,"userId":"u1"})");
  EXPECT_EQ(sent[2].body, R"({"pageNum":3,"pageSize":50,"userId":"u1"})");
  // The progress record goes to the error stream, which leaves the output as pure JSON for the
  // parse above.
  EXPECT_NE(r.err.find(R"("label":"获取所有个人备件库存","message":"获取完成，共 107 条记录",)"
                       R"("op_id":"fetch-all-personal-holdings")"),
            std::string::npos)
      << r.err;
}

// The same paging, but through the query: each request has to repeat the filters and change just
// the page number. 53 entries make pages of 50 and 3.
TEST(PartCommands, AllPagesOfStockRecordsGoOutAsQueries) {
  PartService svc;
  serveHoldings(svc.server, kStockRecord, 53, true);
  SignedInHome home(svc.server.BaseURL());
  auto r = RunCLI({"part", "personal", "stock-record", "--all", "--item", "a,b", "--format-data",
                   "--fields", "id", "-o", "raw"},
                  home.Env());
  ASSERT_EQ(r.status, 0) << r.err;
  auto out = text::ParseJSON(r.out).value().as_object();
  EXPECT_EQ(out.at("rows").as_array().size(), 53u);
  // The page block describes the merged list, so its size is 53 and not the 50 used for fetching.
  EXPECT_EQ(text::EncodeCompact(out.at("page")).value(),
            R"({"page":1,"pageSize":53,"totalElements":53,"totalPages":1})");
  auto sent = svc.server.Requests("GET", kStockRecord);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].query, "item=a&item=b&pageNum=2&pageSize=50");
  EXPECT_EQ(sent[1].body, "");
  EXPECT_NE(r.err.find(R"("op_id":"fetch-all-personal-stock-records")"), std::string::npos);
}

// Answers and bodies of the wrong shape must end in exit status 1, one error line and no output.
TEST(PartCommands, BadAnswers) {
  PartService svc;
  SignedInHome home(svc.server.BaseURL());
  // These take the place of PartService's answers: valid JSON that is no object, text that is no
  // JSON, and a failing HTTP status.
  svc.server.Reply("POST", kSearch, 200, "[1,2]");
  svc.server.Reply("POST", kUseRecord, 200, "not json");
  svc.server.Reply("POST", kStockSearch, 500, "{}");
  struct Case {
    std::vector<std::string> args;
    std::string wantErrContains;
  };
  std::vector<Case> cases = {
      {{"search", "--all"}, "Error: unexpected response format\n"},
      {{"personal", "use-record", "--format-data"}, "Error: "},
      {{"stock", "search"}, "500"},
      // A body that is no object cannot be paged.
      {{"personal", "use-record", "--all", "--data", "[1]"}, "Error: parse request body"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(JoinArgs(c.args));
    std::vector<std::string> args{"part"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = RunCLI(args, home.Env());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.wantErrContains), std::string::npos) << r.err;
    // If a progress line is present, one newline is discounted: two minus one leaves the single
    // error line. The cast gives the 0 or 1 a signed type, like the count it is taken from.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n') -
                  static_cast<long>(r.err.find("@progress") == std::string::npos ? 0 : 1),
              1)
        << r.err;
  }
}

}  // namespace
}  // namespace qor::cmd::part
