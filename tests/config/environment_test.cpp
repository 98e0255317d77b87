/*
 * Checks how a profile's environment word, its domain and the QOR_CLI_API_BASE_URL override become
 * one environment key, base URL and host. The first tests cover the parts, which normalise words,
 * hosts and the override; the later ones cover Profile, which combines them: a valid override
 * beats a custom domain, and a custom domain beats the environment's default host. Default hosts
 * come from build settings, not from arguments, so tests that depend on them install their own
 * with ScopedBuildHosts first.
 */
#include "config/environment.h"

#include <gtest/gtest.h>

#include <sstream>

#include "config/build_hosts.h"
#include "config/profile.h"

namespace qor::config {
namespace {

// The three hosts differ so that an expected URL tells which one was picked; the last field
// decides whether this counts as a test build.
const BuildHosts kHosts{"api.main.example", "api.ding.example", "api.test.example", "prod"};

TEST(Environment, NormalizeEnvironment) {
  ScopedBuildHosts hosts(kHosts);
  struct Case {
    std::string in;
    std::string want;
    std::string err;
  };
  // An empty err means success is expected. Blank input is no error and gives an empty key, while
  // an unknown word is quoted in the message as typed, spaces included.
  std::vector<Case> cases = {
      {"DingTalk", "dingtalk", ""},
      {" 1 ", "dingtalk", ""},
      {"钉钉", "dingtalk", ""},
      {"钉钉端", "dingtalk", ""},
      {"FEISHU", "lark", ""},
      {"2", "lark", ""},
      {"independent", "standalone", ""},
      {"独立端", "standalone", ""},
      {"qywx", "wecom", ""},
      {"企业微信", "wecom", ""},
      {"", "", ""},
      {"  ", "", ""},
      {"Dingding", "",
       "unsupported environment \"Dingding\", allowed values: dingtalk, lark, standalone, wecom"},
      {" 5 ", "",
       "unsupported environment \" 5 \", allowed values: dingtalk, lark, standalone, wecom"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto got = NormalizeEnvironment(c.in);
    if (!c.err.empty()) {
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error().message(), c.err);
      continue;
    }
    ASSERT_TRUE(got.has_value()) << got.error().message();
    EXPECT_EQ(*got, c.want);
  }
}

TEST(Environment, ResolveEnvironmentAndOptions) {
  ScopedBuildHosts hosts(kHosts);
  EXPECT_EQ(ResolveEnvironment("dd").BaseURL, "https://api.ding.example");
  EXPECT_EQ(ResolveEnvironment("wecom").Label, "企业微信端");
  // Unlike NormalizeEnvironment, this lookup does not report an unknown word: it falls back to
  // standalone, as it does for an empty one.
  EXPECT_EQ(ResolveEnvironment("nonsense").Key, "standalone");
  EXPECT_EQ(ResolveEnvironment("").Key, "standalone");

  auto options = EnvironmentOptions();
  ASSERT_EQ(options.size(), 4u);
  std::vector<std::string> keys, urls;
  for (const auto& o : options)
    keys.push_back(o.Key), urls.push_back(o.BaseURL);
  EXPECT_EQ(keys, (std::vector<std::string>{"dingtalk", "lark", "standalone", "wecom"}));
  EXPECT_EQ(urls,
            (std::vector<std::string>{"https://api.ding.example", "https://api.main.example",
                                      "https://api.main.example", "https://api.main.example"}));

  // In a test build the test host replaces the host of each environment, also for a profile set to
  // dingtalk. The second word shows that case and outer spaces do not matter.
  for (std::string env : {"test", " Testing "}) {
    SCOPED_TRACE(env);
    ScopedBuildHosts testBuild({"api.main.example", "api.ding.example", "api.test.example", env});
    EXPECT_TRUE(isTestBuild());
    for (const auto& o : EnvironmentOptions())
      EXPECT_EQ(o.BaseURL, "https://api.test.example");
    Profile p;
    p.Environment = "dingtalk";
    std::ostringstream warnings;
    EXPECT_EQ(p.ResolvedBaseURL({}, warnings), "https://api.test.example");
  }
  // The inner hosts ended with the loop body, so the outer ones, marked prod, must be in force
  // again.
  EXPECT_FALSE(isTestBuild());
}

TEST(Environment, NormalizeHostAndInferEnvironment) {
  ScopedBuildHosts hosts(kHosts);
  struct Case {
    std::string in;
    std::string host;
    std::string env;
  };
  // Scheme, user info, path and query are dropped and the host is lowercased, but a port stays
  // part of it. That is why the main host with :443 matches no default host and infers nothing.
  std::vector<Case> cases = {
      {"", "", ""},
      {"  API.Main.Example  ", "api.main.example", "standalone"},
      {"https://api.ding.example/", "api.ding.example", "dingtalk"},
      {"HTTP://API.TEST.EXAMPLE/v1?x=1", "api.test.example", "standalone"},
      {"api.main.example/some/path", "api.main.example", "standalone"},
      {"api.main.example:443", "api.main.example:443", ""},
      {"https://user@custom.example:8443/base", "custom.example:8443", ""},
      {"custom.example", "custom.example", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(normalizeHost(c.in), c.host);
    EXPECT_EQ(InferEnvironment(c.in), c.env);
  }
}

TEST(Environment, BaseURLOverride) {
  struct Case {
    std::string value;
    std::optional<std::string> want;
  };
  // Scheme and host are lowercased while the path keeps its case, as in /Gateway/v1; trailing
  // slashes, user info, query and fragment go. A value without an http or https scheme or a valid
  // host counts as no override.
  std::vector<Case> cases = {
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"HTTPS://API.Custom.Example/Gateway/v1//", "https://api.custom.example/Gateway/v1"},
      {" http://127.0.0.1:8080 ", "http://127.0.0.1:8080"},
      {"https://user:pw@h.example/p?q=1#f", "https://h.example/p"},
      {"api.custom.example", std::nullopt},
      {"ftp://h.example", std::nullopt},
      {"https://", std::nullopt},
      {"https://bad host.example", std::nullopt},
      {"https://h.example:port", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    sys::Environment env;
    env.Set("QOR_CLI_API_BASE_URL", c.value);
    // The warning text is not compared here: it comes once per process, so an earlier case may
    // have used it up.
    std::ostringstream warnings;
    EXPECT_EQ(BaseURLOverride(env, warnings), c.want);
  }
}

TEST(Environment, BaseURLOverrideWarnsOncePerProcess) {
  // Without this reset, an invalid value read by an earlier test in the same process would already
  // have spent the single warning.
  resetBaseURLOverrideWarningForTesting();
  sys::Environment env;
  env.Set("QOR_CLI_API_BASE_URL", " api.custom.example ");
  std::ostringstream warnings;
  EXPECT_EQ(BaseURLOverride(env, warnings), std::nullopt);
  EXPECT_EQ(BaseURLOverride(env, warnings), std::nullopt);
  // A different bad value from another Environment stays silent too: the limit is per process, not
  // per value.
  sys::Environment other;
  other.Set("QOR_CLI_API_BASE_URL", "ftp://x");
  EXPECT_EQ(BaseURLOverride(other, warnings), std::nullopt);
  EXPECT_EQ(warnings.str(),
            "warning: ignoring invalid QOR_CLI_API_BASE_URL=\"api.custom.example\" (expected an "
            "http(s) URL with a host)\n");
}

TEST(Environment, ProfileResolution) {
  ScopedBuildHosts hosts(kHosts);
  struct Case {
    std::string name;
    std::string environment;
    std::string domain;
    std::string overrideURL;
    std::string wantEnv;
    std::string wantURL;
    std::string wantDomain;
  };
  // A domain equal to a default host does not override the environment, so dingtalk with the main
  // host still resolves to the ding host. With a port added, the same host counts as custom. A
  // custom URL keeps its case in the base URL, while the resolved domain is lowercased.
  std::vector<Case> cases = {
      {"empty profile", "", "", "", "standalone", "https://api.main.example", "api.main.example"},
      {"wecom", "wecom", "", "", "wecom", "https://api.main.example", "api.main.example"},
      {"dingtalk", "dingtalk", "", "", "dingtalk", "https://api.ding.example", "api.ding.example"},
      {"default host does not pin", "dingtalk", "api.main.example", "", "dingtalk",
       "https://api.ding.example", "api.ding.example"},
      {"inferred from domain", "", "api.ding.example", "", "dingtalk", "https://api.ding.example",
       "api.ding.example"},
      {"unsupported word", "mars", "", "", "standalone", "https://api.main.example",
       "api.main.example"},
      {"custom URL wins", "dingtalk", " https://Tenant.Example/base/ ", "", "dingtalk",
       "https://Tenant.Example/base", "tenant.example"},
      {"custom bare host gets https", "lark", "tenant.example", "", "lark",
       "https://tenant.example", "tenant.example"},
      {"slashes alone are no custom domain", "dingtalk", " // ", "", "dingtalk",
       "https://api.ding.example", "api.ding.example"},
      {"port is never a default host", "", "api.main.example:8443", "", "standalone",
       "https://api.main.example:8443", "api.main.example:8443"},
      {"override wins", "dingtalk", "tenant.example", "HTTP://LOCAL.Example:9/x/", "dingtalk",
       "http://local.example:9/x", "local.example:9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Profile p;
    p.Environment = c.environment;
    p.Domain = c.domain;
    sys::Environment env;
    if (!c.overrideURL.empty()) env.Set("QOR_CLI_API_BASE_URL", c.overrideURL);
    std::ostringstream warnings;
    EXPECT_EQ(p.ResolvedEnvironment(), c.wantEnv);
    EXPECT_EQ(p.ResolvedBaseURL(env, warnings), c.wantURL);
    EXPECT_EQ(p.ResolvedDomain(env, warnings), c.wantDomain);
    EXPECT_EQ(warnings.str(), "");
  }
}

TEST(Environment, SetEnvironment) {
  ScopedBuildHosts hosts(kHosts);
  struct Case {
    std::string name;
    std::string domain;
    std::string word;
    std::string wantEnv;
    std::string wantDomain;
    std::string err;
  };
  // The domain follows the new environment only when it is empty or a default host; a custom one
  // stays exactly as written.
  std::vector<Case> cases = {
      {"empty domain takes the host", "", "dd", "dingtalk", "api.ding.example", ""},
      {"default host is replaced", "api.main.example", "钉钉", "dingtalk", "api.ding.example", ""},
      {"custom host is kept", "https://tenant.example", "lark", "lark", "https://tenant.example",
       ""},
      {"empty word clears only the environment", "api.ding.example", " ", "", "api.ding.example",
       ""},
      {"unknown word changes nothing", "", "mars", "wecom", "",
       "unsupported environment \"mars\", allowed values: dingtalk, lark, standalone, wecom"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Profile p;
    // Starting from wecom tells a cleared environment from an untouched one: a blank word must
    // leave it empty, a rejected word must leave wecom.
    p.Environment = "wecom";
    p.Domain = c.domain;
    auto r = p.SetEnvironment(c.word);
    if (c.err.empty()) {
      EXPECT_TRUE(r.has_value()) << r.error().message();
    } else {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error().message(), c.err);
    }
    EXPECT_EQ(p.Environment, c.wantEnv);
    EXPECT_EQ(p.Domain, c.wantDomain);
  }
}

}  // namespace
}  // namespace qor::config
