#include "sandbox/typed_records.h"

#include "sandbox/gen.h"

namespace qor::sandbox {

TypedCore DrawTypedCore(const Dataset& d, Rng& r, const std::vector<RecordType>& types,
                        std::span<const Weighted> states) {
  TypedCore c;
  c.type = r.Below(types.size());
  c.state = PickWeighted(r, states);
  c.customer = PickSeeded(r, d.seeded().customers);
  c.executor = 1 + r.Below(5);
  c.createTime = SeedTime(r);
  return c;
}

Row CreatedRow(const Dataset& d, std::uint64_t salt, std::size_t index, const RecordType& type) {
  Row row;
  row.seed = d.NewSeed(salt, index);
  row.patch[kCreatedMark] = true;
  row.patch["templateId"] = type.id;
  row.patch["templateName"] = type.name;
  return row;
}

boost::json::object TypeEntry(const RecordType& t) {
  return boost::json::object{{"id", t.id},
                             {"name", t.name},
                             {"enabled", t.enabled ? 1 : 0},
                             {"modifyUserName", t.modifyUser},
                             {"modifyTime", t.modifyTime}};
}

}  // namespace qor::sandbox
