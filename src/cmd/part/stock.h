// `part stock`: warehouse stock of spare parts (search) and where one part's stock lies
// (distribution).
#pragma once

#include <string>

#include "cmdutil/factory.h"
#include "errors/error.h"
#include "kit/search.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::part {

struct StockSearchOptions {
  std::string Keyword;
  std::string Type;
  std::string RepertoryID;
  std::string SparepartID;
  bool Missing = false;
  std::string RepertoryTypes;
  int Page = 1;
  int PageSize = 10;
  kit::SearchFlags Search;
};

// The stock search body of the quick flags: "pageNum" and "pageSize"; "keyWord", "type",
// "repertoryId", "sparepartId" when given; "isMissingPart" 1 with --missing; and
// "repertoryTypeList", the comma-separated parts of --repertory-type. Fails with "marshal
// request body: ...".
Result<std::string> StockSearchBody(const StockSearchOptions& opts);

// The body, then one page or every page of the stock search, as it came or formatted.
Result<void> runStockSearch(const StockSearchOptions& opts, cmdutil::Factory& f);

struct StockDistributionOptions {
  std::string ID;
};

// One part's stock across warehouses and personal stores, by --id ("--id is required").
Result<void> runStockDistribution(const StockDistributionOptions& opts, cmdutil::Factory& f);

// Adds `part stock` with `search` and `distribution`.
CLI::App* partStockCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::part
