/*
 * Turns draws from a caller's random stream into names, phones, times and field values, so the
 * same stream state gives the same record. FieldValues walks a list of definitions such as
 * FieldDef makes and asks FieldValue for each value. The generators advance the stream they are
 * given, so an added draw or a new order of definitions changes what is drawn later.
 */
#include "sandbox/gen.h"

#include <fmt/format.h>

#include "sandbox/names.h"
#include "sandbox/values.h"

namespace qor::sandbox {

std::string PersonName(Rng& r) {
  return std::string(r.Pick(names::kSurnames)) + std::string(r.Pick(names::kGivenNames));
}

// Eleven digits: a three-digit prefix and a number padded to eight, so 138 and 42 give
// 13800000042.
std::string Phone(Rng& r) {
  static constexpr std::array<int, 6> kPrefixes = {138, 139, 150, 186, 177, 135};
  return fmt::format("{}{:08d}", r.Pick(kPrefixes), r.Below(100000000));
}

std::string CompanyName(Rng& r) {
  const auto& place = r.Pick(names::kPlaces);
  std::string city(place.city);
  // The dropped character takes three bytes in UTF-8; a name of three bytes or fewer is kept
  // whole, so this step cannot empty it.
  if (city.size() > 3) city.resize(city.size() - 3);  // drop the trailing 市
  return city + std::string(r.Pick(names::kCompanyNames)) +
         std::string(r.Pick(names::kIndustries)) + std::string(r.Pick(names::kCompanySuffixes));
}

std::int64_t SeedTime(Rng& r) {
  // The offset stays under 365 days and 2024 has 366, so times end before 31 December and are
  // earlier than any write stamp.
  return kSeedEpochMs + static_cast<std::int64_t>(r.Below(365LL * 86400)) * 1000;
}

json::object UserRef(const User& u) {
  return json::object{{"userId", u.id}, {"displayName", u.name}, {"phone", u.phone}};
}

json::object FieldDef(std::string_view name, std::string_view label, std::string_view formType,
                      int orderId, bool system, bool required,
                      std::initializer_list<std::string_view> options) {
  json::object o{{"fieldName", name},
                 {"displayName", label},
                 {"formType", formType},
                 {"isSystem", system ? 1 : 0},
                 {"isNull", required ? 0 : 1},
                 {"orderId", orderId},
                 {"show", true}};
  if (options.size() > 0) {
    json::array ds;
    for (auto opt : options)
      ds.emplace_back(json::string(opt));
    o["setting"] = json::object{{"dataSource", std::move(ds)}, {"isMulti", false}};
  }
  return o;
}

json::value FieldValue(Rng& r, const json::object& def, const Dataset& d) {
  std::string type = Text(def.if_contains("formType"));
  if (type == "number") return r.Between(1, 500);
  if (type == "date" || type == "datetime") return SeedTime(r);
  // With no users in the data set, a user field falls through to the plain text at the end.
  if (type == "user" && !d.users.empty()) return UserRef(d.users[r.Below(d.users.size())]);
  if (type == "select" || type == "radio") {
    const json::value* ds = nullptr;
    if (const auto* s = def.if_contains("setting")) ds = Member(*s, "dataSource");
    if (ds != nullptr && ds->is_array() && !ds->get_array().empty()) {
      const auto& a = ds->get_array();
      return a[r.Below(a.size())];
    }
    return "";
  }
  if (type == "textarea") return json::string(r.Pick(names::kTaskDescriptions));
  if (type == "phone") return json::string(Phone(r));
  return json::string(
      fmt::format("{}-{:04d}", Text(def.if_contains("displayName")), r.Below(10000)));
}

json::object FieldValues(Rng& r, const json::array& defs, const Dataset& d) {
  json::object out;
  for (const auto& v : defs) {
    const auto* def = v.if_object();
    // System fields are skipped before any draw, so they do not shift the values of the fields
    // after them.
    if (def == nullptr || Text(def->if_contains("isSystem")) == "1") continue;
    out[Text(def->if_contains("fieldName"))] = FieldValue(r, *def, d);
  }
  return out;
}

}  // namespace qor::sandbox
