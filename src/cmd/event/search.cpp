/*
 * Runs the event list search and the lookup of a single event, each as a command whose flags fill
 * an options object. A search picks a request body, works out which event type it concerns, and
 * hands body, query, paging rules and two formatters to kit::RunSearch. A lookup sends the event
 * ID as a query and takes the type from the answer itself. In both, the type selects the field
 * definitions used for formatting, and these are loaded inside the formatters, so they are fetched
 * when a formatter runs and not before.
 */
#include "cmd/event/search.h"

#include <boost/json.hpp>
#include <memory>

#include "cmd/event/field_metas.h"
#include "cmd/event/methods.h"
#include "cmdutil/command.h"
#include "dataformat/event/format.h"
#include "kit/body.h"
#include "kit/quick_search.h"

namespace qor::cmd::event {
namespace {

// pageKey names the same "pageNum" that QuickSearchBody asks for in the body; the two need to
// change together.
const kit::AllPages kEventPages{.pageKey = "pageNum",
                                .opID = "fetch-all-events",
                                .label = "获取所有事件",
                                .itemKeys = {"list"},
                                .totalKey = "total"};

}  // namespace

Result<std::string> QuickSearchBody(std::string_view keyword, std::string_view templateID,
                                    std::string_view state, std::int64_t page,
                                    std::int64_t pageSize) {
  return kit::TypedSearchBody("pageNum", keyword, templateID, state, page, pageSize);
}

Result<void> runSearch(const SearchOptions& opts, cmdutil::Factory& f) {
  // The lambda supplies the quick body made from the single flags. An error in getting the body
  // ends the run before the search is sent.
  auto body = kit::Body(opts.Search.Data, opts.Search.File, kit::Blank::QuickWhenUnset, [&] {
    return QuickSearchBody(opts.Keyword, opts.TemplateID, opts.State, opts.Page, opts.PageSize);
  });
  if (!body) return std::unexpected(body.error());
  // A quick body names no type but --template-id's: only a body given whole adds one here.
  std::string templateID = opts.TemplateID;
  if (templateID.empty()) templateID = dataformat::event::ExtractTemplateIDFromBody(*body);
  // isOrderList is part of the query even when the flag was not given, then as "false"; other text
  // is passed on unchanged.
  client::QueryValues query{
      {"isOrderList", {opts.IsOrderList.empty() ? "false" : opts.IsOrderList}}};
  // Takes an already decoded answer, while formatText below takes JSON text. Both use the same
  // field list, raw setting and definitions, so a change to one belongs in the other. They capture
  // opts, f and templateID by reference and are valid only while this function runs.
  auto format = [&](const boost::json::value& data) -> Result<dataformat::common::ListView> {
    return dataformat::event::FormatDecodedSearchResult(
        data, dataformat::event::ParseFieldList(opts.Search.Fields), opts.Search.IncludeRaw,
        loadEventFormatFieldMetas(f, templateID));
  };
  auto formatText = [&](std::string_view text) -> Result<dataformat::common::ListView> {
    return dataformat::event::FormatSearchResult(
        text, dataformat::event::ParseFieldList(opts.Search.Fields), opts.Search.IncludeRaw,
        loadEventFormatFieldMetas(f, templateID));
  };
  return kit::RunSearch(f, {.flags = opts.Search,
                            .method = kSearchMethod,
                            .body = *body,
                            .paging = kEventPages,
                            .query = query,
                            .format = format,
                            .formatText = formatText});
}

CLI::App* eventSearchCmd(CLI::App& parent, cmdutil::Factory& f) {
  // Shared with the run callback, whose copy keeps the bound values alive after this function
  // returns.
  auto opts = std::make_shared<SearchOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "search", "Search event list");
  cmdutil::StringFlag(
      cmd, f, "--keyword", opts->Keyword,
      "keyword search (matches eventNo/customer name/contact name/contact phone only)");
  cmdutil::StringFlag(cmd, f, "--template-id", opts->TemplateID, "event type/template ID");
  cmdutil::StringFlag(cmd, f, "--state", opts->State, "event state");
  cmdutil::IntFlag(cmd, f, "--page", opts->Page, "page number (starts at 1)");
  cmdutil::IntFlag(cmd, f, "--page-size", opts->PageSize, "page size");
  kit::AddSearchFlags(cmd, f, opts->Search,
                      {.formatData = "format event rows with field labels and readable values",
                       .includeRaw = "include raw event rows when --format-data is set"});
  cmdutil::StringFlag(cmd, f, "--is-order-list", opts->IsOrderList,
                      "whether this is an order (task) list query");
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runSearch(*opts, f); });
  return cmd;
}

Result<void> runDetail(const DetailOptions& opts, cmdutil::Factory& f) {
  // Checked before the request, so a missing ID costs no call.
  if (opts.ID.empty()) return Fail("--id is required");
  // DetailOptions supplies no event type here, so it is read from the answer, and the field
  // definitions can be loaded only once that has arrived.
  auto format = [&](const boost::json::value& data) {
    return dataformat::event::FormatDecodedDetailResult(
        data, dataformat::event::ParseFieldList(opts.Fields),
        loadEventFormatFieldMetas(f, dataformat::event::ExtractTemplateIDFromDetail(data)));
  };
  return kit::RunDetail(f, opts.FormatData, kDetailMethod,
                        client::QueryValues{{"eventId", {opts.ID}}}, "", format);
}

CLI::App* eventDetailCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<DetailOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "detail", "Get event detail by id");
  kit::AddDetailFlags(cmd, f, opts->ID, opts->FormatData, opts->Fields, "event");
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runDetail(*opts, f); });
  return cmd;
}

}  // namespace qor::cmd::event
