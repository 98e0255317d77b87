// Login environments, their default base URLs and the process-wide base URL override.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "sys/iostreams.h"

namespace qor::config {

inline constexpr std::string_view kEnvDingTalk = "dingtalk";
inline constexpr std::string_view kEnvLark = "lark";
inline constexpr std::string_view kEnvStandalone = "standalone";
inline constexpr std::string_view kEnvWeCom = "wecom";

// The environment variable whose http(s) URL replaces the base URL of every profile.
inline constexpr std::string_view kBaseURLOverrideVar = "QOR_CLI_API_BASE_URL";

// One login environment.
struct EnvironmentInfo {
  std::string Key;      // "dingtalk", "lark", "standalone" or "wecom"
  std::string Label;    // shown to users ("钉钉端", ...)
  std::string BaseURL;  // the environment's default base URL, "https://" + its default host

  // "https://" + the test API host in a test build; otherwise BaseURL trimmed and without
  // trailing '/' characters. Never fails.
  std::string ResolvedBaseURL() const;

  friend bool operator==(const EnvironmentInfo&, const EnvironmentInfo&) = default;
};

// The key for an environment word (lower-cased and trimmed): "DingTalk", " 1 " and "钉钉" give
// "dingtalk"; empty text gives "". Fails for any other word with "unsupported environment
// \"<text as given>\", allowed values: dingtalk, lark, standalone, wecom".
Result<std::string> NormalizeEnvironment(std::string_view text);

// The table row of the normalised text; the standalone row when text is empty or not accepted.
EnvironmentInfo ResolveEnvironment(std::string_view text);

// The four rows in table order (dingtalk, lark, standalone, wecom), each BaseURL replaced by
// its ResolvedBaseURL (the order and URLs shown in prompts).
std::vector<EnvironmentInfo> EnvironmentOptions();

// The environment a default host implies: the main and test API hosts give "standalone", the
// DingTalk API host gives "dingtalk"; any other domain (a custom host, a host with a port,
// empty text) gives "". The domain may be a host or a URL.
std::string InferEnvironment(std::string_view domain);

// The lower-case host (with port, when given) of a host name or URL: "HTTPS://API.x.com/v1"
// gives "api.x.com", "api.x.com:8443/a" gives "api.x.com:8443", blank text gives "".
std::string normalizeHost(std::string_view text);

// Whether host (after normalizeHost) is one of the three built-in default hosts.
bool isDefaultHost(std::string_view host);

// The base URL from QOR_CLI_API_BASE_URL in env, or nothing when it is unset or blank. The
// value must be an http or https URL with a host; the result is scheme "://" lower-case host
// and the path without trailing '/' (query, fragment and user information dropped). An invalid
// value is ignored: the first time in the process, the line "warning: ignoring invalid
// QOR_CLI_API_BASE_URL=\"<value>\" (expected an http(s) URL with a host)" is written to
// warnings; later invalid values stay silent.
std::optional<std::string> BaseURLOverride(const sys::Environment& env, std::ostream& warnings);

// Whether the build environment setting, trimmed and lower-cased, is "test" or "testing".
bool isTestBuild();

// Makes the next invalid override warn again (for tests of the warning).
void resetBaseURLOverrideWarningForTesting();

}  // namespace qor::config
