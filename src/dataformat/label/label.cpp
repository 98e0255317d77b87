/*
 * Maps a module name to the business type its tags are filed under, encodes the tag-group request
 * and turns the grouped answer into a flat table. The module lookups and both listings read the
 * same constant table, so a row added there reaches all of them. The request builder takes a
 * business type, as the lookup returns it, not a module name.
 */
#include "dataformat/label/label.h"

#include <array>
#include <boost/json.hpp>

#include "dataformat/common/decode.h"
#include "dataformat/common/fixed_table.h"
#include "dataformat/common/value_int.h"
#include "dataformat/common/value_text.h"
#include "text/ascii.h"
#include "text/json.h"

namespace qor::dataformat::label {
namespace {

struct BizTypeEntry {
  std::string_view module;
  std::string_view bizType;
};

// Sorted by module: SupportedBizTypes lists them in this order.
constexpr std::array<BizTypeEntry, 5> kBizTypes{{
    {"customer", "CUSTOMER"},
    {"event", "EVENT"},
    {"part", "PART2_SPAREPART"},
    {"product", "PRODUCT_LIST"},
    {"task", "TASK"},
}};

// The first text of each pair matches a key FlattenGroups writes into its rows, so the two lists
// must change together.
constexpr std::array<common::FixedColumn, 5> kColumns{{
    {"groupName", "标签分组"},
    {"id", "标签ID"},
    {"name", "标签名称"},
    {"logoColor", "颜色"},
    {"enabled", "是否启用"},
}};

// A missing key and a value that does not read as an integer both give 0, so a caller cannot tell
// either from a real 0.
std::int64_t intMember(const boost::json::object& o, std::string_view key) {
  const auto* v = o.if_contains(key);
  return v == nullptr ? 0 : common::Int(*v).value_or(0);
}

}  // namespace

std::optional<std::string_view> BizType(std::string_view module) {
  // The table holds lower-case names, so only the argument is folded: " Task " becomes "task" and
  // gives "TASK".
  std::string key = text::LowerTrimmed(module);
  for (const auto& e : kBizTypes) {
    // The view returned points at a literal of the table, not at key, so it stays valid after the
    // call.
    if (e.module == key) return e.bizType;
  }
  return std::nullopt;
}

std::vector<std::string> BizTypeModules() {
  std::vector<std::string> out;
  for (const auto& e : kBizTypes)
    out.emplace_back(e.module);
  return out;
}

std::string SupportedBizTypes() {
  std::string out;
  for (const auto& e : kBizTypes) {
    if (!out.empty()) out += ", ";
    out += e.module;
  }
  return out;
}

Result<std::string> BuildListBody(std::string_view bizType, std::string_view keyword,
                                  std::int64_t page, std::int64_t pageSize) {
  boost::json::object body{{"pageNum", page},
                           {"pageSize", pageSize},
                           {"keyword", keyword},
                           {"appId", bizType},
                           {"bizType", bizType}};
  // Sorting makes the encoded order independent of the order written above: appId, bizType,
  // keyword, pageNum, pageSize.
  auto encoded = text::EncodeCompact(text::SortedKeys(body));
  if (!encoded) return FailWrap(encoded.error(), "marshal request body");
  return encoded;
}

Result<common::ListView> FlattenGroups(std::string_view data) {
  auto decoded = common::DecodeGeneric(data);
  if (!decoded) return std::unexpected(decoded.error());
  // obj is a reference and needs an object that outlives this statement. With the empty one, an
  // answer that is a list or null takes the same path and still gets its columns, with page
  // numbers of 0.
  static const boost::json::object kEmpty;
  const boost::json::object& obj = decoded->is_object() ? decoded->get_object() : kEmpty;
  common::ListView r;
  r.Columns = common::FixedColumns(kColumns);
  for (const auto* group : common::ObjectItems(obj.if_contains("list"))) {
    const auto* nameValue = group->if_contains("groupName");
    std::string groupName = nameValue == nullptr ? "" : common::String(*nameValue);
    for (const auto* tag : common::ObjectItems(group->if_contains("labelList"))) {
      // The group's name is repeated on each of its tags: two tags give two rows with one
      // groupName, and a group without tags leaves no row.
      r.Rows.push_back(boost::json::object{{"groupName", groupName},
                                           {"id", common::Member(*tag, "id")},
                                           {"name", common::Member(*tag, "name")},
                                           {"logoColor", common::Member(*tag, "logoColor")},
                                           {"enabled", common::Member(*tag, "enabled")}});
    }
  }
  r.Page = common::PageInfo{.Page = intMember(obj, "pageNum"),
                            .PageSize = intMember(obj, "pageSize"),
                            .TotalElements = intMember(obj, "total"),
                            .TotalPages = 0};
  return r;
}

}  // namespace qor::dataformat::label
