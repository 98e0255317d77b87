#include "client/redact.h"

#include <array>

#include "client/url.h"
#include "text/ascii.h"

namespace qor::client {
namespace {

// Query parameters whose values are credentials, compared ignoring letter case.
constexpr std::array<std::string_view, 13> kSecretQueryKeys = {
    "token",         "requestId", "code",         "password",      "tempCode",
    "tempCodeKey",   "tempToken", "access_token", "refresh_token", "id_token",
    "client_secret", "secret",    "api_key",
};

// Appends the pairs of a query (or fragment) with the values of secret keys replaced.
// "&" and ";" both separate pairs, as some servers read either.
void redactPairs(std::string_view pairs, std::string& out) {
  std::size_t start = 0;
  while (start <= pairs.size()) {
    std::size_t end = pairs.find_first_of("&;", start);
    if (end == std::string_view::npos) end = pairs.size();
    std::string_view pair = pairs.substr(start, end - start);
    std::size_t eq = pair.find('=');
    if (eq != std::string_view::npos && eq + 1 < pair.size() &&
        IsSecretQueryKey(pair.substr(0, eq))) {
      out.append(pair.substr(0, eq + 1));
      out.append(kRedacted);
    } else {
      out.append(pair);
    }
    if (end == pairs.size()) break;
    out.push_back(pairs[end]);
    start = end + 1;
  }
}

}  // namespace

bool IsSecretQueryKey(std::string_view key) {
  auto decoded = QueryUnescape(key);
  std::string_view name = decoded ? std::string_view(*decoded) : key;
  for (std::string_view secret : kSecretQueryKeys) {
    if (text::EqualFoldASCII(name, secret)) return true;
  }
  return false;
}

std::string RedactURL(std::string_view url) {
  std::string out;
  out.reserve(url.size());

  std::string_view rest = url;
  std::string_view fragment;
  bool hasFragment = false;
  if (auto hash = rest.find('#'); hash != std::string_view::npos) {
    fragment = rest.substr(hash + 1);
    rest = rest.substr(0, hash);
    hasFragment = true;
  }
  std::string_view query;
  bool hasQuery = false;
  if (auto q = rest.find('?'); q != std::string_view::npos) {
    query = rest.substr(q + 1);
    rest = rest.substr(0, q);
    hasQuery = true;
  }

  // scheme://user:password@host/...: the password goes, the user name stays.
  std::size_t authority = rest.find("://");
  if (authority != std::string_view::npos) {
    authority += 3;
    std::size_t hostEnd = rest.find('/', authority);
    if (hostEnd == std::string_view::npos) hostEnd = rest.size();
    std::size_t at = rest.substr(authority, hostEnd - authority).rfind('@');
    std::size_t colon = at == std::string_view::npos ? std::string_view::npos
                                                     : rest.substr(authority, at).find(':');
    if (colon != std::string_view::npos && colon + 1 < at) {
      out.append(rest.substr(0, authority + colon + 1));
      out.append(kRedacted);
      rest = rest.substr(authority + at);
    }
  }
  out.append(rest);
  if (hasQuery) {
    out.push_back('?');
    redactPairs(query, out);
  }
  if (hasFragment) {
    out.push_back('#');
    redactPairs(fragment, out);
  }
  return out;
}

}  // namespace qor::client
