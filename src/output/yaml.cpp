#include "output/yaml.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <yaml.h>

#include "text/ascii.h"
#include "text/json.h"
#include "text/natural.h"
#include "text/number.h"
#include "text/utf8.h"

namespace qor::output {
namespace {

int appendToString(void* data, unsigned char* buffer, size_t size) {
  static_cast<std::string*>(data)->append(reinterpret_cast<const char*>(buffer), size);
  return 1;
}

// A plain scalar with this text would read back as something other than a string (null,
// boolean, number, timestamp, merge key) under YAML 1.1 or 1.2 rules, so it must be quoted.
// Everything that starts like a number is quoted, which also covers the sexagesimal and date
// forms of YAML 1.1.
bool needsQuotes(std::string_view s) {
  if (s.empty()) return true;
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (isDigit(s[0])) return true;
  if (s[0] == '+' || s[0] == '-' || s[0] == '.') {
    if (s.size() == 1) return true;
    if (isDigit(s[1]) || s[1] == '.') return true;
  }
  if (s.size() > 6) return false;
  std::string lower = text::ToLowerASCII(s);
  static constexpr std::string_view kWords[] = {
      "~",  "null", "true", "false", "yes",   "no",   "y",  "n",
      "on", "off",  ".inf", "+.inf", "-.inf", ".nan", "<<", "=",
  };
  return std::find(std::begin(kWords), std::end(kWords), lower) != std::end(kWords);
}

// The text of a double: the shortest form that reads back, with a decimal point in the mantissa
// so that YAML 1.1 readers see a float too.
std::string doubleText(double d) {
  std::string s = text::FormatNumber(d);
  auto e = s.find('e');
  std::string_view mantissa = std::string_view(s).substr(0, e);
  if (mantissa.find('.') == std::string_view::npos) {
    s.insert(e == std::string::npos ? s.size() : e, ".0");
  }
  return s;
}

class Writer {
 public:
  Writer() {
    ok_ = yaml_emitter_initialize(&emitter_) != 0;
    if (!ok_) return;
    yaml_emitter_set_output(&emitter_, appendToString, &out_);
    yaml_emitter_set_encoding(&emitter_, YAML_UTF8_ENCODING);
    yaml_emitter_set_indent(&emitter_, 2);
    yaml_emitter_set_width(&emitter_, -1);
    yaml_emitter_set_unicode(&emitter_, 1);
    yaml_emitter_set_break(&emitter_, YAML_LN_BREAK);
  }
  ~Writer() {
    if (ok_) yaml_emitter_delete(&emitter_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  Result<std::string> Document(const boost::json::value& v) {
    if (!ok_) return Fail("yaml: cannot create emitter");
    yaml_event_t event;
    yaml_stream_start_event_initialize(&event, YAML_UTF8_ENCODING);
    if (auto r = emit(event); !r) return std::unexpected(r.error());
    yaml_document_start_event_initialize(&event, nullptr, nullptr, nullptr, 1);
    if (auto r = emit(event); !r) return std::unexpected(r.error());
    if (auto r = node(v, 0); !r) return std::unexpected(r.error());
    yaml_document_end_event_initialize(&event, 1);
    if (auto r = emit(event); !r) return std::unexpected(r.error());
    yaml_stream_end_event_initialize(&event);
    if (auto r = emit(event); !r) return std::unexpected(r.error());
    if (yaml_emitter_flush(&emitter_) == 0) return problem();
    return std::move(out_);
  }

 private:
  Result<void> emit(yaml_event_t& event) {
    if (yaml_emitter_emit(&emitter_, &event) == 0) return problem();
    return {};
  }

  std::unexpected<Error> problem() {
    return Fail(std::string("yaml: ") +
                (emitter_.problem != nullptr ? emitter_.problem : "emitter error"));
  }

  // A scalar that reads back as a number, boolean or null.
  Result<void> plain(const std::string& text) { return scalar(text, 1, YAML_PLAIN_SCALAR_STYLE); }

  // A scalar that reads back as a string: quoted wherever a plain one would not.
  Result<void> quoted(std::string_view raw) {
    std::string s = text::ToValidUTF8(raw);
    yaml_scalar_style_t style = YAML_ANY_SCALAR_STYLE;
    if (s.find('\n') != std::string::npos) style = YAML_LITERAL_SCALAR_STYLE;
    // Without plain_implicit the emitter never chooses the plain style.
    return scalar(s, needsQuotes(s) ? 0 : 1, style);
  }

  Result<void> scalar(const std::string& text, int plainImplicit, yaml_scalar_style_t style) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
      return Fail("yaml: string too long");
    }
    yaml_event_t event;
    if (yaml_scalar_event_initialize(&event, nullptr, nullptr,
                                     reinterpret_cast<const yaml_char_t*>(text.data()),
                                     static_cast<int>(text.size()), plainImplicit, 1, style) == 0) {
      return Fail("yaml: cannot create scalar");
    }
    return emit(event);
  }

  Result<void> node(const boost::json::value& v, std::size_t depth) {
    if (depth > text::kMaxJSONDepth) return Fail("json: value nested too deeply");
    switch (v.kind()) {
      case boost::json::kind::null:
        return plain("null");
      case boost::json::kind::bool_:
        return plain(v.get_bool() ? "true" : "false");
      case boost::json::kind::int64:
        return plain(std::to_string(v.get_int64()));
      case boost::json::kind::uint64:
        return plain(std::to_string(v.get_uint64()));
      case boost::json::kind::double_: {
        double d = v.get_double();
        if (std::isnan(d)) return Fail("json: unsupported value: NaN");
        if (std::isinf(d))
          return Fail(d > 0 ? "json: unsupported value: +Inf" : "json: unsupported value: -Inf");
        return plain(doubleText(d));
      }
      case boost::json::kind::string:
        return quoted(v.get_string());
      case boost::json::kind::array:
        return sequence(v.get_array(), depth);
      case boost::json::kind::object:
        return mapping(v.get_object(), depth);
    }
    return {};
  }

  Result<void> sequence(const boost::json::array& a, std::size_t depth) {
    yaml_event_t event;
    yaml_sequence_start_event_initialize(&event, nullptr, nullptr, 1, YAML_BLOCK_SEQUENCE_STYLE);
    if (auto r = emit(event); !r) return r;
    for (const auto& e : a) {
      if (auto r = node(e, depth + 1); !r) return r;
    }
    yaml_sequence_end_event_initialize(&event);
    return emit(event);
  }

  Result<void> mapping(const boost::json::object& o, std::size_t depth) {
    std::vector<const boost::json::key_value_pair*> kvs;
    kvs.reserve(o.size());
    for (const auto& kv : o)
      kvs.push_back(&kv);
    std::sort(kvs.begin(), kvs.end(),
              [](auto* a, auto* b) { return text::NaturalLess(a->key(), b->key()); });
    yaml_event_t event;
    yaml_mapping_start_event_initialize(&event, nullptr, nullptr, 1, YAML_BLOCK_MAPPING_STYLE);
    if (auto r = emit(event); !r) return r;
    for (const auto* kv : kvs) {
      if (auto r = quoted(kv->key()); !r) return r;
      if (auto r = node(kv->value(), depth + 1); !r) return r;
    }
    yaml_mapping_end_event_initialize(&event);
    return emit(event);
  }

  yaml_emitter_t emitter_{};
  bool ok_ = false;
  std::string out_;
};

}  // namespace

Result<std::string> EncodeYAML(const boost::json::value& v) {
  Writer w;
  return w.Document(v);
}

}  // namespace qor::output
