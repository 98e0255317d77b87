/*
 * Turns flag values into JSON request bodies, and such bodies into query parameters. The setters
 * skip empty text, so a flag that was not given leaves no key behind, and EncodeBody serialises
 * the finished object. PageFilterQuery goes the other way, from encoded text to query values, so
 * one filter can serve as a body or as a query.
 */
#include "cmd/part/bodies.h"

#include <boost/json.hpp>

#include "output/cell.h"
#include "text/json.h"

namespace qor::cmd::part {
namespace {

Result<std::string> defaultText(const boost::json::value& v) {
  if (const auto* s = v.if_string()) return std::string(*s);
  return output::CellText(v);
}

}  // namespace

std::vector<std::string> SplitAll(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    // For "a,,b" the commas at 1 and 2 give "a", "" and "b". Empty text still gives one empty
    // part.
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

boost::json::object PageBody(std::int64_t page, std::int64_t pageSize) {
  return boost::json::object{{"pageNum", page}, {"pageSize", pageSize}};
}

void SetText(boost::json::object& body, std::string_view key, const std::string& value) {
  if (!value.empty()) body[key] = value;
}

void SetList(boost::json::object& body, std::string_view key, const std::string& value) {
  // Without this test an unset flag would send a list holding one empty string, since SplitAll
  // never returns an empty vector.
  if (value.empty()) return;
  boost::json::array list;
  for (auto& part : SplitAll(value))
    list.emplace_back(part);
  body[key] = std::move(list);
}

Result<std::string> EncodeBody(const boost::json::object& body, std::string_view context) {
  // Sorting makes the text independent of the order in which the setters ran.
  auto encoded = text::EncodeCompact(text::SortedKeys(body));
  if (!encoded) return FailWrap(encoded.error(), std::string(context));
  return std::move(*encoded);
}

boost::json::object RecordFilter(const RecordFlags& flags) {
  boost::json::object filter = PageBody(flags.Page, flags.PageSize);
  SetText(filter, "userId", flags.UserID);
  SetText(filter, "teamId", flags.TeamID);
  SetText(filter, "sparepartId", flags.SparepartID);
  SetList(filter, "item", flags.Items);
  SetText(filter, "timeStart", flags.TimeStart);
  SetText(filter, "timeEnd", flags.TimeEnd);
  return filter;
}

Result<client::QueryValues> FilterToQuery(const boost::json::object& filter) {
  client::QueryValues query;
  for (const auto& member : filter) {
    // The entry is made before the value is looked at, so an empty list leaves its key with no
    // values.
    auto& values = query[std::string(member.key())];
    if (const auto* list = member.value().if_array()) {
      for (const auto& e : *list) {
        auto t = defaultText(e);
        if (!t) return std::unexpected(t.error());
        values.push_back(std::move(*t));
      }
      continue;
    }
    auto t = defaultText(member.value());
    if (!t) return std::unexpected(t.error());
    values.push_back(std::move(*t));
  }
  return query;
}

Result<client::QueryValues> PageFilterQuery(const std::string& pageBody) {
  // For example {"item":["a","b"],"pageNum":2} gives "item" the values "a" and "b", and "pageNum"
  // the value "2".
  auto v = text::ParseJSON(pageBody);
  if (!v) return FailWrap(v.error(), "decode page filter");
  // get_object requires an object, so valid JSON of another kind has to be turned into an error
  // first.
  if (!v->is_object()) return Fail("decode page filter: the filter is no JSON object");
  return FilterToQuery(v->get_object());
}

}  // namespace qor::cmd::part
