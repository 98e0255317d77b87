#include "output/cell.h"

#include <algorithm>
#include <vector>

#include "text/json.h"
#include "text/number.h"

namespace qor::output {
namespace {

Result<void> appendCell(std::string& out, const boost::json::value& v, std::size_t depth) {
  if (depth > text::kMaxJSONDepth) return Fail("cell value nested too deeply");
  switch (v.kind()) {
    case boost::json::kind::null:
      out += "<nil>";
      break;
    case boost::json::kind::bool_:
      out += v.get_bool() ? "true" : "false";
      break;
    case boost::json::kind::int64:
      out += text::FormatNumber(static_cast<double>(v.get_int64()));
      break;
    case boost::json::kind::uint64:
      out += text::FormatNumber(static_cast<double>(v.get_uint64()));
      break;
    case boost::json::kind::double_:
      out += text::FormatNumber(v.get_double());
      break;
    case boost::json::kind::string:
      out += v.get_string();
      break;
    case boost::json::kind::array: {
      out.push_back('[');
      bool first = true;
      for (const auto& e : v.get_array()) {
        if (!first) out.push_back(' ');
        first = false;
        if (auto r = appendCell(out, e, depth + 1); !r) return r;
      }
      out.push_back(']');
      break;
    }
    case boost::json::kind::object: {
      const auto& o = v.get_object();
      std::vector<const boost::json::key_value_pair*> kvs;
      kvs.reserve(o.size());
      for (const auto& kv : o)
        kvs.push_back(&kv);
      std::sort(kvs.begin(), kvs.end(), [](auto* a, auto* b) { return a->key() < b->key(); });
      out += "map[";
      bool first = true;
      for (const auto* kv : kvs) {
        if (!first) out.push_back(' ');
        first = false;
        out += kv->key();
        out.push_back(':');
        if (auto r = appendCell(out, kv->value(), depth + 1); !r) return r;
      }
      out.push_back(']');
      break;
    }
  }
  return {};
}

}  // namespace

Result<std::string> CellText(const boost::json::value& v) {
  std::string out;
  if (auto r = appendCell(out, v, 0); !r) return std::unexpected(r.error());
  return out;
}

}  // namespace qor::output
