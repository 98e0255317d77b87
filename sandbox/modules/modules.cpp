#include "sandbox/modules/modules.h"

#include <array>

namespace qor::sandbox {

std::span<const Module* const> Modules() {
  static constexpr std::array<const Module*, 7> kModules = {
      &kTaskModule, &kEventModule, &kCustomerModule, &kProductModule,
      &kPartModule, &kPaasModule,  &kAccountModule};
  return kModules;
}

}  // namespace qor::sandbox
