// `part personal`: the personal spare-part stores of engineers: what they hold (search, holding),
// their stock-change and use records, and the users a search can be narrowed to.
#pragma once

#include <string>

#include "client/query.h"
#include "cmdutil/factory.h"
#include "errors/error.h"
#include "kit/search.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::part {

struct PersonalSearchOptions {
  std::string UserID;
  std::string TeamID;
  std::string SparepartID;
  std::string Keyword;
  std::string Types;
  bool EnabledOnly = false;
  int Page = 1;
  int PageSize = 10;
  kit::SearchFlags Search;
};

// The body of the quick flags: "pageNum" and "pageSize"; "userId", "teamId", "sparepartId",
// "keyWord" when given; "typeList", the comma-separated parts of --type; "enable" "1" with
// --enabled-only. Fails with "marshal request body: ...".
Result<std::string> PersonalSearchBody(const PersonalSearchOptions& opts);

// The body, then one page or every page of the holdings, as they came or formatted with the
// sums the (first) page reports.
Result<void> runPersonalSearch(const PersonalSearchOptions& opts, cmdutil::Factory& f);

struct UsersOptions {
  std::string Keyword;
  int PageSize = 50;
  std::string TeamID;
};

// The query of `part personal users`: "keyword" when given, "pageSize" always, "tagIds" with
// --team-id when given. Never fails.
client::QueryValues UsersQuery(const UsersOptions& opts);
Result<void> runUsers(const UsersOptions& opts, cmdutil::Factory& f);

struct HoldingOptions {
  std::string UserID;
  std::string SparepartIDs;
};

// What one user holds of some parts: "--user-id is required", then "--sparepart-ids is
// required", before any request; the body holds "userId" and the split "sparepartIds".
Result<void> runHolding(const HoldingOptions& opts, cmdutil::Factory& f);

// Adds `part personal` with its five commands.
CLI::App* partPersonalCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::part
