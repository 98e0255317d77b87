// The business modules of the stand-in (one file each, see README.md here) and what they read
// of each other: records refer to each other (a work order names its customer), so the few
// lookups one module makes in another's records are declared here and defined by the owner.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <boost/json.hpp>

#include "sandbox/dataset.h"
#include "sandbox/module.h"

namespace qor::sandbox {

extern const Module kTaskModule;
extern const Module kEventModule;
extern const Module kCustomerModule;
extern const Module kProductModule;
extern const Module kPartModule;
extern const Module kPaasModule;
extern const Module kWarehouseModule;
// Intelligent tags (a service outside the built-in catalogue).
extern const Module kLabelModule;
// The account service and the execution log.
extern const Module kAccountModule;

// A customer as other records quote it.
struct CustomerBrief {
  std::string id;
  std::string name;
  std::string serialNumber;
  std::string linkmanId;
  std::string linkmanName;
  std::string linkmanPhone;
  std::string linkmanEmail;
  json::object address;  // province, city, dist, address, latitude, longitude
};

// The number of a work order ("TKA00000001") and of an event ("EVA00000001").
std::string TaskNo(const Dataset& d, std::size_t i);
std::string EventNo(const Dataset& d, std::size_t i);

std::optional<std::size_t> FindCustomer(const Dataset& d, std::string_view id);
CustomerBrief BriefOfCustomer(const Dataset& d, std::size_t i);
// Whether a customer is of the VIP level (its "field_level" custom field).
bool CustomerIsVIP(const Dataset& d, std::size_t i);
// A customer's name, cheaper than rendering the record.
std::string CustomerName(const Dataset& d, std::size_t i);
// The number a seeded customer was generated with ("CA000001").
std::string CustomerSerial(const Dataset& d, std::size_t i);
// {"id", "name", "serialNumber"} of a product, as work orders and events list them.
json::object ProductRef(const Dataset& d, std::size_t i);

}  // namespace qor::sandbox
