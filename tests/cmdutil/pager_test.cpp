/*
 * Tests the pager that repeats a request page by page until the service has no more items, and the
 * progress lines written along the way. A fake page source records the bodies it is sent, and a
 * fake sleep function replaces the real pause, so the tests can count requests and waits without
 * delay.
 */
#include "cmdutil/pager.h"

#include <gtest/gtest.h>

#include <sstream>

#include "text/json.h"

namespace qor::cmdutil {
namespace {

// A fake service page source: `total` items, reporting `reported` as the total.
struct Pages {
  int total;
  std::int64_t reported;
  std::vector<std::string> bodies;
  // Serves the slice that the body asks for: with 120 items and size 50, page 3 holds items 100 to
  // 119. A page past the end comes back empty.
  Result<Page> operator()(const std::string& body) {
    bodies.push_back(body);
    auto v = text::ParseJSON(body);
    int page = static_cast<int>(v->at("page").as_int64());
    int size = static_cast<int>(v->at("pageSize").as_int64());
    Page p;
    p.total = reported;
    for (int i = (page - 1) * size; i < std::min(total, page * size); ++i)
      p.items.emplace_back(i);
    return p;
  }
};

TEST(FetchAllPagesWithField, StopRules) {
  struct Case {
    int items;
    std::int64_t reported;
    std::size_t wantRequests;
  };
  // Either a reported total that has been reached or a page that is not full ends the fetch. With
  // no total, 50 items look like a full first page, so an empty second page is needed to find the
  // end.
  std::vector<Case> cases = {
      {120, 120, 3},  // 150 >= 120 after page 3
      {120, 0, 3},    // page 3 has fewer than 50
      {50, 0, 2},     // a full page is followed by one more request
      {0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items);
    Pages pages{c.items, c.reported, {}};
    int sleeps = 0;
    auto r = FetchAllPagesWithField(R"({"keyword":"x","id":9007199254740993})", "page", 50,
                                    std::chrono::milliseconds(500),
                                    [&](const std::string& b) { return pages(b); }, {},
                                    [&](std::chrono::milliseconds d) {
                                      EXPECT_EQ(d.count(), 500);
                                      ++sleeps;
                                    });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->size(), static_cast<std::size_t>(c.items));
    EXPECT_EQ(pages.bodies.size(), c.wantRequests);
    // The pause falls between requests, so three pages mean two sleeps and a single page none.
    EXPECT_EQ(sleeps, static_cast<int>(c.wantRequests) - 1);
    // The paging keys are added after the caller's own, whose order and large integer stay intact.
    EXPECT_EQ(pages.bodies.front(),
              R"({"keyword":"x","id":9007199254740993,"pageSize":50,"page":1})");
  }
}

TEST(FetchAllPagesWithField, ErrorsAndProgressLines) {
  // The body must be a JSON object. The page source is left empty, so the error has to come before
  // a page is fetched.
  auto bad = FetchAllPagesWithField("[1]", "pageNum", 50, {}, {}, {}, {});
  ASSERT_FALSE(bad.has_value());
  EXPECT_TRUE(bad.error().message().starts_with("parse request body: ")) << bad.error().message();
  auto failing = FetchAllPagesWithField(
      "{}", "pageNum", 50, {}, [](const std::string&) -> Result<Page> { return Fail("boom"); }, {},
      {});
  ASSERT_FALSE(failing.has_value());
  // An error from the page source comes back unchanged.
  EXPECT_EQ(failing.error().message(), "boom");

  std::ostringstream err;
  Pages pages{120, 120, {}};
  auto r = FetchAllPagesWithField(
      "{}", "page", 50, {}, [&](const std::string& b) { return pages(b); },
      StderrProgressFunc(err, "fetch-all-tasks", "获取所有工单"), [](std::chrono::milliseconds) {});
  ASSERT_TRUE(r.has_value());
  // The pager reports pages but not the end, so the caller writes the closing line with the final
  // count.
  WriteProgressDone(err, "fetch-all-tasks", "获取所有工单", r->size());
  EXPECT_EQ(err.str(),
            "@progress:{\"current\":50,\"done\":false,\"label\":\"获取所有工单\",\"message\":"
            "\"已获取第 1 页，共 50 条记录\",\"op_id\":\"fetch-all-tasks\",\"total\":0}\n"
            "@progress:{\"current\":100,\"done\":false,\"label\":\"获取所有工单\",\"message\":"
            "\"已获取第 2 页，共 100 条记录\",\"op_id\":\"fetch-all-tasks\",\"total\":0}\n"
            "@progress:{\"current\":120,\"done\":false,\"label\":\"获取所有工单\",\"message\":"
            "\"已获取第 3 页，共 120 条记录\",\"op_id\":\"fetch-all-tasks\",\"total\":0}\n"
            "@progress:{\"current\":120,\"done\":true,\"label\":\"获取所有工单\",\"message\":"
            "\"获取完成，共 120 条记录\",\"op_id\":\"fetch-all-tasks\",\"total\":0}\n");
  std::ostringstream esc;
  WriteProgressLine(esc, "op", "<a&b>", "m", 1, 2, false);
  EXPECT_EQ(esc.str(),
            "@progress:{\"current\":1,\"done\":false,\"label\":\"\\u003ca\\u0026b\\u003e\","
            "\"message\":\"m\",\"op_id\":\"op\",\"total\":2}\n");
}

// A service that answers every page full and reports no total (or one it never reaches) would
// keep the pager going for ever: the page limit ends it with an error naming the limit.
TEST(FetchAllPagesWithField, StopsAtThePageLimit) {
  EXPECT_EQ(kMaxPages, 10000);
  // Neither total can end the fetch within the limit: 0 means unknown, and 1000000 is far above
  // the 150 items that three pages give.
  for (std::int64_t reported : {std::int64_t{0}, std::int64_t{1000000}}) {
    SCOPED_TRACE(reported);
    // So many items that each requested page is full, leaving the page limit as what stops the
    // fetch.
    Pages endless{1 << 30, reported, {}};
    std::ostringstream err;
    auto r = FetchAllPagesWithField(
        "{}", "page", 50, {}, [&](const std::string& b) { return endless(b); },
        StderrProgressFunc(err, "op", "l"), [](std::chrono::milliseconds) {}, 3);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message(),
              "stopped at the limit of 3 pages with 150 items: the service keeps answering full "
              "pages");
    // The limit is checked before a fourth request goes out.
    ASSERT_EQ(endless.bodies.size(), 3u);
    EXPECT_EQ(endless.bodies.back(), R"({"pageSize":50,"page":3})");
  }
  // A fetch that ends on the last page the limit allows succeeds.
  Pages pages{120, 0, {}};
  // The third page holds 20 items, fewer than 50, so the fetch has ended by itself when it reaches
  // the limit of 3.
  auto r = FetchAllPagesWithField(
      "{}", "page", 50, {}, [&](const std::string& b) { return pages(b); }, {},
      [](std::chrono::milliseconds) {}, 3);
  ASSERT_TRUE(r.has_value()) << r.error().message();
  EXPECT_EQ(r->size(), 120u);
}

}  // namespace
}  // namespace qor::cmdutil
