// Random identifiers for installations and login flows.
#pragma once

#include <string>

namespace qor::config {

// 16 bytes from the operating system's cryptographic random source as 32 lower-case hex
// digits. If that source fails, "qor-cli-" followed by the current time in decimal
// nanoseconds since 1970-01-01 UTC. Never fails.
std::string randomID();

}  // namespace qor::config
