// What a hostile or broken service sends reaches the terminal only as plain, short text: control
// characters in table cells and error lines are shown escaped, and an error answer gives one
// short line.
#include <gtest/gtest.h>

#include "support/TestServer.h"
#include "support/cli.h"
#include "support/signed_in.h"

namespace qor::cmd::root {
namespace {

using qor::testing::RunCLI;
using qor::testing::SignedInHome;

std::vector<std::string> callArgs(const std::string& path) {
  return {"api", "call", "--service", "task", "--method", "POST", "--path", path, "--data", "{}"};
}

// Newlines are allowed since normal output has them. The loop uses unsigned char so that UTF-8
// bytes from 0x80 up don't turn negative and count as controls; U+009B is a two-byte sequence and
// is searched for separately.
bool hasRawControls(const std::string& s) {
  for (unsigned char c : s) {
    if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
  }
  return s.find("\xC2\x9B") != std::string::npos;
}

TEST(ServiceText, TableCellsShowControlsEscaped) {
  test::TestServer server;
  server.Reply("POST", "/list", 200,
               R"({"success":true,"result":[{"id":1,"name":"bad\u001b]0;pwned\u0007"},)"
               R"({"id":22,"name":"ok\rfake\b\u0000\u009b2J"}]})");
  SignedInHome home(server.BaseURL());
  auto args = callArgs("/list");
  args.insert(args.end(), {"-o", "table"});
  auto r = RunCLI(args, home.Env());
  ASSERT_EQ(r.status, 0) << r.err;
  // Column width follows the escaped text, not the original: the second name takes 22 characters
  // once escaped, so its column has 24 dashes with the padding, and the first name, 17 long, is
  // filled up to match.
  EXPECT_EQ(r.out,
            "+----+------------------------+\n"
            "| ID | NAME                   |\n"
            "+----+------------------------+\n"
            "| 1  | bad\\x1b]0;pwned\\a      |\n"
            "+----+------------------------+\n"
            "| 22 | ok\\rfake\\b\\x00\\u009b2J |\n"
            "+----+------------------------+\n");
  EXPECT_FALSE(hasRawControls(r.out));
}

TEST(ServiceText, ErrorLines) {
  test::TestServer server;
  // The HTTP status is 200 here; the failure is told only by the success field, and the message
  // comes from the JSON.
  server.Reply("POST", "/injected", 200,
               R"({"success":false,"code":500,"message":"bad\u001b]0;pwned\u0007\r\nx\u009b2J"})");
  std::string page = "<!DOCTYPE html>\n<html>\n<head>\n<title>502 Bad Gateway</title>\n</head>\n";
  // Grows the page past 100000 bytes, of which only the title may reach the error line.
  while (page.size() < 100000)
    page += "<p>upstream connect error</p>\n";
  page += "</html>\n";
  server.Reply("POST", "/page", 502, page);
  server.Reply("POST", "/text", 503, "\n  Service \x1b[2JUnavailable  \nretry later\n");
  server.Reply("POST", "/long", 500, std::string(100000, 'z'));
  SignedInHome home(server.BaseURL());
  struct Case {
    std::string path, wantErr;
  };
  // The HTML page is reduced to its title, plain text to its first non-blank line without the
  // outer spaces, and a long line to 200 characters plus "...".
  std::vector<Case> cases = {
      {"/injected", "Error: task api error [500]: bad\\x1b]0;pwned\\a\\r\\nx\\u009b2J\n"},
      {"/page", "Error: http 502: 502 Bad Gateway\n"},
      {"/text", "Error: http 503: Service \\x1b[2JUnavailable\n"},
      {"/long", "Error: http 500: " + std::string(200, 'z').append("...\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = RunCLI(callArgs(c.path), home.Env());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.wantErr);
  }
}

}  // namespace
}  // namespace qor::cmd::root
