// Lenient readers of decoded JSON request values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json.hpp>

namespace qor::sandbox {

namespace json = boost::json;

// The member `key` of v when v is an object holding it, else nullptr.
const json::value* Member(const json::value& v, std::string_view key);

// The text of a value: a string as it is (trimmed), an integer in decimal, a whole double
// without fraction, a boolean as true/false; "" for anything else or nullptr.
std::string Text(const json::value* v);
inline std::string Text(const json::value& v, std::string_view key) {
  return Text(Member(v, key));
}

// A value read as a 64-bit integer: integers (uint64 that fit), whole doubles and decimal
// strings; nothing otherwise.
std::optional<std::int64_t> Integer(const json::value* v);
inline std::optional<std::int64_t> Integer(const json::value& v, std::string_view key) {
  return Integer(Member(v, key));
}

// A decimal integer text (surrounding blanks allowed); nothing otherwise.
std::optional<std::int64_t> IntegerOf(std::string_view text);

// An unsigned 64-bit ID given as a number or as decimal text; nothing otherwise.
std::optional<std::uint64_t> Unsigned(std::string_view text);
std::optional<std::uint64_t> Unsigned(const json::value* v);

// Whether `haystack` contains `needle`, ignoring ASCII case; an empty needle always matches.
bool ContainsFold(std::string_view haystack, std::string_view needle);

// The texts of a list value, or of a comma-separated text; empty entries dropped.
std::vector<std::string> TextList(const json::value* v);

}  // namespace qor::sandbox
