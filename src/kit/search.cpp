/*
 * Registers the flags searches share and runs search and detail reads from the call to the printed
 * result. A search takes one of two paths, all pages gathered into one text or a single call, and
 * each may finish early by printing the raw text or a view made straight from text or records.
 * What is left is decoded and meets at the end, where the spec's writer or its formatter produces
 * the output. Large buffers are released as soon as the next form of the data exists, so text,
 * decoded tree and view are not all held while printing.
 */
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
  AddSearchViewFlags(cmd, f, flags, help);
  // The outputs are declared here and not in AddSearchViewFlags, so a command that adds the view
  // flags alone declares its own.
  cmdutil::DeclareOutput(f, cmd, "raw");
  cmdutil::DeclareOutput(f, cmd, "Result");
}

void AddSearchViewFlags(CLI::App* cmd, cmdutil::Factory& f, SearchFlags& flags,
                        const SearchHelp& help) {
  cmdutil::BoolFlag(cmd, f, "--format-data", flags.FormatData, help.formatData);
  cmdutil::StringFlag(cmd, f, "--fields", flags.Fields, help.fields);
  cmdutil::BoolFlag(cmd, f, "--include-raw", flags.IncludeRaw, help.includeRaw);
  cmdutil::BoolFlag(cmd, f, "--all", flags.All, help.all);
}

Result<void> RunSearch(cmdutil::Factory& f, const SearchSpec& spec) {
  bool formatted = WantsFormatted(f, spec.flags.FormatData);
  // Emplaced, not assigned: a value moved in keeps the memory it was read into.
  std::optional<boost::json::value> data;
  if (spec.flags.All) {
    auto gathered = FetchAll(f, spec.method, spec.query, spec.body, spec.paging);
    if (!gathered) return std::unexpected(gathered.error());
    // The gathered page stays text (its keys ascending) until a view reads it.
    auto page = spec.gather ? spec.gather(std::move(*gathered))
                            : Result<std::string>(spec.wrap(std::move(gathered->items)));
    if (!page) return std::unexpected(page.error());
    if (!formatted) return cmdutil::PrintRawJSON(f.io, *page);
    // The pages are already one text here, so formatText is preferred and formatSource reads that
    // text through a TextSource. For a single page the preference is the other way round, since
    // records can then be read as they arrive.
    if (spec.formatText || spec.formatSource) {
      auto view = spec.formatText ? spec.formatText(*page)
                                  : spec.formatSource(dataformat::common::TextSource(*page));
      if (!view) return std::unexpected(view.error());
      // Swapping with an empty string gives the buffer back at once, which clear() would not; the
      // page must not be read after this.
      std::string().swap(*page);
      return WriteView(f, std::move(*view));
    }
    auto decoded = dataformat::common::DecodeGeneric(
        *page, boost::json::make_shared_resource<boost::json::monotonic_resource>());
    if (!decoded) return std::unexpected(decoded.error());
    std::string().swap(*page);
    data.emplace(std::move(*decoded));
  } else {
    std::optional<client::QueryValues> sentQuery = spec.query;
    std::string_view sent = spec.body;
    // When the paging has a pageQuery, the body is turned into query parameters. They replace
    // spec.query rather than being merged with it, and the body sent is empty.
    if (spec.paging.pageQuery != nullptr) {
      auto q = spec.paging.pageQuery(spec.body);
      if (!q) return std::unexpected(q.error());
      sentQuery = std::move(*q);
      sent = {};
    }
    if (formatted && spec.formatSource) {
      // Both functions call the method when they are invoked, not here, so a formatter that uses
      // items and then text makes two calls. They capture locals by reference, so the source must
      // not be kept after formatSource returns.
      dataformat::common::ListSource source{
          .items =
              [&](const text::JSONItemSink& take) {
                return CallMethodItems(f, spec.method, sentQuery, sent, take);
              },
          .text = [&] { return CallMethod(f, spec.method, sentQuery, sent); },
      };
      auto view = spec.formatSource(source);
      if (!view) return std::unexpected(view.error());
      return WriteView(f, std::move(*view));
    }
    auto text = CallMethod(f, spec.method, sentQuery, sent);
    if (!text) return std::unexpected(text.error());
    if (!formatted) return cmdutil::PrintRawJSON(f.io, *text);
    if (spec.formatText) {
      auto view = spec.formatText(*text);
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
  // Reached only with decoded data: the raw, formatText and formatSource routes have returned by
  // now. A writer takes precedence over format.
  if (spec.write) return spec.write(data);
  if (!spec.format) return Fail("search has no formatted view");
  auto view = spec.format(*data);
  // Drops the decoded tree before the view is printed; a failed view is reported after the release
  // just the same.
  data.reset();
  if (!view) return std::unexpected(view.error());
  return WriteView(f, std::move(*view));
}

Result<void> RunDetail(cmdutil::Factory& f, bool formatData, const Method& method,
                       const std::optional<client::QueryValues>& query, std::string_view body,
                       const DetailFormatter& format) {
  auto data = CallMethod(f, method, query, body);
  if (!data) return std::unexpected(data.error());
  if (!WantsFormatted(f, formatData)) return cmdutil::PrintRawJSON(f.io, *data);
  // Decoded only once a view is wanted, so the raw route prints the answer's text without parsing
  // it here. The decoded value lives until the view has been written.
  auto decoded = dataformat::common::DecodeGeneric(*data);
  if (!decoded) return std::unexpected(decoded.error());
  auto view = format(*decoded);
  if (!view) return std::unexpected(view.error());
  return WriteView(f, *view);
}

}  // namespace qor::kit
