/*
 * Runs tables of inputs through ParseURL, ParseQuery and HasDotSegment and compares the parts, the
 * exact error texts and the yes-or-no answers. A parsed URL is also turned back into text, so a
 * change in how the parts are stored shows up in the round trip. SCOPED_TRACE names the input of a
 * failing row, since the rows share one loop body.
 */
#include "client/url.h"

#include <gtest/gtest.h>

namespace qor::client {
namespace {

TEST(ParseURL, PartsAndRoundTrip) {
  struct Case {
    std::string in;
    std::string scheme, host, path, rawQuery, fragment;
    std::string hostname, port;
    std::string out;  // String(); "" means the input itself
  };
  std::vector<Case> cases = {
      {"https://idp.example.com:8443/oauth/authorize?client_id=a&state=t#frag", "https",
       "idp.example.com:8443", "/oauth/authorize", "client_id=a&state=t", "frag", "idp.example.com",
       "8443"},
      {"HTTP://LOCALHOST:8765/callback", "http", "LOCALHOST:8765", "/callback", "", "", "LOCALHOST",
       "8765", "http://LOCALHOST:8765/callback"},
      {"http://[::1]:80/a%20b", "http", "[::1]:80", "/a b", "", "", "::1", "80"},
      {"/relative/path?x=1", "", "", "/relative/path", "x=1", "", "", ""},
      {"code=abc&state=t", "", "", "code=abc&state=t", "", "", "", ""},
      {"http://u:p@h/p?", "http", "h", "/p", "", "", "h", "", "http://u:p@h/p?"},
      {"mailto:someone", "mailto", "", "", "", "", "", "", "mailto:someone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto u = ParseURL(c.in);
    ASSERT_TRUE(u.has_value()) << u.error().message();
    EXPECT_EQ(u->Scheme, c.scheme);
    EXPECT_EQ(u->Host, c.host);
    EXPECT_EQ(u->Path, c.path);
    EXPECT_EQ(u->RawQuery, c.rawQuery);
    EXPECT_EQ(u->Fragment, c.fragment);
    EXPECT_EQ(u->Hostname(), c.hostname);
    EXPECT_EQ(u->Port(), c.port);
    // An empty out asks for the input back unchanged. In the a%20b row this means that Path holds
    // the decoded "/a b" while String() still gives %20. The LOCALHOST row has an out of its own
    // because the scheme is lowercased, though the host keeps its case.
    EXPECT_EQ(u->String(), c.out.empty() ? c.in : c.out);
  }
}

TEST(ParseURL, Errors) {
  struct Case {
    std::string in;
    std::string want;
  };
  std::vector<Case> cases = {
      {"://x", "parse \"://x\": missing protocol scheme"},
      {"http://h/\n", "parse \"http://h/\\n\": net/url: invalid control character in URL"},
      {"a:b/c", ""},  // a scheme with an opaque part is fine
      {"1a:b", "parse \"1a:b\": first path segment in URL cannot contain colon"},
      {"http://h:8x/", "parse \"http://h:8x/\": invalid port \":8x\" after host"},
      {"http://h/%zz", "parse \"http://h/%zz\": invalid URL escape \"%zz\""},
      {"http://[::1/", "parse \"http://[::1/\": missing ']' in host"},
      // A pasted callback that fails to parse keeps its code out of the message.
      {"http://h/%zz?code=c-secret&state=s",
       "parse \"http://h/%zz?code=***&state=s\": invalid URL escape \"%zz\""},
      {"http://h/cb?code=c-secret#\x01",
       "parse \"http://h/cb?code=***#\\x01\": net/url: invalid control character in URL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto u = ParseURL(c.in);
    // The row without an expected text, a:b/c, must parse. The loop then skips error(), which has
    // no meaning for a result that holds a value.
    if (c.want.empty()) {
      EXPECT_TRUE(u.has_value());
      continue;
    }
    ASSERT_FALSE(u.has_value());
    EXPECT_EQ(u.error().message(), c.want);
  }
}

TEST(ParseQuery, DecodesAndSkipsMalformedPairs) {
  std::optional<Error> first;
  // Keys may repeat, so a collects 1 then 2 in query order. x+y%21 decodes to "x y!", flag without
  // = gets an empty value and =empty has an empty key. bad and semi are dropped for %zz and the
  // bare semicolon, and the empty piece in && adds nothing.
  QueryValues v = ParseQuery("a=1&b=x+y%21&a=2&bad=%zz&semi=1;2&&flag&=empty", &first);
  EXPECT_EQ(v["a"], (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(v["b"], (std::vector<std::string>{"x y!"}));
  EXPECT_EQ(v["flag"], (std::vector<std::string>{""}));
  EXPECT_EQ(v[""], (std::vector<std::string>{"empty"}));
  EXPECT_EQ(v.count("bad"), 0u);
  EXPECT_EQ(v.count("semi"), 0u);
  // first keeps the error of the earliest bad pair: bad=%zz comes before semi=1;2, so the message
  // names the escape and not the semicolon.
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->message(), "invalid URL escape \"%zz\"");
  EXPECT_EQ(FirstValue(v, "a"), "1");
  EXPECT_EQ(FirstValue(v, "missing"), "");
}

TEST(HasDotSegment, LiteralAndEscapedDots) {
  struct Case {
    std::string path;
    bool want;
  };
  // Escapes are read once: %2E%2E is a ".." segment, while %252E%252E becomes %2E%2E and does not
  // count as one. Dots after ? or # do not count.
  std::vector<Case> cases = {
      {"/../../x", true},
      {"/a/./b", true},
      {"/a/..", true},
      {"..", true},
      {"/a/%2e%2E/b", true},
      {"/a/.%2e/b", true},
      {"/a/%2E", true},
      {"/a/%2F..%2Fb", true},  // an escaped slash is a separator to some servers
      {"/a\\..\\b", true},     // so is a backslash
      {"/a/...", false},
      {"/a/..b/.c/d.", false},
      {"/a/%2E%2E%2E", false},
      {"/a/%2", false},  // a malformed escape is read as it stands
      {"/x?path=../..", false},
      {"/x#../..", false},
      {"/partV2/category/stock/%2E%2E/more", true},
      {"/partV2/category/stock/%252E%252E", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(HasDotSegment(c.path), c.want);
  }
}

}  // namespace
}  // namespace qor::client
