// Account-service clients for a profile.
#pragma once

#include <ostream>
#include <string_view>

#include "client/user_api.h"
#include "config/profile.h"
#include "errors/error.h"
#include "sys/iostreams.h"

namespace qor::cmdutil {

using sys::Environment;

// The account-service client on the profile's ResolvedBaseURL followed by "/api/user", with
// the profile's token. warnings receives the base-URL override warning, if any. Never fails.
client::UserAPI NewUserAPIFromProfile(const config::Profile& profile, const Environment& env,
                                      std::ostream& warnings);

// As NewUserAPIFromProfile; when domain is not blank, the scheme and host (with port) of the
// base URL are those of the trimmed domain ("https://" put in front when it holds no "://"),
// the base URL's path kept. Fails with "profile is nil", "parse user base url: <reason>",
// "parse domain: <reason>" or "domain is invalid: <domain as given>" (no host).
Result<client::UserAPI> NewUserAPIFromProfileAndDomain(const config::Profile* profile,
                                                       std::string_view domain,
                                                       const Environment& env,
                                                       std::ostream& warnings);

}  // namespace qor::cmdutil
