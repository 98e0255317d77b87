// A small URL splitter for base URLs and host names: scheme, authority and path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qor::config {

struct URLParts {
  std::string scheme;    // lower case; empty when the text has none
  std::string userinfo;  // before the last '@' of the authority
  std::string host;      // host with its port as written, without user information
  std::string path;      // from the first '/' after the authority up to '?' or '#'
  std::string query;     // after '?', without the fragment
};

// Splits text into its parts in the manner of a generic URI parser ("scheme:" then an optional
// "//authority"). Returns nothing when the text holds a control character or a blank, a scheme
// is malformed ("://x"), the host has a character that no host may hold, or the port is not
// made of digits. A text without a scheme is a path only ("api.example.com" has no host).
std::optional<URLParts> parseURL(std::string_view text);

}  // namespace qor::config
