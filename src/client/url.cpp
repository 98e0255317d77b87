/*
 * Splits a URL reference into its parts, writes them back as text, and decodes query strings.
 * ParseURL cuts off the fragment and hands the rest to parseReference, which peels off scheme,
 * query, authority and path in that order from one shrinking view. Escapes in host, path and
 * fragment are checked on the way, yet the raw text is what gets stored, so String can rebuild the
 * reference without decoding and encoding again. ParseQuery is the lenient part: it drops a bad
 * pair and carries on, where ParseURL fails as a whole.
 */
#include "client/url.h"

#include "validate/validators.h"

#include "client/redact.h"
#include "text/ascii.h"
#include "text/quote.h"

namespace qor::client {
namespace {

bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Call only after isHex(c) holds: any other byte falls through to the last line and gives a
// meaningless number.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

bool hasControlByte(std::string_view s) {
  for (char ch : s) {
    // Where char is signed, bytes from 0x80 up are negative and would pass as below 0x20; the cast
    // keeps UTF-8 text from being refused.
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

// Decodes %XX escapes; plusIsBlank turns "+" into a blank (query components).
Result<std::string> unescape(std::string_view s, bool plusIsBlank) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '%') {
      // The length test comes first, so a cut-off "%4" at the end fails before the digits are read
      // past the text.
      if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2])) {
        std::string_view bad = s.substr(i, 3);
        return Fail("invalid URL escape " + text::Quote(bad));
      }
      // "%2F" gives 2 * 16 + 15 = 47, the "/". Decoded bytes are not scanned again, so "%2541"
      // becomes "%41" and not "A".
      out.push_back(static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
      i += 2;
    } else if (c == '+' && plusIsBlank) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Takes the text from the colon on. Both no port and a lone ":" pass; the digits are not compared
// with a range.
bool validOptionalPort(std::string_view colonPort) {
  if (colonPort.empty()) return true;
  if (colonPort[0] != ':') return false;
  for (char c : colonPort.substr(1)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Validates only: the caller stores the host as written.
Result<void> checkHost(std::string_view host) {
  if (!host.empty() && host[0] == '[') {
    // An IPv6 literal holds colons of its own, so the port is looked for after the bracket:
    // "[::1]:80" leaves ":80".
    auto close = host.rfind(']');
    if (close == std::string_view::npos) return Fail("missing ']' in host");
    std::string_view colonPort = host.substr(close + 1);
    if (!validOptionalPort(colonPort)) {
      return Fail("invalid port " + text::Quote(colonPort) + " after host");
    }
  } else if (auto colon = host.rfind(':'); colon != std::string_view::npos) {
    std::string_view colonPort = host.substr(colon);
    if (!validOptionalPort(colonPort)) {
      return Fail("invalid port " + text::Quote(colonPort) + " after host");
    }
  }
  // The decoded text is dropped; this call is here to refuse malformed escapes.
  auto decoded = unescape(host, false);
  if (!decoded) return std::unexpected(decoded.error());
  return {};
}

// Writes s with every byte that may not stand in a path or fragment as written %-escaped.
std::string escapeLoose(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    // "%" is not in this list, so escapes already present pass unchanged instead of being escaped
    // twice. A raw blank, 0x20, becomes "%20".
    if (c <= 0x20 || c >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
        c == '`' || c == '{' || c == '|' || c == '}') {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 0xF]);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

// Splits "scheme:rest"; no scheme when the text does not start with one.
Result<std::pair<std::string, std::string_view>> getScheme(std::string_view raw) {
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) continue;
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
      // A scheme must start with a letter, so "1a:b" is returned whole as having none;
      // parseReference then refuses its colon.
      if (i == 0) return std::pair<std::string, std::string_view>{"", raw};
      continue;
    }
    if (c == ':') {
      if (i == 0) return Fail("missing protocol scheme");
      return std::pair<std::string, std::string_view>{std::string(raw.substr(0, i)),
                                                      raw.substr(i + 1)};
    }
    break;
  }
  return std::pair<std::string, std::string_view>{"", raw};
}

Result<URL> parseReference(std::string_view raw) {
  if (hasControlByte(raw)) return Fail("net/url: invalid control character in URL");
  URL u;
  auto scheme = getScheme(raw);
  if (!scheme) return std::unexpected(scheme.error());
  u.Scheme = text::ToLowerASCII(scheme->first);
  std::string_view rest = scheme->second;
  if (!rest.empty() && rest.back() == '?' && rest.find('?') == rest.size() - 1) {
    u.ForceQuery = true;
    rest.remove_suffix(1);
  } else if (auto q = rest.find('?'); q != std::string_view::npos) {
    u.RawQuery = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }
  if (rest.empty() || rest[0] != '/') {
    if (!u.Scheme.empty()) {
      // Returns before any host or path step, so the opaque text is not checked for escapes.
      // "localhost:8080" ends up here too, with scheme "localhost" and opaque "8080".
      u.Opaque = std::string(rest);
      return u;
    }
    std::string_view segment = rest.substr(0, rest.find('/'));
    if (segment.find(':') != std::string_view::npos) {
      return Fail("first path segment in URL cannot contain colon");
    }
  }
  if (rest.starts_with("//") && (!u.Scheme.empty() || !rest.starts_with("///"))) {
    std::string_view authority = rest.substr(2);
    rest = {};
    if (auto slash = authority.find('/'); slash != std::string_view::npos) {
      rest = authority.substr(slash);
      authority = authority.substr(0, slash);
    }
    std::string_view host = authority;
    // The last "@" divides, so "a@b@host" has the user "a@b" and the host "host".
    if (auto at = authority.rfind('@'); at != std::string_view::npos) {
      u.HasUser = true;
      u.User = std::string(authority.substr(0, at));
      host = authority.substr(at + 1);
    }
    if (auto ok = checkHost(host); !ok) return std::unexpected(ok.error());
    u.Host = std::string(host);
  }
  auto path = unescape(rest, false);
  if (!path) return std::unexpected(path.error());
  u.Path = std::move(*path);
  u.RawPath = std::string(rest);
  return u;
}

}  // namespace

std::string URL::String() const {
  std::string out;
  if (!Scheme.empty()) {
    out += Scheme;
    out.push_back(':');
  }
  if (!Opaque.empty()) {
    out += Opaque;
  } else {
    if (!Scheme.empty() || !Host.empty() || HasUser) {
      if (!Host.empty() || !RawPath.empty() || HasUser) out += "//";
      if (HasUser) {
        out += User;
        out.push_back('@');
      }
      out += Host;
    }
    std::string path = escapeLoose(RawPath);
    if (!path.empty() && path[0] != '/' && !Host.empty()) out.push_back('/');
    out += path;
  }
  if (ForceQuery || !RawQuery.empty()) {
    out.push_back('?');
    out += RawQuery;
  }
  if (!Fragment.empty()) {
    out.push_back('#');
    out += escapeLoose(Fragment);
  }
  return out;
}

std::string URL::Hostname() const {
  std::string_view h = Host;
  if (!h.empty() && h[0] == '[') {
    auto close = h.find(']');
    // For "[::1]:80" the bracket closes at 4, so three characters from 1 are taken: "::1".
    return std::string(close == std::string_view::npos ? h.substr(1) : h.substr(1, close - 1));
  }
  if (auto colon = h.rfind(':'); colon != std::string_view::npos) h = h.substr(0, colon);
  return std::string(h);
}

std::string URL::Port() const {
  std::string_view h = Host;
  auto colon = h.rfind(':');
  if (colon == std::string_view::npos) return "";
  // In "[::1]" the last colon stands before the closing bracket and belongs to the address, so
  // there is no port.
  if (!h.empty() && h[0] == '[' && h.find(']') > colon) return "";
  return std::string(h.substr(colon + 1));
}

QueryValues URL::Query() const {
  return ParseQuery(RawQuery);
}

Result<URL> ParseURL(std::string_view text) {
  std::string_view ref = text;
  std::string_view fragment;
  bool hasFragment = false;
  // The fragment goes first because it may hold "?" or "/" that must not be read as query or path.
  if (auto hash = text.find('#'); hash != std::string_view::npos) {
    ref = text.substr(0, hash);
    fragment = text.substr(hash + 1);
    hasFragment = true;
  }
  // The text in a message keeps its secrets masked: a pasted callback URL holds a code.
  auto u = parseReference(ref);
  if (!u) return FailWrap(u.error(), "parse " + text::Quote(RedactURL(ref)));
  if (hasFragment) {
    if (hasControlByte(fragment)) {
      return Failf("parse {}: net/url: invalid control character in URL",
                   text::Quote(RedactURL(text)));
    }
    // Decoded only to check the escapes; the stored fragment stays as written.
    auto decoded = unescape(fragment, false);
    if (!decoded) return FailWrap(decoded.error(), "parse " + text::Quote(RedactURL(text)));
    u->Fragment = std::string(fragment);
  }
  return u;
}

Result<std::string> QueryUnescape(std::string_view s) {
  return unescape(s, true);
}

QueryValues ParseQuery(std::string_view query, std::optional<Error>* firstError) {
  QueryValues values;
  // Keeps the first failure only; later ones never overwrite it.
  auto note = [&](Error e) {
    if (firstError != nullptr && !firstError->has_value()) *firstError = std::move(e);
  };
  while (!query.empty()) {
    std::string_view pair = query;
    if (auto amp = query.find('&'); amp != std::string_view::npos) {
      pair = query.substr(0, amp);
      query = query.substr(amp + 1);
    } else {
      query = {};
    }
    // Looks at the whole undecoded pair: "a=1;b=2" is dropped entirely, while an escaped "%3B"
    // passes.
    if (pair.find(';') != std::string_view::npos) {
      note(Error("invalid semicolon separator in query"));
      continue;
    }
    if (pair.empty()) continue;
    std::string_view rawKey = pair;
    std::string_view rawValue;
    // Splits at the first "=", so "a=b=c" gives the value "b=c". Decoding follows the split, which
    // keeps "%26" and "%3D" as data.
    if (auto eq = pair.find('='); eq != std::string_view::npos) {
      rawKey = pair.substr(0, eq);
      rawValue = pair.substr(eq + 1);
    }
    auto key = QueryUnescape(rawKey);
    if (!key) {
      note(key.error());
      continue;
    }
    auto value = QueryUnescape(rawValue);
    if (!value) {
      note(value.error());
      continue;
    }
    // A repeated key collects its values in the order written; FirstValue returns the earliest.
    values[*key].push_back(std::move(*value));
  }
  return values;
}

bool HasDotSegment(std::string_view path) {
  return validate::HasDotSegment(path);
}

std::string FirstValue(const QueryValues& values, const std::string& key) {
  auto it = values.find(key);
  if (it == values.end() || it->second.empty()) return "";
  return it->second.front();
}

}  // namespace qor::client
