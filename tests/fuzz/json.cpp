// The JSON reader and writer: whatever the reader accepts, the writer writes in every style as
// text that reads back to the same value and is written again to the same text.
#include <cmath>
#include <cstdlib>
#include <string>

#include "check.h"
#include "text/json.h"
#include "text/json_number.h"
#include "text/utf8.h"

namespace {

namespace json = boost::json;
using qor::text::JSONStyle;

bool isNumber(const json::value& v) {
  return v.is_int64() || v.is_uint64() || v.is_double();
}

// Whether a and b hold the same data: numbers compare by value whatever their kind (the writer
// writes 1.0 as 1, which reads back as an integer), kept literals by their text, objects by
// their members in order.
bool sameValue(const json::value& a, const json::value& b) {
  // A number no int64, uint64 or double holds is kept as its literal, which must come back.
  auto literal = [](const json::value& v) {
    return v.is_double() ? qor::text::NumberLiteral(v.get_double()) : std::nullopt;
  };
  if (literal(a) && literal(b)) return literal(a) == literal(b);
  // A double from 2^64 up to 1e21 is written as a plain integer, which reads back as a literal.
  if (literal(a) || literal(b)) {
    const json::value& d = literal(a) ? b : a;
    std::string text(*literal(literal(a) ? a : b));
    return d.is_double() && !literal(d) && std::strtod(text.c_str(), nullptr) == d.get_double();
  }
  if (isNumber(a) && isNumber(b)) {
    if (a.is_double() || b.is_double()) return a.to_number<double>() == b.to_number<double>();
    if (a.is_int64() && b.is_int64()) return a.get_int64() == b.get_int64();
    if (a.is_uint64() && b.is_uint64()) return a.get_uint64() == b.get_uint64();
    const json::value& s = a.is_int64() ? a : b;
    const json::value& u = a.is_int64() ? b : a;
    return s.get_int64() >= 0 && static_cast<std::uint64_t>(s.get_int64()) == u.get_uint64();
  }
  if (a.kind() != b.kind()) return false;
  if (a.is_array()) {
    const auto& x = a.get_array();
    const auto& y = b.get_array();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (!sameValue(x[i], y[i])) return false;
    }
    return true;
  }
  if (a.is_object()) {
    const auto& x = a.get_object();
    const auto& y = b.get_object();
    if (x.size() != y.size()) return false;
    auto i = x.begin();
    auto j = y.begin();
    for (; i != x.end(); ++i, ++j) {
      if (i->key() != j->key() || !sameValue(i->value(), j->value())) return false;
    }
    return true;
  }
  return a == b;
}

// Whether a double of v passes test.
template <class Test>
bool holdsDouble(const json::value& v, Test test) {
  if (v.is_double()) return test(v.get_double());
  if (v.is_array()) {
    for (const auto& e : v.get_array()) {
      if (holdsDouble(e, test)) return true;
    }
  }
  if (v.is_object()) {
    for (const auto& kv : v.get_object()) {
      if (holdsDouble(kv.value(), test)) return true;
    }
  }
  return false;
}
bool isInfinity(double d) {
  return std::isinf(d);
}
// -0.0 is written "-0", which reads back as the integer 0 and is then written "0".
bool isNegativeZero(double d) {
  return d == 0 && std::signbit(d);
}

// Every string of v, keys included, is checked to quote and read back unchanged (invalid
// UTF-8 as U+FFFD); at most limit strings, so that wide documents stay fast.
void checkStrings(const json::value& v, int& limit) {
  auto check = [&](std::string_view s) {
    if (--limit < 0) return;
    for (bool html : {false, true}) {
      std::string quoted = qor::text::QuoteJSONString(s, html);
      auto back = qor::text::ParseJSON(quoted);
      QOR_FUZZ_CHECK(back.has_value() && back->is_string());
      QOR_FUZZ_CHECK_EQ(std::string_view(back->get_string()), qor::text::ToValidUTF8(s));
    }
  };
  if (v.is_string()) check(v.get_string());
  if (v.is_array()) {
    for (const auto& e : v.get_array())
      checkStrings(e, limit);
  }
  if (v.is_object()) {
    for (const auto& kv : v.get_object()) {
      check(kv.key());
      checkStrings(kv.value(), limit);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in = qor::fuzz::Text(data, size);
  auto first = qor::text::ParseJSON(in);
  auto valid = qor::text::ValidateJSON(in);
  QOR_FUZZ_CHECK(first.has_value() == valid.has_value());
  if (!first) {
    QOR_FUZZ_CHECK_EQ(first.error().message(), valid.error().message());
    return 0;
  }
  const bool validUTF8 = qor::text::ToValidUTF8(in) == in;

  for (JSONStyle style : {JSONStyle{}, JSONStyle{.indent = 0, .escapeHTML = true},
                          JSONStyle{.indent = 0, .escapeHTML = false}}) {
    auto text = qor::text::EncodeJSON(*first, style);
    if (!text) {
      // Numbers beyond the range of a double read as infinity, which JSON cannot hold.
      QOR_FUZZ_CHECK(holdsDouble(*first, isInfinity));
      QOR_FUZZ_CHECK(text.error().message().starts_with("json: unsupported value: "));
      return 0;
    }
    QOR_FUZZ_CHECK_EQ(qor::text::ToValidUTF8(*text), *text);
    if (style.indent == 0) {
      QOR_FUZZ_CHECK(text->find('\n') == std::string::npos);
    }
    if (style.escapeHTML) {
      QOR_FUZZ_CHECK(text->find_first_of("<>&") == std::string::npos);
    }
    auto second = qor::text::ParseJSON(*text);
    if (!second) QOR_FUZZ_CHECK_EQ(second.error().message(), std::string("(no error)"));
    if (validUTF8) QOR_FUZZ_CHECK(sameValue(*first, *second));
    auto again = qor::text::EncodeJSON(*second, style);
    QOR_FUZZ_CHECK(again.has_value());
    // Invalid UTF-8 is written as the escape \ufffd, which reads back as U+FFFD and is written
    // as it is: from the second writing on, the text is stable whatever the input.
    if (validUTF8 && !holdsDouble(*first, isNegativeZero)) QOR_FUZZ_CHECK_EQ(*again, *text);
    auto third = qor::text::ParseJSON(*again);
    QOR_FUZZ_CHECK(third.has_value());
    auto stable = qor::text::EncodeJSON(*third, style);
    QOR_FUZZ_CHECK(stable.has_value());
    QOR_FUZZ_CHECK_EQ(*stable, *again);
  }

  // Sorting keys keeps the data and is stable.
  json::value sorted = qor::text::SortedKeys(*first);
  auto sortedText = qor::text::EncodeCompact(sorted);
  QOR_FUZZ_CHECK(sortedText.has_value());
  auto resorted = qor::text::EncodeCompact(qor::text::SortedKeys(sorted));
  QOR_FUZZ_CHECK(resorted.has_value());
  QOR_FUZZ_CHECK_EQ(*resorted, *sortedText);

  int limit = 64;
  checkStrings(*first, limit);
  return 0;
}
