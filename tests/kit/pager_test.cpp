#include "kit/pager.h"

#include "kit/all_pages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <sstream>

#include "cmdutil/progress.h"

#include "errors/payloads.h"
#include "support/TestServer.h"
#include "support/resetting_relay.h"
#include "support/signed_in.h"
#include "text/json.h"

namespace qor::kit {
namespace {

using qor::testing::SignedInHome;

// A fake page source for the engine: `total` items, reporting `reported` as the total and
// `pages` as the number of pages; it keeps the bodies it was sent.
struct FakePages {
  int total = 0;
  std::int64_t reported = 0;
  std::int64_t pages = 0;
  std::vector<std::string> bodies;
  int itemsSeen = 0;

  PageRequest request() {
    return [this](const std::string& body) -> Result<std::string> {
      bodies.push_back(body);
      auto v = text::ParseJSON(body).value().as_object();
      std::int64_t page = v.contains("page") ? v.at("page").as_int64() : v.at("pageNum").as_int64();
      std::int64_t size = v.at("pageSize").as_int64();
      std::int64_t from = (page - 1) * size;
      std::int64_t to = std::min<std::int64_t>(total, page * size);
      return std::to_string(std::max<std::int64_t>(0, to - from));
    };
  }
  PageMerge merge() {
    return [this](std::string&& data) -> Result<PageCount> {
      std::size_t n = std::stoul(data);
      itemsSeen += static_cast<int>(n);
      return PageCount{.items = n, .total = reported, .totalPages = pages};
    };
  }
};

struct EngineRun {
  std::ostringstream out, err;
  sys::Environment env;
  cmdutil::Factory f{{.out = &out, .err = &err}, env};
  std::vector<std::chrono::milliseconds> sleeps;
  EngineRun() {
    f.sleep = [this](std::chrono::milliseconds d) { sleeps.push_back(d); };
  }
};

boost::json::object searchBody() {
  return text::ParseJSON(R"({"keyword":"x","id":9007199254740993})").value().as_object();
}

// The stop rules of both kinds of service, with the pause between pages and never before the
// first.
TEST(FetchPages, StopRules) {
  struct Case {
    std::string name;
    Paging paging;
    int items;
    std::int64_t reported, pages;
    std::size_t wantRequests;
  };
  const Paging shortPage{.pageKey = "page"};
  const Paging totalPages{.pageKey = "pageNum", .pageSize = 10, .end = PagesEnd::TotalPages};
  std::vector<Case> cases = {
      {"the total is reached", shortPage, 120, 120, 0, 3},  // 150 >= 120 after page 3
      {"a short page", shortPage, 120, 0, 0, 3},            // page 3 has fewer than 50
      {"a full page is followed by one more", shortPage, 50, 0, 0, 2},
      {"nothing", shortPage, 0, 0, 0, 1},
      {"the last of the pages reported", totalPages, 100, 0, 3, 3},
      {"no pages reported: one", totalPages, 100, 0, 0, 1},
      {"an empty page before the pages reported", totalPages, 15, 0, 9, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePages pages{.total = c.items, .reported = c.reported, .pages = c.pages};
    EngineRun run;
    auto r = FetchPages(run.f, searchBody(), c.paging, pages.request(), pages.merge());
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_EQ(*r, static_cast<std::size_t>(pages.itemsSeen));
    EXPECT_EQ(pages.bodies.size(), c.wantRequests);
    EXPECT_EQ(run.sleeps.size(), c.wantRequests - 1);
    for (auto d : run.sleeps)
      EXPECT_EQ(d.count(), 500);
    EXPECT_EQ(run.err.str(), "");  // no progress without an operation id
  }
  FakePages pages{.total = 120};
  EngineRun run;
  ASSERT_TRUE(FetchPages(run.f, searchBody(), shortPage, pages.request(), pages.merge()));
  EXPECT_EQ(pages.bodies.front(),
            R"({"keyword":"x","id":9007199254740993,"pageSize":50,"page":1})");
}

// The body of each page: the search's own keys in order and the paging keys after them, or all
// of them in ascending order; a page size of 0 keeps the body's own.
TEST(FetchPages, PageBodies) {
  FakePages pages{.total = 5, .pages = 2};
  EngineRun run;
  auto body = text::ParseJSON(R"({"z":1,"pageSize":5,"a":2})").value().as_object();
  Paging sorted{.pageSize = 0, .pauseMillis = 0, .end = PagesEnd::TotalPages, .sortedKeys = true};
  ASSERT_TRUE(FetchPages(run.f, body, sorted, pages.request(), pages.merge()));
  EXPECT_EQ(pages.bodies, (std::vector<std::string>{R"({"a":2,"pageNum":1,"pageSize":5,"z":1})",
                                                    R"({"a":2,"pageNum":2,"pageSize":5,"z":1})"}));
  EXPECT_EQ(run.sleeps, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(0)}));
}

// A service that answers every page full and reports no total (or one it never reaches) would
// keep the pages going for ever: the page limit ends them, with an error naming the limit or
// with what they gave, as the caller says.
TEST(FetchPages, StopsAtThePageLimit) {
  EXPECT_EQ(kMaxPages, 10000);
  for (std::int64_t reported : {std::int64_t{0}, std::int64_t{1000000}}) {
    SCOPED_TRACE(reported);
    FakePages endless{.total = 1 << 30, .reported = reported};
    EngineRun run;
    auto r = FetchPages(run.f, {}, {.pageKey = "page", .maxPages = 3}, endless.request(),
                        endless.merge());
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message(),
              "stopped at the limit of 3 pages with 150 items: the service keeps answering full "
              "pages");
    ASSERT_EQ(endless.bodies.size(), 3u);
    EXPECT_EQ(endless.bodies.back(), R"({"pageSize":50,"page":3})");
  }
  FakePages endless{.total = 1 << 30, .pages = 1000};
  EngineRun run;
  auto kept = FetchPages(run.f, {},
                         {.end = PagesEnd::TotalPages, .maxPages = 3, .atLimit = AtPageLimit::Keep},
                         endless.request(), endless.merge());
  ASSERT_TRUE(kept.has_value()) << kept.error().message();
  EXPECT_EQ(*kept, 150u);
  // A fetch that ends on the last page the limit allows succeeds.
  FakePages pages{.total = 120};
  auto r =
      FetchPages(run.f, {}, {.pageKey = "page", .maxPages = 3}, pages.request(), pages.merge());
  ASSERT_TRUE(r.has_value()) << r.error().message();
  EXPECT_EQ(*r, 120u);
}

// A failing request or merge ends the pages with its error unchanged and no final line.
TEST(FetchPages, FailuresAndProgressLines) {
  const Paging paging{.pageKey = "page", .opID = "fetch-all-tasks", .label = "获取所有工单"};
  FakePages pages{.total = 120};
  for (auto [request, merge] : std::vector<std::pair<PageRequest, PageMerge>>{
           {[](const std::string&) -> Result<std::string> { return Fail("boom"); }, pages.merge()},
           {pages.request(), [](std::string&&) -> Result<PageCount> { return Fail("boom"); }}}) {
    EngineRun run;
    auto r = FetchPages(run.f, {}, paging, request, merge);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message(), "boom");
    EXPECT_EQ(run.err.str(), "");
  }
  EngineRun run;
  ASSERT_TRUE(FetchPages(run.f, {}, paging, pages.request(), pages.merge()));
  EXPECT_EQ(run.err.str(),
            "@progress:{\"current\":50,\"done\":false,\"label\":\"获取所有工单\",\"message\":"
            "\"已获取第 1 页，共 50 条记录\",\"op_id\":\"fetch-all-tasks\",\"total\":0}\n"
            "@progress:{\"current\":100,\"done\":false,\"label\":\"获取所有工单\",\"message\":"
            "\"已获取第 2 页，共 100 条记录\",\"op_id\":\"fetch-all-tasks\",\"total\":0}\n"
            "@progress:{\"current\":120,\"done\":false,\"label\":\"获取所有工单\",\"message\":"
            "\"已获取第 3 页，共 120 条记录\",\"op_id\":\"fetch-all-tasks\",\"total\":0}\n"
            "@progress:{\"current\":120,\"done\":true,\"label\":\"获取所有工单\",\"message\":"
            "\"获取完成，共 120 条记录\",\"op_id\":\"fetch-all-tasks\",\"total\":0}\n");
  std::ostringstream esc;
  cmdutil::WriteProgressLine(esc, "op", "<a&b>", "m", 1, 2, false);
  EXPECT_EQ(esc.str(),
            "@progress:{\"current\":1,\"done\":false,\"label\":\"\\u003ca\\u0026b\\u003e\","
            "\"message\":\"m\",\"op_id\":\"op\",\"total\":2}\n");
}

constexpr const char* kSearchPath = "/api/elasticsearch/outside/es/task/search";
const Method kSearch{"task", "task-query", "search"};

AllPages taskPaging() {
  return {.pageKey = "page",
          .opID = "fetch-all-tasks",
          .label = "获取所有工单",
          .itemKeys = {"content", "list", "records", "rows"},
          .totalKey = "totalElements",
          .pauseMillis = 0};
}

// Answers the request of a page with a failure instead (true), or lets it pass (false).
using PageFault = std::function<bool(std::int64_t page, httplib::Response& res)>;

// A service holding `total` items that answers each page's slice, reporting the total or not;
// fault may answer a page with a failure instead.
void serveItems(test::TestServer& server, int total, bool reportTotal, PageFault fault = {}) {
  server.On("POST", kSearchPath, [=](const httplib::Request& req, httplib::Response& res) {
    auto body = text::ParseJSON(req.body).value().as_object();
    std::int64_t page = body.at("page").as_int64();
    if (fault && fault(page, res)) return;
    std::int64_t size = body.at("pageSize").as_int64();
    boost::json::array items;
    for (std::int64_t i = (page - 1) * size; i < std::min<std::int64_t>(page * size, total); ++i)
      items.push_back(boost::json::object{{"id", i}});
    boost::json::object result{{"content", std::move(items)}};
    if (reportTotal) result["totalElements"] = total;
    boost::json::object answer{{"success", true}, {"result", std::move(result)}};
    res.set_content(text::EncodeCompact(answer).value(), "application/json");
  });
}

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
    server.Reply("POST", kSearchPath, 200, R"({"success":true,"result":)" + c.answer + "}");
    SignedInHome home(server.BaseURL(), c.token);
    Streams run;
    cmdutil::Factory f(run.io(), home.Env());
    auto got = FetchAll(f, kSearch, std::nullopt, "{}", taskPaging());
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().message(), c.wantErr);
    EXPECT_EQ(run.err.str().find("获取完成"), std::string::npos) << run.err.str();
  }
  // A search body that is no JSON object asks for nothing.
  test::TestServer server;
  SignedInHome home(server.BaseURL());
  Streams run;
  cmdutil::Factory f(run.io(), home.Env());
  for (const char* body : {"[1]", "{bad"}) {
    SCOPED_TRACE(body);
    auto got = FetchAll(f, kSearch, std::nullopt, body, taskPaging());
    ASSERT_FALSE(got.has_value());
    EXPECT_TRUE(got.error().message().starts_with("parse request body: ")) << got.error().message();
  }
  EXPECT_TRUE(server.Requests("POST", kSearchPath).empty());
}

// Counts the lines of err that report a retry.
int retryLines(const std::string& err) {
  int n = 0;
  for (std::size_t at = err.find("次重试"); at != std::string::npos;
       at = err.find("次重试", at + 1))
    ++n;
  return n;
}

// One hiccup does not lose the run: a page whose request fails once with a transient error is
// asked for again after the wait (the service's Retry-After when it names one under 30 s), the
// retry is a progress line of the usual shape, and every item arrives once.
TEST(FetchAll, RetriesAPageAfterATransientFailure) {
  struct Case {
    std::string name;
    int page;                // the page that fails once
    int status;              // its failure; 0: its connection is reset
    std::string retryAfter;  // sent with the failure
    std::chrono::milliseconds wantWait;
  };
  std::vector<Case> cases = {
      {"503 once", 2, 503, "", std::chrono::milliseconds(1000)},
      {"503 naming its wait", 2, 503, "2", std::chrono::milliseconds(2000)},
      {"429 naming a wait too long to honour", 3, 429, "120", std::chrono::milliseconds(1000)},
      // The first request of a connection: libcurl itself sends a request again when a
      // connection it kept from an earlier one turns out dead, so a reset shows on a new one.
      {"the connection reset", 1, 0, "", std::chrono::milliseconds(1000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestServer server;
    auto failed = std::make_shared<std::atomic<bool>>(false);
    serveItems(server, 120, true, [&c, failed](std::int64_t page, httplib::Response& res) {
      if (c.status == 0 || page != c.page || failed->exchange(true)) return false;
      res.status = c.status;
      if (!c.retryAfter.empty()) res.set_header("Retry-After", c.retryAfter);
      res.set_content("busy", "text/plain");
      return true;
    });
    // The reset cuts the first request of the run (page 1) before the server sees it.
    test::ResettingRelay relay(server.Port(), c.status == 0 ? 1 : 1 << 30);
    SignedInHome home(relay.BaseURL());
    Streams run;
    cmdutil::Factory f(run.io(), home.Env());
    std::vector<std::chrono::milliseconds> sleeps;
    f.sleep = [&](std::chrono::milliseconds d) { sleeps.push_back(d); };
    auto got = FetchAll(f, kSearch, std::nullopt, "{}", taskPaging());
    ASSERT_TRUE(got.has_value()) << got.error().message();
    EXPECT_EQ(got->items.size(), 120u);
    EXPECT_EQ(got->items[119].as_object().at("id").as_int64(), 119);
    std::vector<std::string> pages;
    for (const auto& r : server.Requests("POST", kSearchPath))
      pages.push_back(r.body);
    std::vector<std::string> wantPages = {R"({"pageSize":50,"page":1})",
                                          R"({"pageSize":50,"page":2})",
                                          R"({"pageSize":50,"page":3})"};
    if (c.status != 0) wantPages.insert(wantPages.begin() + c.page - 1, wantPages[c.page - 1]);
    EXPECT_EQ(pages, wantPages);
    // The pauses between pages (0 here) and the one wait before the retry.
    std::vector<std::chrono::milliseconds> wantSleeps(2, std::chrono::milliseconds(0));
    wantSleeps.insert(wantSleeps.begin() + c.page - 1, c.wantWait);
    EXPECT_EQ(sleeps, wantSleeps);
    EXPECT_EQ(retryLines(run.err.str()), 1) << run.err.str();
    std::string secs = std::to_string(c.wantWait.count() / 1000);
    std::string wantStart = "@progress:{\"current\":" + std::to_string(50 * (c.page - 1)) +
                            ",\"done\":false,\"label\":\"获取所有工单\",\"message\":\"第 " +
                            std::to_string(c.page) + " 页请求失败（";
    EXPECT_NE(run.err.str().find(wantStart), std::string::npos) << run.err.str();
    EXPECT_NE(run.err.str().find("），" + secs +
                                 " 秒后第 1/3 次重试\",\"op_id\":\"fetch-all-tasks\","
                                 "\"total\":0}\n"),
              std::string::npos)
        << run.err.str();
    EXPECT_NE(run.err.str().find("获取完成，共 120 条记录"), std::string::npos);
  }
}

// A service that keeps failing: three retries with waits of 1 s, 2 s and 4 s, then the error,
// and no final line. A failure that is no hiccup (a 500, a 404) is not retried at all.
TEST(FetchAll, GivesUpAfterThreeRetries) {
  struct Case {
    int status;
    std::size_t wantPage2Requests;
    std::string wantErr;
  };
  std::vector<Case> cases = {
      {503, 4, "page 2 still failing after 3 retries: http 503: down"},
      {502, 4, "page 2 still failing after 3 retries: http 502: down"},
      {500, 1, "http 500: down"},
      {404, 1, "http 404: down"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    test::TestServer server;
    serveItems(server, 120, true, [&c](std::int64_t page, httplib::Response& res) {
      if (page != 2) return false;
      res.status = c.status;
      res.set_content("down", "text/plain");
      return true;
    });
    SignedInHome home(server.BaseURL());
    Streams run;
    cmdutil::Factory f(run.io(), home.Env());
    std::vector<std::chrono::milliseconds> sleeps;
    f.sleep = [&](std::chrono::milliseconds d) { sleeps.push_back(d); };
    auto got = FetchAll(f, kSearch, std::nullopt, "{}", taskPaging());
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().message(), c.wantErr);
    EXPECT_EQ(ExitStatusFor(got.error()), 1);
    std::size_t page2 = 0;
    for (const auto& r : server.Requests("POST", kSearchPath))
      page2 += r.body == R"({"pageSize":50,"page":2})" ? 1 : 0;
    EXPECT_EQ(page2, c.wantPage2Requests);
    EXPECT_EQ(retryLines(run.err.str()), static_cast<int>(c.wantPage2Requests) - 1);
    std::vector<std::chrono::milliseconds> wantSleeps = {std::chrono::milliseconds(0)};
    if (c.wantPage2Requests == 4) {
      for (int ms : {1000, 2000, 4000})
        wantSleeps.push_back(std::chrono::milliseconds(ms));
    }
    EXPECT_EQ(sleeps, wantSleeps);
    EXPECT_EQ(run.err.str().find("获取完成"), std::string::npos) << run.err.str();
  }
}

// Which failures are hiccups, and how long to wait before each retry.
TEST(RetryWait, TransientFailuresAndTheirWaits) {
  using std::chrono::milliseconds;
  const auto now = std::chrono::sys_days(std::chrono::year(2026) / 1 / 5) + std::chrono::hours(8);
  auto status = [](int s, std::string retryAfter = {}) {
    return Wrap(MakeHTTPStatusError(s, "x", "x", std::move(retryAfter)), "request failed");
  };
  struct Case {
    std::string name;
    Error err;
    int retry;
    std::optional<milliseconds> want;
  };
  std::vector<Case> cases = {
      {"a reset, first retry", Wrap(Error::WithPayload("reset", TransientFailure{}), "ctx"), 1,
       milliseconds(1000)},
      {"a timeout, third retry", Error::WithPayload("timeout", TransientFailure{}), 3,
       milliseconds(4000)},
      {"429", status(429), 2, milliseconds(2000)},
      {"502", status(502), 1, milliseconds(1000)},
      {"504", status(504), 1, milliseconds(1000)},
      {"503 with Retry-After seconds", status(503, "7"), 1, milliseconds(7000)},
      {"503 with Retry-After 0", status(503, "0"), 2, milliseconds(0)},
      {"503 with Retry-After 30: too long", status(503, "30"), 1, milliseconds(1000)},
      {"503 with Retry-After as a date", status(503, "Mon, 05 Jan 2026 08:00:12 GMT"), 1,
       milliseconds(12000)},
      {"503 with Retry-After as a past date", status(503, "Mon, 05 Jan 2026 07:00:00 GMT"), 1,
       milliseconds(0)},
      {"503 with Retry-After unreadable", status(503, "soon"), 3, milliseconds(4000)},
      {"500", status(500), 1, std::nullopt},
      {"401", status(401), 1, std::nullopt},
      {"a plain error", Error("invalid JSON"), 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RetryWait(c.err, c.retry, now), c.want);
  }
}

// Only reads are retried: pages of a method that is not a read fail at the first hiccup.
TEST(FetchPages, RetriesOnlyReads) {
  for (bool reads : {false, true}) {
    SCOPED_TRACE(reads);
    int calls = 0;
    EngineRun run;
    auto r = FetchPages(
        run.f, {}, {.retryReads = reads},
        [&](const std::string&) -> Result<std::string> {
          ++calls;
          return std::unexpected(MakeHTTPStatusError(503, "busy"));
        },
        [](std::string&&) { return Result<PageCount>(PageCount{}); });
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(calls, reads ? 4 : 1);
    EXPECT_EQ(r.error().message(),
              reads ? "page 1 still failing after 3 retries: http 503: busy" : "http 503: busy");
  }
}

// The gathered page is text with its keys in ascending order; each item keeps its exact
// numbers, and a double stays a double.
TEST(FetchAll, PagesWrapTheItemsAsText) {
  CompactItems items;
  for (const char* item : {"1", R"({"b":2,"a":3.0})", "18446744073709551617", "9007199254740993"})
    ASSERT_TRUE(items.Add(text::ParseJSON(item).value()).has_value());
  CompactItems copy = items;
  EXPECT_EQ(ListPage(std::move(items)),
            R"({"list":[1,{"b":2,"a":3.0},18446744073709551617,9007199254740993],)"
            R"("pageNum":1,"pageSize":4,"pages":1,"total":4})");
  EXPECT_EQ(ContentPage(std::move(copy)),
            R"({"content":[1,{"b":2,"a":3.0},18446744073709551617,9007199254740993],)"
            R"("number":0,"size":4,"totalElements":4,"totalPages":1})");
  EXPECT_EQ(ListPage(CompactItems()),
            R"({"list":[],"pageNum":1,"pageSize":0,"pages":1,"total":0})");
}

}  // namespace
}  // namespace qor::kit
