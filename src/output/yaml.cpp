/*
 * Writes JSON views as YAML by walking them and feeding libyaml one event after another. Writer
 * owns the emitter: document() frames the output, node() recurses through arrays and objects, and
 * scalars pass through plain() or quoted(), which settle whether a reader sees a string or another
 * type. The emitter's text reaches the std::ostream through a callback, so output may already be
 * out when a later event fails. The public functions make one Writer per document and flush the
 * stream after it.
 */
#include "output/yaml.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include <yaml.h>

#include "output/stream.h"
#include "text/ascii.h"
#include "text/json.h"
#include "text/json_number.h"
#include "text/natural.h"
#include "text/number.h"
#include "text/utf8.h"

namespace qor::output {
namespace {

// The emitter hands its text over in pieces of its own buffer's size.
int writeToStream(void* data, unsigned char* buffer, size_t size) {
  // A return of 0 makes libyaml stop with YAML_WRITER_ERROR, which problem() turns into the write
  // error.
  auto* out = static_cast<std::ostream*>(data);
  out->write(reinterpret_cast<const char*>(buffer), static_cast<std::streamsize>(size));
  return *out ? 1 : 0;
}

// A plain scalar with this text would read back as something other than a string (null,
// boolean, number, timestamp, merge key) under YAML 1.1 or 1.2 rules, so it must be quoted.
// Everything that starts like a number is quoted, which also covers the sexagesimal and date
// forms of YAML 1.1.
bool needsQuotes(std::string_view s) {
  if (s.empty()) return true;
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (isDigit(s[0])) return true;
  // A sign or dot needs a second look: "-5", ".5" and "-.inf" are quoted here, while "-x" goes on
  // to the word list.
  if (s[0] == '+' || s[0] == '-' || s[0] == '.') {
    if (s.size() == 1) return true;
    if (isDigit(s[1]) || s[1] == '.') return true;
  }
  // The longest entry in kWords has five characters, so longer text can't match and needs no
  // lower-case copy.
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
  // The point belongs before the exponent: 1e+06 becomes 1.0e+06, and 3 becomes 3.0. Without an
  // exponent, e is npos and the mantissa is the whole text.
  auto e = s.find('e');
  std::string_view mantissa = std::string_view(s).substr(0, e);
  if (mantissa.find('.') == std::string_view::npos) {
    s.insert(e == std::string::npos ? s.size() : e, ".0");
  }
  return s;
}

// One emitter bound to one output stream, used for a single document. It can't be copied because
// the emitter struct owns buffers that two destructors would then free. The stream is held by
// reference and must outlive the Writer.
class Writer {
 public:
  explicit Writer(std::ostream& out) : out_(out) {
    // A constructor can't return the failure, so ok_ keeps it: document() then refuses to run and
    // the destructor leaves the emitter alone.
    ok_ = yaml_emitter_initialize(&emitter_) != 0;
    if (!ok_) return;
    yaml_emitter_set_output(&emitter_, writeToStream, &out_);
    yaml_emitter_set_encoding(&emitter_, YAML_UTF8_ENCODING);
    yaml_emitter_set_indent(&emitter_, 2);
    // A negative width means no limit, so long strings are not folded over several lines.
    yaml_emitter_set_width(&emitter_, -1);
    yaml_emitter_set_unicode(&emitter_, 1);
    yaml_emitter_set_break(&emitter_, YAML_LN_BREAK);
  }
  ~Writer() {
    if (ok_) yaml_emitter_delete(&emitter_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  Result<void> Document(const text::JSONView& v) {
    return document([&] { return node(v, 0); });
  }

  // Sorts the caller's vector in place, then writes it as the top-level mapping. Keys that compare
  // equal keep their given order.
  Result<void> Mapping(std::vector<YAMLMember>& members) {
    std::stable_sort(members.begin(), members.end(),
                     [](const auto& a, const auto& b) { return text::NaturalLess(a.key, b.key); });
    return document([&]() -> Result<void> {
      yaml_event_t event;
      yaml_mapping_start_event_initialize(&event, nullptr, nullptr, 1, YAML_BLOCK_MAPPING_STYLE);
      if (auto r = emit(event); !r) return r;
      // One string serves every element. It still holds the previous text when items is called, so
      // the callback has to replace it, not append to it.
      std::string item;
      for (const auto& m : members) {
        if (auto r = quoted(m.key); !r) return r;
        // json is read only when items is empty; otherwise it is ignored.
        if (!m.items) {
          // Depths match a mapping given whole: its values are at depth 1 and the elements of a
          // sequence in it at depth 2.
          if (auto r = node(text::JSONView::Of(m.json), 1); !r) return r;
          continue;
        }
        yaml_sequence_start_event_initialize(&event, nullptr, nullptr, 1,
                                             YAML_BLOCK_SEQUENCE_STYLE);
        if (auto r = emit(event); !r) return r;
        for (;;) {
          auto more = m.items(item);
          // An error from items ends the document midway, with the sequence and mapping left open.
          if (!more) return std::unexpected(more.error());
          if (!*more) break;
          if (auto r = node(text::JSONView::Of(item), 2); !r) return r;
        }
        yaml_sequence_end_event_initialize(&event);
        if (auto r = emit(event); !r) return r;
      }
      yaml_mapping_end_event_initialize(&event);
      return emit(event);
    });
  }

 private:
  // Runs body between the start and end events of a stream with one document. libyaml accepts
  // events only in this order, so body must emit exactly one complete node.
  template <class Body>
  Result<void> document(const Body& body) {
    if (!ok_) return Fail("yaml: cannot create emitter");
    yaml_event_t event;
    yaml_stream_start_event_initialize(&event, YAML_UTF8_ENCODING);
    if (auto r = emit(event); !r) return std::unexpected(r.error());
    // The last argument makes the start implicit, which leaves out the "---" marker; the 1 in the
    // end event does the same for "...".
    yaml_document_start_event_initialize(&event, nullptr, nullptr, nullptr, 1);
    if (auto r = emit(event); !r) return std::unexpected(r.error());
    if (auto r = body(); !r) return std::unexpected(r.error());
    yaml_document_end_event_initialize(&event, 1);
    if (auto r = emit(event); !r) return std::unexpected(r.error());
    yaml_stream_end_event_initialize(&event);
    if (auto r = emit(event); !r) return std::unexpected(r.error());
    if (yaml_emitter_flush(&emitter_) == 0) return problem();
    return {};
  }

 private:
  // The emitter takes over the event's contents even when it fails, so callers can initialize the
  // same variable again without deleting it.
  Result<void> emit(yaml_event_t& event) {
    if (yaml_emitter_emit(&emitter_, &event) == 0) return problem();
    return {};
  }

  // Only a failed stream gets the WriteFailed payload; other emitter errors carry libyaml's own
  // text, which can be null.
  std::unexpected<Error> problem() {
    if (emitter_.error == YAML_WRITER_ERROR) {
      return Fail(Error::WithPayload("write output failed", WriteFailed{}));
    }
    return Fail(std::string("yaml: ") +
                (emitter_.problem != nullptr ? emitter_.problem : "emitter error"));
  }

  // A scalar that reads back as a number, boolean or null.
  Result<void> plain(const std::string& text) { return scalar(text, 1, YAML_PLAIN_SCALAR_STYLE); }

  // A scalar that reads back as a string (valid UTF-8): quoted wherever a plain one would not.
  Result<void> quoted(std::string_view s) {
    // The style is a request: the emitter picks another where the wanted one can't hold the text.
    // Text with a line break is asked for as a literal block.
    yaml_scalar_style_t style = YAML_ANY_SCALAR_STYLE;
    if (s.find('\n') != std::string_view::npos) style = YAML_LITERAL_SCALAR_STYLE;
    // Without plain_implicit the emitter never chooses the plain style.
    return scalar(s, needsQuotes(s) ? 0 : 1, style);
  }

  Result<void> scalar(std::string_view text, int plainImplicit, yaml_scalar_style_t style) {
    // libyaml takes the length as an int, and a negative one means "measure up to the null byte",
    // so a size above 2147483647 must not reach the cast.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
      return Fail("yaml: string too long");
    }
    yaml_event_t event;
    // Fails on invalid UTF-8 or lack of memory. The event gets its own copy of the text, which
    // lets node() reuse scratch_ for the next string. The 1 before style permits a quoted scalar
    // without a tag.
    if (yaml_scalar_event_initialize(&event, nullptr, nullptr,
                                     reinterpret_cast<const yaml_char_t*>(text.data()),
                                     static_cast<int>(text.size()), plainImplicit, 1, style) == 0) {
      return Fail("yaml: cannot create scalar");
    }
    return emit(event);
  }

  Result<void> node(const text::JSONView& v, std::size_t depth) {
    // Bounds the recursion through sequence() and mapping(). Depth counts the containers around a
    // value: in [[1]] the 1 has depth 2.
    if (depth > text::kMaxJSONDepth) return Fail("json: value nested too deeply");
    switch (v.kind()) {
      case text::JSONView::Kind::Null:
        return plain("null");
      case text::JSONView::Kind::Bool:
        return plain(v.Boolean() ? "true" : "false");
      case text::JSONView::Kind::Number:
        return number(v.Number());
      case text::JSONView::Kind::String:
        scratch_.clear();
        v.AppendText(scratch_);
        return quoted(scratch_);
      case text::JSONView::Kind::Array:
        return sequence(v, depth);
      case text::JSONView::Kind::Object:
        return mapping(v, depth);
    }
    return {};
  }

  // Integers are tested first because a double can't hold them all: 9007199254740993 would turn
  // into 9007199254740992. A number with a literal goes out as that literal, and only the rest are
  // formatted. n must hold a number.
  Result<void> number(const boost::json::value& n) {
    if (n.is_int64()) return plain(std::to_string(n.get_int64()));
    if (n.is_uint64()) return plain(std::to_string(n.get_uint64()));
    double d = n.get_double();
    if (auto literal = text::NumberLiteral(d)) return plain(std::string(*literal));
    return plain(doubleText(d));
  }

  Result<void> sequence(const text::JSONView& a, std::size_t depth) {
    yaml_event_t event;
    yaml_sequence_start_event_initialize(&event, nullptr, nullptr, 1, YAML_BLOCK_SEQUENCE_STYLE);
    if (auto r = emit(event); !r) return r;
    text::JSONView e;
    for (text::JSONView::Elements it(a); it.Next(e);) {
      if (auto r = node(e, depth + 1); !r) return r;
    }
    yaml_sequence_end_event_initialize(&event);
    return emit(event);
  }

  // Sorting needs all members of this object at once, whereas sequence() takes its elements one by
  // one. Members whose keys compare equal are all written, in their original order.
  Result<void> mapping(const text::JSONView& o, std::size_t depth) {
    std::vector<text::JSONView::Member> members;
    o.Members(members);
    std::stable_sort(members.begin(), members.end(),
                     [](const auto& a, const auto& b) { return text::NaturalLess(a.key, b.key); });
    yaml_event_t event;
    yaml_mapping_start_event_initialize(&event, nullptr, nullptr, 1, YAML_BLOCK_MAPPING_STYLE);
    if (auto r = emit(event); !r) return r;
    for (const auto& m : members) {
      if (auto r = quoted(m.key); !r) return r;
      if (auto r = node(m.value, depth + 1); !r) return r;
    }
    yaml_mapping_end_event_initialize(&event);
    return emit(event);
  }

  yaml_emitter_t emitter_{};
  bool ok_ = false;
  std::ostream& out_;
  std::string scratch_;  // the text of the string being written
};

}  // namespace

Result<void> WriteYAML(std::ostream& out, const text::JSONView& v) {
  Writer w(out);
  if (auto r = w.Document(v); !r) return r;
  // The emitter has handed over its text, but the stream may still buffer it, so a full disk may
  // show only after this flush.
  out.flush();
  if (!out) return Fail(Error::WithPayload("write output failed", WriteFailed{}));
  return {};
}

// members comes by value, so the sort in Mapping works on this function's own vector.
Result<void> WriteYAMLMapping(std::ostream& out, std::vector<YAMLMember> members) {
  Writer w(out);
  if (auto r = w.Mapping(members); !r) return r;
  out.flush();
  if (!out) return Fail(Error::WithPayload("write output failed", WriteFailed{}));
  return {};
}

Result<std::string> EncodeYAML(const boost::json::value& v) {
  // As the output format is defined: the value's JSON, read back generically.
  auto text = text::EncodeJSON(v, {.indent = 0, .keepDoubles = true});
  // The variable text hides the namespace only as a plain name: before "::" the lookup skips
  // variables, so text::JSONView below still resolves.
  if (!text) return std::unexpected(text.error());
  std::ostringstream out;
  if (auto r = WriteYAML(out, text::JSONView::Of(*text)); !r) return std::unexpected(r.error());
  return std::move(out).str();
}

}  // namespace qor::output
