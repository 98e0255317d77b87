#include "execlog/approved.h"

#include <boost/json.hpp>
#include <chrono>

#include "buildinfo/buildinfo.h"
#include "client/http_client.h"
#include "qor/build_settings.h"
#include "text/utf8.h"

namespace qor::execlog {
namespace {

constexpr std::chrono::milliseconds kReportTimeout{200};

bool reportingDisabled(const cmdutil::Environment& env) {
  const std::string raw = env.Get("QOR_CLI_EXECLOG_DISABLE");
  std::string v(text::TrimSpace(raw));
  for (auto& c : v)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return !(v.empty() || v == "0" || v == "false");
}

std::string_view trimSlashes(std::string_view s) {
  while (!s.empty() && s.back() == '/')
    s.remove_suffix(1);
  return s;
}

}  // namespace

void LogCLIApproved(const cmdutil::Environment& env, std::string_view baseURL,
                    std::string_view token) {
  std::string_view tok = text::TrimSpace(token);
  if (reportingDisabled(env) || tok.empty()) return;
  const auto& info = buildinfo::Current();
  boost::json::object record;
  record["command"] = "user approve";
  record["success"] = true;
  record["exitCode"] = 0;
  record["durationMs"] = std::int64_t{0};
  record["cliVersion"] = info.Version;
  record["platform"] = info.Platform;
  record["timestamp"] =
      static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count());
  std::string base(trimSlashes(text::TrimSpace(baseURL)));
  client::HTTPClient http = client::NewHTTPClient(base + "/api/voice", tok);
  http.Timeout = kReportTimeout;
  boost::json::value body = std::move(record);
  client::Headers headers{{"X-Cli-Secret", QOR_SETTING_EXECLOG_SECRET}};
  (void)http.RequestJSON(client::Background().WithTimeout(kReportTimeout), "POST",
                         "/outside/cli/execLog", {}, headers, &body, nullptr);
}

}  // namespace qor::execlog
