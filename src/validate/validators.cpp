/*
 * Checks single spec values against fixed word lists, and request paths against dot segments. The
 * word checks share one route: the value is trimmed and compared without regard to ASCII case, and
 * a miss becomes an error that quotes the untrimmed input. SafetyLevel differs in comparing the
 * value exactly. MethodPath rests on HasDotSegment, which decodes escapes while it splits the
 * path. No state is kept between calls.
 */
#include "validate/validators.h"

#include <algorithm>
#include <initializer_list>

#include "text/ascii.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace qor::validate {
namespace {

// Whether value, trimmed, equals one of the accepted words ignoring ASCII letter case.
bool oneOfFolded(std::string_view value, std::initializer_list<std::string_view> accepted) {
  // As trimming comes first, a list that holds "" also accepts a value made up of blanks alone.
  std::string_view v = text::TrimSpace(value);
  return std::any_of(accepted.begin(), accepted.end(),
                     [v](std::string_view a) { return text::EqualFoldASCII(a, v); });
}

Result<void> refuse(std::string_view what, std::string_view value) {
  return Fail(fmt::format("unsupported {} {}", what, text::Quote(value)));
}

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// c must have passed isHexDigit: any other character would fall through to the upper-case branch.
int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

}  // namespace

Result<void> HTTPMethod(std::string_view value) {
  if (oneOfFolded(value, {"get", "put", "post", "patch", "delete", "local"})) return {};
  return refuse("http method", value);
}

Result<void> SafetyLevel(std::string_view value) {
  if (value.empty() || value == "read" || value == "write" || value == "destructive") return {};
  return refuse("safety level", value);
}

Result<void> FieldType(std::string_view value) {
  if (oneOfFolded(value, {"", "int", "bool", "json", "string", "strings"})) return {};
  return refuse("field type", value);
}

Result<void> EnvelopeType(std::string_view value) {
  if (oneOfFolded(value, {"", "none", "paas", "user"})) return {};
  return refuse("envelope type", value);
}

Result<void> OutputFormat(std::string_view value) {
  if (oneOfFolded(value, {"", "raw", "data"})) return {};
  return refuse("output format", value);
}

Result<void> RawBodyFormat(std::string_view value) {
  if (oneOfFolded(value, {"", "json"})) return {};
  return refuse("raw body format", value);
}

bool HasDotSegment(std::string_view path) {
  // The cut comes before decoding, so an escaped "%3F" stays part of its segment and does not end
  // the path.
  path = path.substr(0, path.find_first_of("?#"));
  std::string segment;
  auto isDots = [&segment] { return segment == "." || segment == ".."; };
  for (std::size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (c == '%' && i + 2 < path.size() && isHexDigit(path[i + 1]) && isHexDigit(path[i + 2])) {
      // For "%2e" this gives 2 * 16 + 14 = 46, the dot.
      c = static_cast<char>(hexDigitValue(path[i + 1]) * 16 + hexDigitValue(path[i + 2]));
      i += 2;
    }
    if (c == '/' || c == '\\') {
      if (isDots()) return true;
      segment.clear();
    } else {
      segment.push_back(c);
    }
  }
  // The last segment has no separator after it, as in "/a/..", so it is tested here.
  return isDots();
}

Result<void> MethodPath(std::string_view path) {
  if (!HasDotSegment(path)) return {};
  return Fail(fmt::format("path {} must not contain \".\" or \"..\" segments", text::Quote(path)));
}

}  // namespace qor::validate
