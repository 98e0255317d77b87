// The report sent to the service when a user approves a CLI authorization session.
#pragma once

#include <string_view>

#include "cmdutil/iostreams.h"

namespace qor::execlog {

// Posts the record {"command":"user approve","success":true,"exitCode":0,"durationMs":0,
// "cliVersion","platform","timestamp"} to "<baseURL trimmed, without trailing "/">/api/voice/
// outside/cli/execLog" with the token (trimmed) and the "X-Cli-Secret" header, waiting at most
// 200 milliseconds. Skipped when the token is blank or QOR_CLI_EXECLOG_DISABLE in env holds
// anything but "", "0" or "false" (any case). Every failure is ignored; never prints.
void LogCLIApproved(const cmdutil::Environment& env, std::string_view baseURL,
                    std::string_view token);

}  // namespace qor::execlog
