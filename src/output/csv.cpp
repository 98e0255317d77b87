#include "output/csv.h"

#include <unordered_map>

#include "output/stream.h"
#include "text/json.h"
#include "text/utf8.h"

namespace qor::output {
namespace {

using Kind = text::JSONView::Kind;

constexpr std::string_view kLineEnd = "\r\n";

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

bool isJSONSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Appends the JSON text raw without the white space between its tokens.
void appendCompact(std::string& out, std::string_view raw) {
  std::size_t mark = out.size();
  bool inString = false;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (inString) {
      out.push_back(c);
      if (c == '\\' && i + 1 < raw.size()) {
        out.push_back(raw[++i]);
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (isJSONSpace(c)) continue;
    if (c == '"') inString = true;
    out.push_back(c);
  }
  std::string_view added(out.data() + mark, out.size() - mark);
  if (!text::IsValidUTF8(added)) {
    std::string valid = text::ToValidUTF8(added);
    out.resize(mark);
    out += valid;
  }
}

}  // namespace

void AppendCSVCellText(std::string& out, const text::JSONView& v) {
  switch (v.kind()) {
    case Kind::Null:
      break;
    case Kind::Bool:
      out += v.Boolean() ? "true" : "false";
      break;
    case Kind::Number:
      out += v.raw();
      break;
    case Kind::String:
      v.AppendText(out);
      break;
    case Kind::Array:
    case Kind::Object:
      appendCompact(out, v.raw());
      break;
  }
}

Result<std::string> CSVCellText(const boost::json::value& v) {
  if (const auto* s = v.if_string()) return text::ToValidUTF8(std::string_view(*s));
  auto json = text::EncodeJSON(v, {.indent = 0});
  if (!json) return std::unexpected(json.error());
  std::string out;
  AppendCSVCellText(out, text::JSONView::Of(*json));
  return out;
}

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
                      const TableRowViews& rows) {
  StreamWriter w(out);
  std::string line;
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (i > 0) line.push_back(',');
    AppendCSVField(line, header[i]);
  }
  line.append(kLineEnd);
  w.append(line);
  auto written = rows([&](std::span<const std::string_view> cells) -> Result<void> {
    line.clear();
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (i > 0) line.push_back(',');
      if (i < cells.size()) AppendCSVField(line, cells[i]);
    }
    line.append(kLineEnd);
    w.append(line);
    return {};
  });
  auto finished = w.Finish();
  if (!written) return written;
  return finished;
}

Result<void> WriteCSVFormat(std::ostream& out, const text::JSONView& v) {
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
      if (column.try_emplace(m.key, header.size()).second) header.push_back(std::move(m.key));
    }
  }
  if (index == 0) return {};

  // Second pass: one line per object, its values under their keys' columns.
  std::vector<std::string> cells(header.size());
  std::vector<std::string_view> views(header.size());
  return WriteCSV(out, header, [&](const RowViewVisitor& visit) -> Result<void> {
    text::JSONView row;
    for (text::JSONView::Elements it(v); it.Next(row);) {
      for (auto& c : cells)
        c.clear();
      row.Members(members);
      for (const auto& m : members) {
        AppendCSVCellText(cells[column.at(m.key)], m.value);
      }
      for (std::size_t i = 0; i < cells.size(); ++i)
        views[i] = cells[i];
      if (auto r = visit(views); !r) return r;
    }
    return {};
  });
}

}  // namespace qor::output
