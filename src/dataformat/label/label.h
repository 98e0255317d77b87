// Intelligent tags (labels) shared by several modules: which business type each module's tags
// are filed under, the body of the tag-group list, and the flattening of the groups into one
// row per tag.
#pragma once

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dataformat/common/records.h"
#include "errors/error.h"

namespace qor::dataformat::label {

// The business type of a module's tags: task TASK, event EVENT, customer CUSTOMER, product
// PRODUCT_LIST, part PART2_SPAREPART. module is matched without surrounding white space and
// without regard to ASCII case; nothing for any other module.
std::optional<std::string_view> BizType(std::string_view module);

// The modules BizType knows, sorted and joined with ", " ("customer, event, part, product,
// task").
std::string SupportedBizTypes();
// The same modules as a list, in the same order.
std::vector<std::string> BizTypeModules();

// The body of the tag-group list: "pageNum", "pageSize", "keyword" (also when empty), and
// "appId" and "bizType" both the business type, as compact JSON. Fails with "marshal request
// body: ..." when it cannot be encoded.
Result<std::string> BuildListBody(std::string_view bizType, std::string_view keyword,
                                  std::int64_t page, std::int64_t pageSize);

// The groups of a tag-group answer (raw JSON text) flattened into one row per tag: groupName
// (String of the group's "groupName"), id, name, logoColor and enabled (the tag's own values,
// null when missing), for each object item of each object group of "list" and of the group's
// "labelList". The page is pageNum, pageSize and total as integers (0 when they do not read);
// no total pages, no raw rows. An answer that is no object gives no rows. Fails with the
// decoder's error.
Result<common::ListView> FlattenGroups(std::string_view data);

}  // namespace qor::dataformat::label
