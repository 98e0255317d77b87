// The report sent to the service when a user approves a CLI authorization session.
#pragma once

#include <string_view>

#include "sys/iostreams.h"

namespace qor::execlog {

// Reports {"command":"user approve","success":true,"exitCode":0,"durationMs":0,"cliVersion",
// "platform","timestamp"} through the execution log's sendReport to baseURL with the token
// (trimmed). Skipped when the token is blank or reporting is disabled in env (disabled). Every
// failure is ignored; never prints and waits at most kReportTimeout.
void LogCLIApproved(const sys::Environment& env, std::string_view baseURL, std::string_view token);

}  // namespace qor::execlog
