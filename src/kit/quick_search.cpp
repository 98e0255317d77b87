/*
 * Encodes the quick body of a typed search, and registers the flags and declared outputs of a
 * detail command. The two flag functions are layered: the one with the id adds its flag, then
 * hands over to the other.
 */
#include "kit/quick_search.h"

#include <fmt/format.h>
#include <boost/json.hpp>

#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "text/json.h"

namespace qor::kit {

Result<std::string> TypedSearchBody(std::string_view pageKey, std::string_view keyword,
                                    std::string_view templateID, std::string_view state,
                                    std::int64_t page, std::int64_t pageSize) {
  boost::json::object o;
  // Empty text filters are left out, while the page and size are set even when zero. With pageKey
  // "pageNum", keyword "ab", page 2, size 20 and the rest empty, the object is
  // {"keyword":"ab","pageNum":2,"pageSize":20}.
  if (!keyword.empty()) o["keyword"] = keyword;
  o[pageKey] = page;
  o["pageSize"] = pageSize;
  if (!state.empty()) o["state"] = state;
  if (!templateID.empty()) o["templateId"] = templateID;
  auto encoded = text::EncodeCompact(o);
  if (!encoded) return FailWrap(encoded.error(), "marshal request body");
  return std::move(*encoded);
}

void AddDetailViewFlags(CLI::App* cmd, cmdutil::Factory& f, bool& formatData, std::string& fields,
                        std::string_view noun) {
  cmdutil::BoolFlag(cmd, f, "--format-data", formatData,
                    fmt::format("format {} fields with field labels and readable values", noun));
  cmdutil::StringFlag(cmd, f, "--fields", fields,
                      "fields to include when --format-data is set, comma separated");
  cmdutil::DeclareOutput(f, cmd, "raw");
  cmdutil::DeclareOutput(f, cmd, "DetailResult");
}

void AddDetailFlags(CLI::App* cmd, cmdutil::Factory& f, std::string& id, bool& formatData,
                    std::string& fields, std::string_view noun) {
  cmdutil::StringFlag(cmd, f, "--id", id, fmt::format("{} id (required)", noun));
  // Also declares both outputs, so they are not declared here again.
  AddDetailViewFlags(cmd, f, formatData, fields, noun);
}

}  // namespace qor::kit
