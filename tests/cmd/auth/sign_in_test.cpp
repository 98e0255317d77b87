/*
 * Checks the decisions around signing in without any server: which inputs rule out the recommended
 * session login, how a session is written into a profile, and how SignIn refuses incomplete
 * options. Each test builds its options, profile or session in memory, so none depends on another.
 */
#include "cmd/auth/sign_in.h"

#include <gtest/gtest.h>

namespace qor::cmd::auth {
namespace {

TEST(shouldUseRecommendedSessionLogin, OnlyWithoutSSOInputs) {
  struct Case {
    std::string name;
    std::string orgCode, domain, authorizeURL, tenantID, redirectURI;
    bool recommend;
    bool want;
  };
  // Any input that is not blank turns the recommended login off, even when it is asked for: "org"
  // with recommend set still gives false.
  std::vector<Case> cases = {
      {"nothing", "", "", "", "", "", false, true},
      {"recommend alone", "", "", "", "", "", true, true},
      {"blanks count as empty", " ", "\t", " ", " ", " ", false, true},
      {"org code", "org", "", "", "", "", true, false},
      {"domain", "", "d.example", "", "", "", false, false},
      {"authorize url", "", "", "https://a", "", "", false, false},
      {"tenant id only", "", "", "", "t1", "", false, false},
      {"redirect uri only", "", "", "", "", "http://127.0.0.1:1/cb", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SignInOptions opts;
    opts.TenantID = c.tenantID;
    opts.RedirectURI = c.redirectURI;
    opts.Recommend = c.recommend;
    EXPECT_EQ(shouldUseRecommendedSessionLogin(c.orgCode, c.domain, c.authorizeURL, opts), c.want);
  }
}

TEST(persistSession, CopiesSessionIntoProfile) {
  config::Profile profile;
  profile.TenantID = "old";
  profile.Domain = "keep.example";
  // The blank third value is the display name and the empty seventh is the tenant ID. The first
  // falls back to "u1", while the second overwrites "old" with nothing.
  qor::auth::Session s{"tok", "u1", "  ", "en", "v", "e", "", "Acme"};
  persistSession(&profile, &s);
  EXPECT_EQ(profile.Token, "tok");
  EXPECT_EQ(profile.DisplayName, "u1");  // blank display name falls back to the user
  EXPECT_EQ(profile.TenantID, "");
  EXPECT_EQ(profile.TenantName, "Acme");
  EXPECT_EQ(profile.Language, "en");
  EXPECT_EQ(profile.Domain, "keep.example");
  s.DisplayName = "Ann";
  persistSession(&profile, &s);
  EXPECT_EQ(profile.DisplayName, "Ann");
  // A null on either side must be tolerated; these calls pass by returning.
  persistSession(nullptr, &s);
  persistSession(&profile, nullptr);
}

// The profile is checked first, so the second error appears only once a profile is set while store
// and config are still absent.
TEST(SignIn, RequiresItsConfiguration) {
  SignInOptions opts;
  auto noProfile = SignIn(client::Background(), opts);
  ASSERT_FALSE(noProfile.has_value());
  EXPECT_EQ(noProfile.error().message(), "profile is nil");
  config::Profile profile;
  opts.Profile = &profile;
  auto got = SignIn(client::Background(), opts);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().message(), "store, config, and profile are required");
  EXPECT_NE(FindCause<loginConfigError>(got.error()), nullptr);
}

}  // namespace
}  // namespace qor::cmd::auth
