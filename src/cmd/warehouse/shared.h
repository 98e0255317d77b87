// What the material, BOM and replacement commands share: the confirmation of destructive
// commands and their dry-run record, id lists and boolean flag values, the search run, the
// id of an edit's body, and the status lines and formatted detail shown after a write.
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
#include "kit/body.h"
#include "kit/call.h"
#include "kit/search.h"
#include "kit/write_guard.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::warehouse {

// Adds --yes and --dry-run (the commands that delete or change many records) with their help
// texts; --confirm-write is not theirs.
void AddSafetyFlags(CLI::App* cmd, cmdutil::Factory& f, kit::WriteFlags& flags);

// The guard of a destructive command (kit::Guard): passes with --yes or --dry-run; otherwise
// fails with "<operation> requires --yes to confirm (irreversible/high-impact operation); pass
// --dry-run to preview the request instead".
Result<void> RequireDestructiveConfirmation(const kit::WriteFlags& flags,
                                            std::string_view operation);

// A guarded destructive call: with --dry-run the dry-run record in the service's camelCase
// ({"dryRun": true, "resource", "method", "body"}, kit::DryRunRecord) written in the current
// output format and nothing sent; otherwise the call, status (when not empty) and the answer's
// data. Fails with the call's or the writer's error.
Result<void> SendOrPreview(cmdutil::Factory& f, const kit::Method& method, std::string_view body,
                           const kit::WriteFlags& flags, const std::string& status);

// The flags that end a create or an edit: --data, --file, --format-data and --fields.
struct WriteTail {
  std::string Data, File, Fields;
  bool FormatData = false;
};

// Adds the tail's flags with the command's help texts (--fields has the common one).
void AddWriteTail(CLI::App* cmd, cmdutil::Factory& f, WriteTail& o, const std::string& dataHelp,
                  const std::string& fileHelp, const std::string& formatHelp);

// The ids of a comma-separated list: text and pieces trimmed, empty pieces skipped, each a
// decimal integer with an optional sign; an empty text gives none. Fails with "invalid id %q:
// <cause>".
Result<std::vector<std::int64_t>> ParseIntCSV(std::string_view text);

// A boolean flag value in one of the usual spellings (1, t, T, TRUE, true, True and the same
// for false); nothing for any other text.
std::optional<bool> ParseBool(std::string_view text);

// A body given whole with the id set in it: decoded as an object ("parse request body: %w"),
// "id" set, encoded again; with id 0 the body as given. Fails with those messages.
Result<std::string> WithID(std::string&& body, std::int64_t id);

// WithID with id, as the adjustment of an edit's given body (kit::Body).
kit::GivenAdjust WithIDOf(std::int64_t id);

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
