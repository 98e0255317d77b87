/*
 * Runs the searches over the stock-change and use records of personal stores and builds their
 * commands. Each command function puts its options on the heap, binds the flags to their fields
 * and hands a shared pointer to the run callback, so the fields are still there when parsing and
 * running happen later. A run turns the filter flags into JSON text and passes it to RunListSearch
 * with a method, a paging plan and the record kind that picks the table. An encoding error ends
 * the run before any search starts.
 */
#include "cmd/part/records.h"

#include <boost/json.hpp>
#include <memory>

#include "cmd/part/methods.h"
#include "cmd/part/search_flags.h"
#include "cmdutil/command.h"
#include "kit/body.h"
#include "kit/quick_search.h"

namespace qor::cmd::part {
namespace {

// The record filter flags of both record commands.
void addFilterFlags(CLI::App* cmd, cmdutil::Factory& f, RecordFlags& flags) {
  cmdutil::StringFlag(
      cmd, f, "--user-id", flags.UserID,
      "filter to a specific user (see \"part personal users\" to resolve a name to an id)");
  cmdutil::StringFlag(cmd, f, "--team-id", flags.TeamID, "filter to a specific team");
  cmdutil::StringFlag(cmd, f, "--sparepart-id", flags.SparepartID,
                      "filter to a specific sparepart id");
  cmdutil::StringFlag(cmd, f, "--item", flags.Items,
                      "comma-separated record type filter (server-defined values, e.g. "
                      "申领到个人/分配到个人/备件退回/工单备件返还/工单使用/工单退回)");
  cmdutil::StringFlag(cmd, f, "--time-start", flags.TimeStart,
                      "create time range start: \"yyyy-MM-dd HH:mm:ss\" or epoch millis");
  cmdutil::StringFlag(cmd, f, "--time-end", flags.TimeEnd,
                      "create time range end, same format as --time-start");
  AddListFlags(cmd, f, flags.Page, flags.PageSize);
}

// Starts from the common part paging and replaces its page query alone, because the stock records
// take the filter as query parameters. The use records keep what PartPages sets.
kit::AllPages stockRecordPages() {
  kit::AllPages paging = PartPages("fetch-all-personal-stock-records", "获取所有个人备件库存记录");
  paging.pageQuery = PageFilterQuery;
  return paging;
}

}  // namespace

kit::SearchHelp RecordViewHelp() {
  return {.formatData = "format rows with field labels and readable values",
          .includeRaw = "include raw rows when --format-data is set"};
}

Result<void> runStockRecord(const RecordOptions& opts, cmdutil::Factory& f) {
  // There is no choice of body here: the filter flags are the sole source, and their encoded text
  // travels in the body argument of RunListSearch.
  auto filter = EncodeBody(RecordFilter(opts.Filter), "marshal request filter");
  if (!filter) return std::unexpected(filter.error());
  return RunListSearch(f, opts.Search, kStockRecordMethod, *filter, stockRecordPages(),
                       dataformat::part::Kind::StockRecord);
}

Result<void> runUseRecord(const RecordOptions& opts, cmdutil::Factory& f) {
  // The filter is encoded inside the callback, so it is built from the flags when kit::Body asks
  // for it and not when --file or --data supplies the text.
  auto body = kit::Body(opts.Search.Data, opts.Search.File, kit::Blank::QuickWhenUnset, [&] {
    return EncodeBody(RecordFilter(opts.Filter),
                      opts.Search.All ? "marshal request filter" : "marshal request body");
  });
  if (!body) return std::unexpected(body.error());
  return RunListSearch(f, opts.Search, kUseRecordMethod, *body,
                       PartPages("fetch-all-personal-use-records", "获取所有个人备件使用记录"),
                       dataformat::part::Kind::UseRecord);
}

CLI::App* partPersonalStockRecordCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<RecordOptions>();
  CLI::App* cmd =
      cmdutil::AddCommand(parent, f, "stock-record",
                          "Search personal sparepart stock-change records (个人备件库存记录)");
  addFilterFlags(cmd, f, opts->Filter);
  // Adds the view flags without --data and --file, since runStockRecord builds its filter without
  // looking at either.
  kit::AddSearchViewFlags(cmd, f, opts->Search, RecordViewHelp());
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runStockRecord(*opts, f); });
  return cmd;
}

CLI::App* partPersonalUseRecordCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<RecordOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "use-record",
      "Search personal sparepart usage records (个人备件使用记录，工单领用/退回)");
  addFilterFlags(cmd, f, opts->Filter);
  kit::AddSearchFlags(cmd, f, opts->Search, RecordViewHelp());
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runUseRecord(*opts, f); });
  return cmd;
}

}  // namespace qor::cmd::part
