/*
 * Builds user API clients from a profile, a domain argument and the base URL override in the
 * environment, then checks the address and token each ends up with. Failures come back as error
 * values whose exact text is compared: an unusable domain, or no profile at all.
 */
#include "cmdutil/user_api_factory.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qor::cmdutil {
namespace {

TEST(NewUserAPIFromProfileAndDomain, BaseURLs) {
  struct Case {
    std::string override;  // QOR_CLI_API_BASE_URL
    std::string domain;
    std::string want;
    std::string wantError{};
  };
  // The domain replaces the override's scheme, host and port but not its path: with /gw in the
  // override, a domain ending in /ignored still gives /gw/api/user. A domain without a scheme gets
  // https.
  std::vector<Case> cases = {
      {"https://gw.example.com/gw", "", "https://gw.example.com/gw/api/user"},
      {"https://gw.example.com/gw", "  tenant.example.com ",
       "https://tenant.example.com/gw/api/user"},
      {"https://gw.example.com/gw", "http://t.example.com:8080/ignored",
       "http://t.example.com:8080/gw/api/user"},
      {"http://127.0.0.1:9000", "", "http://127.0.0.1:9000/api/user"},
      {"https://gw.example.com", "http://", "", "domain is invalid: http://"},
      {"https://gw.example.com", "bad host:x", "",
       "parse domain: parse \"https://bad host:x\": invalid port \":x\" after host"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.domain);
    Environment env({{"QOR_CLI_API_BASE_URL", c.override}});
    config::Profile profile;
    profile.Token = "tok";
    std::ostringstream warnings;
    auto api = NewUserAPIFromProfileAndDomain(&profile, c.domain, env, warnings);
    if (!c.wantError.empty()) {
      ASSERT_FALSE(api.has_value());
      EXPECT_EQ(api.error().message(), c.wantError);
      continue;
    }
    ASSERT_TRUE(api.has_value()) << api.error().message();
    EXPECT_EQ(api->Client.BaseURL, c.want);
    EXPECT_EQ(api->Client.Token, "tok");
  }
  std::ostringstream warnings;
  auto noProfile = NewUserAPIFromProfileAndDomain(nullptr, "", Environment(), warnings);
  ASSERT_FALSE(noProfile.has_value());
  EXPECT_EQ(noProfile.error().message(), "profile is nil");
  config::Profile profile;
  // This variant takes no domain. The slash that ends the override must not be doubled before
  // api/user.
  auto plain = NewUserAPIFromProfile(
      profile,
      Environment(std::map<std::string, std::string>{{"QOR_CLI_API_BASE_URL", "http://h:1/"}}),
      warnings);
  EXPECT_EQ(plain.Client.BaseURL, "http://h:1/api/user");
}

}  // namespace
}  // namespace qor::cmdutil
