/*
 * Lists the methods known from a spec root, as a column table or as structured output.
 * runServiceCatalog settles the root and list format, then either copies out a text rendered at
 * build time or loads the methods and passes them to WriteCatalogue. The build-time renderer uses
 * WriteCatalogue too, so a change to its output changes both paths.
 */
#include "cmd/service/builtin_listing.h"
#include "cmd/service/preview.h"
#include "cmd/service/service.h"
#include "cmdutil/command.h"
#include "cmdutil/declared.h"
#include "output/stream.h"
#include "output/table.h"
#include "output/write.h"
#include "registry/registry.h"
#include "spec/load.h"
#include "text/ascii.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace qor::cmd::service {

Result<void> WriteCatalogue(std::ostream& out, const registry::MethodList& methods,
                            std::string_view listFormat, std::string_view outputFormat,
                            const output::CSVStyle& csv) {
  // The table has fixed columns and ignores outputFormat and csv; those shape the other branch
  // alone.
  if (listFormat == "table") {
    std::vector<std::map<std::string, std::string>> rows;
    rows.reserve(methods.size());
    for (const auto& m : methods) {
      rows.push_back({{"service", m.Service},
                      {"resource", m.Resource},
                      {"method", m.Name},
                      {"http_method", m.HTTPMethod},
                      {"safety", m.Safety},
                      {"path", m.Path}});
    }
    return output::Table(out, rows,
                         {"service", "resource", "method", "http_method", "safety", "path"});
  }
  // One arena for the whole listing: it is printed once and dropped at once.
  boost::json::monotonic_resource arena;
  // The array and its elements use the same arena, so elements are moved in rather than copied.
  // The arena is declared first and so outlives the list that points into it.
  boost::json::value list(boost::json::array_kind, &arena);
  auto& arr = list.as_array();
  arr.reserve(methods.size());
  for (const auto& m : methods)
    arr.emplace_back(registry::ToJSON(m, &arena));
  return output::Write(out, outputFormat, list, csv);
}

Result<void> runServiceCatalog(const catalogOptions& opts, cmdutil::Factory& f) {
  std::string root = defaultSpecRoot(opts.SpecRoot);
  std::string format = text::LowerTrimmed(opts.Format);
  if (format.empty()) format = "json";
  if (format != "json" && format != "table") {
    // The listing comes first: its error wins over the format's.
    auto methods = registry::ListFromSpecs(root);
    if (!methods) return std::unexpected(methods.error());
    return Failf("unsupported format {}", text::Quote(opts.Format));
  }
  // Both paths below dereference the stream, so it is checked once ahead of them.
  if (f.io.out == nullptr) return Fail("write output failed: no output stream");
  // The built-in catalogue's listing was rendered when the program was built.
  if (spec::IsBuiltInRoot(root)) {
    // Without a prepared text for this pair of formats, control falls through to loading and
    // rendering, so a missing text costs time but is not an error.
    if (auto text = BuiltInListing(format, f.io.outputFormat)) {
      return output::WriteAll(*f.io.out, *text);
    }
  }
  auto methods = registry::ListFromSpecs(root);
  if (!methods) return std::unexpected(methods.error());
  return WriteCatalogue(*f.io.out, **methods, format, f.io.outputFormat, output::CSVStyleOf(f.io));
}

CLI::App* serviceCatalogCmd(CLI::App& parent, cmdutil::Factory& f) {
  // The flags fill this object during the parse and the run callback reads it later, so the
  // callback holds a share of it.
  auto opts = std::make_shared<catalogOptions>();
  CLI::App* cmd =
      cmdutil::AddCommand(parent, f, "catalog", "List methods discovered from local specs");
  cmdutil::StringFlag(cmd, f, "--spec-root", opts->SpecRoot,
                      "spec root directory, default is ./specs");
  cmdutil::StringFlag(cmd, f, "--format", opts->Format, "output format: json or table");
  cmdutil::CompletionValues(f, cmd, "--format", {"json", "table"});
  cmdutil::SetRun(
      cmd, f, [opts, &f](const std::vector<std::string>&) { return runServiceCatalog(*opts, f); });
  return cmd;
}

}  // namespace qor::cmd::service
