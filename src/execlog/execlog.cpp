/*
 * Turns one finished run into a JSON report and posts it under a short deadline. LogExecution
 * drives the work: it tests the cheap reasons to stay silent first, then gets the profile through
 * currentProfileBestEffort, fills a logExecutionRequest and hands it to sendReport. A step that
 * fails just returns, since no function here passes an error to its caller. The log therefore has
 * no say in how the run ends.
 */
#include "execlog/execlog.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <streambuf>
#include <vector>

#include "buildinfo/buildinfo.h"
#include "client/context.h"
#include "client/envelope.h"
#include "client/http_client.h"
#include "cmdutil/context.h"
#include "qor/build_settings.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace qor::execlog {
namespace {

// Command words whose runs are never reported: the completion command and the shell's
// completion request.
constexpr std::array<std::string_view, 2> kSkippedCommandWords = {"completion", "__complete"};
// Arguments that ask for help or the version instead of running a command.
constexpr std::array<std::string_view, 4> kSkippedArgs = {"-h", "-v", "--help", "--version"};

constexpr std::string_view kReportPath = "/outside/cli/execLog";
constexpr std::string_view kSecretHeader = "X-Cli-Secret";

// The words of s separated by runs of white space.
std::vector<std::string_view> fields(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && text::IsASCIISpace(s[i]))
      ++i;
    std::size_t start = i;
    while (i < s.size() && !text::IsASCIISpace(s[i]))
      ++i;
    // Blanks at the end of s leave start equal to i, so they add no empty word: " a  b " gives "a"
    // and "b". The words are views into s and must not outlive it.
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

template <std::size_t N>
bool anyWordIn(std::string_view text, const std::array<std::string_view, N>& set) {
  // Compares whole words, so "--help" matches but "--helper" does not.
  for (std::string_view w : fields(text)) {
    if (std::find(set.begin(), set.end(), w) != set.end()) return true;
  }
  return false;
}

// Swallows whatever is written to it.
class NullStream : public std::ostream {
 public:
  NullStream() : std::ostream(&buf_) {}

 private:
  struct Buf : std::streambuf {
    // With no buffer set, each character written arrives here. not_eof gives a value other than
    // end-of-file for any c, so the stream never turns to a failed state.
    int overflow(int c) override { return traits_type::not_eof(c); }
  } buf_;
};

// The cast cuts off toward zero: 1.9996 s after the epoch gives 1999.
int64_t unixMillis(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

}  // namespace

boost::json::object logExecutionRequest::ToJSON() const {
  boost::json::object o;
  o["command"] = Command;
  o["success"] = Success;
  o["exitCode"] = ExitCode;
  o["durationMs"] = DurationMs;
  o["cliVersion"] = CLIVersion;
  o["platform"] = Platform;
  o["timestamp"] = Timestamp;
  if (!Ext.empty()) o["ext"] = Ext;
  return o;
}

bool disabled(const sys::Environment& env) {
  const std::string raw = env.Get(std::string(kDisableVar));
  std::string_view v = text::TrimSpace(raw);
  // Any other text switches reporting off, even "no" or "off"; only an empty value, "0" and
  // "false" leave it on. v is a view into raw, which is why raw is kept as a local.
  return !(v.empty() || v == "0" || text::EqualFoldASCII(v, "false"));
}

std::optional<config::Profile> currentProfileBestEffort(cmdutil::Factory& f,
                                                        const std::string& profileName) {
  // The run's own profile is the one its command loaded (or would have): the files are read
  // once per run.
  if (profileName == f.root.Profile) {
    auto ctx = f.Config();
    if (!ctx) return std::nullopt;
    return (*ctx)->profile();
  }
  // Another profile name needs a load of its own. The profile is returned by value, so it outlives
  // the local ctx.
  auto ctx = cmdutil::LoadConfigContext(f, profileName);
  if (!ctx) return std::nullopt;
  return ctx->profile();
}

void sendReport(std::string_view baseURL, std::string_view token,
                const logExecutionRequest& report) {
  // Blanks go first: in "base/ " the slash is not at the end until the blank is gone, and would
  // otherwise stay in front of "/api/voice".
  std::string base(text::TrimTrailingSlashes(text::TrimSpace(baseURL)));
  client::HTTPClient http = client::NewHTTPClient(base + "/api/voice", token);
  client::Context ctx = client::Background().WithTimeout(kReportTimeout);
  const boost::json::value body = report.ToJSON();
  const client::Headers headers = {{std::string(kSecretHeader), QOR_SETTING_EXECLOG_SECRET}};
  boost::json::value answer;
  auto sent = http.RequestJSON(ctx, "POST", kReportPath, {}, headers, &body, &answer);
  // as_object throws for any other kind of JSON value, so the kind is checked before the envelope
  // is read.
  if (!sent || !answer.is_object()) return;
  // The account service's envelope; its verdict changes nothing for the run.
  (void)client::unwrapUser(answer.as_object());
}

void LogExecution(cmdutil::Factory& f, const std::string& profileName, std::string_view commandPath,
                  bool success, int exitCode, int64_t durationMs, std::string_view joinedArgs) {
  // These three checks need only the environment and the two texts, so a skipped run never loads a
  // profile for its report.
  if (disabled(f.env)) return;
  if (anyWordIn(commandPath, kSkippedCommandWords)) return;
  if (anyWordIn(joinedArgs, kSkippedArgs)) return;

  auto profile = currentProfileBestEffort(f, profileName);
  if (!profile || text::TrimSpace(profile->Token).empty()) return;

  const buildinfo::Info& info = buildinfo::Current();
  logExecutionRequest report;
  report.Command = std::string(commandPath);
  report.Success = success;
  report.ExitCode = exitCode;
  report.DurationMs = durationMs;
  report.CLIVersion = info.Version;
  report.Platform = info.Platform;
  // The time at which the report is built, not the start of the command; the run's length travels
  // separately in DurationMs.
  report.Timestamp = unixMillis(f.now());
  report.Ext = std::string(joinedArgs);

  // ResolvedBaseURL takes a stream to write to; this one discards the text, which keeps the report
  // silent.
  NullStream quiet;
  sendReport(profile->ResolvedBaseURL(f.env, quiet), profile->Token, report);
}

}  // namespace qor::execlog
