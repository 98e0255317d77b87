// Text helpers of the web side: URL encoding and the loopback check of redirect targets (HTML
// escaping is text::EscapeHTML).
#pragma once

#include <string>
#include <string_view>

namespace qor::sandbox {

// Percent-encodes everything but unreserved characters (RFC 3986), for query values.
std::string URLEncode(std::string_view s);

// Whether a redirect target is an http(s) URL on 127.0.0.1 or localhost without user
// information: the only places the sandbox's SSO page sends a browser back to.
bool IsLoopbackURL(std::string_view url);

}  // namespace qor::sandbox
