/*
 * Turns JSON values and table rows into CSV text. WriteCSVFormat reads a list of objects twice,
 * first to collect the columns and then to hand each row to WriteCSV, which joins the cells into
 * lines and sends them through a StreamWriter. A value passes through up to three layers in a
 * fixed order: the formula guard on its text, the escaping of control characters, then CSV
 * quoting. Cells reach WriteCSV already guarded, whereas header labels are guarded inside it.
 */
#include "output/csv.h"

#include <unordered_map>

#include "output/stream.h"
#include "text/ascii.h"
#include "text/controls.h"
#include "text/json.h"
#include "text/utf8.h"

namespace qor::output {
namespace {

using Kind = text::JSONView::Kind;

constexpr std::string_view kLineEnd = "\r\n";

// The phrases carry their article because shapeError puts them straight into a sentence, as in "a
// list holding a number at index 2".
const char* kindName(Kind k) {
  switch (k) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return "a boolean";
    case Kind::Number:
      return "a number";
    case Kind::String:
      return "a string";
    case Kind::Array:
      return "a list";
    case Kind::Object:
      return "an object";
  }
  return "a value";
}

Error shapeError(const std::string& what) {
  return Error("-o csv needs a list of objects or a formatted view, and this output is " + what);
}

// These four are the only characters JSON allows between tokens; isspace would accept others and
// depends on the locale.
bool isJSONSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The character that the HTML-safe escape at s (\u003c, \u003e or \u0026) stands for, or 0.
char htmlEscaped(std::string_view s) {
  // s[0] is not tested: the caller passes text that starts at a backslash.
  if (s.size() < 6 || s[1] != 'u' || s[2] != '0' || s[3] != '0') return 0;
  char hi = s[4], lo = static_cast<char>(s[5] | 0x20);
  if (hi == '3' && lo == 'c') return '<';
  if (hi == '3' && lo == 'e') return '>';
  if (hi == '2' && lo == '6') return '&';
  return 0;
}

// Appends the JSON text raw without the white space between its tokens, and with <, > and &
// as themselves (the service's answers come HTML-escaped), as the JSON writer writes compactly.
void appendCompact(std::string& out, std::string_view raw) {
  std::size_t mark = out.size();
  bool inString = false;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (inString) {
      if (c == '\\' && i + 1 < raw.size()) {
        if (char h = htmlEscaped(raw.substr(i))) {
          out.push_back(h);
          // Together with the loop's own ++i this skips the six characters of the escape.
          i += 5;
          continue;
        }
        out.push_back(c);
        out.push_back(raw[++i]);
        continue;
      }
      out.push_back(c);
      if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (isJSONSpace(c)) continue;
    if (c == '"') inString = true;
    out.push_back(c);
  }
  std::string_view added(out.data() + mark, out.size() - mark);
  // Only the part after mark is checked and rewritten, so text the caller had already put in out
  // stays untouched. The repaired copy is made before the resize because added points into out.
  if (!text::IsValidUTF8(added)) {
    std::string valid = text::ToValidUTF8(added);
    out.resize(mark);
    out += valid;
  }
}

// Whether text is a number as a spreadsheet reads one: a sign, digits (with thousands commas), a
// fraction, an exponent.
bool isPlainNumber(std::string_view s) {
  // Walks s once and accepts it only if the walk reaches the end. "-1,234.50" passes; "-1+2" stops
  // at the second sign and fails, so NeedsCSVGuard asks for a guard.
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool digits = false;
  while (i < s.size() && (text::IsASCIIDigit(s[i]) || (digits && s[i] == ','))) {
    digits = true;
    ++i;
  }
  // A comma must be followed by more digits, so "-1," is not a number. Testing digits first also
  // ensures that i is at least 1.
  if (digits && s[i - 1] == ',') return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && text::IsASCIIDigit(s[i])) {
      digits = true;
      ++i;
    }
  }
  // Digits on either side of the point are enough: "-.5" and "-5." pass, "-." does not.
  if (!digits) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t start = i;
    while (i < s.size() && text::IsASCIIDigit(s[i]))
      ++i;
    if (i == start) return false;
  }
  return i == s.size();
}

// Appends field to line as one CSV field in style, escaped for a terminal when the style asks.
void appendField(std::string& line, std::string_view field, const CSVStyle& style) {
  // A line break inside a field is part of CSV; every other control is shown as an escape.
  if (style.escapeControls && text::HasControls(field)) {
    // Escaping comes before quoting, so the quotes are chosen for the text that is really written,
    // including the line breaks that were kept.
    AppendCSVField(line, text::EscapeControlsInLines(field));
    return;
  }
  AppendCSVField(line, field);
}

}  // namespace

// The two settings are independent: --csv-raw turns off the guard, but output to a terminal is
// still escaped.
CSVStyle CSVStyleOf(const sys::IOStreams& io) {
  return {.guardFormulas = !io.csvRaw, .escapeControls = io.outIsTerminal};
}

// Only the first byte selects a candidate. The number test can spare only text that starts with +
// or -, since isPlainNumber rejects the other four at once: "-5" stays as it is, "-5+A1" is
// guarded.
bool NeedsCSVGuard(std::string_view text) {
  if (text.empty()) return false;
  switch (text.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
      return !isPlainNumber(text);
    default:
      return false;
  }
}

void AppendGuardedCSVText(std::string& out, std::string_view text) {
  if (NeedsCSVGuard(text)) out.push_back('\'');
  out.append(text);
}

// Only strings need the guard. A JSON number can start with a minus sign but is a plain number,
// and the other kinds begin with a letter or a bracket, or add nothing.
void AppendCSVCellText(std::string& out, const text::JSONView& v, const CSVStyle& style) {
  switch (v.kind()) {
    case Kind::Null:
      break;
    case Kind::Bool:
      out += v.Boolean() ? "true" : "false";
      break;
    case Kind::Number:
      out += v.raw();
      break;
    case Kind::String: {
      std::size_t mark = out.size();
      v.AppendText(out);
      if (style.guardFormulas && NeedsCSVGuard(std::string_view(out).substr(mark))) {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(mark), '\'');
      }
      break;
    }
    case Kind::Array:
    case Kind::Object:
      appendCompact(out, v.raw());
      break;
  }
}

Result<std::string> CSVCellText(const boost::json::value& v, const CSVStyle& style) {
  if (const auto* s = v.if_string()) {
    std::string valid = text::ToValidUTF8(std::string_view(*s));
    if (style.guardFormulas && NeedsCSVGuard(valid)) valid.insert(valid.begin(), '\'');
    return valid;
  }
  auto json = text::EncodeJSON(v, {.indent = 0});
  if (!json) return std::unexpected(json.error());
  std::string out;
  AppendCSVCellText(out, text::JSONView::Of(*json), style);
  return out;
}

// For example, the field say "hi" becomes "say ""hi""", while plain text is appended without
// quotes. The separating commas are left to the caller.
void AppendCSVField(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(field);
    return;
  }
  out.push_back('"');
  for (char c : field) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

Result<void> WriteCSV(std::ostream& out, const std::vector<std::string>& header,
                      const TableRowViews& rows, const CSVStyle& style) {
  StreamWriter w(out);
  std::string line;
  std::string label;
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (i > 0) line.push_back(',');
    label.clear();
    if (style.guardFormulas) {
      AppendGuardedCSVText(label, header[i]);
    } else {
      label = header[i];
    }
    appendField(line, label, style);
  }
  line.append(kLineEnd);
  w.append(line);
  auto written = rows([&](std::span<const std::string_view> cells) -> Result<void> {
    line.clear();
    // Looping over the header gives each line the same number of fields: under three columns a row
    // holding only a is written as a,, and cells beyond the header are ignored.
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (i > 0) line.push_back(',');
      if (i < cells.size()) appendField(line, cells[i], style);
    }
    line.append(kLineEnd);
    w.append(line);
    return {};
  });
  // Finish runs even when rows failed, so the lines made before the failure still go out. The
  // error from rows then takes precedence over one from the output.
  auto finished = w.Finish();
  if (!written) return written;
  return finished;
}

Result<void> WriteCSVFormat(std::ostream& out, const text::JSONView& v, const CSVStyle& style) {
  if (v.kind() != Kind::Array) return Fail(shapeError(kindName(v.kind())));

  // First pass: every element is an object; the header is the union of their keys.
  std::vector<std::string> header;
  std::unordered_map<std::string, std::size_t> column;
  std::vector<text::JSONView::Member> members;
  text::JSONView e;
  std::size_t index = 0;
  for (text::JSONView::Elements it(v); it.Next(e); ++index) {
    if (e.kind() != Kind::Object) {
      return Fail(shapeError("a list holding " + std::string(kindName(e.kind())) + " at index " +
                             std::to_string(index)));
    }
    e.Members(members);
    for (auto& m : members) {
      // header.size() is the position the new key is about to take, and a key already known keeps
      // its first one. For [{"a":1},{"b":2,"a":3}] column a is 0 and b is 1, and the lines are a,b
      // then 1, then 3,2. The map copies the key, so moving it into header afterwards is fine.
      if (column.try_emplace(m.key, header.size()).second) header.push_back(std::move(m.key));
    }
  }
  // index counts elements, not columns, so only a list without elements stops here.
  if (index == 0) return {};

  // Second pass: one line per object, its values under their keys' columns.
  std::vector<std::string> cells(header.size());
  std::vector<std::string_view> views(header.size());
  return WriteCSV(
      out, header,
      [&](const RowViewVisitor& visit) -> Result<void> {
        text::JSONView row;
        for (text::JSONView::Elements it(v); it.Next(row);) {
          // The cells are reused between rows; without clearing, values would be appended to those
          // of the previous row.
          for (auto& c : cells)
            c.clear();
          row.Members(members);
          for (const auto& m : members) {
            // at() finds each key because the first pass read the same list.
            AppendCSVCellText(cells[column.at(m.key)], m.value, style);
          }
          // The views are taken only after the whole row is filled, since appending to a cell can
          // move its storage and leave an earlier view dangling.
          for (std::size_t i = 0; i < cells.size(); ++i)
            views[i] = cells[i];
          if (auto r = visit(views); !r) return r;
        }
        return {};
      },
      style);
}

}  // namespace qor::output
