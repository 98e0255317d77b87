// URL references as the sign-in flows read and rewrite them: authorize URLs, redirect URIs,
// pasted callback URLs and tenant domains.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "client/query.h"
#include "errors/error.h"

namespace qor::client {

// A parsed URL reference: [scheme:][//[userinfo@]host][path][?query][#fragment], or
// scheme:opaque for references such as "mailto:x". The raw parts keep their escapes.
struct URL {
  std::string Scheme;       // lower case; empty for a relative reference
  std::string Opaque;       // the text after "scheme:" when it does not start with "/"
  std::string User;         // user information without the "@"; see HasUser
  bool HasUser = false;     // whether an "@" was present in the authority
  std::string Host;         // host with its port as written ("[::1]:80" for IPv6)
  std::string Path;         // the path with its escapes decoded
  std::string RawPath;      // the path as written
  std::string RawQuery;     // after "?", without the fragment
  bool ForceQuery = false;  // a "?" was written with nothing after it
  std::string Fragment;     // after "#", as written

  // The reference written back: the parts as parsed, the path as written (a "/" put in front
  // of a path that does not start with one when there is a host). Never fails.
  std::string String() const;
  // Host without port and without the brackets of an IPv6 literal.
  std::string Hostname() const;
  // The port digits after the host's last ":", "" when there are none.
  std::string Port() const;
  // The decoded query; malformed pairs are left out.
  QueryValues Query() const;
};

// Parses text (no white space trimmed). Fails with "parse <quoted text>: <reason>" for a
// control character ("net/url: invalid control character in URL"), a reference starting with
// ":" ("missing protocol scheme"), a relative reference whose first path segment holds ":"
// ("first path segment in URL cannot contain colon"), a port of other than digits ("invalid
// port <quoted>"), an unclosed IPv6 bracket or a malformed %-escape ("invalid URL escape
// <quoted>"). The quoted text has its secrets masked as RedactURL masks them.
Result<URL> ParseURL(std::string_view text);

// Decodes one query component: "+" is a blank, %XX a byte. Fails with "invalid URL escape
// <quoted escape>" on a malformed escape.
Result<std::string> QueryUnescape(std::string_view s);

// Decodes a query string "k=v&k2=v2" into values (keys and values unescaped, a pair without
// "=" has an empty value, empty pairs skipped). Pairs that fail to decode, or whose key holds
// ";", are left out; the first such failure is returned beside the values when asked for.
QueryValues ParseQuery(std::string_view query, std::optional<Error>* firstError = nullptr);

// validate::HasDotSegment, for the callers of this layer.
bool HasDotSegment(std::string_view path);

// The first value of key in values, "" when absent. Never fails.
std::string FirstValue(const QueryValues& values, const std::string& key);

}  // namespace qor::client
