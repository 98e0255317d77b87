/*
 * Builds a fixed success report for an approved session and passes it to sendReport, with the same
 * off switch as LogExecution but the caller's token instead of a profile's.
 */
#include "execlog/approved.h"

#include <chrono>

#include "buildinfo/buildinfo.h"
#include "execlog/execlog.h"
#include "text/utf8.h"

namespace qor::execlog {

void LogCLIApproved(const sys::Environment& env, std::string_view baseURL, std::string_view token) {
  std::string_view tok = text::TrimSpace(token);
  if (disabled(env) || tok.empty()) return;
  const buildinfo::Info& info = buildinfo::Current();
  logExecutionRequest report;
  report.Command = "user approve";
  report.Success = true;
  report.ExitCode = 0;
  report.DurationMs = 0;
  report.CLIVersion = info.Version;
  report.Platform = info.Platform;
  // Ext stays empty, so ToJSON leaves the "ext" key out of this report.
  report.Timestamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  sendReport(baseURL, tok, report);
}

}  // namespace qor::execlog
