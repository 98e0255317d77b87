/*
 * Turns a failed run's error into output, either text lines or one JSON record. The format comes
 * from the flag or the environment, and a raw scan of the arguments can supply the flag's value
 * when parsing failed. The record is gathered from the payloads found in the error's cause chain,
 * with service details taking precedence over an HTTP body. WriteError uses that record for JSON
 * only; text needs just the message and the chain's hint.
 */
#include "cmd/root/error_report.h"

#include <ostream>

#include "config/store.h"
#include "errors/hint.h"
#include "errors/payloads.h"
#include "text/ascii.h"
#include "text/controls.h"
#include "text/json.h"
#include "text/quote.h"

namespace qor::cmd::root {
namespace {

namespace json = boost::json;

// The code and message of a JSON object in an HTTP error's body, as the service's envelope
// names them ("code", "message" or "msg").
void addBodyDetails(json::object& record, const std::string& body) {
  // A body that is not a JSON object adds nothing to the record.
  auto doc = text::ParseJSON(body);
  if (!doc || !doc->is_object()) return;
  const json::object& o = doc->as_object();
  if (const json::value* code = o.if_contains("code");
      code != nullptr && (code->is_number() || code->is_string())) {
    record["code"] = *code;
  }
  // A "message" that is not a string does not end the search, so "msg" is still tried.
  for (const char* key : {"message", "msg"}) {
    if (const json::value* m = o.if_contains(key); m != nullptr && m->is_string()) {
      record["service_message"] = m->as_string();
      break;
    }
  }
}

std::string signInHint(const sys::Environment& env, const std::string& profile) {
  const std::string token = env.Get(std::string(config::kTokenVar));
  // A token of blanks alone counts as unset, so the hint then depends on the profile.
  if (!text::TrimASCIISpace(token).empty()) {
    return "the service refused the token of QOR_CLI_TOKEN: set a valid one, or unset it and "
           "sign in again with `qor-cli auth login`";
  }
  if (!text::TrimASCIISpace(profile).empty()) {
    return "sign in again with `qor-cli --profile " + text::Quote(profile) + " auth login`";
  }
  return "sign in again with `qor-cli auth login`";
}

}  // namespace

std::optional<ErrorFormat> ParseErrorFormat(std::string_view word) {
  const std::string w = text::LowerTrimmed(word);
  if (w == "text") return ErrorFormat::Text;
  if (w == "json") return ErrorFormat::JSON;
  return std::nullopt;
}

std::optional<std::string> ErrorFormatWord(const std::vector<std::string>& args) {
  static constexpr std::string_view kFlag = "--error-format";
  std::optional<std::string> word;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") break;
    // As the last word the flag has no value, and a value found earlier stands.
    if (a == kFlag && i + 1 < args.size()) {
      word = args[++i];
    } else if (a.size() > kFlag.size() && a.starts_with(kFlag) && a[kFlag.size()] == '=') {
      // "--error-format=" yields an empty word, not nullopt, so it still counts as given.
      word = a.substr(kFlag.size() + 1);
    }
  }
  return word;
}

ErrorFormat ChosenErrorFormat(const std::optional<std::string>& flag, const sys::Environment& env) {
  // A given flag settles the format: even an invalid one never falls back to the environment.
  if (flag) return ParseErrorFormat(*flag).value_or(ErrorFormat::Text);
  return ParseErrorFormat(env.Get(std::string(kErrorFormatVar))).value_or(ErrorFormat::Text);
}

json::object ErrorRecord(const Error& err, int exitStatus, const sys::Environment& env,
                         const std::string& profile) {
  json::object record;
  if (const auto* api = FindCause<APIError>(err)) {
    record["code"] = api->code;
    if (!api->service.empty()) record["service"] = api->service;
    record["service_message"] = api->message;
  }
  if (const auto* http = FindCause<HTTPStatusError>(err)) {
    record["http_status"] = http->status;
    // An APIError has already set service_message, so the body cannot overwrite its code.
    if (!record.contains("service_message")) addBodyDetails(record, http->body);
    // True for 401 and 403 only: 401 | 2 is 403, while 402 | 2 stays 402.
    if ((http->status | 2) == 403) record["hint"] = signInHint(env, profile);
  }
  if (const Hint* hint = FindHint(err); hint != nullptr && !record.contains("hint"))
    record["hint"] = hint->text;
  record["exit_status"] = exitStatus;
  record["message"] = err.message();
  return text::SortedKeys(json::value(std::move(record))).as_object();
}

void WriteError(std::ostream& out, ErrorFormat format, const Error& err, int exitStatus,
                const sys::Environment& env, const std::string& profile) {
  if (format == ErrorFormat::JSON) {
    // Compact JSON escapes every control character, so the line is safe on a terminal too.
    auto line = text::EncodeCompact(ErrorRecord(err, exitStatus, env, profile));
    // If encoding fails, control falls through to the text form, so the error is still reported.
    if (line) {
      out << *line << "\n";
      return;
    }
  }
  out << "Error: " << text::EscapeControls(err.message()) << "\n";
  if (const Hint* hint = FindHint(err)) out << "hint: " << text::EscapeControls(hint->text) << "\n";
}

}  // namespace qor::cmd::root
