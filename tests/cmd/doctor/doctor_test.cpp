/*
 * Runs the doctor command against a local test server and checks its exit status, its output and
 * its error line. The table test builds a fresh environment per case: a server answering the root
 * path and the token check, a signed-in home whose configuration file gets a chosen mode, and a
 * working directory that may hold a broken spec. lineOf picks the line of one check, so a case
 * names just the texts that matter to it. A second test reads the checks from the JSON record.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <ctime>
#include <filesystem>

#include "support/TestServer.h"
#include "support/cli.h"
#include "support/closed_port.h"
#include "support/signed_in.h"

namespace qor::cmd::doctor {
namespace {

using testing::RunCLI;
using testing::SignedInHome;

const std::string kCheckToken = "/api/user/outside/checkToken";

// An HTTP date offset seconds from now.
std::string httpDate(std::int64_t offset) {
  // A negative offset puts the service behind: with -3600 the Date header is an hour old, so
  // doctor must report the local clock as +3600 s.
  std::time_t t = std::time(nullptr) + offset;
  std::tm tm{};
#ifdef _WIN32
  ::gmtime_s(&tm, &t);
#else
  ::gmtime_r(&t, &tm);
#endif
  // The text has 29 characters, as in "Tue, 05 Mar 2024 08:09:10 GMT", so it fits with its
  // terminator.
  char buf[64];
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return buf;
}

// The line of the named check in doctor's output, "" when missing.
std::string lineOf(const std::string& out, const std::string& name) {
  std::size_t pos = 0;
  while (pos < out.size()) {
    std::size_t end = out.find('\n', pos);
    // On a last line without a newline end is npos, and substr cuts the huge count to what is
    // left.
    std::string line = out.substr(pos, end - pos);
    auto colon = line.find(": ");
    auto blank = line.find(' ');
    // The name lies between the first blank and the first ": ". In "✓ token: present" the mark
    // takes 3 bytes, so blank is 3, colon is 9 and substr(4, 5) gives "token".
    if (colon != std::string::npos && line.substr(blank + 1, colon - blank - 1) == name)
      return line;
    // Without this break npos + 1 would wrap to 0 and the scan would start over for ever.
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return "";
}

TEST(Doctor, ChecksAgainstTheService) {
  struct Case {
    std::string name;
    std::string tokenAnswer;  // the token check's JSON answer; "" for a 401
    std::int64_t clockOffset = 0;
    bool unreachable = false;
    int configMode = 0600;
    std::string brokenSpec;  // a file put in ./specs, when not empty
    int status = 0;
    // Pairs and not a map, since one check may need several texts, as config does in the first
    // case.
    std::vector<std::pair<std::string, std::string>> want;  // check name, text its line holds
  };
  const std::string valid = R"({"status":0,"success":true,"data":{"valid":true}})";
  std::vector<Case> cases = {
      {"valid token",
       valid,
       0,
       false,
       0600,
       "",
       0,
       {{"config", "✓ config: "},
#ifdef _WIN32  // files have no mode bits there
        {"config", " (valid)"},
#else
        {"config", "(mode 0600, valid)"},
#endif
        {"profile", "set by QOR_CLI_API_BASE_URL"},
        {"credentials", "✓ credentials: credentials file "},
        {"token", "✓ token: present and accepted by the service; local clock +"},
        {"network", "✓ network: "},
        {"network", "answered HTTP 200: DNS "},
        {"specs", "✓ specs: built-in catalogue"},
        {"execlog", "✓ execlog: execution reports off"}}},
      {"clock far off is a warning only",
       valid,
       -3600,
       false,
       0600,
       "",
       0,
       {{"token", "! token: present and accepted by the service; local clock +3600 s"}}},
      {"rejected token",
       R"({"status":0,"success":true,"data":{"valid":false}})",
       0,
       false,
       0600,
       "",
       1,
       {{"token", "✗ token: the service rejected the token (expired or revoked)"}}},
      {"token refused with 401",
       "",
       0,
       false,
       0600,
       "",
       1,
       {{"token", "✗ token: the service rejected the token (HTTP 401)"}}},
      {"unreachable base URL",
       valid,
       0,
       true,
       0600,
       "",
       1,
       {{"network", "unreachable: TCP failed after "},
        {"token", "! token: a token is present; not checked: the service is unreachable"}}},
#ifndef _WIN32  // files have no mode bits there
      {"world-readable configuration",
       valid,
       0,
       false,
       0644,
       "",
       1,
       {{"config", "is open to other users (mode 0644, expected 0600) (chmod 600 "}}},
#endif
      {"broken specs directory",
       valid,
       0,
       false,
       0600,
       "service: [unclosed\n",
       1,
       {{"specs", "✗ specs: "}, {"specs", "replaces the built-in catalogue and does not load: "}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server per case keeps the request count below to this run alone.
    test::TestServer server;
    test::ClosedPort closed;
    server.On("GET", "/", [&c](const httplib::Request&, httplib::Response& res) {
      res.set_header("Date", httpDate(c.clockOffset));
      res.set_content("ok", "text/plain");
    });
    if (c.tokenAnswer.empty()) {
      server.Reply("GET", kCheckToken, 401, "{}");
    } else {
      server.Reply("GET", kCheckToken, 200, c.tokenAnswer);
    }
    SignedInHome home(c.unreachable ? "http://" + closed.HostPort() : server.BaseURL());
    std::filesystem::permissions(home.ConfigPath(),
                                 static_cast<std::filesystem::perms>(c.configMode));
    // doctor looks for ./specs, so the run gets a directory of its own; a specs folder where the
    // tests were started could change the result. cd is declared after work and is therefore
    // destroyed first.
    testing::ScratchDir work;
    if (!c.brokenSpec.empty()) work.write("specs/broken.yaml", c.brokenSpec);
    testing::ChangeDir cd(work.path());

    auto r = RunCLI({"doctor"}, home.Env());
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    // A check without a line gives "", in which no wanted text is found, so a missing line fails
    // here too.
    for (const auto& [check, text] : c.want) {
      EXPECT_NE(lineOf(r.out, check).find(text), std::string::npos)
          << check << " lacks " << text << " in:\n"
          << r.out;
    }
    for (const char* check :
         {"config", "profile", "credentials", "token", "network", "specs", "execlog"}) {
      EXPECT_FALSE(lineOf(r.out, check).empty()) << check << " missing in:\n" << r.out;
    }
    // Warnings do not count as failures: in the unreachable case network fails and token just
    // warns, which still makes 1 of 7.
    EXPECT_EQ(r.err, c.status == 0 ? "" : "Error: 1 of 7 checks failed\n");
    EXPECT_EQ(r.out.find("tok-123"), std::string::npos);
    if (!c.unreachable) {
      auto checks = server.Requests("GET", kCheckToken);
      EXPECT_EQ(checks.size(), 1u);
    }
  }
}

// -o json gives the same checks as a record.
TEST(Doctor, RecordForm) {
  test::TestServer server;
  server.Reply("GET", kCheckToken, 200, R"({"status":0,"success":true,"data":{"valid":false}})");
  SignedInHome home(server.BaseURL());
  std::filesystem::permissions(home.ConfigPath(), std::filesystem::perms(0600));
  testing::ScratchDir work;
  testing::ChangeDir cd(work.path());

  auto r = RunCLI({"doctor", "-o", "json"}, home.Env());
  EXPECT_EQ(r.status, 1);
  auto doc = boost::json::parse(r.out).as_object();
  EXPECT_EQ(doc.at("ok"), false);
  std::vector<std::string> names;
  for (const auto& c : doc.at("checks").as_array()) {
    names.emplace_back(c.at("name").as_string());
    if (c.at("name") == "token") {
      EXPECT_EQ(c.at("status"), "fail");
      EXPECT_FALSE(c.at("hint").as_string().empty());
    }
    if (c.at("name") == "network") {
      EXPECT_EQ(c.at("status"), "pass");
      // Nothing is registered for "/" here, so the probe gets a 404, and the network check passes
      // all the same: the service did answer.
      EXPECT_EQ(c.at("details").at("httpStatus"), 404);
      EXPECT_TRUE(c.at("details").at("tlsMs").is_null());
    }
  }
  // Comparing vectors checks the order of the checks as well as their names.
  EXPECT_EQ(names, (std::vector<std::string>{"config", "profile", "credentials", "token", "network",
                                             "specs", "execlog"}));
}

}  // namespace
}  // namespace qor::cmd::doctor
