/*
 * Builds account-service clients from a profile's base URL and token. One function uses the
 * resolved base URL as it is, the other can point the client at a different host.
 */
#include "cmdutil/user_api_factory.h"

#include "client/url.h"
#include "text/utf8.h"

namespace qor::cmdutil {

client::UserAPI NewUserAPIFromProfile(const config::Profile& profile, const Environment& env,
                                      std::ostream& warnings) {
  return client::UserAPI(
      client::NewHTTPClient(profile.ResolvedBaseURL(env, warnings) + "/api/user", profile.Token));
}

Result<client::UserAPI> NewUserAPIFromProfileAndDomain(const config::Profile* profile,
                                                       std::string_view domain,
                                                       const Environment& env,
                                                       std::ostream& warnings) {
  if (profile == nullptr) return Fail("profile is nil");
  std::string baseURL = profile->ResolvedBaseURL(env, warnings);
  // A blank domain returns before any parsing, so on this path a malformed base URL is not
  // reported here.
  if (text::TrimSpace(domain).empty()) {
    return client::UserAPI(client::NewHTTPClient(baseURL + "/api/user", profile->Token));
  }
  auto base = client::ParseURL(baseURL);
  if (!base) return FailWrap(base.error(), "parse user base url");
  std::string trimmed(text::TrimSpace(domain));
  if (trimmed.find("://") == std::string::npos) trimmed = "https://" + trimmed;
  auto parsed = client::ParseURL(trimmed);
  if (!parsed) return FailWrap(parsed.error(), "parse domain");
  if (parsed->Host.empty()) return Failf("domain is invalid: {}", domain);
  base->Scheme = parsed->Scheme;
  base->Host = parsed->Host;
  return client::UserAPI(client::NewHTTPClient(base->String() + "/api/user", profile->Token));
}

}  // namespace qor::cmdutil
