/*
 * Checks the in-memory configuration model without touching the disk: JSON text goes through
 * decodeFile into a File, is changed by normalize, ActiveProfile or direct edits, and comes out
 * through encodeFile. The decoding tests start from mustDecode, and the encoding tests compare
 * either the exact text or the key order that keysOf reads back. Host-dependent defaults are
 * pinned by installing kHosts for the length of one test. The login time test changes the
 * process-wide TZ variable, so it has to restore it before later tests run.
 */
#include "config/file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <tuple>

#include "config/build_hosts.h"
#include "config/random_id.h"

namespace qor::config {
namespace {

// The first host is the one expected for lark and for an unsupported environment, the second the
// one for dingtalk; the Normalize cases repeat these strings, so change them together.
const BuildHosts kHosts{"api.main.example", "api.ding.example", "api.test.example", "prod"};

// A decoding failure is recorded but does not stop the test: the caller goes on with an empty
// File, where a later Profiles.at() throws.
File mustDecode(const std::string& json) {
  auto f = decodeFile(json);
  EXPECT_TRUE(f.has_value()) << f.error().message();
  return f.value_or(File{});
}

TEST(File, Normalize) {
  // Has to be a named object: a temporary would be destroyed at the semicolon, before any
  // normalize call below.
  ScopedBuildHosts hosts(kHosts);
  struct Case {
    std::string name;
    std::string json;
    std::string profile;
    std::string wantEnv;
    std::string wantDomain;
  };
  std::vector<Case> cases = {
      {"null profile", R"({"profiles":{"work":null}})", "work", "", ""},
      {"domain implies environment", R"({"profiles":{"a":{"domain":" api.ding.example "}}})", "a",
       "dingtalk", "api.ding.example"},
      {"custom domain untouched", R"({"profiles":{"a":{"domain":"https://tenant.example/"}}})", "a",
       "", "https://tenant.example/"},
      {"alias normalised, host filled", R"({"profiles":{"a":{"environment":" Feishu "}}})", "a",
       "lark", "api.main.example"},
      {"unsupported kept, standalone host", R"({"profiles":{"a":{"environment":"mars"}}})", "a",
       "mars", "api.main.example"},
      {"default host follows environment",
       R"({"profiles":{"a":{"environment":"dingtalk","domain":"https://api.main.example/"}}})", "a",
       "dingtalk", "api.ding.example"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    File f = mustDecode(c.json);
    f.normalize();
    // No case names a current profile, so normalize has to choose "default" and create that entry
    // beside the one under test.
    EXPECT_EQ(f.CurrentProfile, "default");
    ASSERT_TRUE(f.Profiles.contains("default"));
    ASSERT_TRUE(f.Profiles.at("default").has_value());
    EXPECT_EQ(f.Profiles.at("default")->Name, "default");
    // For a missing key, operator[] would insert an empty optional, so this fails both for a lost
    // profile and for a null that was not turned into a real one.
    ASSERT_TRUE(f.Profiles[c.profile].has_value());
    const Profile& p = *f.Profiles[c.profile];
    EXPECT_EQ(p.Name, c.profile);
    EXPECT_EQ(p.Environment, c.wantEnv);
    EXPECT_EQ(p.Domain, c.wantDomain);
  }
}

TEST(File, NormalizeTrimsFieldsButNotNameOrLoginTime) {
  File f = mustDecode(
      R"({"current_profile":"x","profiles":{"x":{"name":" x ","tenant_id":" 7 ","token":" t ",)"
      R"("last_login_at":" 2026 "}}})");
  f.normalize();
  const Profile& p = *f.Profiles.at("x");
  EXPECT_EQ(p.Name, " x ");
  EXPECT_EQ(p.TenantID, "7");
  EXPECT_EQ(p.Token, "t");
  EXPECT_EQ(p.LastLoginAt, " 2026 ");
  // The current profile "x" exists, so no "default" entry is added.
  EXPECT_EQ(f.Profiles.size(), 1u);
}

TEST(File, ActiveProfile) {
  struct Case {
    std::string flag;
    std::string wantName;
  };
  // Trimming only decides whether the flag is blank: "   " falls back to the current profile, but
  // " spaced " is taken with its spaces as the name of a new profile.
  std::vector<Case> cases = {
      {"", "work"}, {"   ", "work"}, {"home", "home"}, {"new", "new"}, {" spaced ", " spaced "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    // Decoded afresh for each case because ActiveProfile adds profiles it does not find. "work"
    // has no name here, so its Name must come from its key.
    File f = mustDecode(R"({"current_profile":"work","profiles":{"work":{"user_id":"u1"},)"
                        R"("home":{"name":"home","user_id":"u2"}}})");
    auto [name, profile] = f.ActiveProfile(c.flag);
    EXPECT_EQ(name, c.wantName);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->Name, c.wantName);
    // The pointer must lead into the map itself: callers edit the profile through it and then save
    // the File, and edits to a copy would be lost.
    EXPECT_EQ(profile, &*f.Profiles.at(c.wantName));
  }
  File empty;
  auto [name, profile] = empty.ActiveProfile("");
  EXPECT_EQ(name, "default");
  EXPECT_EQ(profile->Name, "default");
}

TEST(File, DecodeErrors) {
  struct Case {
    std::string json;
    std::string want;
  };
  // An empty want checks only that decoding fails, leaving the syntax error's wording open. Type
  // errors name the dotted path to the value, or no path when the document itself has the wrong
  // type.
  std::vector<Case> cases = {
      {"{", ""},
      {"[]", "cannot use array as an object"},
      {R"({"current_profile":5})", "cannot use number as a string for \"current_profile\""},
      {R"({"profiles":[]})", "cannot use array as an object for \"profiles\""},
      {R"({"profiles":{"a":true}})", "cannot use bool as an object for \"profiles.a\""},
      {R"({"profiles":{"a":{"domain":{}}}})",
       "cannot use object as a string for \"profiles.a.domain\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto f = decodeFile(c.json);
    ASSERT_FALSE(f.has_value());
    if (!c.want.empty()) {
      EXPECT_EQ(f.error().message(), c.want);
    }
  }
  EXPECT_TRUE(decodeFile("null").has_value());
  EXPECT_TRUE(decodeFile(R"({"extra":[1],"profiles":null})").has_value());
}

TEST(File, EncodeLayout) {
  File f;
  f.CurrentProfile = "b";
  Profile b;
  b.Name = "b";
  b.Token = "secret-token";
  b.TokenRef = "profile-0123456789abcdef";
  b.TokenStore = "keyring";
  b.UserID = "u";
  b.LastLoginAt = "2026-08-14T17:23:04+08:00";
  b.Environment = "lark";
  f.Profiles["b"] = b;
  // Inserted after "b" but expected before it, and written as null rather than dropped or filled
  // in.
  f.Profiles["a"] = std::nullopt;
  auto json = encodeFile(f);
  ASSERT_TRUE(json.has_value());
  // The token itself must not appear, only its reference and store; empty fields are left out, and
  // the text ends with a newline.
  EXPECT_EQ(*json, R"({
  "current_profile": "b",
  "profiles": {
    "a": null,
    "b": {
      "name": "b",
      "environment": "lark",
      "token_ref": "profile-0123456789abcdef",
      "token_store": "keyring",
      "user_id": "u",
      "last_login_at": "2026-08-14T17:23:04+08:00"
    }
  }
}
)");
}

// The keys of obj in their order.
std::vector<std::string> keysOf(const boost::json::value& obj) {
  std::vector<std::string> keys;
  // Boost.JSON iterates an object in insertion order, which after parsing is the order in the
  // text.
  for (const auto& kv : obj.as_object())
    keys.emplace_back(kv.key());
  return keys;
}

TEST(File, UnknownKeysAreWrittenBackInPlace) {
  File f = mustDecode(R"({"x_first":1,"current_profile":"a","x_mid":{"k":[1,2.5]},)"
                      R"("profiles":{"a":{"x_lead":"l","name":"a","x_p":true,"environment":"lark",)"
                      R"("token":"legacy","x_after_token":"v","user_id":"u","x_end":[]}},)"
                      R"("x_last":null})");
  Profile& a = *f.Profiles.at("a");
  a.TenantID = "t";  // new: between the token's place and user_id
  a.UserID.clear();  // gone: the unknown key after it stays where it was
  a.Domain = "d";    // new: right after environment
  f.Profiles["b"] = Profile{.Name = "b"};
  auto json = encodeFile(f);
  ASSERT_TRUE(json.has_value());
  auto out = boost::json::parse(*json);
  EXPECT_EQ(keysOf(out), (std::vector<std::string>{"x_first", "current_profile", "x_mid",
                                                   "profiles", "x_last"}));
  EXPECT_EQ(out.at("x_mid"), boost::json::parse(R"({"k":[1,2.5]})"));
  EXPECT_TRUE(out.at("x_last").is_null());
  const auto& profiles = out.at("profiles");
  // The dropped token still marks a place: domain follows environment, x_after_token stays behind
  // where the token was, and tenant_id comes after it. With user_id gone, x_end still closes the
  // object.
  EXPECT_EQ(keysOf(profiles.at("a")),
            (std::vector<std::string>{"x_lead", "name", "x_p", "environment", "domain",
                                      "x_after_token", "tenant_id", "x_end"}));
  EXPECT_EQ(profiles.at("a").at("x_p"), true);
  EXPECT_EQ(profiles.at("a").at("x_end"), boost::json::array());
  EXPECT_EQ(json->find("legacy"), std::string::npos);
  EXPECT_EQ(keysOf(profiles.at("b")), std::vector<std::string>{"name"});
}

// Numbers of unknown keys are written back as they were written, and a profile holding a number
// no int64/uint64/double holds (a kept literal) equals itself.
TEST(File, UnknownNumbersKeepTheirText) {
  const std::vector<std::string> literals = {"8.0",
                                             "2e2",
                                             "-0",
                                             "0.1",
                                             "1E+2",
                                             "-12.50",
                                             "4444444444444444444.4444444",
                                             "1e400",
                                             "123456789012345678901234567890",
                                             "18446744073709551615",
                                             "-9223372036854775808",
                                             "7"};
  for (const auto& lit : literals) {
    SCOPED_TRACE(lit);
    // Puts the literal at four depths: top level, profile, array, and object within that array.
    // The input has no whitespace, so the output stripped of its layout can be compared whole, key
    // order included.
    const std::string in = R"({"current_profile":"a","n":)" + lit +
                           R"(,"profiles":{"a":{"name":"a","x":)" + lit + R"(,"y":[)" + lit +
                           R"(,{"z":)" + lit + "}]}}}";
    File f = mustDecode(in);
    auto json = encodeFile(f);
    ASSERT_TRUE(json.has_value());
    const std::string compact = [&] {
      std::string out;
      for (char c : *json)
        if (c != ' ' && c != '\n') out += c;
      return out;
    }();
    EXPECT_EQ(compact, in);
    File again = mustDecode(*json);
    EXPECT_TRUE(again == f);
    EXPECT_TRUE(f.Profiles.at("a") == f.Profiles.at("a"));
    EXPECT_TRUE(again.Profiles.at("a") == f.Profiles.at("a"));
  }
  // Different texts of one value are different values.
  EXPECT_FALSE(mustDecode(R"({"profiles":{"a":{"x":8.0}}})") ==
               mustDecode(R"({"profiles":{"a":{"x":8}}})"));
  // Both exceed the range of a double, so comparing them as doubles could not tell them apart.
  EXPECT_FALSE(mustDecode(R"({"profiles":{"a":{"x":1e400}}})") ==
               mustDecode(R"({"profiles":{"a":{"x":1e401}}})"));
}

TEST(Profile, MarkLoggedIn) {
  struct Case {
    const char* tz;
    std::string want;
  };
  // 2026-08-14T09:23:04Z
  auto t = std::chrono::system_clock::from_time_t(1786699384);
  // POSIX zone strings count hours west of Greenwich as positive, so CST-8 is +08:00 and 09:23:04
  // becomes 17:23:04, while 3:30 gives -03:30 and 05:53:04. A zero offset is written as Z.
  std::vector<Case> cases = {
      {"CST-8", "2026-08-14T17:23:04+08:00"},
      {"UTC0", "2026-08-14T09:23:04Z"},
      {"<-0330>3:30", "2026-08-14T05:53:04-03:30"},
  };
  const char* saved = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer getenv returned; afterwards saved only tells
  // an unset TZ from an empty one.
  std::string savedTZ = saved != nullptr ? saved : "";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz);
    ::setenv("TZ", c.tz, 1);
    ::tzset();
    Profile p;
    // The extra 999 ms must be cut off: rounding would give second 05.
    p.MarkLoggedIn(t + std::chrono::milliseconds(999));
    EXPECT_EQ(p.LastLoginAt, c.want);
  }
  if (saved != nullptr) {
    ::setenv("TZ", savedTZ.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

// The fields a profile shows, in declaration order. (What ClearAuth asks of the next save, the
// removal of the stored token, is seen in the credential store: StoreTest.SignOutThenSave.)
auto fieldsOf(const Profile& p) {
  // The tuple holds references, so the profile must outlive it. A field not listed here escapes
  // the comparison.
  return std::tie(p.Name, p.Environment, p.Domain, p.Token, p.TokenRef, p.TokenStore, p.TenantID,
                  p.TenantName, p.UserID, p.DisplayName, p.Language, p.DeviceID, p.LastLoginAt);
}

TEST(Profile, ClearAuthKeepsIdentityOfTheInstallation) {
  // Initialised by position, so the values must follow the declaration order of the fields.
  Profile p{"work",  "lark", "api.main.example",    "tok", "ref", "file", "t1", "T", "u1", "User",
            "zh_CN", "dev",  "2026-01-01T00:00:00Z"};
  p.ClearAuth();
  // Six fields are emptied: token, tenant ID and name, user ID, display name and login time. The
  // token's reference and store stay.
  Profile want{"work", "lark", "api.main.example", "", "ref", "file", "", "", "", "", "zh_CN",
               "dev",  ""};
  EXPECT_EQ(fieldsOf(p), fieldsOf(want));
}

TEST(Profile, EnsureDeviceIDAndRandomID) {
  std::regex hex32("^[0-9a-f]{32}$");
  std::string a = randomID(), b = randomID();
  EXPECT_TRUE(std::regex_match(a, hex32)) << a;
  EXPECT_NE(a, b);
  Profile p;
  std::string id = p.EnsureDeviceID();
  EXPECT_TRUE(std::regex_match(id, hex32)) << id;
  // A second call must keep the existing ID, not draw a new one.
  EXPECT_EQ(p.EnsureDeviceID(), id);
}

}  // namespace
}  // namespace qor::config
