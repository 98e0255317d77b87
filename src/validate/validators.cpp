/*
 * Checks setting values against fixed word lists, returning success or an error that quotes the
 * value. Except for SafetyLevel, the checks ignore surrounding white space and ASCII letter case;
 * they do not normalize the value for the caller.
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
  std::string_view v = text::TrimSpace(value);
  return std::any_of(accepted.begin(), accepted.end(),
                     [v](std::string_view a) { return text::EqualFoldASCII(a, v); });
}

Result<void> refuse(std::string_view what, std::string_view value) {
  // The value is quoted untrimmed, so stray blanks show up in the message.
  return Fail(fmt::format("unsupported {} {}", what, text::Quote(value)));
}

}  // namespace

Result<void> HTTPMethod(std::string_view value) {
  // The list has no empty word, so an empty or blank method is refused.
  if (oneOfFolded(value, {"get", "put", "post", "patch", "delete", "local"})) return {};
  return refuse("http method", value);
}

Result<void> SafetyLevel(std::string_view value) {
  // The comparison is exact: "Read" and " read" are refused, while an empty value passes.
  if (value.empty() || value == "read" || value == "write" || value == "destructive") return {};
  return refuse("safety level", value);
}

Result<void> FieldType(std::string_view value) {
  // Because of trimming, the empty word also accepts a value of nothing but white space.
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

}  // namespace qor::validate
