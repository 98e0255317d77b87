/*
 * Encodes query values byte by byte, and decides by plain text checks, without a full URL parser,
 * whether a URL points at the local machine.
 */
#include "sandbox/web.h"

#include <algorithm>
#include <cctype>

namespace qor::sandbox {

std::string URLEncode(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps bytes above 127 valid as an isalnum argument and as a table index
  // after the shift. A slash, 0x2F, becomes %2F.
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

bool IsLoopbackURL(std::string_view url) {
  std::string_view rest;
  if (url.starts_with("http://")) {
    rest = url.substr(7);
  } else if (url.starts_with("https://")) {
    rest = url.substr(8);
  } else {
    return false;
  }
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // In localhost:80@other the host is other, yet cutting at the first colon would yield localhost,
  // so an '@' before the path is refused.
  if (authority.find('@') != std::string_view::npos) return false;
  std::string host(authority.substr(0, authority.find(':')));
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (host != "127.0.0.1" && host != "localhost") return false;
  if (auto colon = authority.find(':'); colon != std::string_view::npos) {
    std::string_view port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return false;
    }
  }
  return true;
}

}  // namespace qor::sandbox
