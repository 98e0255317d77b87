// Secrets kept out of the URLs that errors and logs show: the values of query parameters that
// carry credentials, and the password of a URL's user information.
#pragma once

#include <string>
#include <string_view>

namespace qor::client {

// What stands in for a secret wherever the program shows text that held one.
inline constexpr std::string_view kRedacted = "***";

// Whether a query parameter named key (percent-escapes decoded, any letter case) carries a
// secret: the token of the token check, the request ID of an authorization session (whoever
// holds it can collect the token once approved), sign-in codes, temporary codes and tokens of
// a tenant choice, passwords and the usual OAuth credentials. Never fails.
bool IsSecretQueryKey(std::string_view key);

// url as it may be shown: the value of every secret query parameter (IsSecretQueryKey) and
// the password of the user information replaced by kRedacted; everything else, escapes and
// order included, stays as written. Works on any text, parsable as a URL or not. Never fails.
std::string RedactURL(std::string_view url);

}  // namespace qor::client
