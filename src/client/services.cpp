/*
 * Hands out a fixed table, built at compile time, as a read-only span; its static storage keeps
 * the span valid after the call.
 */
#include "client/services.h"

#include <array>

namespace qor::client {

std::span<const ServiceModule> ServiceModules() {
  static constexpr std::array<ServiceModule, 8> modules = {{
      {"task", "", "common"},
      {"event", "", "common"},
      {"customer", "", "common"},
      {"product", "", "common"},
      {"label", "", "common"},
      {"part", "", "common"},
      {"warehouse", "", "common"},
      {"paas", "/api/paas", "common"},
  }};
  return modules;
}

}  // namespace qor::client
