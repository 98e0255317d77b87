/*
 * Searches a form's records and shows them as rows. Parsing fills a FormSearchOptions shared with
 * the run callback; runFormSearch makes one JSON body from it, lays the status and view filters
 * over that, and finds the template whose fields format the rows. It then either gives the body to
 * kit::RunSearch or, with All set, to runAll, which fetches page after page and merges them into
 * one view. The filters and the template lookup come after the body step because both read the
 * finished body.
 */
#include "cmd/paas/search.h"

#include <CLI/CLI.hpp>
#include <boost/json.hpp>
#include <memory>

#include "cmd/paas/field_metas.h"
#include "cmd/paas/invoke.h"
#include "cmd/paas/search_body.h"
#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "dataformat/paas/format.h"
#include "kit/body.h"
#include "kit/pager.h"
#include "kit/search.h"
#include "kit/view.h"
#include "registry/registry.h"
#include "text/json.h"
#include "text/utf8.h"

namespace qor::cmd::paas {
namespace {

const kit::Method kSearchMethod = PaasMethod("form", "search");

// The form search pages by "pageNum" with the page size the body asks for, no pause, and ends
// at the number of pages the service reports or an empty page; 500 pages at the most, keeping
// what they gave.
constexpr kit::Paging kFormPaging{.pageKey = "pageNum",
                                  .pageSize = 0,
                                  .pauseMillis = 0,
                                  .end = kit::PagesEnd::TotalPages,
                                  .maxPages = 500,
                                  .atLimit = kit::AtPageLimit::Keep,
                                  .sortedKeys = true};

// Every page of the search, pageNum 1 and on, formatted page by page and merged.
Result<void> runAll(const FormSearchOptions& opts, cmdutil::Factory& f, const std::string& body,
                    const std::string& templateID) {
  // Loaded once before the first page and reused for each page, so the number of field lookups
  // does not grow with the number of pages.
  auto metas = LoadTemplateFieldMetas(f, templateID);
  auto parsed = text::ParseJSON(body);
  if (!parsed) return FailWrap(parsed.error(), "decode form search payload");
  // The pager works on an object, since the page number is a key in it; an array, though valid
  // JSON, is refused here before any search request.
  if (!parsed->is_object()) return Fail("decode form search payload: not a JSON object");
  auto fields = dataformat::paas::ParseFieldList(opts.Fields);
  dataformat::common::ListView merged;
  // Looked up once for the whole run: the entry's Safety sets the retry rule below, and each page
  // request uses the same entry.
  auto method = registry::LookupFromSpecs("specs", kSearchMethod.service, kSearchMethod.resource,
                                          kSearchMethod.name);
  if (!method) return std::unexpected(method.error());
  // A copy, because kFormPaging is constexpr and the retry setting depends on the method found
  // above.
  kit::Paging paging = kFormPaging;
  // A page of a read is asked for again after a transient failure; a write's never.
  paging.retryReads = method->Safety == "read";
  bool first = true;
  auto request = [&](const std::string& pageBody) {
    return kit::CallRegistered(f, *method, std::nullopt, pageBody);
  };
  // Adds one page to the merged view and reports its row count and the service's page total, from
  // which the pager decides whether to go on. A page that cannot be formatted returns an error
  // instead of counts.
  auto merge = [&](std::string&& data) -> Result<kit::PageCount> {
    auto view = dataformat::paas::FormatFormSearchText(data, fields, metas);
    if (!view) return std::unexpected(view.error());
    // The first page decides the columns of the merged view; those of later pages are ignored.
    if (first) merged.Columns = std::move(view->Columns);
    first = false;
    for (std::size_t i = 0; i < view->Rows.size(); ++i)
      merged.Rows.AppendFrom(view->Rows, i);
    return kit::PageCount{.items = view->Rows.size(), .totalPages = view->Page.TotalPages};
  };
  // The object is moved out of parsed, which must not be read after this. Both callbacks borrow
  // locals of this function, merged among them.
  auto fetched = kit::FetchPages(f, std::move(parsed->get_object()), paging, request, merge);
  if (!fetched) return std::unexpected(fetched.error());
  auto n = static_cast<std::int64_t>(merged.Rows.size());
  // Describes the merged rows as one page. Pages of 100, 100 and 40 rows give PageSize 240,
  // TotalElements 240 and TotalPages 1. The numbers count the rows fetched, not the total the
  // service reports, so they also hold when the page limit ends the run.
  merged.Page = {.Page = 1, .PageSize = n, .TotalElements = n, .TotalPages = 1};
  return kit::WriteView(f, std::move(merged));
}

}  // namespace

Result<void> runFormSearch(const FormSearchOptions& opts, cmdutil::Factory& f) {
  // The first callback builds a body from the quick flags, the second checks and completes one the
  // caller gave. Keyword and SearchCondition go into the built body alone; the second callback
  // does not use them.
  auto body = kit::Body(
      opts.Data, opts.File, kit::Blank::Quick,
      [&] {
        return BuildFormSearchPayload(opts.TemplateBizID, opts.AppID, opts.Keyword,
                                      opts.SearchCondition, opts.PageNum, opts.PageSize);
      },
      [&](std::string&& given) -> Result<std::string> {
        // Checked before normalising so that malformed text is reported as a bad payload and not
        // with the normaliser's decode message.
        if (auto valid = text::ValidateJSON(given); !valid) {
          return FailWrap(valid.error(), "payload must be valid json");
        }
        return NormalizeFormSearchPayload(given, opts.TemplateBizID, opts.AppID, opts.PageNum,
                                          opts.PageSize);
      });
  if (!body) return std::unexpected(body.error());
  // The Given flags decide, not the values: --status 0 is passed on as a filter, while without
  // --status the body's own statusList stays as it is.
  body = ApplyShortcutFilters(
      *body, opts.StatusGiven ? std::optional<int>(opts.Status) : std::nullopt,
      opts.CreateViewGiven ? std::optional<int>(opts.CreateView) : std::nullopt);
  if (!body) return std::unexpected(body.error());
  std::string templateID = opts.TemplateBizID;
  // The flag comes first; without it the template is taken from the body. The result can still be
  // empty when the body names none.
  if (templateID.empty()) templateID = ExtractTemplateIDFromSearchBody(*body);
  if (opts.All) return runAll(opts, f, *body, templateID);

  auto fields = dataformat::paas::ParseFieldList(opts.Fields);
  // The template's fields are loaded when a formatter runs, not before. Both formatters borrow
  // fields and templateID, so they must not be kept beyond this function.
  auto format = [&](const boost::json::value& data) -> Result<dataformat::common::ListView> {
    return dataformat::paas::FormatFormSearch(data, fields, LoadTemplateFieldMetas(f, templateID),
                                              opts.IncludeRaw);
  };
  // FormatFormSearchText is given no raw option, so when raw rows are wanted the call below passes
  // an empty text formatter and leaves the work to format.
  auto formatText = [&](std::string_view text) -> Result<dataformat::common::ListView> {
    return dataformat::paas::FormatFormSearchText(text, fields,
                                                  LoadTemplateFieldMetas(f, templateID));
  };
  // The rows are always formatted; raw rows need the records whole.
  kit::SearchFlags flags{.FormatData = true, .Fields = opts.Fields, .IncludeRaw = opts.IncludeRaw};
  return kit::RunSearch(f,
                        {.flags = flags,
                         .method = kSearchMethod,
                         .body = *body,
                         .paging = kit::AllPages{},
                         .format = format,
                         .formatText = opts.IncludeRaw ? kit::SearchTextFormatter() : formatText});
}

CLI::App* paasFormSearchCmd(CLI::App& parent, cmdutil::Factory& f) {
  // The run callback holds a copy of this pointer, which keeps the fields the flags are bound to
  // alive after this function returns.
  auto opts = std::make_shared<FormSearchOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "search", "Search form content");
  cmdutil::StringFlag(cmd, f, "--data", opts->Data, "inline json request body");
  cmdutil::StringFlag(cmd, f, "--file", opts->File, "json request body file path");
  cmdutil::StringFlag(cmd, f, "--template-biz-id", opts->TemplateBizID,
                      "form template biz id, from paas app forms output bizId");
  cmdutil::StringFlag(cmd, f, "--app-id", opts->AppID, "app id, from paas app forms output appId");
  cmdutil::StringFlag(cmd, f, "--keyword", opts->Keyword, "keyword search text");
  cmdutil::StringArrayFlag(cmd, f, "--search-condition", opts->SearchCondition,
                           "keyword searchable field name, repeatable or comma separated");
  cmdutil::IntFlag(cmd, f, "--page-num", opts->PageNum, "page number");
  cmdutil::IntFlag(cmd, f, "--page-size", opts->PageSize, "page size");
  // The option is kept because the default of 0 cannot show whether the flag was given; the same
  // goes for createView.
  CLI::Option* status = cmdutil::IntFlag(
      cmd, f, "--status", opts->Status,
      "flow status filter (maps to statusList, e.g. 1 in-progress, 2 finished, 3 cancelled)");
  CLI::Option* createView =
      cmdutil::IntFlag(cmd, f, "--create-view", opts->CreateView,
                       "create view filter (maps to createView, e.g. 1 created by me, 2 my duty)");
  cmdutil::BoolFlag(cmd, f, "--all", opts->All,
                    "fetch every page and merge results (formatted); pair with --fields to keep "
                    "output small");
  cmdutil::BoolFlag(cmd, f, "--format-data", opts->FormatData,
                    "deprecated: projected/formatted output is now always the default");
  cmdutil::StringFlag(cmd, f, "--fields", opts->Fields,
                      "fields to include in the projected output, comma separated");
  cmdutil::BoolFlag(cmd, f, "--include-raw", opts->IncludeRaw,
                    "include raw rows in the projected output");
  // The counts are known after parsing, so the Given flags are set here and not while the command
  // is built.
  cmdutil::SetRun(cmd, f, [opts, status, createView, &f](const std::vector<std::string>&) {
    opts->StatusGiven = status->count() > 0;
    opts->CreateViewGiven = createView->count() > 0;
    return runFormSearch(*opts, f);
  });
  return cmd;
}

}  // namespace qor::cmd::paas
