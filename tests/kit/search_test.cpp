/*
 * Drives RunSearch and RunDetail against a local TestServer and compares the exact text they
 * print. A search case picks an output format and flags, and the IdView formatter counts whether
 * the answer was turned into a list view or printed as it came. Server and signed-in home are
 * shared by the search cases, while factory, streams and view are built anew for each, so no
 * output or count carries over.
 */
#include "kit/search.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <sstream>

#include "dataformat/common/value_text.h"
#include "support/TestServer.h"
#include "support/signed_in.h"
#include "text/json.h"

namespace qor::kit {
namespace {

using qor::testing::SignedInHome;

constexpr const char* kSearchPath = "/api/elasticsearch/outside/es/task/search";
constexpr const char* kDetailPath = "/task/viewV2/init";
const Method kSearch{"task", "task-query", "search"};

// A view of one column, the ids of the rows; counts its calls.
struct IdView {
  int calls = 0;
  SearchFormatter Formatter() {
    // Captures this, so the IdView must outlive the formatter handed to RunSearch. Page is left
    // untouched, which is why the formatted raw case prints totalElements 0 although the service
    // says 2.
    return [this](const boost::json::value& data) -> Result<dataformat::common::ListView> {
      ++calls;
      dataformat::common::ListView r;
      r.Columns.push_back({.Field = "id", .Label = "ID"});
      for (const auto& item : data.as_object().at("content").as_array())
        r.Rows.push_back({{"id", dataformat::common::String(item.as_object().at("id"))}});
      return r;
    };
  }
};

TEST(RunSearch, DataAsItCameOrTheView) {
  test::TestServer server;
  server.On("POST", kSearchPath, [](const httplib::Request& req, httplib::Response& res) {
    // The page number comes from the posted body, under the key that pageKey names below. Page 1
    // holds both items and a later page is empty, so the gathered result stays at two items even
    // if page 2 is asked for.
    auto page = text::ParseJSON(req.body).value().as_object().at("page").as_int64();
    std::string items = page == 1 ? R"([{"id":1},{"id":2}])" : "[]";
    res.set_content(R"({"success":true,"result":{"content":)" + items + R"(,"totalElements":2}})",
                    "application/json");
  });
  SignedInHome home(server.BaseURL());
  AllPages paging{.pageKey = "page",
                  .opID = "fetch-all-tasks",
                  .label = "获取所有工单",
                  .itemKeys = {"content"},
                  .totalKey = "totalElements",
                  .pauseMillis = 0};
  struct Case {
    std::string format;
    SearchFlags flags;
    std::string want;
    // 0 when the data is printed as it came, 1 when the view is built. Gathering pages does not
    // raise it: the table case with All formats once, over the merged content.
    int wantViews;
  };
  std::vector<Case> cases = {
      {"raw",
       {},
       R"({"content":[{"id":1},{"id":2}],"totalElements":2})"
       "\n",
       0},
      {"raw",
       {.FormatData = true},
       R"({"page":{"totalElements":0},"columns":[{"field":"id","label":"ID"}],)"
       R"("rows":[{"id":"1"},{"id":"2"}]})"
       "\n",
       1},
      // The gathered page prints its keys in ascending order, as the service's objects do.
      {"raw",
       {.All = true},
       R"({"content":[{"id":1},{"id":2}],"number":0,"size":2,"totalElements":2,"totalPages":1})"
       "\n",
       0},
      {"table", {.All = true}, "+----+\n| ID |\n+----+\n| 1  |\n+----+\n| 2  |\n+----+\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    std::ostringstream out, err;
    cmdutil::Factory f({.out = &out, .err = &err, .outputFormat = c.format}, home.Env());
    IdView view;
    const std::string body = R"({"page":1,"pageSize":10})";
    auto r = RunSearch(f, {.flags = c.flags,
                           .method = kSearch,
                           .body = body,
                           .paging = paging,
                           .wrap = ContentPage,
                           .format = view.Formatter()});
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_EQ(out.str(), c.want);
    EXPECT_EQ(view.calls, c.wantViews);
  }
}

TEST(RunDetail, ViewOnlyWhenAskedAndDecodable) {
  test::TestServer server;
  // The result is a JSON string whose text is not itself JSON. With raw output and no view asked
  // for, it must come out as that same string, quotes included, without a call to the formatter.
  server.Reply("GET", kDetailPath, 200, R"({"success":true,"result":"{not json"})");
  SignedInHome home(server.BaseURL());
  DetailFormatter never = [](const boost::json::value&) -> Result<dataformat::common::DetailView> {
    ADD_FAILURE() << "formatted an undecodable answer";
    return dataformat::common::DetailView{};
  };
  std::ostringstream out, err;
  cmdutil::Factory f({.out = &out, .err = &err, .outputFormat = "raw"}, home.Env());
  const Method detail{"task", "task-query", "detail"};
  client::QueryValues q{{"id", {"T1"}}};
  auto r = RunDetail(f, false, detail, q, "", never);
  ASSERT_TRUE(r.has_value()) << r.error().message();
  EXPECT_EQ(out.str(), "\"{not json\"\n");
  EXPECT_EQ(server.Requests("GET", kDetailPath).back().query, "id=T1");
}

}  // namespace
}  // namespace qor::kit
