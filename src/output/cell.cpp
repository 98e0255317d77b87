#include "output/cell.h"

#include <algorithm>
#include <vector>

#include "text/json.h"
#include "text/number.h"

namespace qor::output {
namespace {

using Kind = text::JSONView::Kind;

// Measured in bytes of raw JSON, here 1 MiB; smaller values let the string grow by itself.
constexpr std::size_t kLargeValue = 1 << 20;

Result<void> appendCell(std::string& out, const text::JSONView& v, std::size_t depth) {
  if (depth > text::kMaxJSONDepth) return Fail("cell value nested too deeply");
  switch (v.kind()) {
    case Kind::Null:
      out += "<nil>";
      break;
    case Kind::Bool:
      out += v.Boolean() ? "true" : "false";
      break;
    case Kind::Number:
      // From the literal's own digits: two ids above 2^53 that one double stands for still read
      // apart.
      out += text::FormatNumberLiteral(v.raw());
      break;
    case Kind::String:
      v.AppendText(out);
      break;
    case Kind::Array: {
      out.push_back('[');
      bool first = true;
      text::JSONView e;
      for (text::JSONView::Elements it(v); it.Next(e);) {
        if (!first) out.push_back(' ');
        first = false;
        if (auto r = appendCell(out, e, depth + 1); !r) return r;
      }
      out.push_back(']');
      break;
    }
    case Kind::Object: {
      std::vector<text::JSONView::Member> members;
      v.Members(members);
      std::stable_sort(members.begin(), members.end(),
                       [](const auto& a, const auto& b) { return a.key < b.key; });
      out += "map[";
      bool first = true;
      for (const auto& m : members) {
        if (!first) out.push_back(' ');
        first = false;
        out += m.key;
        out.push_back(':');
        if (auto r = appendCell(out, m.value, depth + 1); !r) return r;
      }
      out.push_back(']');
      break;
    }
  }
  return {};
}

// Applies the same limit as appendCell, but to the boost value before it is encoded. It stops at
// the first value past the limit, so its own recursion is bounded too.
bool tooDeep(const boost::json::value& v, std::size_t depth) {
  if (depth > text::kMaxJSONDepth) return true;
  if (v.is_array()) {
    for (const auto& e : v.get_array())
      if (tooDeep(e, depth + 1)) return true;
  } else if (v.is_object()) {
    for (const auto& kv : v.get_object())
      if (tooDeep(kv.value(), depth + 1)) return true;
  }
  return false;
}

}  // namespace

Result<void> AppendCellText(std::string& out, const text::JSONView& v) {
  // A large value's text is about as long as its JSON and seldom twice as long: taking the room
  // at once spares the copies of growing into it. Room never written to costs no memory.
  if (v.raw().size() >= kLargeValue) out.reserve(out.size() + 2 * v.raw().size());
  // Remembers where the caller's text ends, so that a failure takes back the partial cell and
  // nothing before it.
  std::size_t mark = out.size();
  auto r = appendCell(out, v, 0);
  if (!r) out.resize(mark);
  return r;
}

Result<std::string> CellText(const boost::json::value& v) {
  if (tooDeep(v, 0)) return Fail("cell value nested too deeply");
  auto json = text::EncodeJSON(v, {.indent = 0, .keepDoubles = true});
  if (!json) return std::unexpected(json.error());
  std::string out;
  if (auto r = AppendCellText(out, text::JSONView::Of(*json)); !r)
    return std::unexpected(r.error());
  return out;
}

}  // namespace qor::output
