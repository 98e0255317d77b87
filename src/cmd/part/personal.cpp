/*
 * Implements the `part personal` group: searching personal spare-part holdings, finding users to
 * filter by, and counting what one user holds. The search runs through kit::RunSearch with two
 * hooks of its own, one that joins gathered pages while keeping the totals and one that formats
 * the result. Users and holding each make a single direct call with a query or a small body. A
 * typical path is to resolve a name to an id with `users`, then pass that id to `search` or
 * `holding`.
 */
#include "cmd/part/personal.h"

#include <boost/json.hpp>
#include <memory>

#include "cmd/part/bodies.h"
#include "cmd/part/methods.h"
#include "cmd/part/records.h"
#include "cmd/part/search_flags.h"
#include "cmdutil/command.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"
#include "dataformat/part/format.h"
#include "kit/body.h"
#include "kit/quick_search.h"
#include "kit/view.h"
#include "output/write.h"
#include "text/json.h"

namespace qor::cmd::part {
namespace {

// Matches PersonalSearchBody, which leaves "userId" out when the flag is empty and doesn't fill in
// the current user. Keep the text and that behaviour in step.
constexpr const char* kPersonalSearchLong =
    "Search personal sparepart holdings.\n\n"
    "Not passing --user-id does NOT mean \"query myself\" — it queries team/all\n"
    "members visible under the current login's permission scope. To query a\n"
    "specific person, resolve their userId first (see \"part personal users\")\n"
    "and pass --user-id explicitly.";

// The two spellings are deliberate and must not be unified: UsersQuery sends "keyword",
// PersonalSearchBody sends "keyWord".
constexpr const char* kUsersLong =
    "Search users visible to the current login for personal-repertory filters.\n\n"
    "NOTE: this endpoint's fuzzy-name parameter is lowercase \"keyword\" — unlike\n"
    "the sparepart search family's \"keyWord\" (capital W). Returns a bare array,\n"
    "not a paginated list.";

// The gathered pages with the first page's sums.
Result<std::string> holdingsPage(kit::Gathered&& gathered) {
  // ListPage returns text, so it is parsed back to get an object the totals can be added to. Only
  // the items are moved out; firstPage is still needed below.
  auto page = text::ParseJSON(kit::ListPage(std::move(gathered.items)));
  if (!page) return std::unexpected(page.error());
  // The totals are copied from the first page and not added up over the pages: if three pages each
  // report 120, the result says 120, not 360. When the first page is no object, an absent value
  // takes their place, so both keys are still set.
  for (std::string_view key : {"sparepartCountTotal", "sparepartNumTotal"}) {
    const auto& sum = gathered.firstPage.is_object()
                          ? dataformat::common::ValueAt(gathered.firstPage.get_object(), key)
                          : dataformat::common::Absent();
    page->as_object()[key] = dataformat::common::String(sum);
  }
  // Sorting comes after the totals are added, so that they take their place among the other keys.
  return text::EncodeJSON(text::SortedKeys(*page), {.indent = 0, .keepDoubles = true});
}

Result<void> writeHoldings(cmdutil::Factory& f, const kit::SearchFlags& flags,
                           std::optional<boost::json::value>& data) {
  // Formatting has to come before the reset below, which destroys the decoded data.
  auto view = dataformat::part::FormatDecodedPersonalSearch(
      *data, dataformat::part::ParseFieldList(flags.Fields), flags.IncludeRaw);
  // Frees the decoded input before output starts, so that it and the formatted view aren't both
  // held while writing. The parameter is a reference, so the caller's optional is empty from here
  // on.
  data.reset();
  // Row output shows just the Result part. JSON output takes the whole view, which is still intact
  // there because the move happens only in the branch that returns.
  if (kit::ShowsRows(f)) return kit::WriteView(f, std::move(view.Result));
  return output::JSON(f.io, dataformat::part::ToValue(std::move(view)));
}

}  // namespace

Result<std::string> PersonalSearchBody(const PersonalSearchOptions& opts) {
  boost::json::object body = PageBody(opts.Page, opts.PageSize);
  SetText(body, "userId", opts.UserID);
  SetText(body, "teamId", opts.TeamID);
  SetText(body, "sparepartId", opts.SparepartID);
  SetText(body, "keyWord", opts.Keyword);
  // The flag is --type but holds a list: "a,b" is sent as "typeList": ["a","b"].
  SetList(body, "typeList", opts.Types);
  // Without the flag the key is left out, which means no filter on the state; it doesn't ask for
  // disabled parts. The value is the text "1", the same form `part search` uses.
  if (opts.EnabledOnly) body["enable"] = "1";
  return EncodeBody(body, "marshal request body");
}

Result<void> runPersonalSearch(const PersonalSearchOptions& opts, cmdutil::Factory& f) {
  auto body = kit::Body(opts.Search.Data, opts.Search.File, kit::Blank::QuickWhenUnset,
                        [&] { return PersonalSearchBody(opts); });
  if (!body) return std::unexpected(body.error());
  // The gather hook keeps the two totals in the joined page, and the write hook replaces the plain
  // output with the holdings view. The write lambda borrows opts and f, so it is valid only during
  // this call.
  return kit::RunSearch(f,
                        {.flags = opts.Search,
                         .method = kPersonalSearchMethod,
                         .body = *body,
                         .paging = PartPages("fetch-all-personal-holdings", "获取所有个人备件库存"),
                         .gather = holdingsPage,
                         .write = [&](std::optional<boost::json::value>& data) {
                           return writeHoldings(f, opts.Search, data);
                         }});
}

client::QueryValues UsersQuery(const UsersOptions& opts) {
  // The page size is always sent, the other two only when set. The team id goes under "tagIds"
  // here, not "teamId" as in the search: page size 20, keyword li and team 7 give pageSize=20,
  // keyword=li, tagIds=7.
  client::QueryValues query{{"pageSize", {std::to_string(opts.PageSize)}}};
  if (!opts.Keyword.empty()) query["keyword"] = {opts.Keyword};
  if (!opts.TeamID.empty()) query["tagIds"] = {opts.TeamID};
  return query;
}

Result<void> runUsers(const UsersOptions& opts, cmdutil::Factory& f) {
  return kit::InvokeMethod(f, kUsersMethod, UsersQuery(opts), "");
}

Result<void> runHolding(const HoldingOptions& opts, cmdutil::Factory& f) {
  // Both inputs are checked before the body is built, so SetList below is sure to add its key.
  if (opts.UserID.empty()) return Fail("--user-id is required");
  if (opts.SparepartIDs.empty()) return Fail("--sparepart-ids is required");
  boost::json::object body{{"userId", opts.UserID}};
  // The ids stay strings: "11,12" becomes ["11","12"]. A blank after a comma would stay part of
  // the id.
  SetList(body, "sparepartIds", opts.SparepartIDs);
  auto encoded = EncodeBody(body, "marshal request body");
  if (!encoded) return std::unexpected(encoded.error());
  return kit::InvokeMethod(f, kHoldingMethod, std::nullopt, *encoded);
}

namespace {

CLI::App* partPersonalSearchCmd(CLI::App& parent, cmdutil::Factory& f) {
  // Parsing fills these options after this function has returned, and the callback's copy of the
  // pointer keeps them alive until then.
  auto opts = std::make_shared<PersonalSearchOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "search", "Search personal sparepart holdings",
                                      kPersonalSearchLong);
  cmdutil::StringFlag(
      cmd, f, "--user-id", opts->UserID,
      "filter to a specific user's holdings (see \"part personal users\" to resolve a name to "
      "an id)");
  cmdutil::StringFlag(cmd, f, "--team-id", opts->TeamID, "filter to a specific team");
  cmdutil::StringFlag(cmd, f, "--sparepart-id", opts->SparepartID,
                      "filter to a specific sparepart id");
  cmdutil::StringFlag(cmd, f, "--keyword", opts->Keyword, "keyword search");
  cmdutil::StringFlag(cmd, f, "--type", opts->Types, "comma-separated sparepart types");
  cmdutil::BoolFlag(cmd, f, "--enabled-only", opts->EnabledOnly, "only show enabled spareparts");
  AddListFlags(cmd, f, opts->Page, opts->PageSize);
  kit::AddSearchFlags(cmd, f, opts->Search, RecordViewHelp());
  cmdutil::SetRun(
      cmd, f, [opts, &f](const std::vector<std::string>&) { return runPersonalSearch(*opts, f); });
  return cmd;
}

CLI::App* partPersonalUsersCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<UsersOptions>();
  // The long help is passed here because the keyword spelling and the bare array in the reply set
  // this command apart from the searches.
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "users", "Search users visible for personal-repertory filters", kUsersLong);
  cmdutil::StringFlag(cmd, f, "--keyword", opts->Keyword, "fuzzy name search");
  cmdutil::IntFlag(cmd, f, "--page-size", opts->PageSize, "max results");
  cmdutil::StringFlag(cmd, f, "--team-id", opts->TeamID, "restrict to a specific team/tag id");
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runUsers(*opts, f); });
  return cmd;
}

CLI::App* partPersonalHoldingCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<HoldingOptions>();
  // Both flags are marked required in their help text only; the check itself is in runHolding,
  // which reports the user id first when both are missing.
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "holding", "Get how many units of specific spareparts a user personally holds");
  cmdutil::StringFlag(cmd, f, "--user-id", opts->UserID, "user id (required)");
  cmdutil::StringFlag(cmd, f, "--sparepart-ids", opts->SparepartIDs,
                      "comma-separated sparepart ids (required)");
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runHolding(*opts, f); });
  return cmd;
}

}  // namespace

// The `part` group registers this builder lazily, so nothing here is built until a run reaches
// `personal`, and then all five subcommands are added at once. The name and summary also appear in
// that group's table and should stay the same in both places.
CLI::App* partPersonalCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* group =
      cmdutil::AddCommand(parent, f, "personal", "Query personal sparepart holdings (个人备件库)");
  partPersonalSearchCmd(*group, f);
  partPersonalStockRecordCmd(*group, f);
  partPersonalUseRecordCmd(*group, f);
  partPersonalUsersCmd(*group, f);
  partPersonalHoldingCmd(*group, f);
  return group;
}

}  // namespace qor::cmd::part
