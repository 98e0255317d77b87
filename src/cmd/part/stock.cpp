/*
 * Searches warehouse stock and shows where one part's stock lies. The search goes from flags to a
 * JSON body, which --data or --file can replace, and on to RunListSearch for paging and
 * formatting. The distribution is a plain call with one query parameter and no paging or table.
 * The command functions tie flags to heap-held options that the run callbacks share, and
 * partStockCmd hangs both commands under one group.
 */
#include "cmd/part/stock.h"

#include <boost/json.hpp>
#include <memory>

#include "cmd/part/bodies.h"
#include "cmd/part/methods.h"
#include "cmd/part/search_flags.h"
#include "cmdutil/command.h"
#include "kit/body.h"
#include "kit/quick_search.h"

namespace qor::cmd::part {

// Filters left empty stay out of the body, so the server sees no blank filter. For example,
// --keyword fan --missing with default paging gives "pageNum" 1, "pageSize" 10, "keyWord" "fan"
// and "isMissingPart" 1.
Result<std::string> StockSearchBody(const StockSearchOptions& opts) {
  boost::json::object body = PageBody(opts.Page, opts.PageSize);
  SetText(body, "keyWord", opts.Keyword);
  SetText(body, "type", opts.Type);
  SetText(body, "repertoryId", opts.RepertoryID);
  SetText(body, "sparepartId", opts.SparepartID);
  // Sent as the number 1, not as true, and left out when the flag is off; a 0 is never sent.
  if (opts.Missing) body["isMissingPart"] = 1;
  SetList(body, "repertoryTypeList", opts.RepertoryTypes);
  return EncodeBody(body, "marshal request body");
}

Result<void> runStockSearch(const StockSearchOptions& opts, cmdutil::Factory& f) {
  // The callback reads opts by reference, which holds because the body is finished before this
  // function goes on to the search.
  auto body = kit::Body(opts.Search.Data, opts.Search.File, kit::Blank::QuickWhenUnset,
                        [&] { return StockSearchBody(opts); });
  if (!body) return std::unexpected(body.error());
  return RunListSearch(f, opts.Search, kStockSearchMethod, *body,
                       PartPages("fetch-all-part-stock", "获取所有备件库存"),
                       dataformat::part::Kind::Stock);
}

Result<void> runStockDistribution(const StockDistributionOptions& opts, cmdutil::Factory& f) {
  // Checked before the call, so a missing id is reported without a request being made.
  if (opts.ID.empty()) return Fail("--id is required");
  return kit::InvokeMethod(f, kStockDistributionMethod,
                           client::QueryValues{{"sparepartId", {opts.ID}}}, "");
}

namespace {

CLI::App* partStockSearchCmd(CLI::App& parent, cmdutil::Factory& f) {
  // The flags below write into this object during parsing, long after this function has returned.
  // The copy of the pointer in the run callback keeps it alive; f is held by reference and must
  // outlive the command.
  auto opts = std::make_shared<StockSearchOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "search", "Search sparepart stock list");
  cmdutil::StringFlag(cmd, f, "--keyword", opts->Keyword, "keyword search");
  cmdutil::StringFlag(cmd, f, "--type", opts->Type, "sparepart type");
  cmdutil::StringFlag(cmd, f, "--repertory-id", opts->RepertoryID,
                      "filter to a specific warehouse id");
  cmdutil::StringFlag(cmd, f, "--sparepart-id", opts->SparepartID,
                      "filter to a specific sparepart id");
  cmdutil::BoolFlag(cmd, f, "--missing", opts->Missing,
                    "only show stock below the safety threshold");
  cmdutil::StringFlag(cmd, f, "--repertory-type", opts->RepertoryTypes,
                      "comma-separated warehouse categories: 备件库,不良品库,区域库,备件其他库");
  AddListFlags(cmd, f, opts->Page, opts->PageSize);
  kit::AddSearchFlags(cmd, f, opts->Search,
                      {.formatData = "format stock rows with field labels and readable values",
                       .includeRaw = "include raw stock rows when --format-data is set"});
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runStockSearch(*opts, f); });
  return cmd;
}

CLI::App* partStockDistributionCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<StockDistributionOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "distribution",
      "Get a sparepart's stock distribution across warehouses/personal repertories");
  cmdutil::StringFlag(cmd, f, "--id", opts->ID, "sparepart id (required)");
  cmdutil::SetRun(cmd, f, [opts, &f](const std::vector<std::string>&) {
    return runStockDistribution(*opts, f);
  });
  return cmd;
}

}  // namespace

// The group takes no run callback here; the work is done by the two commands added to it.
CLI::App* partStockCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* group = cmdutil::AddCommand(parent, f, "stock", "Query sparepart stock (备件库存)");
  partStockSearchCmd(*group, f);
  partStockDistributionCmd(*group, f);
  return group;
}

}  // namespace qor::cmd::part
