// Building blocks of generated records: names, phones, times, user references and field
// definitions with values that fit them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <boost/json.hpp>

#include "sandbox/dataset.h"
#include "sandbox/rng.h"

namespace qor::sandbox {

std::string PersonName(Rng& r);
std::string Phone(Rng& r);
std::string CompanyName(Rng& r);
// A time in the seeded year (epoch milliseconds, whole seconds).
std::int64_t SeedTime(Rng& r);

// {"userId", "displayName", "phone"}: how records refer to a person.
json::object UserRef(const User& u);

// A field definition as the service lists them: fieldName, displayName, formType, isSystem
// (0/1), isNull (0 required / 1 optional), orderId, show, and for choice fields a setting with
// "dataSource" (the options).
json::object FieldDef(std::string_view name, std::string_view label, std::string_view formType,
                      int orderId, bool system = false, bool required = false,
                      std::initializer_list<std::string_view> options = {});

// A value that suits a field definition's form type (text, number, date, select, ...).
json::value FieldValue(Rng& r, const json::object& def, const Dataset& d);

// The values of a list of field definitions, keyed by field name (system fields skipped).
json::object FieldValues(Rng& r, const json::array& defs, const Dataset& d);

}  // namespace qor::sandbox
