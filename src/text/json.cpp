#include "text/json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include <boost/json/basic_parser_impl.hpp>

#include "text/number.h"
#include "text/utf8.h"

namespace qor::text {
namespace {

// Per byte: 0 copies as it is, 1 needs escaping, 2 is HTML-sensitive (escaped in the escaping
// style), 3 starts a multi-byte sequence.
constexpr std::array<unsigned char, 256> kByteClass = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 0x20; ++c)
    t[c] = 1;
  t['"'] = 1;
  t['\\'] = 1;
  t['<'] = 2;
  t['>'] = 2;
  t['&'] = 2;
  for (int c = 0x80; c < 0x100; ++c)
    t[c] = 3;
  return t;
}();

void appendString(std::string& out, std::string_view s, bool escapeHTML) {
  static const char* hex = "0123456789abcdef";
  out.push_back('"');
  std::size_t i = 0;
  while (i < s.size()) {
    // Copy a run of bytes that need no escaping in one go.
    std::size_t run = i;
    while (run < s.size()) {
      auto c = static_cast<unsigned char>(s[run]);
      const unsigned char cls = kByteClass[c];
      if (cls == 0 || (cls == 2 && !escapeHTML)) {
        ++run;
        continue;
      }
      if (cls == 3) {
        char32_t cp = 0;
        std::size_t len = DecodeRune(s, run, cp);
        if (len == 0 || cp == 0x2028 || cp == 0x2029) break;
        run += len;
        continue;
      }
      break;
    }
    if (run > i) {
      out.append(s.data() + i, run - i);
      i = run;
      if (i == s.size()) break;
    }
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      switch (b) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        default:
          if (b < 0x20 || (escapeHTML && (b == '<' || b == '>' || b == '&'))) {
            out += "\\u00";
            out.push_back(hex[b >> 4]);
            out.push_back(hex[b & 0xF]);
          } else {
            out.push_back(static_cast<char>(b));
          }
      }
      ++i;
      continue;
    }
    char32_t cp = 0;
    std::size_t len = DecodeRune(s, i, cp);
    if (len == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    if (cp == 0x2028 || cp == 0x2029) {
      out += cp == 0x2028 ? "\\u2028" : "\\u2029";
    } else {
      out.append(s.substr(i, len));
    }
    i += len;
  }
  out.push_back('"');
}

Result<void> appendDouble(std::string& out, double d) {
  if (std::isnan(d)) return Fail("json: unsupported value: NaN");
  if (std::isinf(d))
    return Fail(d > 0 ? "json: unsupported value: +Inf" : "json: unsupported value: -Inf");
  char buf[64];
  double a = std::fabs(d);
  if (a != 0 && (a < 1e-6 || a >= 1e21)) {
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string t(buf, r.ptr);
    // e-07 -> e-7, as the JSON encoder of the service's peers writes it.
    auto e = t.find('e');
    if (e != std::string::npos && e + 3 < t.size() + 1 && t[e + 2] == '0' && t.size() - e == 4) {
      t.erase(e + 2, 1);
    }
    out += t;
  } else {
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    out.append(buf, r.ptr);
  }
  return {};
}

void newline(std::string& out, int indent, std::size_t depth) {
  out.push_back('\n');
  out.append(static_cast<std::size_t>(indent) * depth, ' ');
}

Result<void> appendValue(std::string& out, const boost::json::value& v, const JSONStyle& style,
                         std::size_t depth) {
  if (depth > kMaxJSONDepth) return Fail("json: value nested too deeply");
  switch (v.kind()) {
    case boost::json::kind::null:
      out += "null";
      return {};
    case boost::json::kind::bool_:
      out += v.get_bool() ? "true" : "false";
      return {};
    case boost::json::kind::int64:
      out += std::to_string(v.get_int64());
      return {};
    case boost::json::kind::uint64:
      out += std::to_string(v.get_uint64());
      return {};
    case boost::json::kind::double_:
      return appendDouble(out, v.get_double());
    case boost::json::kind::string:
      appendString(out, v.get_string(), style.escapeHTML);
      return {};
    case boost::json::kind::array: {
      const auto& a = v.get_array();
      if (a.empty()) {
        out += "[]";
        return {};
      }
      out.push_back('[');
      bool first = true;
      for (const auto& e : a) {
        if (!first) out.push_back(',');
        first = false;
        if (style.indent > 0) newline(out, style.indent, depth + 1);
        if (auto r = appendValue(out, e, style, depth + 1); !r) return r;
      }
      if (style.indent > 0) newline(out, style.indent, depth);
      out.push_back(']');
      return {};
    }
    case boost::json::kind::object: {
      const auto& o = v.get_object();
      if (o.empty()) {
        out += "{}";
        return {};
      }
      out.push_back('{');
      bool first = true;
      for (const auto& kv : o) {
        if (!first) out.push_back(',');
        first = false;
        if (style.indent > 0) newline(out, style.indent, depth + 1);
        appendString(out, kv.key(), style.escapeHTML);
        out += style.indent > 0 ? ": " : ":";
        if (auto r = appendValue(out, kv.value(), style, depth + 1); !r) return r;
      }
      if (style.indent > 0) newline(out, style.indent, depth);
      out.push_back('}');
      return {};
    }
  }
  return {};
}

}  // namespace

namespace {

using boost::system::error_code;

// Builds the document as Boost.JSON's own parser does, except that a number with a fraction or
// an exponent is read again from its text: Boost's reading may be off in the last place
// (1.8446744070937513e+34 read as 1.8446744070937511e+34), which would change the number on its
// way through the program.
struct DocumentHandler {
  static constexpr std::size_t max_object_size = boost::json::object::max_size();
  static constexpr std::size_t max_array_size = boost::json::array::max_size();
  static constexpr std::size_t max_key_size = boost::json::string::max_size();
  static constexpr std::size_t max_string_size = boost::json::string::max_size();

  boost::json::value_stack st;
  std::string number;  // the first parts of a number that arrives in parts

  explicit DocumentHandler(boost::json::storage_ptr sp, unsigned char* temp, std::size_t size)
      : st(std::move(sp), temp, size) {}

  bool on_document_begin(error_code&) { return true; }
  bool on_document_end(error_code&) { return true; }
  bool on_object_begin(error_code&) { return true; }
  bool on_object_end(std::size_t n, error_code&) {
    st.push_object(n);
    return true;
  }
  bool on_array_begin(error_code&) { return true; }
  bool on_array_end(std::size_t n, error_code&) {
    st.push_array(n);
    return true;
  }
  bool on_key_part(boost::json::string_view s, std::size_t, error_code&) {
    st.push_chars(s);
    return true;
  }
  bool on_key(boost::json::string_view s, std::size_t, error_code&) {
    st.push_key(s);
    return true;
  }
  bool on_string_part(boost::json::string_view s, std::size_t, error_code&) {
    st.push_chars(s);
    return true;
  }
  bool on_string(boost::json::string_view s, std::size_t, error_code&) {
    st.push_string(s);
    return true;
  }
  bool on_number_part(boost::json::string_view s, error_code&) {
    number.append(s.data(), s.size());
    return true;
  }
  bool on_int64(std::int64_t i, boost::json::string_view, error_code&) {
    number.clear();
    st.push_int64(i);
    return true;
  }
  bool on_uint64(std::uint64_t u, boost::json::string_view, error_code&) {
    number.clear();
    st.push_uint64(u);
    return true;
  }
  bool on_double(double d, boost::json::string_view s, error_code&) {
    number.append(s.data(), s.size());
    if (auto exact = ParseDouble(number)) d = *exact;
    number.clear();
    st.push_double(d);
    return true;
  }
  bool on_bool(bool b, error_code&) {
    st.push_bool(b);
    return true;
  }
  bool on_null(error_code&) {
    st.push_null();
    return true;
  }
  bool on_comment_part(boost::json::string_view, error_code&) { return true; }
  bool on_comment(boost::json::string_view, error_code&) { return true; }
};

Result<boost::json::value> parseWith(std::string_view text, boost::json::storage_ptr sp) {
  boost::json::parse_options opts;
  opts.max_depth = kMaxJSONDepth;
  opts.allow_invalid_utf8 = true;
  unsigned char temp[BOOST_JSON_STACK_BUFFER_SIZE];
  boost::json::basic_parser<DocumentHandler> parser(opts, boost::json::storage_ptr(), temp,
                                                    sizeof temp);
  parser.handler().st.reset(std::move(sp));
  error_code ec;
  std::size_t n = parser.write_some(false, text.data(), text.size(), ec);
  if (!ec && n < text.size()) ec = boost::json::error::extra_data;
  if (ec) {
    if (ec == boost::json::error::too_deep) return Fail("document nested too deeply");
    if (ec == boost::json::error::incomplete ||
        text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
      return Fail("unexpected end of JSON input");
    }
    return Fail("invalid JSON: " + ec.message());
  }
  return parser.handler().st.release();
}

}  // namespace

Result<boost::json::value> ParseJSON(std::string_view text) {
  return parseWith(text, {});
}

Result<void> ValidateJSON(std::string_view text) {
  // The document lives in a scratch arena, released at once.
  unsigned char scratch[4096];
  boost::json::monotonic_resource arena(scratch, sizeof scratch);
  auto v = parseWith(text, &arena);
  if (!v) return std::unexpected(v.error());
  return {};
}

Result<void> AppendJSON(std::string& out, const boost::json::value& value, JSONStyle style) {
  std::size_t mark = out.size();
  auto r = appendValue(out, value, style, 0);
  if (!r) out.resize(mark);
  return r;
}

Result<std::string> EncodeJSON(const boost::json::value& value, JSONStyle style) {
  std::string out;
  if (auto r = AppendJSON(out, value, style); !r) return std::unexpected(r.error());
  return out;
}

Result<std::string> EncodeCompact(const boost::json::value& value) {
  return EncodeJSON(value, JSONStyle{.indent = 0, .escapeHTML = true});
}

std::string QuoteJSONString(std::string_view s, bool escapeHTML) {
  std::string out;
  appendString(out, s, escapeHTML);
  return out;
}

void AppendQuotedJSONString(std::string& out, std::string_view s, bool escapeHTML) {
  appendString(out, s, escapeHTML);
}

boost::json::value SortedKeys(const boost::json::value& value) {
  if (value.is_array()) {
    boost::json::array a;
    a.reserve(value.get_array().size());
    for (const auto& e : value.get_array())
      a.push_back(SortedKeys(e));
    return a;
  }
  if (!value.is_object()) return value;
  const auto& o = value.get_object();
  std::vector<const boost::json::key_value_pair*> kvs;
  kvs.reserve(o.size());
  for (const auto& kv : o)
    kvs.push_back(&kv);
  std::sort(kvs.begin(), kvs.end(), [](auto* a, auto* b) { return a->key() < b->key(); });
  boost::json::object out;
  out.reserve(kvs.size());
  for (auto* kv : kvs)
    out.emplace(kv->key(), SortedKeys(kv->value()));
  return out;
}

}  // namespace qor::text
