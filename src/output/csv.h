// The "csv" output format: RFC 4180 text (fields separated by commas, CRLF line ends, a field
// quoted when it holds a comma, a double quote, CR or LF, with its double quotes doubled), in
// UTF-8, one header line and one line per row.
#pragma once

#include <boost/json/value.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "output/render_table.h"
#include "sys/iostreams.h"
#include "text/json_view.h"

namespace qor::output {

// How CSV text is written.
struct CSVStyle {
  // Text cells and header labels that a spreadsheet would read as a formula (beginning with =, +,
  // -, @, a tab or CR) get a ' before them (GuardCSVText); off with --csv-raw.
  bool guardFormulas = true;
  // Control characters are shown as escapes (text::EscapeControls), line breaks kept, so that
  // the text cannot steer the terminal it is written to.
  bool escapeControls = false;
};

// The style of a run's CSV: guarded unless --csv-raw was given, escaped when standard output is
// a terminal (a file or a pipe gets the data as it is).
CSVStyle CSVStyleOf(const sys::IOStreams& io);

// Appends text to out, behind a ' when a spreadsheet would read it as a formula: it begins with
// =, +, -, @, a tab or CR and is not a plain number ("-12.5", "+3", "-1,234.50" stay as they
// are: a spreadsheet reads them as the numbers they are). Never fails.
void AppendGuardedCSVText(std::string& out, std::string_view text);
// Whether AppendGuardedCSVText puts a ' before text.
bool NeedsCSVGuard(std::string_view text);

// The byte order mark that --bom puts before CSV text, for spreadsheet programs that read
// UTF-8 only when it is marked so.
inline constexpr std::string_view kUTF8BOM = "\xEF\xBB\xBF";

// Appends the CSV cell text of v to out, the form in which a spreadsheet or a script reads the
// value back: a string as its text (escapes resolved, invalid UTF-8 as U+FFFD; guarded by
// AppendGuardedCSVText when style.guardFormulas is set); a number as its
// literal exactly as it stands in the JSON text (9007199254740999, 1704067200989, 12.50); true or
// false; null as an empty field; a list or an object as its compact JSON (the text without
// white space between tokens, invalid UTF-8 as U+FFFD). Never fails.
void AppendCSVCellText(std::string& out, const text::JSONView& v, const CSVStyle& style = {});

// The CSV cell text of v as AppendCSVCellText gives it for the compact JSON of v. Fails with the
// JSON encoder's error (NaN, infinity, nesting deeper than text::kMaxJSONDepth).
Result<std::string> CSVCellText(const boost::json::value& v, const CSVStyle& style = {});

// Appends field to out as one CSV field: quoted, with each double quote doubled, when it holds
// a comma, a double quote, CR or LF; as it is otherwise. Never fails.
void AppendCSVField(std::string& out, std::string_view field);

// Writes header as the first line and then every row rows gives, one line each; rows is called
// once and the text goes out as it is made, so no more than one row is held at a time. A row
// with fewer cells than the header is padded with empty fields. The header labels are guarded
// (style.guardFormulas) here, the cells by whoever made them (they know which cells are text);
// with style.escapeControls every field shows its control characters as escapes. Fails with the
// first failure of rows (the lines before it are written) or with "write output failed" when out
// reports an error.
Result<void> WriteCSV(std::ostream& out, const std::vector<std::string>& header,
                      const TableRowViews& rows, const CSVStyle& style = {});

// Writes v in the "csv" output format. A list of objects gives a header of the union of their
// keys in the order they first appear and one line per object, a key the object lacks giving an
// empty field and every value its CSV cell text (AppendCSVCellText); an empty list writes
// nothing. The list is read twice (once for the keys, once for the lines), so no more than one
// line is held at a time. Any other value fails with "-o csv needs a list of objects or a
// formatted view, and this output is <what it is>", writing nothing.
Result<void> WriteCSVFormat(std::ostream& out, const text::JSONView& v, const CSVStyle& style = {});

}  // namespace qor::output
