// Lenient readers of decoded JSON request values, and the paging rules shared by the
// stand-in's search endpoints.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// A requested page: 1-based number and size. A size of 0 means "everything" where allowed.
struct PageRequest {
  std::int64_t page = 1;
  std::int64_t size = 10;
};

// Reads page and size from the given texts or values: a page below 1 becomes 1; a size below 1
// becomes defaultSize (or, with zeroMeansAll, a size of exactly 0 asks for everything).
PageRequest MakePage(std::optional<std::int64_t> page, std::optional<std::int64_t> size,
                     std::int64_t defaultSize, bool zeroMeansAll = false);

// The ordinals [first, last) of the items on a page, saturating at the largest size_t; a size
// of 0 covers everything.
std::pair<std::size_t, std::size_t> PageRange(const PageRequest& p);

// The half-open range of a page over `total` items, and the page count.
struct PageSlice {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::int64_t totalPages = 0;
};
PageSlice Slice(std::size_t total, const PageRequest& p);

// {"list", "total", "pages", "pageNum", "pageSize"}: the paging form of most back-end lists.
json::object ListPage(json::array rows, std::size_t total, const PageRequest& p);
// {"content", "totalElements", "totalPages", "number", "size", "numberOfElements"}: the form of
// the search-engine backed lists.
json::object ContentPage(json::array rows, std::size_t total, const PageRequest& p);

}  // namespace qor::sandbox
