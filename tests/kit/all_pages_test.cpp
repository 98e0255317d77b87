/*
 * Runs FetchAll against a local test server and checks the requests, the gathered items, the
 * progress lines and the errors, then the text that ContentPage and ListPage make of gathered
 * items. In the fetching tests the server gets its handler or canned reply first, its base URL
 * goes into a SignedInHome, and the Factory is built from that home's environment and a Streams
 * that captures the output. The last test fills a CompactItems by hand and needs no server.
 */
#include "kit/all_pages.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/TestServer.h"
#include "support/signed_in.h"
#include "text/json.h"

namespace qor::kit {
namespace {

using qor::testing::SignedInHome;

// Handlers are installed and recorded requests looked up under this path, so it has to stay the
// one that kSearch resolves to.
constexpr const char* kSearchPath = "/api/elasticsearch/outside/es/task/search";
const Method kSearch{"task", "task-query", "search"};

AllPages taskPaging() {
  // No page size is set here, so the requests carry the default of 50; the zero pause keeps the
  // tests from waiting between pages.
  return {.pageKey = "page",
          .opID = "fetch-all-tasks",
          .label = "获取所有工单",
          .itemKeys = {"content", "list", "records", "rows"},
          .totalKey = "totalElements",
          .pauseMillis = 0};
}

// A service holding `total` items that answers each page's slice, reporting the total or not.
void serveItems(test::TestServer& server, int total, bool reportTotal) {
  // The captures are copies because the handler runs after serveItems has returned.
  server.On("POST", kSearchPath, [=](const httplib::Request& req, httplib::Response& res) {
    auto body = text::ParseJSON(req.body).value().as_object();
    std::int64_t page = body.at("page").as_int64();
    std::int64_t size = body.at("pageSize").as_int64();
    boost::json::array items;
    // With 120 items and a size of 50, page 3 yields ids 100 to 119; a page past the end starts
    // beyond the total and yields an empty array.
    for (std::int64_t i = (page - 1) * size; i < std::min<std::int64_t>(page * size, total); ++i)
      items.push_back(boost::json::object{{"id", i}});
    boost::json::object result{{"content", std::move(items)}};
    if (reportTotal) result["totalElements"] = total;
    boost::json::object answer{{"success", true}, {"result", std::move(result)}};
    res.set_content(text::EncodeCompact(answer).value(), "application/json");
  });
}

// io() hands out pointers into this object, so it must outlive the Factory built from it.
struct Streams {
  std::ostringstream out, err;
  sys::IOStreams io() { return {.out = &out, .err = &err}; }
};

TEST(FetchAll, GathersEveryPageWithProgressLines) {
  test::TestServer server;
  serveItems(server, 120, true);
  SignedInHome home(server.BaseURL());
  Streams run;
  cmdutil::Factory f(run.io(), home.Env());
  // The page 7 and size 10 in this body are overwritten in place: the third request below asks for
  // page 3 with size 50, and keyword is kept.
  auto got =
      FetchAll(f, kSearch, std::nullopt, R"({"keyword":"x","page":7,"pageSize":10})", taskPaging());
  ASSERT_TRUE(got.has_value()) << got.error().message();
  EXPECT_EQ(got->items.size(), 120u);
  EXPECT_EQ(got->items[119].as_object().at("id").as_int64(), 119);
  EXPECT_EQ(got->items.Text(0), R"({"id":0})");
  auto requests = server.Requests("POST", kSearchPath);
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].body, R"({"keyword":"x","page":3,"pageSize":50})");
  EXPECT_EQ(requests[0].Header("token"), "tok-123");
  // total stays 0 in these lines although the service reports 120, and the closing line repeats
  // the count of 120 with done set to true.
  EXPECT_EQ(run.err.str(),
            "@progress:{\"current\":50,\"done\":false,\"label\":\"获取所有工单\",\"message\":"
            "\"已获取第 1 页，共 50 条记录\",\"op_id\":\"fetch-all-tasks\",\"total\":0}\n"
            "@progress:{\"current\":100,\"done\":false,\"label\":\"获取所有工单\",\"message\":"
            "\"已获取第 2 页，共 100 条记录\",\"op_id\":\"fetch-all-tasks\",\"total\":0}\n"
            "@progress:{\"current\":120,\"done\":false,\"label\":\"获取所有工单\",\"message\":"
            "\"已获取第 3 页，共 120 条记录\",\"op_id\":\"fetch-all-tasks\",\"total\":0}\n"
            "@progress:{\"current\":120,\"done\":true,\"label\":\"获取所有工单\",\"message\":"
            "\"获取完成，共 120 条记录\",\"op_id\":\"fetch-all-tasks\",\"total\":0}\n");
  EXPECT_EQ(run.out.str(), "");

  auto text = ContentPage(std::move(got->items));
  EXPECT_TRUE(got->items.empty());
  auto page = text::ParseJSON(text).value().as_object();
  EXPECT_EQ(page.at("content").as_array().size(), 120u);
  EXPECT_EQ(page.at("totalElements").as_int64(), 120);
  EXPECT_EQ(page.at("size").as_int64(), 120);
  EXPECT_EQ(page.at("totalPages").as_int64(), 1);
  EXPECT_EQ(page.at("number").as_int64(), 0);
}

TEST(FetchAll, Failures) {
  struct Case {
    std::string name;
    std::string answer;  // the data of every page
    std::string token;
    std::string wantErr;
  };
  std::vector<Case> cases = {
      {"data not an object", R"([1,2])", "tok-123", "unexpected response format"},
      {"no token", R"({})", "",
       "token is empty, run `qor-cli auth login` or `qor-cli auth token-import` first"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestServer server;
    // The answer is spliced in unquoted, so it must itself be JSON text.
    server.Reply("POST", kSearchPath, 200, R"({"success":true,"result":)" + c.answer + "}");
    SignedInHome home(server.BaseURL(), c.token);
    Streams run;
    cmdutil::Factory f(run.io(), home.Env());
    auto got = FetchAll(f, kSearch, std::nullopt, "{}", taskPaging());
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().message(), c.wantErr);
    EXPECT_EQ(run.err.str().find("获取完成"), std::string::npos) << run.err.str();
  }
}

// The gathered page is text with its keys in ascending order; each item keeps its exact
// numbers, and a double stays a double.
TEST(FetchAll, PagesWrapTheItemsAsText) {
  // 18446744073709551617 is 2^64 + 1, too large for a 64-bit integer, and 9007199254740993 is 2^53
  // + 1, which a double would round. The object with b before a shows that sorting applies to the
  // wrapper's keys and not to those of an item.
  cmdutil::CompactItems items;
  for (const char* item : {"1", R"({"b":2,"a":3.0})", "18446744073709551617", "9007199254740993"})
    ASSERT_TRUE(items.Add(text::ParseJSON(item).value()).has_value());
  cmdutil::CompactItems copy = items;
  EXPECT_EQ(ListPage(std::move(items)),
            R"({"list":[1,{"b":2,"a":3.0},18446744073709551617,9007199254740993],)"
            R"("pageNum":1,"pageSize":4,"pages":1,"total":4})");
  EXPECT_EQ(ContentPage(std::move(copy)),
            R"({"content":[1,{"b":2,"a":3.0},18446744073709551617,9007199254740993],)"
            R"("number":0,"size":4,"totalElements":4,"totalPages":1})");
  // An empty list still counts as one page, though its size is 0.
  EXPECT_EQ(ListPage(cmdutil::CompactItems()),
            R"({"list":[],"pageNum":1,"pageSize":0,"pages":1,"total":0})");
}

}  // namespace
}  // namespace qor::kit
