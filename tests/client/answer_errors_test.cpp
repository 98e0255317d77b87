/*
 * Checks that very large error answers turn into one short line while the typed cause keeps the
 * details. StatusBodySummary is tested alone first; then requests to a local TestServer show the
 * two routes to an error, a failing HTTP status (HTTPStatusError) and a refusal inside a 200
 * envelope (APIError). FindCause gets the typed error out of the returned one, so that its body or
 * message can be compared with what was sent.
 */
#include "client/answer_errors.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "client/api_client.h"
#include "client/context.h"
#include "client/http_client.h"
#include "client/transfer.h"
#include "errors/payloads.h"
#include "support/TestServer.h"
#include "text/utf8.h"

namespace qor::client {
namespace {

// n copies of c, cut: followed by the mark.
std::string cut(std::size_t n, char c) {
  std::string s(n, c);
  s += "...";
  return s;
}

// For HTML the title is preferred, with its entities decoded and the tag matched in upper or lower
// case; without one, the first non-blank line is used. JSON spread over several lines is joined
// into one. The limit is 200 characters before the "..." mark.
TEST(StatusBodySummary, OneShortLine) {
  const std::string longLine(300, 'a');
  const std::string longTitle = "<html><head><title>" + std::string(300, 'x') + "</title>";
  // Each character takes 3 bytes in UTF-8, so 250 of them are 750 bytes and the cut after 200
  // characters falls at byte 600. A limit counted in bytes would give a different result.
  std::string cjk;
  for (int i = 0; i < 250; ++i)
    cjk += "错";
  struct Case {
    std::string name, body, want;
  };
  std::vector<Case> cases = {
      {"empty", " \n ", ""},
      {"one line", "  bad gateway \n", "bad gateway"},
      {"first non-blank line", "\n \r\n  first line \r\nsecond\n", "first line"},
      {"HTML title",
       "<!DOCTYPE html>\n<html><head>\n<TITLE class=\"t\">\n  502 Bad &amp; Gateway\n</TITLE>"
       "</head><body><h1>502</h1></body></html>",
       "502 Bad & Gateway"},
      {"HTML without a title", "<html>\n<body>oops</body></html>", "<html>"},
      {"not a title element", "<html><titles>x</titles>\n</html>", "<html><titles>x</titles>"},
      {"pretty JSON on one line", "{\n  \"message\": \"expired\",\n  \"code\": 7\n}\n",
       R"({ "message": "expired", "code": 7 })"},
      {"compact JSON", R"({"message":"expired"})", R"({"message":"expired"})"},
      {"long line", longLine, cut(200, 'a')},
      {"long title", longTitle, cut(200, 'x')},
      {"cut between characters", cjk, cjk.substr(0, 200 * 3) + "..."},
      // Control characters stay: the error line shows them escaped.
      {"controls", "bad\x1b]0;pwned\a\nmore", "bad\x1b]0;pwned\a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StatusBodySummary(c.body), c.want);
  }
}

// A gateway's error page or a stack trace in an envelope gives a short one-line message; the
// error's payload keeps all of it.
TEST(AnswerErrors, LongAnswersGiveShortMessages) {
  test::TestServer server;
  std::string page =
      "<!DOCTYPE html>\n<html>\n<head><title>502 Bad Gateway</title></head>\n<body>\n";
  // Grows the page past 64 KB, so that the kept body must be shorter than what was sent.
  while (page.size() < 100000)
    page += "<p>upstream connect error or disconnect/reset before headers</p>\n";
  page += "</body>\n</html>\n";
  server.Reply("POST", "/page", 502, page);
  std::string trace(100000, 'e');
  server.Reply("POST", "/trace", 200,
               R"({"success":false,"code":500,"message":"NullPointerException )" + trace + R"("})");

  auto client = ClientForServiceUnwrap("task", server.BaseURL(), "tok");
  ASSERT_TRUE(client.has_value());

  auto got = client->Do(Background(), "POST", "/page", {}, "{}");
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().message(), "http 502: 502 Bad Gateway");
  const auto* status = FindCause<HTTPStatusError>(got.error());
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->status, 502);
  // Only the page's first 64 KB are kept; the rest was read and dropped.
  EXPECT_EQ(status->body, text::TrimSpace(std::string_view(page).substr(0, kMaxErrorBody)));

  got = client->Do(Background(), "POST", "/trace", {}, "{}");
  ASSERT_FALSE(got.has_value());
  // "NullPointerException " is 21 characters long, so 179 of the trace fill the summary up to 200.
  EXPECT_EQ(got.error().message(),
            "task api error [500]: NullPointerException " + trace.substr(0, 179) + "...");
  const auto* api = FindCause<APIError>(got.error());
  ASSERT_NE(api, nullptr);
  EXPECT_EQ(api->message, "NullPointerException " + trace);
}

// An error answer of any size is held as its first 64 KB, which still give the one error line,
// and the connection stays usable for the next request.
TEST(AnswerErrors, HugeErrorBodiesAreCut) {
  test::TestServer server;
  // 8 MiB, far more than the 64 KB that are kept. The title and the JSON message come before the
  // filler, so the kept part still holds them.
  const std::string filler(8 << 20, ' ');
  server.Reply("GET", "/html", 502,
               "<html><head><title>502 Bad Gateway</title></head><body>" + filler + "</body>");
  // Doubled braces stand for single ones in a fmt format string; the last {} takes the 8 MiB of
  // text.
  server.Reply("GET", "/json", 401,
               fmt::format(R"({{"status":401,"message":"token expired","trace":"{}"}})",
                           std::string(8 << 20, 't')));
  // One byte over the limit, the smallest body that has to be cut.
  server.Reply("GET", "/redirect-page", 500, std::string(kMaxErrorBody + 1, 'x'));
  server.Reply("GET", "/ok", 200, R"({"ok":true})");
  struct Case {
    std::string path;
    std::string wantStart;
    int wantExit;
  };
  std::vector<Case> cases = {
      {"/html", "http 502: 502 Bad Gateway", 1},
      {"/json", R"(http 401: {"status":401,"message":"token expired","trace":"ttt)", 41},
      {"/redirect-page", "http 500: xxx", 1},
  };
  HTTPClient client = NewHTTPClient(server.BaseURL(), "tok");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto got = client.doRaw(Background(), "GET", c.path, {}, {}, "");
    ASSERT_FALSE(got.has_value());
    const std::string& msg = got.error().message();
    EXPECT_TRUE(msg.starts_with(c.wantStart)) << msg.substr(0, 300);
    EXPECT_EQ(msg.find('\n'), std::string::npos);
    // The longest messages are "http 401: " or "http 500: " with 10 bytes, 200 of the body and the
    // "..." mark, 213 in all.
    EXPECT_LE(msg.size(), 300u);
    EXPECT_EQ(ExitStatusFor(got.error()), c.wantExit);
    const auto* status = FindCause<HTTPStatusError>(got.error());
    ASSERT_NE(status, nullptr);
    EXPECT_LE(status->body.size(), kMaxErrorBody);
    auto next = client.doRaw(Background(), "GET", "/ok", {}, {}, "");
    ASSERT_TRUE(next.has_value()) << next.error().message();
  }
}

}  // namespace
}  // namespace qor::client
