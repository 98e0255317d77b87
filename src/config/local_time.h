// Local time stamps in RFC 3339 form, as stored in the configuration and credentials files.
#pragma once

#include <chrono>
#include <string>

namespace qor::config {

// t in the local time zone as "2026-08-14T17:23:04+08:00": date, "T", time to the second, then
// the offset from UTC as +hh:mm or -hh:mm, or "Z" when the offset is zero. Never fails (a time
// the C library cannot convert is written in UTC).
std::string formatRFC3339Local(std::chrono::system_clock::time_point t);

}  // namespace qor::config
