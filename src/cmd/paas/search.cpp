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
#include "kit/search.h"
#include "kit/view.h"
#include "text/json.h"
#include "text/utf8.h"

namespace qor::cmd::paas {
namespace {

constexpr int kMostPages = 500;

const kit::Method kSearchMethod = PaasMethod("form", "search");

// Every page of the search, pageNum 1 and on, formatted page by page and merged.
Result<void> runAll(const FormSearchOptions& opts, cmdutil::Factory& f, const std::string& body,
                    const std::string& templateID) {
  auto metas = LoadTemplateFieldMetas(f, templateID);
  auto parsed = text::ParseJSON(body);
  if (!parsed) return FailWrap(parsed.error(), "decode form search payload");
  if (!parsed->is_object()) return Fail("decode form search payload: not a JSON object");
  auto fields = dataformat::paas::ParseFieldList(opts.Fields);
  dataformat::common::Result merged;
  for (int page = 1; page <= kMostPages; ++page) {
    parsed->get_object()["pageNum"] = page;
    auto encoded = text::EncodeCompact(text::SortedKeys(*parsed));
    if (!encoded) return FailWrap(encoded.error(), "marshal form search payload");
    auto data = kit::CallMethod(f, kSearchMethod, std::nullopt, *encoded);
    if (!data) return std::unexpected(data.error());
    auto view = dataformat::paas::FormatFormSearchText(*data, fields, metas);
    if (!view) return std::unexpected(view.error());
    if (page == 1) merged.Columns = std::move(view->Columns);
    bool empty = view->Rows.empty();
    for (std::size_t i = 0; i < view->Rows.size(); ++i)
      merged.Rows.AppendFrom(view->Rows, i);
    std::int64_t total = view->Page.TotalPages;
    if (total <= 0 || page >= total || empty) break;
  }
  auto n = static_cast<std::int64_t>(merged.Rows.size());
  merged.Page = {.Page = 1, .PageSize = n, .TotalElements = n, .TotalPages = 1};
  return kit::WriteView(f, std::move(merged));
}

}  // namespace

Result<void> runFormSearch(const FormSearchOptions& opts, cmdutil::Factory& f) {
  auto given = cmdutil::ParseOptionalBodyFlags(opts.Data, opts.File);
  if (!given) return std::unexpected(given.error());
  Result<std::string> body;
  if (!text::TrimSpace(*given).empty()) {
    if (auto valid = text::ValidateJSON(*given); !valid) {
      return FailWrap(valid.error(), "payload must be valid json");
    }
    body = NormalizeFormSearchPayload(*given, opts.TemplateBizID, opts.AppID, opts.PageNum,
                                      opts.PageSize);
  } else {
    body = BuildFormSearchPayload(opts.TemplateBizID, opts.AppID, opts.Keyword,
                                  opts.SearchCondition, opts.PageNum, opts.PageSize);
  }
  if (!body) return std::unexpected(body.error());
  body = ApplyShortcutFilters(
      *body, opts.StatusGiven ? std::optional<int>(opts.Status) : std::nullopt,
      opts.CreateViewGiven ? std::optional<int>(opts.CreateView) : std::nullopt);
  if (!body) return std::unexpected(body.error());
  std::string templateID = opts.TemplateBizID;
  if (templateID.empty()) templateID = ExtractTemplateIDFromSearchBody(*body);
  if (opts.All) return runAll(opts, f, *body, templateID);

  auto fields = dataformat::paas::ParseFieldList(opts.Fields);
  auto format = [&](const boost::json::value& data) -> Result<dataformat::common::Result> {
    return dataformat::paas::FormatFormSearch(data, fields, LoadTemplateFieldMetas(f, templateID),
                                              opts.IncludeRaw);
  };
  auto formatText = [&](std::string_view text) -> Result<dataformat::common::Result> {
    return dataformat::paas::FormatFormSearchText(text, fields,
                                                  LoadTemplateFieldMetas(f, templateID));
  };
  // The rows are always formatted; raw rows need the records whole.
  kit::SearchFlags flags{.FormatData = true, .Fields = opts.Fields, .IncludeRaw = opts.IncludeRaw};
  return kit::RunSearch(f, flags, kSearchMethod, std::nullopt, *body, kit::AllPages{},
                        kit::ListPage, format,
                        opts.IncludeRaw ? kit::SearchTextFormatter() : formatText);
}

CLI::App* paasFormSearchCmd(CLI::App& parent, cmdutil::Factory& f) {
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
  cmdutil::SetRun(cmd, f, [opts, status, createView, &f](const std::vector<std::string>&) {
    opts->StatusGiven = status->count() > 0;
    opts->CreateViewGiven = createView->count() > 0;
    return runFormSearch(*opts, f);
  });
  return cmd;
}

}  // namespace qor::cmd::paas
