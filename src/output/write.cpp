/*
 * Picks the writer for a format name and sends a value, or an already checked JSON text, through
 * it. YAML, table and CSV read a JSON view, so a value is first encoded to compact JSON for them;
 * the other formats stream JSON directly.
 */
#include "output/write.h"

#include "output/csv.h"
#include "output/stream.h"
#include "output/table.h"
#include "output/yaml.h"
#include "text/json_view.h"

namespace qor::output {
namespace {

text::JSONStyle styleOf(std::string_view format) {
  if (format == "raw") return {.indent = 0, .escapeHTML = true};
  // An unknown or empty format name is no error: it gets the default style.
  return {};
}

}  // namespace

Result<void> Write(std::ostream& out, std::string_view format, const boost::json::value& v,
                   const CSVStyle& csv) {
  if (format == "yaml" || format == "table" || format == "csv") {
    // These formats write the value's JSON, read back generically.
    auto json = text::EncodeJSON(v, {.indent = 0, .keepDoubles = true});
    // The encoding is complete before out is touched, so an encoder error leaves out unwritten.
    if (!json) return std::unexpected(json.error());
    auto view = text::JSONView::Of(*json);
    if (format == "csv") return WriteCSVFormat(out, view, csv);
    return format == "yaml" ? WriteYAML(out, view) : WriteTableFormat(out, view);
  }
  return StreamJSONLine(out, v, styleOf(format));
}

Result<void> WriteJSONText(std::ostream& out, std::string_view format, std::string_view json,
                           const text::JSONTextShape& shape, const CSVStyle& csv) {
  if (format == "yaml") return WriteYAML(out, text::JSONView::Of(json));
  if (format == "table") return WriteTableFormat(out, text::JSONView::Of(json));
  if (format == "csv") return WriteCSVFormat(out, text::JSONView::Of(json), csv);
  return StreamJSONLine(out, json, shape, styleOf(format));
}

Result<void> JSON(sys::IOStreams& io, const boost::json::value& v) {
  // This error is plain text without the WriteFailed payload, unlike one from a failing stream.
  if (io.out == nullptr) return Fail("write output failed: no output stream");
  return Write(*io.out, io.outputFormat, v, CSVStyleOf(io));
}

}  // namespace qor::output
