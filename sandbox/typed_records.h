// What work orders and events share: both are typed records with a workflow state, drawn the
// same way from their own type and state tables, and both list their types the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <boost/json.hpp>

#include "sandbox/dataset.h"
#include "sandbox/picks.h"
#include "sandbox/rng.h"

namespace qor::sandbox {

// The cheap first draws of a typed record, enough for the usual search filters.
struct TypedCore {
  std::size_t type = 0;  // index into the type table
  std::string_view state;
  std::optional<std::size_t> customer;  // a seeded customer
  std::size_t executor = 0;             // index into Dataset::users
  std::int64_t createTime = 0;
};

// Draws the first values of a record's stream: type, state (weighted), customer, executor and
// creation time, in this order.
TypedCore DrawTypedCore(const Dataset& d, Rng& r, const std::vector<RecordType>& types,
                        std::span<const Weighted> states);

// The row of a typed record created through a write as the index-th of its table (salt): its
// seed, the created mark and the members naming its type ("templateId", "templateName").
Row CreatedRow(const Dataset& d, std::uint64_t salt, std::size_t index, const RecordType& type);

// {"id", "name", "enabled", "modifyUserName", "modifyTime"}: a type as the type lists show it.
boost::json::object TypeEntry(const RecordType& t);

}  // namespace qor::sandbox
