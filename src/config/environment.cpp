/*
 * Translates between environment words, host names and base URLs. A word goes through the alias
 * list to a key, and the key selects a row built from the current build hosts; InferEnvironment
 * goes the other way, from a normalised host to a key. The override variable is handled apart from
 * the rows, and its warning flag is shared by the whole process.
 */
#include "config/environment.h"

#include <atomic>

#include "config/build_hosts.h"
#include "config/url.h"
#include "text/ascii.h"
#include "text/quote.h"

namespace qor::config {

namespace {

struct Alias {
  std::string_view word;
  std::string_view key;
};

// Input is trimmed and lower-cased before an exact comparison, so a new word must be entered here
// in lower case or it will never match.
constexpr Alias kAliases[] = {
    {"1", kEnvDingTalk},
    {"dd", kEnvDingTalk},
    {"ding", kEnvDingTalk},
    {"dingtalk", kEnvDingTalk},
    {"钉钉", kEnvDingTalk},
    {"钉钉端", kEnvDingTalk},
    {"2", kEnvLark},
    {"lark", kEnvLark},
    {"feishu", kEnvLark},
    {"飞书", kEnvLark},
    {"飞书端", kEnvLark},
    {"3", kEnvStandalone},
    {"standalone", kEnvStandalone},
    {"independent", kEnvStandalone},
    {"独立", kEnvStandalone},
    {"独立端", kEnvStandalone},
    {"4", kEnvWeCom},
    {"wecom", kEnvWeCom},
    {"qywx", kEnvWeCom},
    {"workwx", kEnvWeCom},
    {"企业微信", kEnvWeCom},
    {"企业微信端", kEnvWeCom},
};

// Built anew on each call, so a ScopedBuildHosts takes effect at once. The standalone row must
// stay third, since ResolveEnvironment falls back to index 2.
std::vector<EnvironmentInfo> table() {
  const BuildHosts& h = currentBuildHosts();
  return {
      {std::string(kEnvDingTalk), "钉钉端", "https://" + h.dingTalkAPIHost},
      {std::string(kEnvLark), "飞书端", "https://" + h.mainAPIHost},
      {std::string(kEnvStandalone), "独立端", "https://" + h.mainAPIHost},
      {std::string(kEnvWeCom), "企业微信端", "https://" + h.mainAPIHost},
  };
}

std::atomic<bool> overrideWarned{false};

}  // namespace

std::string EnvironmentInfo::ResolvedBaseURL() const {
  if (isTestBuild()) return "https://" + currentBuildHosts().testAPIHost;
  return std::string(text::TrimTrailingSlashes(text::TrimASCIISpace(BaseURL)));
}

Result<std::string> NormalizeEnvironment(std::string_view text) {
  std::string word = text::ToLowerASCII(text::TrimASCIISpace(text));
  // Empty text is a success with an empty key, so callers must test for "" as well as for failure.
  if (word.empty()) return std::string();
  for (const Alias& a : kAliases) {
    if (a.word == word) return std::string(a.key);
  }
  return Failf("unsupported environment {}, allowed values: dingtalk, lark, standalone, wecom",
               text::Quote(text));
}

EnvironmentInfo ResolveEnvironment(std::string_view text) {
  auto key = NormalizeEnvironment(text);
  // A failed lookup and an empty key both end up as standalone; the error text is discarded.
  std::string want = key && !key->empty() ? *key : std::string(kEnvStandalone);
  for (EnvironmentInfo& row : table()) {
    if (row.Key == want) return row;
  }
  return table()[2];
}

std::vector<EnvironmentInfo> EnvironmentOptions() {
  std::vector<EnvironmentInfo> rows = table();
  for (EnvironmentInfo& row : rows)
    row.BaseURL = row.ResolvedBaseURL();
  return rows;
}

std::string normalizeHost(std::string_view text) {
  std::string s = text::ToLowerASCII(text::TrimASCIISpace(text));
  if (s.empty()) return s;
  // When the text has a scheme but cannot be parsed or yields no host, control falls through to
  // the plain cutting below.
  if (s.find("://") != std::string::npos) {
    if (auto u = parseURL(s); u && !u->host.empty())
      return std::string(text::TrimASCIISpace(u->host));
  }
  std::string_view rest = s;
  if (rest.starts_with("https://")) rest.remove_prefix(8);
  if (rest.starts_with("http://")) rest.remove_prefix(7);
  // Without a '/', find returns npos and substr keeps the whole text.
  rest = rest.substr(0, rest.find('/'));
  return std::string(text::TrimASCIISpace(rest));
}

std::string InferEnvironment(std::string_view domain) {
  std::string host = normalizeHost(domain);
  if (host.empty()) return {};
  const BuildHosts& h = currentBuildHosts();
  // The main host is shared by lark, standalone and wecom, so the host alone cannot tell them
  // apart and standalone is reported. The settings are lower-cased because host already is.
  if (host == text::ToLowerASCII(h.mainAPIHost) || host == text::ToLowerASCII(h.testAPIHost)) {
    return std::string(kEnvStandalone);
  }
  if (host == text::ToLowerASCII(h.dingTalkAPIHost)) return std::string(kEnvDingTalk);
  return {};
}

bool isDefaultHost(std::string_view host) {
  return !InferEnvironment(host).empty();
}

std::optional<std::string> BaseURLOverride(const sys::Environment& env, std::ostream& warnings) {
  const std::string value = env.Get(std::string(kBaseURLOverrideVar));
  std::string raw(text::TrimASCIISpace(value));
  if (raw.empty()) return std::nullopt;
  auto u = parseURL(raw);
  if (u && (u->scheme == "http" || u->scheme == "https") && !u->host.empty()) {
    return u->scheme + "://" + text::ToLowerASCII(u->host) +
           std::string(text::TrimTrailingSlashes(u->path));
  }
  // exchange sets the flag and returns its old value in one step, so when threads race here, one
  // alone writes the warning.
  if (!overrideWarned.exchange(true)) {
    warnings << "warning: ignoring invalid " << kBaseURLOverrideVar << "=" << text::Quote(raw)
             << " (expected an http(s) URL with a host)\n";
  }
  return std::nullopt;
}

bool isTestBuild() {
  std::string env = text::ToLowerASCII(text::TrimASCIISpace(currentBuildHosts().buildEnv));
  return env == "test" || env == "testing";
}

void resetBaseURLOverrideWarningForTesting() {
  overrideWarned.store(false);
}

}  // namespace qor::config
