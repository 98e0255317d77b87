/*
 * Implements the spare-part catalogue commands: search, detail and field list. Each builder binds
 * its flags and sets a callback, and the matching run function prepares a body or query and hands
 * it to a shared runner with a method constant. Search and detail also say how rows are formatted,
 * while the field list is passed through without options.
 */
#include "cmd/part/catalogue.h"

#include <boost/json.hpp>
#include <memory>

#include "cmd/part/bodies.h"
#include "cmd/part/methods.h"
#include "cmd/part/search_flags.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "dataformat/part/format.h"
#include "kit/quick_search.h"

namespace qor::cmd::part {

Result<std::string> SearchBody(const SearchOptions& opts) {
  // Paging is always written and the filters only when set: --name pump with default paging gives
  // {"name":"pump","pageNum":1,"pageSize":10}. "keyWord" has a capital W, as in the personal
  // search.
  boost::json::object body = PageBody(opts.Page, opts.PageSize);
  SetText(body, "keyWord", opts.Keyword);
  SetText(body, "name", opts.Name);
  SetText(body, "type", opts.Type);
  SetText(body, "enable", opts.Enable);
  return EncodeBody(body, "marshal request body");
}

Result<void> runSearch(const SearchOptions& opts, cmdutil::Factory& f) {
  // The flag body is passed as a callable so that it need not be built when --file or --data
  // supplies one. An encoding or file error ends the run before any request.
  auto body = kit::QuickOrGivenBody(opts.Search, [&] { return SearchBody(opts); });
  if (!body) return std::unexpected(body.error());
  return RunListSearch(f, opts.Search, kSearchMethod, *body,
                       PartPages("fetch-all-spareparts", "获取所有备件"),
                       dataformat::part::Kind::Sparepart);
}

CLI::App* partSearchCmd(CLI::App& parent, cmdutil::Factory& f) {
  // The callback holds its own reference to the options, which keeps the flag targets alive until
  // the command runs.
  auto opts = std::make_shared<SearchOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "search", "Search sparepart list");
  cmdutil::StringFlag(cmd, f, "--keyword", opts->Keyword, "keyword search");
  cmdutil::StringFlag(cmd, f, "--name", opts->Name, "sparepart name");
  cmdutil::StringFlag(cmd, f, "--type", opts->Type, "sparepart type");
  cmdutil::StringFlag(cmd, f, "--enable", opts->Enable, "enable state: 1=enabled, 0=disabled");
  // Completion hints for the shell; SearchBody sends the given text as it is, "1" or "0" as a
  // string and not a number.
  cmdutil::CompletionValues(f, cmd, "--enable", {"1", "0"});
  AddListFlags(cmd, f, opts->Page, opts->PageSize);
  kit::AddSearchFlags(cmd, f, opts->Search,
                      {.formatData = "format sparepart rows with field labels and readable values",
                       .includeRaw = "include raw sparepart rows when --format-data is set"});
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runSearch(*opts, f); });
  return cmd;
}

Result<void> runDetail(const DetailOptions& opts, cmdutil::Factory& f) {
  // Checked first, so an empty id never becomes an "id" query parameter.
  if (opts.ID.empty()) return Fail("--id is required");
  // The field list is parsed when the formatter is called, not before. The lambda borrows opts, so
  // it must not be kept beyond this call.
  auto format = [&](const boost::json::value& data) {
    return dataformat::part::FormatDecodedDetail(data,
                                                 dataformat::part::ParseFieldList(opts.Fields));
  };
  return kit::RunDetail(f, opts.FormatData, kDetailMethod, client::QueryValues{{"id", {opts.ID}}},
                        "", format);
}

CLI::App* partDetailCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<DetailOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "detail", "Get sparepart detail by id");
  kit::AddDetailFlags(cmd, f, opts->ID, opts->FormatData, opts->Fields, "sparepart");
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runDetail(*opts, f); });
  return cmd;
}

Result<void> runFieldList(cmdutil::Factory& f) {
  // No query and no body: the method takes no input from the command line.
  return kit::InvokeMethod(f, kFieldListMethod, std::nullopt, "");
}

CLI::App* partFieldCmd(CLI::App& parent, cmdutil::Factory& f) {
  CLI::App* group = cmdutil::AddCommand(parent, f, "field", "Get sparepart fields");
  CLI::App* list = cmdutil::AddCommand(*group, f, "list", "Get sparepart field definitions");
  // There are no options to keep alive, so the callback captures just the factory, by reference.
  cmdutil::SetRun(list, f, [&f](const std::vector<std::string>&) { return runFieldList(f); });
  return group;
}

}  // namespace qor::cmd::part
