/*
 * Carries warehouse commands from their parsed flags to the service and on to the output. Flag
 * text becomes id lists and booleans, a body given whole can have its id replaced, and the
 * finished body goes out through kit::CallMethod, while searches and details go through kit's run
 * functions with a formatter bound to the record kind. Errors travel back as Result values, so a
 * failed call ends a write before its success line. Nothing is kept between calls. A destructive
 * command has to confirm before it sends, because the sending step looks only at the dry-run flag.
 */
#include "cmd/warehouse/shared.h"

#include <fmt/format.h>
#include <boost/json.hpp>
#include <charconv>

#include "cmd/warehouse/methods.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "dataformat/common/decode.h"
#include "dataformat/common/value_int.h"
#include "dataformat/warehouse/format.h"
#include "kit/json_body.h"
#include "kit/status.h"
#include "kit/write_guard.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace qor::cmd::warehouse {

// The parser fills the fields of flags, so the struct has to live until the command has been
// parsed and run.
void AddSafetyFlags(CLI::App* cmd, cmdutil::Factory& f, kit::WriteFlags& flags) {
  cmdutil::BoolFlag(cmd, f, "--yes", flags.Yes,
                    "confirm the operation (required unless --dry-run)");
  cmdutil::BoolFlag(cmd, f, "--dry-run", flags.DryRun, "print the request body without sending it");
}

Result<void> RequireDestructiveConfirmation(const kit::WriteFlags& flags,
                                            std::string_view operation) {
  return kit::Guard("destructive", flags,
                    fmt::format("{} requires --yes to confirm (irreversible/high-impact "
                                "operation); pass --dry-run to preview the request instead",
                                operation));
}

// Does not look at --yes: RequireDestructiveConfirmation must have passed before this is called.
Result<void> SendOrPreview(cmdutil::Factory& f, const kit::Method& method, std::string_view body,
                           const kit::WriteFlags& flags, const std::string& status) {
  // Returning here keeps a preview away from CallMethod and from the success status below.
  if (flags.DryRun) {
    return kit::WriteDryRun(
        f,
        kit::DryRunRecord(kit::KeyStyle::Camel, {{"resource", boost::json::string(method.resource)},
                                                 {"method", boost::json::string(method.name)},
                                                 {"body", kit::PreviewBody(body)}}));
  }
  auto data = kit::CallMethod(f, method, std::nullopt, body);
  if (!data) return std::unexpected(data.error());
  if (!status.empty()) kit::PrintStatus(f, status);
  return cmdutil::PrintRawJSON(f.io, *data);
}

void AddWriteTail(CLI::App* cmd, cmdutil::Factory& f, WriteTail& o, const std::string& dataHelp,
                  const std::string& fileHelp, const std::string& formatHelp) {
  cmdutil::StringFlag(cmd, f, "--data", o.Data, dataHelp);
  cmdutil::StringFlag(cmd, f, "--file", o.File, fileHelp);
  cmdutil::BoolFlag(cmd, f, "--format-data", o.FormatData, formatHelp);
  cmdutil::StringFlag(cmd, f, "--fields", o.Fields,
                      "fields to include when --format-data is set, comma separated");
}

// Order and duplicates are kept, and the first bad piece fails the whole list. For example, " 3,
// ,+4," gives 3 and 4, while "3,x" gives an error and no ids.
Result<std::vector<std::int64_t>> ParseIntCSV(std::string_view text) {
  std::vector<std::int64_t> ids;
  std::string whole = text::TrimmedCopy(text);
  if (whole.empty()) return ids;
  // A view into whole, which therefore has to stay alive and unchanged while the loop runs.
  std::string_view rest = whole;
  for (;;) {
    auto comma = rest.find(',');
    std::string piece = text::TrimmedCopy(rest.substr(0, comma));
    if (!piece.empty()) {
      // A decimal integer may carry one plus sign, which from_chars does not take.
      std::string_view digits = piece;
      if (digits.starts_with('+')) digits.remove_prefix(1);
      // With the plus removed, "+-5" would read as -5, so the pair of signs is remembered and
      // refused below.
      bool signs = piece.starts_with('+') && digits.starts_with('-');
      std::int64_t n = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
      // Tested before the syntax check, which would also catch this error code and report a number
      // too large for 64 bits as malformed.
      if (ec == std::errc::result_out_of_range && !signs)
        return Failf("invalid id {}: value out of range", text::Quote(piece));
      // The end test refuses pieces that only start with a number: "12a" stops at the "a". A lone
      // "+" leaves digits empty.
      if (signs || digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        return Failf("invalid id {}: invalid syntax", text::Quote(piece));
      ids.push_back(n);
    }
    // The last piece has no comma after it. A trailing comma leaves rest empty, so one more round
    // runs and skips the empty piece.
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return ids;
}

// Matches the text exactly, without trimming or folding case, so "tRUE" gives nothing. The empty
// optional lets a caller tell an unreadable value from false.
std::optional<bool> ParseBool(std::string_view t) {
  if (t == "1" || t == "t" || t == "T" || t == "TRUE" || t == "true" || t == "True") return true;
  if (t == "0" || t == "f" || t == "F" || t == "FALSE" || t == "false" || t == "False")
    return false;
  return std::nullopt;
}

Result<std::string> WithID(std::string&& body, std::int64_t id) {
  // Returned before any parsing, so a body that is not a JSON object passes through here without
  // an error.
  if (id == 0) return std::move(body);
  auto o = kit::ParseObject(body);
  if (!o) return FailWrap(o.error(), "parse request body");
  (*o)["id"] = id;
  return kit::EncodeBody(*o);
}

// Captures id by value, so the returned function can outlive this call.
kit::GivenAdjust WithIDOf(std::int64_t id) {
  return [id](std::string&& body) { return WithID(std::move(body), id); };
}

Result<void> RunWarehouseSearch(cmdutil::Factory& f, const kit::SearchFlags& flags,
                                const kit::Method& method, const std::string& body,
                                dataformat::warehouse::Kind kind, std::string_view opID,
                                std::string_view label) {
  auto fields = dataformat::warehouse::ParseFieldList(flags.Fields);
  // The field list is copied into the closure but flags is held by reference, so the caller's
  // flags must stay alive for as long as the formatters are used.
  auto format = [kind, fields, &flags](const boost::json::value& data) {
    return Result<dataformat::common::ListView>(
        dataformat::warehouse::FormatDecodedSearch(kind, data, fields, flags.IncludeRaw));
  };
  // The counterpart of format for rows that come from a ListSource instead of one decoded value;
  // both use the same kind, fields and raw setting, which keeps the two views alike.
  auto formatSource = [kind, fields, &flags](const dataformat::common::ListSource& source) {
    return dataformat::warehouse::FormatSearch(kind, source, fields, flags.IncludeRaw);
  };
  return kit::RunSearch(f, {.flags = flags,
                            .method = method,
                            .body = body,
                            .paging = WarehousePages(opID, label),
                            .format = format,
                            .formatSource = formatSource});
}

Result<void> ShowDetail(cmdutil::Factory& f, bool formatData, const kit::Method& method,
                        const client::QueryValues& query, dataformat::warehouse::Kind kind,
                        const std::string& fields) {
  auto names = dataformat::warehouse::ParseFieldList(fields);
  auto format = [kind, names](const boost::json::value& data) {
    return dataformat::warehouse::FormatDecodedDetail(kind, data, names);
  };
  return kit::RunDetail(f, formatData, method, query, "", format);
}

// Data that does not decode and data that is not an integer both give nothing, so SendCreate
// treats them alike.
std::optional<std::int64_t> AnswerID(std::string_view data) {
  auto v = dataformat::common::DecodeGeneric(data);
  if (!v) return std::nullopt;
  return dataformat::common::Int(*v);
}

Result<void> SendCreate(
    cmdutil::Factory& f, const kit::Method& method, const std::string& body,
    const RecordNames& names, bool formatData,
    const std::function<Result<void>(std::int64_t id, const std::string& data)>& formatted) {
  auto data = kit::CallMethod(f, method, std::nullopt, body);
  if (!data) return std::unexpected(data.error());
  // Without an id there is nothing to name or look up, so the status line and the formatted view
  // are both skipped, even with formatData. An answer of 57 prints "(id=57)" and passes 57 to
  // formatted.
  if (auto id = AnswerID(*data)) {
    kit::PrintStatus(f, fmt::format("✓ {} created (id={})", names.title, *id));
    if (formatData) return formatted(*id, *data);
  }
  return cmdutil::PrintRawJSON(f.io, *data);
}

Result<void> SendEdit(cmdutil::Factory& f, const kit::Method& method, const std::string& body,
                      const RecordNames& names, bool formatData, std::int64_t id,
                      const std::function<Result<void>(std::int64_t id)>& show) {
  // Printed before the call, so a failed edit leaves this line without the success line after it.
  kit::PrintStatus(f, fmt::format("✓ Updating {}...", names.inText));
  auto data = kit::CallMethod(f, method, std::nullopt, body);
  if (!data) return std::unexpected(data.error());
  kit::PrintStatus(f, fmt::format("✓ {} updated successfully", names.title));
  // By now the edit has been accepted, so an error from show concerns only the display. An id of 0
  // means no record to look up, and the raw answer is printed.
  if (formatData && id != 0) return show(id);
  return cmdutil::PrintRawJSON(f.io, *data);
}

}  // namespace qor::cmd::warehouse
