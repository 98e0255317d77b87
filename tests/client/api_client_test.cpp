/*
 * Checks the client that picks base path and envelope from a service name. Requests go to a local
 * TestServer, whose journal shows the path, headers and body that arrived. Do returns the payload
 * as JSON text with sorted keys, while DoItems hands the records to a callback and returns a
 * document with placeholders where they stood. The filled helper puts the records back, so that
 * the two ways of reading the same answer can be compared.
 */
#include "client/api_client.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "errors/payloads.h"
#include "support/TestServer.h"
#include "text/json.h"
#include "text/json_placeholders.h"

namespace qor::client {
namespace {

using test::TestServer;

TEST(APIClient, ClientForService) {
  TestServer server;
  const std::string answer = R"({"success":true,"result":{"b":1,"a":2}})";
  for (const char* path : {"/task/x", "/api/paas/form/x", "/api/user/x", "/event/x"}) {
    server.Reply("POST", path, 200, answer);
  }
  // Replaces the reply set in the loop, because the user service wraps its payload in status and
  // data, not in success and result.
  server.Reply("POST", "/api/user/x", 200, R"({"status":0,"data":{"b":1,"a":2}})");

  struct Case {
    std::string service;
    std::string path;
    bool raw = false;
    std::string wantPath{};
    std::string want{};
    std::string wantError{};
  };
  // The paas and user services add /api/paas and /api/user before the path, while task and event
  // use it as given. Names match without regard to case and outer blanks, and an unsupported name
  // is quoted in the error just as it was passed, with its line break escaped. The raw row keeps
  // the envelope but still gets sorted keys.
  std::vector<Case> cases = {
      {"task", "/task/x", false, "/task/x", R"({"a":2,"b":1})"},
      {" TASK ", "/task/x", false, "/task/x", R"({"a":2,"b":1})"},
      {"Task", "task/x", true, "/task/x", R"({"result":{"a":2,"b":1},"success":true})"},
      {"paas", "/form/x", false, "/api/paas/form/x", R"({"a":2,"b":1})"},
      {"user", "/x", false, "/api/user/x", R"({"a":2,"b":1})"},
      {"event", "/event/x", false, "/event/x", R"({"a":2,"b":1})"},
      {"order", "/x", false, "", "", R"(unsupported service "order")"},
      {" Order\n", "/x", true, "", "", R"(unsupported service " Order\n")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.service);
    // Both calls surround the base URL with extra blanks or slashes, which must not show in the
    // path the server sees.
    auto client =
        c.raw ? ClientForServiceRaw(c.service, server.BaseURL() + "/ ", " tok ")
              : ClientForServiceUnwrap(c.service, fmt::format(" {}//", server.BaseURL()), "tok");
    if (!c.wantError.empty()) {
      ASSERT_FALSE(client.has_value());
      EXPECT_EQ(client.error().message(), c.wantError);
      continue;
    }
    ASSERT_TRUE(client.has_value()) << client.error().message();
    auto got = client->Do(Background(), "POST", c.path, {}, R"({"q":1})");
    ASSERT_TRUE(got.has_value()) << got.error().message();
    EXPECT_EQ(*got, c.want);
    auto last = server.Journal().back();
    EXPECT_EQ(last.path, c.wantPath);
    EXPECT_EQ(last.Header("token"), "tok");
    EXPECT_EQ(last.body, R"({"q":1})");
  }
}

TEST(APIClient, DoErrors) {
  TestServer server;
  // The code is 0, so the status inside the envelope is shown instead. The HTTP status is 200,
  // which is why the exit status is 1 here but 41 for the real HTTP 403.
  server.Reply("GET", "/task/denied", 200,
               R"({"success":false,"code":0,"status":403,"message":" denied "})");
  server.Reply("GET", "/task/forbidden", 403, R"({"message":"no access"})");
  server.Reply("GET", "/task/broken", 500, "");
  struct Case {
    std::string path;
    std::string wantError;
    int wantExit;
  };
  std::vector<Case> cases = {
      {"/task/denied", "task api error [403]: denied", 1},
      {"/task/forbidden", R"(http 403: {"message":"no access"})", 41},
      {"/task/broken", "http 500: ", 1},
  };
  auto client = ClientForServiceUnwrap("task", server.BaseURL(), "tok").value();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto got = client.Do(Background(), "GET", c.path, {}, {});
    ASSERT_FALSE(got.has_value()) << *got;
    EXPECT_EQ(got.error().message(), c.wantError);
    EXPECT_EQ(ExitStatusFor(got.error()), c.wantExit);
  }
  auto journal = server.Journal();
  ASSERT_EQ(journal.size(), 3u);
  // The same remote port for the first and the last request means that the connection was kept
  // across the error answers.
  EXPECT_EQ(journal.front().remotePort, journal.back().remotePort);

  APIClient empty;
  auto got = empty.Do(Background(), "GET", "/x", {}, {});
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().message(), "http client is nil");
}

// The document DoItems gives, with each placeholder replaced by the records it stands for, and
// every object's keys sorted.
boost::json::value filled(const boost::json::value& v,
                          const std::vector<boost::json::value>& items) {
  if (v.is_object()) {
    const auto& o = v.get_object();
    std::vector<std::string> keys;
    for (const auto& kv : o)
      keys.emplace_back(kv.key());
    // Boost.JSON objects keep insertion order, which would otherwise show in the encoded text that
    // is compared.
    std::sort(keys.begin(), keys.end());
    boost::json::object out;
    for (const auto& k : keys)
      out[k] = filled(o.at(k), items);
    return out;
  }
  if (v.is_array()) {
    boost::json::array out;
    for (const auto& e : v.get_array()) {
      // With records at hand, an object in an array is taken for a placeholder. With none, it is
      // ordinary data and only gets its keys sorted.
      if (const auto* o = e.if_object(); o != nullptr && !items.empty()) {
        // A placeholder can yield several numbers, and each adds one element. The record itself is
        // filled with no items, or else objects in its own arrays, such as "sub", would be taken
        // for placeholders.
        const boost::json::object* one[] = {o};
        for (auto n : text::ItemNumbers(one))
          out.push_back(filled(items.at(n), {}));
      } else {
        out.push_back(filled(e, items));
      }
    }
    return out;
  }
  return v;
}

// Reading the records as they arrive gives the same data, and the same failures, as decoding
// the answer whole.
TEST(APIClient, DoItemsAgreesWithDo) {
  TestServer server;
  struct Case {
    std::string name;
    int status;
    std::string answer;
  };
  // The literal with the bad bytes is split after \xfe because a b that follows directly would be
  // read as one more hex digit.
  std::vector<Case> cases = {
      {"data list", 200,
       R"({"success":true,"data":{"total":2,"list":[{"id":1,"n":"a","sub":[{"x":1}]},{"id":2}]}})"},
      {"result wins", 200, R"({"success":true,"result":{"list":[{"id":3}]},"data":[{"id":4}]})"},
      {"null result", 200, R"({"success":true,"result":null,"data":{"list":[{"id":5}]}})"},
      {"no envelope", 200, R"([{"id":1},{"id":2}])"},
      {"not an envelope", 200, R"({"list":[{"id":1}]})"},
      {"bad utf-8 and repeated keys", 200,
       "{\"success\":true,\"data\":{\"list\":[{\"n\":\"a\xff\xfe"
       "b\",\"k\":1,\"k\":2}]}}"},
      {"big numbers", 200,
       R"({"success":true,"data":{"list":[{"id":18446744073709551617,"v":1e400,"w":-12}]}})"},
      {"refused", 200, R"({"success":false,"code":5,"message":" nope "})"},
      {"empty", 200, ""},
      {"blank", 200, "  "},
      {"truncated", 200, R"({"success":true,"data":{"list":[{"id":1})"},
      {"not json", 200, "<html>"},
      {"http error", 403, R"({"message":"no access"})"},
  };
  auto client = ClientForServiceUnwrap("task", server.BaseURL(), "tok").value();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    std::string path = "/task/c" + std::to_string(i);
    server.Reply("POST", path, c.status, c.answer);
    auto whole = client.Do(Background(), "POST", path, {}, "{}");
    std::vector<boost::json::value> items;
    auto read =
        client.DoItems(Background(), "POST", path, {}, "{}", [&](const boost::json::object& item) {
          // The record is copied, so that the list owns it after the callback has returned.
          items.emplace_back(item, boost::json::storage_ptr());
        });
    // Do serves as the reference, so the table needs no expected results of its own.
    ASSERT_EQ(read.has_value(), whole.has_value());
    if (!whole) {
      EXPECT_EQ(read.error().message(), whole.error().message());
      EXPECT_EQ(ExitStatusFor(read.error()), ExitStatusFor(whole.error()));
      continue;
    }
    auto want = text::ParseJSON(*whole);
    ASSERT_TRUE(want.has_value());
    // Filling with no items changes nothing but the key order, which brings both sides into the
    // same form.
    EXPECT_EQ(text::EncodeJSON(filled(*read, items), {.indent = 0}).value(),
              text::EncodeJSON(filled(*want, {}), {.indent = 0}).value())
        << *whole;
  }
}

}  // namespace
}  // namespace qor::client
