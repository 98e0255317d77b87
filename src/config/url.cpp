/*
 * Splits a URL by cutting delimiters off one shrinking view, rest: the fragment goes first, then
 * scheme, query and authority, and what is left is the path. The order matters, since each step
 * relies on the earlier ones having removed their part. Only the host is checked against a
 * character set; the other parts are copied as written, with the scheme lowered and no
 * percent-decoding.
 */
#include "config/url.h"

#include "text/ascii.h"

namespace qor::config {

namespace {

bool isAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Characters a host (name, IPv4, bracketed IPv6 with a zone) may hold besides letters/digits.
bool isHostChar(char c) {
  if (isAlpha(c) || isDigit(c)) return true;
  if (static_cast<unsigned char>(c) >= 0x80) return true;  // internationalised names
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case ':':
    case '[':
    case ']':
    case '%':
      return true;
    default:
      return false;
  }
}

bool validHost(std::string_view host) {
  for (char c : host) {
    if (!isHostChar(c)) return false;
  }
  // Stays empty when no port is written, and also for "host:", so both pass the digit check below.
  std::string_view port;
  if (!host.empty() && host.front() == '[') {
    auto close = host.find(']');
    if (close == std::string_view::npos) return false;
    // Inside brackets colons belong to the address, so only text after the bracket can be a port:
    // "[::1]:80" leaves ":80" here.
    std::string_view rest = host.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      port = rest.substr(1);
    }
  } else {
    auto colon = host.rfind(':');
    if (colon != std::string_view::npos) port = host.substr(colon + 1);
  }
  for (char c : port) {
    if (!isDigit(c)) return false;
  }
  return true;
}

}  // namespace

std::optional<URLParts> parseURL(std::string_view text) {
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || b == ' ') return std::nullopt;
  }
  URLParts u;
  std::string_view rest = text;
  // Cut before anything else, so that a ':', '?' or '/' inside the fragment is not taken for a
  // delimiter.
  if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);

  // scheme: a letter, then letters, digits, '+', '-' or '.', then ':'
  for (std::size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (isAlpha(c)) continue;
    if ((isDigit(c) || c == '+' || c == '-' || c == '.') && i > 0) continue;
    if (c == ':') {
      if (i == 0) return std::nullopt;  // missing scheme
      // The first colon ends the scheme even without "//": "localhost:8080/x" gives scheme
      // "localhost", no host and path "8080/x".
      u.scheme = text::ToLowerASCII(rest.substr(0, i));
      rest = rest.substr(i + 1);
    }
    break;
  }
  if (auto q = rest.find('?'); q != std::string_view::npos) {
    u.query = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    auto slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (auto at = authority.rfind('@'); at != std::string_view::npos) {
      u.userinfo = std::string(authority.substr(0, at));
      authority = authority.substr(at + 1);
    }
    if (!validHost(authority)) return std::nullopt;
    u.host = std::string(authority);
  }
  u.path = std::string(rest);
  return u;
}

}  // namespace qor::config
