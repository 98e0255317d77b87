/*
 * Renders the shared start of typed records from a row's seed, and builds the row and type entry
 * for records created by a write. StartTyped either finishes a created record or hands back the
 * first draws, with which RenderTyped goes on.
 */
#include "sandbox/typed_records.h"

#include "sandbox/gen.h"

namespace qor::sandbox {

TypedCore DrawTypedCore(const Dataset& d, const TypedTable& t, const Row& row) {
  const std::vector<RecordType>& types = d.*t.types;
  TypedCore c{Rng(row.seed)};
  // A reference, so each draw advances the stream stored in c and the caller's later draws
  // continue after these. Reordering or adding a draw here changes the values that follow.
  Rng& r = c.rest;
  // Points into the data set's own vector, so the core must not outlive it.
  c.type = &types[r.Below(types.size())];
  c.state = PickWeighted(r, t.states);
  c.customer = PickSeeded(r, d.seeded().customers);
  c.executor = 1 + r.Below(5);
  c.createTime = SeedTime(r);
  return c;
}

std::optional<TypedCore> StartTyped(json::object& record, const Dataset& d, const TypedTable& t,
                                    std::size_t i) {
  const Row& row = (d.*t.rows)[i];
  record = json::object{{"id", d.UUIDFor(t.salt, i)}, {t.numberKey, t.number(d, i)}};
  if (RenderCreated(record, row)) return std::nullopt;
  return DrawTypedCore(d, t, row);
}

Row CreatedRow(const Dataset& d, const TypedTable& t, std::size_t index, const RecordType& type) {
  Row row;
  row.seed = d.NewSeed(t.salt, index);
  row.patch[kCreatedMark] = true;
  row.patch["templateId"] = type.id;
  row.patch["templateName"] = type.name;
  return row;
}

json::object TypeEntry(const RecordType& t) {
  return json::object{{"id", t.id},
                      {"name", t.name},
                      {"enabled", t.enabled ? 1 : 0},
                      {"modifyUserName", t.modifyUser},
                      {"modifyTime", t.modifyTime}};
}

}  // namespace qor::sandbox
