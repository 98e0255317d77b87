// The service-relevant slots of the business module table: which services exist, where their
// methods live under the profile's base URL, and how their answers are wrapped.
#pragma once

#include <span>
#include <string_view>

namespace qor::client {

struct ServiceModule {
  std::string_view name;      // lower case, the service's name
  std::string_view basePath;  // "" when the methods' paths are full paths under the base URL
  std::string_view envelope;  // "common" for the common envelope
};

// The eight business modules in their table order: task, event, customer, product, label,
// part, warehouse, paas. Never fails.
std::span<const ServiceModule> ServiceModules();

}  // namespace qor::client
