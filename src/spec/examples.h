// The spec files shipped beside the program for the services that the built-in catalogue does
// not hold (warehouse, label): share/qor-cli/specs of the installation.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qor::spec {

// Whether the built-in catalogue holds any method of service (exact name).
bool BuiltInHasService(std::string_view service);

// The directory of the installed example spec files: share/qor-cli/specs beside the
// directory of the running executable's bin directory, when it is a directory.
std::optional<std::string> InstalledExampleSpecs();

// The one-line hint for a method of service that no spec file declares, when service is not in
// the built-in catalogue: how spec files are used, and where the installed example files are
// (naming them as the service's when they have a directory of that name). Empty for a service
// of the built-in catalogue.
std::string MissingServiceHint(std::string_view service);

}  // namespace qor::spec
