// What the material, BOM and replacement commands share: the confirmation of destructive
// commands and their dry-run record, id lists and boolean flag values, the search run, the
// bodies of creates and edits, and the status lines and formatted detail shown after a write.
#pragma once

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmdutil/factory.h"
#include "dataformat/warehouse/tables.h"
#include "errors/error.h"
#include "kit/call.h"
#include "kit/search.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::warehouse {

// --yes and --dry-run of the commands that delete or change many records.
struct SafetyFlags {
  bool Yes = false;
  bool DryRun = false;
};

// Adds --yes and --dry-run with their help texts.
void AddSafetyFlags(CLI::App* cmd, cmdutil::Factory& f, SafetyFlags& flags);

// Passes when --yes or --dry-run is set; otherwise fails with "<operation> requires --yes to
// confirm (irreversible/high-impact operation); pass --dry-run to preview the request instead".
Result<void> RequireDestructiveConfirmation(const SafetyFlags& flags, std::string_view operation);

// The dry-run record: {"dryRun": true, "resource", "method", "body"} with the body decoded when
// it is JSON, else its text.
boost::json::object PreviewBody(const kit::Method& method, std::string_view body);

// A guarded destructive call: with --dry-run the record written in the current output format
// and nothing sent; otherwise the call, status (when not empty) and the answer's data. Fails
// with the call's or the writer's error.
Result<void> SendOrPreview(cmdutil::Factory& f, const kit::Method& method, std::string_view body,
                           const SafetyFlags& flags, const std::string& status);

// The ids of a comma-separated list: text and pieces trimmed, empty pieces skipped, each a
// decimal integer with an optional sign; an empty text gives none. Fails with "invalid id %q:
// <cause>".
Result<std::vector<std::int64_t>> ParseIntCSV(std::string_view text);

// A boolean flag value in one of the usual spellings (1, t, T, TRUE, true, True and the same
// for false); nothing for any other text.
std::optional<bool> ParseBool(std::string_view text);

// The body --file or --data gives (the file wins), or nothing when neither is set. Fails as
// ParseBodyFlags does: a --data of blanks is "missing request body, pass --data or --file", so
// a write given a blank body sends nothing.
Result<std::optional<std::string>> GivenBody(const std::string& data, const std::string& file);

// The body as compact JSON. Fails with "marshal request body: <cause>".
Result<std::string> Encode(const boost::json::value& body);

// A body given whole with the id set in it: decoded as an object ("parse request body: %w"),
// "id" set, encoded again. Fails with those messages.
Result<std::string> WithID(const std::string& body, std::int64_t id);

// Runs the search of kind: one page or every page (--all), the data as it came or kind's view.
Result<void> RunWarehouseSearch(cmdutil::Factory& f, const kit::SearchFlags& flags,
                                const kit::Method& method, const std::string& body,
                                dataformat::warehouse::Kind kind, std::string_view opID,
                                std::string_view label);

// Shows one record of kind as a detail read with --format-data would: method with query, its
// formatted view with fields. Fails with the call's, the view's or the writer's error.
Result<void> ShowDetail(cmdutil::Factory& f, bool formatData, const kit::Method& method,
                        const client::QueryValues& query, dataformat::warehouse::Kind kind,
                        const std::string& fields);

// The integer an answer's data reads as (a create's new id), or nothing.
std::optional<std::int64_t> AnswerID(std::string_view data);

// The body of a create: the one --file or --data gives (GivenBody), else build's. Fails with
// either's error.
Result<std::string> CreateBody(const std::string& data, const std::string& file,
                               const std::function<Result<std::string>()>& build);

// The body of an edit: the one --file or --data gives with "id" set to id when id is not 0
// (WithID), else build's. Fails with GivenBody's, WithID's or build's error.
Result<std::string> EditBody(const std::string& data, const std::string& file, std::int64_t id,
                             const std::function<Result<std::string>()>& build);

// A record kind as its writes name it in their status lines.
struct RecordNames {
  std::string_view title;   // at the start of a line: "BOM", "Material", "Replacement record"
  std::string_view inText;  // within a line: "BOM", "material", "replacement record"
};

// Sends a create with body, then "✓ <title> created (id=N)" when the answer's data reads as an
// integer, and with formatData formatted's view of it (given that id and the data); otherwise
// the data as it came. Fails with the call's or the view's error.
Result<void> SendCreate(
    cmdutil::Factory& f, const kit::Method& method, const std::string& body,
    const RecordNames& names, bool formatData,
    const std::function<Result<void>(std::int64_t id, const std::string& data)>& formatted);

// Sends an edit with body between "✓ Updating <inText>..." and "✓ <title> updated
// successfully", then with formatData and a non-zero id show's view of the record; otherwise the
// answer's data as it came. Fails with the call's or the view's error.
Result<void> SendEdit(cmdutil::Factory& f, const kit::Method& method, const std::string& body,
                      const RecordNames& names, bool formatData, std::int64_t id,
                      const std::function<Result<void>(std::int64_t id)>& show);

}  // namespace qor::cmd::warehouse
