/*
 * Collects the addresses of the nine module objects in one static array, so the returned span
 * stays valid.
 */
#include "sandbox/modules/modules.h"

#include <array>

namespace qor::sandbox {

std::span<const Module* const> Modules() {
  static constexpr std::array<const Module*, 9> kModules = {
      &kTaskModule, &kEventModule,     &kCustomerModule, &kProductModule, &kPartModule,
      &kPaasModule, &kWarehouseModule, &kLabelModule,    &kAccountModule};
  return kModules;
}

}  // namespace qor::sandbox
