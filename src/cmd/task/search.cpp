/*
 * Turns the flags of two read commands into requests and hands the replies to shared runners,
 * together with callbacks that build the formatted view. A search goes from flags to a JSON body,
 * from flag or body to a template ID, and from that ID to the field definitions used for
 * formatting. A detail request has no template flag, so its template ID is read out of the reply.
 */
#include "cmd/task/search.h"

#include <boost/json.hpp>
#include <memory>

#include "cmd/task/field_metas.h"
#include "cmd/task/methods.h"
#include "cmdutil/command.h"
#include "dataformat/task/format.h"
#include "kit/body.h"
#include "kit/quick_search.h"

namespace qor::cmd::task {
namespace {

// Designated initialisers have to follow the member order of kit::AllPages. The pageKey is the
// same "page" that QuickSearchBody passes on, so the two must change together.
const kit::AllPages kTaskPages{.pageKey = "page",
                               .opID = "fetch-all-tasks",
                               .label = "获取所有工单",
                               .itemKeys = {"content", "list", "records", "rows"},
                               .totalKey = "totalElements"};

}  // namespace

Result<std::string> QuickSearchBody(std::string_view keyword, std::string_view templateID,
                                    std::string_view state, std::int64_t page,
                                    std::int64_t pageSize) {
  return kit::TypedSearchBody("page", keyword, templateID, state, page, pageSize);
}

Result<void> runSearch(const SearchOptions& opts, cmdutil::Factory& f) {
  // The quick body is passed as a callable, so it is built only if kit::Body asks for it.
  auto body = kit::Body(opts.Search.Data, opts.Search.File, kit::Blank::QuickWhenUnset, [&] {
    return QuickSearchBody(opts.Keyword, opts.TemplateID, opts.State, opts.Page, opts.PageSize);
  });
  if (!body) return std::unexpected(body.error());
  // A quick body names no type but --template-id's: only a body given whole adds one here.
  std::string templateID = opts.TemplateID;
  // An explicit flag wins: with --template-id T1 the body is not searched, even when --data names
  // T2.
  if (templateID.empty()) templateID = dataformat::task::ExtractTemplateIDFromBody(*body);
  // Definitions are loaded inside the callback, so they are looked up only if a view is really
  // built. It captures opts, f and templateID by reference and must not outlive this call.
  auto format = [&](const boost::json::value& data) -> Result<dataformat::common::ListView> {
    return dataformat::task::FormatDecodedSearchResult(
        data, dataformat::task::ParseFieldList(opts.Search.Fields), opts.Search.IncludeRaw,
        loadTaskFormatFieldMetas(f, templateID));
  };
  // Takes the reply as text instead of a decoded value. Fields, raw option and template must stay
  // equal to those in format, or the view would depend on which callback the runner picks.
  auto formatText = [&](std::string_view text) -> Result<dataformat::common::ListView> {
    return dataformat::task::FormatSearchResult(
        text, dataformat::task::ParseFieldList(opts.Search.Fields), opts.Search.IncludeRaw,
        loadTaskFormatFieldMetas(f, templateID));
  };
  return kit::RunSearch(f, {.flags = opts.Search,
                            .method = kSearchMethod,
                            .body = *body,
                            .paging = kTaskPages,
                            .wrap = kit::ContentPage,
                            .format = format,
                            .formatText = formatText});
}

CLI::App* searchCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<SearchOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "search", "Search task list");
  cmdutil::StringFlag(cmd, f, "--keyword", opts->Keyword, "keyword search");
  cmdutil::StringFlag(cmd, f, "--template-id", opts->TemplateID, "task type/template ID");
  cmdutil::StringFlag(cmd, f, "--state", opts->State, "task state");
  cmdutil::IntFlag(cmd, f, "--page", opts->Page, "page number (starts at 1)");
  cmdutil::IntFlag(cmd, f, "--page-size", opts->PageSize, "page size");
  kit::AddSearchFlags(cmd, f, opts->Search,
                      {.formatData = "format task rows with field labels and readable values",
                       .includeRaw = "include raw task rows when --format-data is set"});
  // Capturing opts by value shares ownership, so the variables the flags write to outlive this
  // function. f is held by reference and must outlive the command.
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runSearch(*opts, f); });
  return cmd;
}

Result<void> runDetail(const DetailOptions& opts, cmdutil::Factory& f) {
  if (opts.ID.empty()) return Fail("--id is required");
  // The template is known only once the reply is here, so its ID is extracted inside the callback.
  auto format = [&](const boost::json::value& data) {
    return dataformat::task::FormatDecodedDetailResult(
        data, dataformat::task::ParseFieldList(opts.Fields),
        loadTaskFormatFieldMetas(f, dataformat::task::ExtractTemplateIDFromDetail(data)));
  };
  return kit::RunDetail(f, opts.FormatData, kDetailMethod, client::QueryValues{{"id", {opts.ID}}},
                        "", format);
}

CLI::App* detailCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<DetailOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "detail", "Get task detail by id");
  kit::AddDetailFlags(cmd, f, opts->ID, opts->FormatData, opts->Fields, "task");
  cmdutil::SetRun(cmd, f,
                  [opts, &f](const std::vector<std::string>&) { return runDetail(*opts, f); });
  return cmd;
}

}  // namespace qor::cmd::task
