/*
 * Turns a JSON view or a list of string maps into a text table. The kind of the value picks the
 * form, and values that fit no table fall back to indented JSON. Each form hands RenderTable a
 * callback that passes rows to a visitor. The table is measured before it is written, so a
 * callback starts its walk from the first row on each call and depends on nothing left by an
 * earlier one.
 */
#include "output/table.h"

#include <algorithm>
#include <sstream>

#include "output/cell.h"
#include "output/render_table.h"
#include "output/stream.h"
#include "text/json.h"
#include "text/utf8.h"

namespace qor::output {
namespace {

using Kind = text::JSONView::Kind;
using Members = std::vector<text::JSONView::Member>;

constexpr std::string_view kEmpty = "(empty)\n";

Result<void> indentedJSON(std::ostream& out, const text::JSONView& v) {
  // As a view reads it: bytes that are not valid UTF-8 (which stand only inside strings) read
  // U+FFFD.
  std::string valid;
  std::string_view json = v.raw();
  // When bytes are replaced, json points into valid, so valid is declared outside this branch and
  // lives until the text is written.
  if (!text::IsValidUTF8(json)) {
    valid = text::ToValidUTF8(json);
    json = valid;
  }
  // The check runs on the repaired text, because the shape must belong to the very text that is
  // streamed.
  auto shape = text::CheckJSONText(json);
  if (!shape) return std::unexpected(shape.error());
  return StreamJSONLine(out, json, *shape, {});
}

// The members of an object in ascending key order.
void sortedMembers(const text::JSONView& o, Members& out) {
  o.Members(out);
  // The stable sort keeps members with equal keys in the order the view gave them.
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.key < b.key; });
}

Result<void> objectTable(std::ostream& out, const text::JSONView& o) {
  Members members;
  sortedMembers(o, members);
  std::vector<std::string> cells(2);
  return RenderTable(out, {"KEY", "VALUE"}, [&](const RowVisitor& visit) -> Result<void> {
    for (const auto& m : members) {
      cells[0] = m.key;
      // AppendCellText adds to the string, so the text of the previous row has to go first.
      cells[1].clear();
      if (auto r = AppendCellText(cells[1], m.value); !r) return r;
      if (auto r = visit(cells); !r) return r;
    }
    return {};
  });
}

Result<void> listTable(std::ostream& out, const text::JSONView& a) {
  text::JSONView e;
  text::JSONView::Elements first(a);
  if (!first.Next(e)) return WriteAll(out, kEmpty);
  std::vector<std::string> header;
  Members members;
  do {
    // In a do-while loop, continue jumps to the condition, so Next still moves on to the following
    // element.
    if (e.kind() != Kind::Object) continue;
    sortedMembers(e, members);
    // The keys are copied into header because members is filled again for each row.
    for (const auto& m : members)
      header.push_back(m.key);
    break;
  } while (first.Next(e));
  // Only the first object decides: [1, {}, {"a": 2}] ends here with an empty header and is written
  // as JSON, although a later object has a key.
  if (header.empty()) return indentedJSON(out, a);

  std::vector<std::string> cells(header.size());
  return RenderTable(out, header, [&](const RowVisitor& visit) -> Result<void> {
    text::JSONView row;
    for (text::JSONView::Elements it(a); it.Next(row);) {
      if (row.kind() != Kind::Object) continue;
      sortedMembers(row, members);
      // Both lists are in ascending key order: walk them side by side.
      auto m = members.begin();
      // With header a, c and a row holding b, c: column a finds b, which is greater, and reads
      // "<nil>"; column c skips b and takes the value of c. Keys absent from the header are
      // dropped this way.
      for (std::size_t col = 0; col < header.size(); ++col) {
        while (m != members.end() && m->key < header[col])
          ++m;
        cells[col].clear();
        if (m == members.end() || m->key != header[col]) {
          cells[col] = "<nil>";
          continue;
        }
        if (auto r = AppendCellText(cells[col], m->value); !r) return r;
      }
      if (auto r = visit(cells); !r) return r;
    }
    return {};
  });
}

}  // namespace

Result<void> WriteTableFormat(std::ostream& out, const text::JSONView& v) {
  if (v.kind() == Kind::Object) return objectTable(out, v);
  if (v.kind() == Kind::Array) return listTable(out, v);
  return indentedJSON(out, v);
}

Result<std::string> EncodeTable(const boost::json::value& v) {
  // As the output format is defined: the value's JSON, read back generically.
  auto json = text::EncodeJSON(v, {.indent = 0, .keepDoubles = true});
  if (!json) return std::unexpected(json.error());
  std::ostringstream out;
  // The view reads from the string in json, which therefore has to outlive this call.
  if (auto r = WriteTableFormat(out, text::JSONView::Of(*json)); !r) {
    return std::unexpected(r.error());
  }
  return std::move(out).str();
}

Result<void> Table(std::ostream& out, const std::vector<std::map<std::string, std::string>>& rows,
                   const std::vector<std::string>& columns) {
  if (rows.empty()) return WriteAll(out, kEmpty);
  std::vector<std::string> line(columns.size());
  return RenderTable(out, columns, [&](const RowVisitor& visit) -> Result<void> {
    for (const auto& row : rows) {
      for (std::size_t i = 0; i < columns.size(); ++i) {
        auto it = row.find(columns[i]);
        // Every cell is assigned for every row, so the reused line carries nothing over. A missing
        // key gives an empty cell here, not "<nil>", and keys outside columns are ignored.
        line[i] = it == row.end() ? std::string() : it->second;
      }
      if (auto r = visit(line); !r) return r;
    }
    return {};
  });
}

}  // namespace qor::output
