// The query encoders: the input is read as lines of "key" followed by its values, separated by
// tabs. The encoded query decodes back to the same values, and each escaped text unescapes to
// itself and holds nothing a query or URL would read as structure.
#include <cctype>
#include <string>

#include "check.h"
#include "client/query.h"
#include "client/url.h"

namespace {

bool onlyQuerySafe(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_' || c == '.' || c == '~' || c == '+';
    if (plain) continue;
    if (c != '%' || i + 2 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      return false;
    }
    i += 2;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in = qor::fuzz::Text(data, size);
  qor::client::QueryValues values;
  for (std::string_view line : qor::fuzz::Split(in, '\n')) {
    auto fields = qor::fuzz::Split(line, '\t');
    auto& list = values[std::string(fields[0])];
    for (std::size_t i = 1; i < fields.size(); ++i)
      list.emplace_back(fields[i]);
  }

  auto checkEscape = [](const std::string& s) {
    std::string escaped = qor::client::QueryEscape(s);
    QOR_FUZZ_CHECK(onlyQuerySafe(escaped));
    auto back = qor::client::QueryUnescape(escaped);
    QOR_FUZZ_CHECK(back.has_value());
    QOR_FUZZ_CHECK_EQ(*back, s);
  };
  for (const auto& [key, list] : values) {
    checkEscape(key);
    for (const std::string& v : list)
      checkEscape(v);
  }

  // Keys without values are left out.
  std::string encoded = qor::client::EncodeQuery(values);
  qor::client::QueryValues want;
  for (const auto& [key, list] : values) {
    if (!list.empty()) want[key] = list;
  }
  std::optional<qor::Error> firstError;
  qor::client::QueryValues got = qor::client::ParseQuery(encoded, &firstError);
  QOR_FUZZ_CHECK(!firstError.has_value());
  if (got != want) QOR_FUZZ_CHECK_EQ(encoded, std::string("(a query that reads back)"));
  QOR_FUZZ_CHECK_EQ(qor::client::EncodeQuery(got), encoded);

  // Decoding the raw input never fails outright; the first bad pair is reported beside.
  std::optional<qor::Error> rawError;
  // A pair holding a raw ";" is left out; a key may still hold one written as %3B.
  for (const auto& [key, list] : qor::client::ParseQuery(in, &rawError)) {
    QOR_FUZZ_CHECK(!list.empty());
    if (key.find(';') == std::string::npos) continue;
    bool escaped = false;
    for (std::string_view pair : qor::fuzz::Split(in, '&')) {
      if (pair.find(';') != std::string_view::npos) continue;
      auto raw = qor::client::QueryUnescape(pair.substr(0, pair.find('=')));
      escaped = escaped || (raw && *raw == key);
    }
    QOR_FUZZ_CHECK(escaped);
  }
  return 0;
}
