// The execution log: after every run the program reports to the service which command ran,
// whether it succeeded, its exit status and how long it took. Reporting is best effort: it is
// skipped without a signed-in profile, bounded by a short deadline, prints nothing and never
// changes the run's output or exit status.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/object.hpp>

#include "cmdutil/factory.h"
#include "config/profile.h"
#include "sys/iostreams.h"

namespace qor::execlog {

// Switches reporting off unless empty, "0" or "false" (any letter case), after trimming.
inline constexpr std::string_view kDisableVar = "QOR_CLI_EXECLOG_DISABLE";

// How long a run waits for its report at most.
inline constexpr std::chrono::milliseconds kReportTimeout{200};

// The body of one report. Keys in this order; "ext" is left out when empty.
struct logExecutionRequest {
  std::string Command;     // "command": the command path, e.g. "qor-cli task search"
  bool Success = false;    // "success"
  int ExitCode = 0;        // "exitCode": 0, 1 or 41
  int64_t DurationMs = 0;  // "durationMs": run time in whole milliseconds
  std::string CLIVersion;  // "cliVersion": the build's version
  std::string Platform;    // "platform": the build's os/arch
  int64_t Timestamp = 0;   // "timestamp": milliseconds since 1970-01-01 UTC
  std::string Ext;         // "ext": the arguments joined by single blanks

  // The JSON object of the report. Never fails.
  boost::json::object ToJSON() const;
};

// Whether reporting is switched off by QOR_CLI_EXECLOG_DISABLE in env. Never fails.
bool disabled(const sys::Environment& env);

// The profile a run worked on: the configuration loaded as commands load it, with profileName
// (the --profile value, "" for the current profile); for the run's own --profile that is the
// configuration the run already holds (Factory::Config), loaded now only when the command did
// not load it. Returns nothing when the configuration cannot be found or loaded; never fails
// otherwise and prints nothing.
std::optional<config::Profile> currentProfileBestEffort(cmdutil::Factory& f,
                                                        const std::string& profileName);

// Sends report to baseURL (trimmed, trailing "/" removed) + "/api/voice" as
// POST "/outside/cli/execLog" with token and the program's report secret, waiting at most
// kReportTimeout. The answer is read as an account-service envelope and discarded. Every
// failure (deadline, transport, status, decoding) is swallowed; nothing is printed.
void sendReport(std::string_view baseURL, std::string_view token,
                const logExecutionRequest& report);

// Reports one finished run: the command path (Execute's lookup), whether it succeeded, its
// exit status, its duration and its arguments joined by blanks, for the profile named
// profileName. Does nothing when reporting is disabled, when the path holds "completion" or
// "__complete", when the arguments hold "-h", "-v", "--help" or "--version", or when the
// profile cannot be loaded or has a blank token. Never fails and prints nothing; waits at most
// kReportTimeout for the service.
void LogExecution(cmdutil::Factory& f, const std::string& profileName, std::string_view commandPath,
                  bool success, int exitCode, int64_t durationMs, std::string_view joinedArgs);

}  // namespace qor::execlog
