// The environment operations of a profile: how its environment and domain resolve.
#include "config/environment.h"
#include "config/profile.h"
#include "text/ascii.h"

namespace qor::config {

namespace {

// A domain that is not one of the built-in default hosts and is not blank once its trailing '/'
// are removed ("/" alone would give the base URL "https://").
bool isCustomDomain(std::string_view domain) {
  return !text::TrimTrailingSlashes(text::TrimASCIISpace(domain)).empty() && !isDefaultHost(domain);
}

// The base URL a custom domain stands for: trimmed, without trailing '/', and with "https://"
// in front when it names a bare host.
std::string customBaseURL(std::string_view domain) {
  std::string url(text::TrimTrailingSlashes(text::TrimASCIISpace(domain)));
  if (url.find("://") == std::string::npos) url = "https://" + url;
  return url;
}

}  // namespace

Result<void> Profile::SetEnvironment(std::string_view text) {
  auto key = NormalizeEnvironment(text);
  if (!key) return Fail(key.error());
  if (key->empty()) {
    Environment.clear();
    return {};
  }
  Environment = *key;
  if (isCustomDomain(Domain)) return {};
  Domain = normalizeHost(ResolveEnvironment(Environment).ResolvedBaseURL());
  return {};
}

std::string Profile::ResolvedEnvironment() const {
  if (auto key = NormalizeEnvironment(Environment); key && !key->empty()) return *key;
  if (std::string inferred = InferEnvironment(Domain); !inferred.empty()) return inferred;
  return std::string(kEnvStandalone);
}

std::string Profile::ResolvedBaseURL(const sys::Environment& env, std::ostream& warnings) const {
  if (auto over = BaseURLOverride(env, warnings)) return *over;
  if (isCustomDomain(Domain)) return customBaseURL(Domain);
  return ResolveEnvironment(ResolvedEnvironment()).ResolvedBaseURL();
}

std::string Profile::ResolvedDomain(const sys::Environment& env, std::ostream& warnings) const {
  if (auto over = BaseURLOverride(env, warnings)) return normalizeHost(*over);
  if (isCustomDomain(Domain)) return normalizeHost(Domain);
  return normalizeHost(ResolvedBaseURL(env, warnings));
}

}  // namespace qor::config
