// What work orders and events share: both are typed records with a workflow state, drawn the
// same way from their own tables (passed as a TypedTable), created the same way, and listing
// their types the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json.hpp>

#include "sandbox/dataset.h"
#include "sandbox/picks.h"
#include "sandbox/rng.h"

namespace qor::sandbox {

// A table of typed records: where a data set keeps its rows and types, its salt, the member and
// form of its record numbers, and the weights of its states.
struct TypedTable {
  std::vector<Row> Dataset::*rows;
  std::vector<RecordType> Dataset::*types;
  std::uint64_t salt;
  std::string_view numberKey;  // "taskNo", "eventNo"
  std::string (*number)(const Dataset&, std::size_t);
  std::span<const Weighted> states;
};

// The cheap first draws of a seeded typed record, enough for the usual search filters, and the
// record's stream after them.
struct TypedCore {
  Rng rest;
  const RecordType* type = nullptr;
  std::string_view state;
  std::optional<std::size_t> customer;  // a seeded customer
  std::size_t executor = 0;             // index into Dataset::users
  std::int64_t createTime = 0;
};

// Draws the first values of a row's stream: type, state (weighted), customer, executor and
// creation time, in this order.
TypedCore DrawTypedCore(const Dataset& d, const TypedTable& t, const Row& row);

// Starts rendering record i: `record` gets the members every record has ("id" and the number).
// A record created through a write is then complete and nothing is returned; a seeded record
// gives its first draws.
std::optional<TypedCore> StartTyped(json::object& record, const Dataset& d, const TypedTable& t,
                                    std::size_t i);

// Renders record i: the members every record has ("id" and the number); for a seeded record,
// then fill(record, core) with its first draws, and the row's patch over all of it.
template <class Fill>
json::object RenderTyped(const Dataset& d, const TypedTable& t, std::size_t i, Fill&& fill) {
  json::object record;
  if (std::optional<TypedCore> core = StartTyped(record, d, t, i)) {
    fill(record, *core);
    ApplyPatch(record, (d.*t.rows)[i].patch);
  }
  return record;
}

// The row of a record created through a write as the index-th of its table: its seed, the
// created mark and the members naming its type ("templateId", "templateName").
Row CreatedRow(const Dataset& d, const TypedTable& t, std::size_t index, const RecordType& type);

// {"id", "name", "enabled", "modifyUserName", "modifyTime"}: a type as the type lists show it.
json::object TypeEntry(const RecordType& t);

}  // namespace qor::sandbox
