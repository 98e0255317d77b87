// The request bodies and queries of the spare-part searches.
#pragma once

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/query.h"
#include "errors/error.h"

namespace qor::cmd::part {

// The parts of a comma-separated flag value, split at every comma, neither trimmed nor dropped
// when empty ("a, b,," gives "a", " b", "", ""). Never fails.
std::vector<std::string> SplitAll(std::string_view text);

// A search body that starts with "pageNum" and "pageSize".
boost::json::object PageBody(std::int64_t page, std::int64_t pageSize);

// Sets key to value when value is not empty.
void SetText(boost::json::object& body, std::string_view key, const std::string& value);
// Sets key to the comma-separated parts of value (SplitAll) when value is not empty.
void SetList(boost::json::object& body, std::string_view key, const std::string& value);

// The body as compact JSON, keys in ascending order. Fails with "<context>: ..." when it cannot
// be encoded.
Result<std::string> EncodeBody(const boost::json::object& body, std::string_view context);

// The filter of the personal record searches: "pageNum" and "pageSize", and "userId",
// "teamId", "sparepartId", "item" (split list), "timeStart" and "timeEnd" when given.
struct RecordFlags {
  std::string UserID;
  std::string TeamID;
  std::string SparepartID;
  std::string Items;
  std::string TimeStart;
  std::string TimeEnd;
  int Page = 1;
  int PageSize = 10;
};
boost::json::object RecordFilter(const RecordFlags& flags);

// The query parameters of a filter: a list gives one value per element under its key (a text
// as it is, any other value its default text), any other member one value of its default text
// (integers in decimal, texts as they are). Fails with the cell text's error for a value that
// has no text.
Result<client::QueryValues> FilterToQuery(const boost::json::object& filter);

// FilterToQuery of a page's filter given as JSON text. Fails with "decode page filter: ..." when
// it is no JSON object.
Result<client::QueryValues> PageFilterQuery(const std::string& pageBody);

}  // namespace qor::cmd::part
