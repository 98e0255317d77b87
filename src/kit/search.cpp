#include "kit/search.h"

#include <algorithm>
#include <boost/json.hpp>
#include <string_view>
#include <vector>

#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "dataformat/common/decode.h"
#include "kit/view.h"
#include "output/write.h"

namespace qor::kit {

void AddSearchFlags(CLI::App* cmd, cmdutil::Factory& f, SearchFlags& flags,
                    const SearchHelp& help) {
  cmdutil::StringFlag(cmd, f, "--data", flags.Data, help.data);
  cmdutil::StringFlag(cmd, f, "--file", flags.File, help.file);
  cmdutil::BoolFlag(cmd, f, "--format-data", flags.FormatData, help.formatData);
  cmdutil::StringFlag(cmd, f, "--fields", flags.Fields, help.fields);
  cmdutil::BoolFlag(cmd, f, "--include-raw", flags.IncludeRaw, help.includeRaw);
  cmdutil::BoolFlag(cmd, f, "--all", flags.All, help.all);
  cmdutil::DeclareOutput(f, cmd, "raw");
  cmdutil::DeclareOutput(f, cmd, "Result");
}

namespace {

// The one search path: the variants below differ only in what they hand it.
Result<void> runSearch(cmdutil::Factory& f, const SearchFlags& flags, const Method& method,
                       const std::optional<client::QueryValues>& query, const std::string& body,
                       const AllPages& paging, const GatherWrapper& wrap,
                       const SearchViewWriter& write, const SearchTextFormatter& formatText,
                       const SearchSourceFormatter& formatSource) {
  bool formatted = WantsFormatted(f, flags.FormatData);
  // Emplaced, not assigned: a value moved in keeps the memory it was read into.
  std::optional<boost::json::value> data;
  if (flags.All) {
    auto gathered = FetchAll(f, method, query, body, paging);
    if (!gathered) return std::unexpected(gathered.error());
    // The gathered page stays text (its keys ascending) until a view reads it.
    auto page = wrap(std::move(*gathered));
    if (!page) return std::unexpected(page.error());
    if (!formatted) return cmdutil::PrintRawJSON(f.io, *page);
    if (formatText || formatSource) {
      auto view =
          formatText ? formatText(*page) : formatSource(dataformat::common::TextSource(*page));
      if (!view) return std::unexpected(view.error());
      std::string().swap(*page);
      return WriteView(f, std::move(*view));
    }
    auto decoded = dataformat::common::DecodeGeneric(
        *page, boost::json::make_shared_resource<boost::json::monotonic_resource>());
    if (!decoded) return std::unexpected(decoded.error());
    std::string().swap(*page);
    data.emplace(std::move(*decoded));
  } else {
    std::optional<client::QueryValues> sentQuery = query;
    std::string_view sent = body;
    if (paging.pageQuery != nullptr) {
      auto q = paging.pageQuery(body);
      if (!q) return std::unexpected(q.error());
      sentQuery = std::move(*q);
      sent = {};
    }
    if (formatted && formatSource) {
      dataformat::common::ListSource source{
          .items =
              [&](const text::JSONItemSink& take) {
                return CallMethodItems(f, method, sentQuery, sent, take);
              },
          .text = [&] { return CallMethod(f, method, sentQuery, sent); },
      };
      auto view = formatSource(source);
      if (!view) return std::unexpected(view.error());
      return WriteView(f, std::move(*view));
    }
    auto text = CallMethod(f, method, sentQuery, sent);
    if (!text) return std::unexpected(text.error());
    if (!formatted) return cmdutil::PrintRawJSON(f.io, *text);
    if (formatText) {
      auto view = formatText(*text);
      std::string().swap(*text);
      if (!view) return std::unexpected(view.error());
      return WriteView(f, std::move(*view));
    }
    // The answer is read into an arena and dropped whole once formatted; its text goes first.
    auto decoded = dataformat::common::DecodeGeneric(
        *text, boost::json::make_shared_resource<boost::json::monotonic_resource>());
    if (!decoded) return std::unexpected(decoded.error());
    std::string().swap(*text);
    data.emplace(std::move(*decoded));
  }
  return write(data);
}

}  // namespace

Result<void> RunSearchWith(cmdutil::Factory& f, const SearchFlags& flags, const Method& method,
                           const std::string& body, const AllPages& paging,
                           const GatherWrapper& wrap, const SearchViewWriter& write) {
  return runSearch(f, flags, method, std::nullopt, body, paging, wrap, write, nullptr, nullptr);
}

Result<void> RunSearch(cmdutil::Factory& f, const SearchFlags& flags, const Method& method,
                       const std::string& body, const AllPages& paging, PageWrapper wrap,
                       const SearchFormatter& format) {
  return RunSearch(f, flags, method, std::nullopt, body, paging, wrap, format);
}

namespace {

// runSearch for a module whose view is a plain Result.
Result<void> runPlainSearch(cmdutil::Factory& f, const SearchFlags& flags, const Method& method,
                            const std::optional<client::QueryValues>& query,
                            const std::string& body, const AllPages& paging, PageWrapper wrap,
                            const SearchFormatter& format, const SearchTextFormatter& formatText,
                            const SearchSourceFormatter& formatSource) {
  return runSearch(
      f, flags, method, query, body, paging,
      [wrap](Gathered&& gathered) -> Result<std::string> {
        return wrap(std::move(gathered.items));
      },
      [&](std::optional<boost::json::value>& data) -> Result<void> {
        auto view = format(*data);
        data.reset();
        if (!view) return std::unexpected(view.error());
        return WriteView(f, std::move(*view));
      },
      formatText, formatSource);
}

}  // namespace

Result<void> RunSearch(cmdutil::Factory& f, const SearchFlags& flags, const Method& method,
                       const std::optional<client::QueryValues>& query, const std::string& body,
                       const AllPages& paging, PageWrapper wrap, const SearchFormatter& format,
                       const SearchTextFormatter& formatText) {
  return runPlainSearch(f, flags, method, query, body, paging, wrap, format, formatText, nullptr);
}

Result<void> RunSearch(cmdutil::Factory& f, const SearchFlags& flags, const Method& method,
                       const std::optional<client::QueryValues>& query, const std::string& body,
                       const AllPages& paging, PageWrapper wrap, const SearchFormatter& format,
                       const SearchSourceFormatter& formatSource) {
  return runPlainSearch(f, flags, method, query, body, paging, wrap, format, nullptr, formatSource);
}

Result<void> RunDetail(cmdutil::Factory& f, bool formatData, const Method& method,
                       const std::optional<client::QueryValues>& query, std::string_view body,
                       const DetailFormatter& format) {
  auto data = CallMethod(f, method, query, body);
  if (!data) return std::unexpected(data.error());
  if (!WantsFormatted(f, formatData)) return cmdutil::PrintRawJSON(f.io, *data);
  auto decoded = dataformat::common::DecodeGeneric(*data);
  if (!decoded) return std::unexpected(decoded.error());
  auto view = format(*decoded);
  if (!view) return std::unexpected(view.error());
  return WriteView(f, *view);
}

}  // namespace qor::kit
