#include "text/json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "text/json_number.h"
#include "text/json_pieces.h"
#include "text/json_placeholders.h"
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

// The multi-byte characters written as escapes: C1 controls and the two line separators that
// JavaScript does not allow in string literals.
bool needsEscape(char32_t cp) {
  return cp < 0xA0 || cp == 0x2028 || cp == 0x2029;
}

// Whether none of the eight bytes of w needs a closer look: no control character, quote,
// backslash or byte above 0x7F, and with escapeHTML no <, > or &.
bool plainWord(std::uint64_t w, bool escapeHTML) {
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  constexpr std::uint64_t highs = 0x8080808080808080ull;
  auto hasZeroByte = [](std::uint64_t v) { return ((v - ones) & ~v & highs) != 0; };
  if ((w & highs) != 0) return false;
  if (((w - ones * 0x20) & ~w & highs) != 0) return false;  // a byte below 0x20
  if (hasZeroByte(w ^ (ones * '"')) || hasZeroByte(w ^ (ones * '\\'))) return false;
  return !escapeHTML || !(hasZeroByte(w ^ (ones * '<')) || hasZeroByte(w ^ (ones * '>')) ||
                          hasZeroByte(w ^ (ones * '&')));
}

void appendString(std::string& out, std::string_view s, bool escapeHTML) {
  static const char* hex = "0123456789abcdef";
  out.push_back('"');
  std::size_t i = 0;
  while (i < s.size()) {
    // Copy a run of bytes that need no escaping in one go.
    std::size_t run = i;
    while (run < s.size()) {
      if (s.size() - run >= 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + run, 8);
        if (plainWord(w, escapeHTML)) {
          run += 8;
          continue;
        }
      }
      auto c = static_cast<unsigned char>(s[run]);
      const unsigned char cls = kByteClass[c];
      if (cls == 0 || (cls == 2 && !escapeHTML)) {
        ++run;
        continue;
      }
      if (cls == 3) {
        // Three-byte characters (CJK text among them) with lead bytes that have neither
        // overlong nor surrogate forms are checked here; only U+2028 and U+2029 need escaping.
        if (c >= 0xE1 && c <= 0xEF && c != 0xED && run + 2 < s.size()) {
          auto c1 = static_cast<unsigned char>(s[run + 1]);
          auto c2 = static_cast<unsigned char>(s[run + 2]);
          if ((c1 & 0xC0) == 0x80 && (c2 & 0xC0) == 0x80 &&
              !(c == 0xE2 && c1 == 0x80 && (c2 == 0xA8 || c2 == 0xA9))) {
            run += 3;
            continue;
          }
        }
        char32_t cp = 0;
        std::size_t len = DecodeRune(s, run, cp);
        if (len == 0 || needsEscape(cp)) break;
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
    if (cp < 0xA0) {
      // C1 control characters: a terminal would act on them.
      out += "\\u00";
      out.push_back(hex[cp >> 4]);
      out.push_back(hex[cp & 0xF]);
    } else if (cp == 0x2028 || cp == 0x2029) {
      out += cp == 0x2028 ? "\\u2028" : "\\u2029";
    } else {
      out.append(s.substr(i, len));
    }
    i += len;
  }
  out.push_back('"');
}

Result<void> appendDouble(std::string& out, double d, bool keepDouble = false) {
  if (auto literal = NumberLiteral(d)) {
    out += *literal;
    return {};
  }
  if (std::isnan(d)) return Fail("json: unsupported value: NaN");
  if (std::isinf(d))
    return Fail(d > 0 ? "json: unsupported value: +Inf" : "json: unsupported value: -Inf");
  char buf[64];
  double a = std::fabs(d);
  if (a != 0 && (a < 1e-6 || a >= 1e21)) {
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string_view t(buf, static_cast<std::size_t>(r.ptr - buf));
    // e-07 -> e-7, as the JSON encoder of the service's peers writes it.
    auto e = t.find('e');
    if (t.size() - e == 4 && t[e + 2] == '0') {
      out.append(t.substr(0, e + 2));
      out.push_back(t[e + 3]);
    } else {
      out += t;
    }
  } else {
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    out.append(buf, r.ptr);
    if (keepDouble && std::string_view(buf, r.ptr).find('.') == std::string_view::npos) {
      out += ".0";
    }
  }
  return {};
}

template <class Int>
void appendInteger(std::string& out, Int i) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, i);
  out.append(buf, r.ptr);
}

void newline(std::string& out, int indent, std::size_t depth) {
  out.push_back('\n');
  out.append(static_cast<std::size_t>(indent) * depth, ' ');
}

// Text is passed on in pieces of about this size.
constexpr std::size_t kPieceSize = 64 << 10;

// Where the writers put their text: a string, handed to the sink (when there is one) whenever
// it has grown to a piece.
struct Out {
  std::string& text;
  const TextSink* sink = nullptr;

  // Hands the text over when a piece is full; false when the sink failed.
  bool Spill() {
    if (sink == nullptr || text.size() < kPieceSize) return true;
    if (!(*sink)(text)) return false;
    text.clear();
    return true;
  }
  // Hands the rest over.
  bool Finish() {
    if (sink == nullptr || text.empty()) return true;
    if (!(*sink)(text)) return false;
    text.clear();
    return true;
  }
};

std::unexpected<Error> writeStopped() {
  return Fail("write stopped");
}

Result<void> appendValue(Out& out, const boost::json::value& v, const JSONStyle& style,
                         std::size_t depth) {
  if (depth > kMaxJSONDepth) return Fail("json: value nested too deeply");
  std::string& s = out.text;
  switch (v.kind()) {
    case boost::json::kind::null:
      s += "null";
      return {};
    case boost::json::kind::bool_:
      s += v.get_bool() ? "true" : "false";
      return {};
    case boost::json::kind::int64:
      appendInteger(s, v.get_int64());
      return {};
    case boost::json::kind::uint64:
      appendInteger(s, v.get_uint64());
      return {};
    case boost::json::kind::double_:
      return appendDouble(s, v.get_double(), style.keepDoubles);
    case boost::json::kind::string:
      appendString(s, v.get_string(), style.escapeHTML);
      return {};
    case boost::json::kind::array: {
      const auto& a = v.get_array();
      if (a.empty()) {
        s += "[]";
        return {};
      }
      s.push_back('[');
      bool first = true;
      for (const auto& e : a) {
        if (!first) s.push_back(',');
        first = false;
        if (style.indent > 0) newline(s, style.indent, depth + 1);
        if (auto r = appendValue(out, e, style, depth + 1); !r) return r;
        if (!out.Spill()) return writeStopped();
      }
      if (style.indent > 0) newline(s, style.indent, depth);
      s.push_back(']');
      return {};
    }
    case boost::json::kind::object: {
      const auto& o = v.get_object();
      if (o.empty()) {
        s += "{}";
        return {};
      }
      s.push_back('{');
      bool first = true;
      for (const auto& kv : o) {
        if (!first) s.push_back(',');
        first = false;
        if (style.indent > 0) newline(s, style.indent, depth + 1);
        appendString(s, kv.key(), style.escapeHTML);
        s += style.indent > 0 ? ": " : ":";
        if (auto r = appendValue(out, kv.value(), style, depth + 1); !r) return r;
        if (!out.Spill()) return writeStopped();
      }
      if (style.indent > 0) newline(s, style.indent, depth);
      s.push_back('}');
      return {};
    }
  }
  return {};
}

// Fails where appendValue would, without writing anything.
Result<void> checkWritable(const boost::json::value& v, std::size_t depth) {
  if (depth > kMaxJSONDepth) return Fail("json: value nested too deeply");
  if (v.is_double()) {
    std::string scratch;
    return appendDouble(scratch, v.get_double());
  }
  if (v.is_array()) {
    for (const auto& e : v.get_array())
      if (auto r = checkWritable(e, depth + 1); !r) return r;
  } else if (v.is_object()) {
    for (const auto& kv : v.get_object())
      if (auto r = checkWritable(kv.value(), depth + 1); !r) return r;
  }
  return {};
}

namespace json = boost::json;
using boost::system::error_code;

// Handlers of Boost.JSON's basic_parser. None of them limits sizes; nesting is limited by the
// parse options.
struct HandlerBase {
  static constexpr std::size_t max_array_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_object_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_string_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_key_size = static_cast<std::size_t>(-1);

  bool on_document_begin(error_code&) { return true; }
  bool on_document_end(error_code&) { return true; }
  bool on_comment_part(json::string_view, error_code&) { return true; }
  bool on_comment(json::string_view, error_code&) { return true; }

  // The whole literal of a number whose last part is s.
  std::string_view numberText(json::string_view s) {
    if (number_.empty()) return {s.data(), s.size()};
    number_.append(s.data(), s.size());
    return number_;
  }
  bool on_number_part(json::string_view s, error_code&) {
    number_.append(s.data(), s.size());
    return true;
  }

 protected:
  std::string number_;  // a number that arrives in parts
};

// Builds the document, as Boost.JSON's own parser does, but reads numbers with ReadNumber; with
// exact, every number but a plain integer is kept as its literal.
class DocumentBuilder : public HandlerBase {
 public:
  explicit DocumentBuilder(json::storage_ptr storage = {}, bool exact = false) : exact_(exact) {
    stack_.reset(std::move(storage));
  }
  json::value Release() { return stack_.release(); }

  bool on_object_begin(error_code&) { return true; }
  bool on_object_end(std::size_t n, error_code&) {
    stack_.push_object(n);
    return true;
  }
  bool on_array_begin(error_code&) { return true; }
  bool on_array_end(std::size_t n, error_code&) {
    stack_.push_array(n);
    return true;
  }
  bool on_key_part(json::string_view s, std::size_t, error_code&) {
    stack_.push_chars(s);
    return true;
  }
  bool on_key(json::string_view s, std::size_t, error_code&) {
    stack_.push_key(s);
    return true;
  }
  bool on_string_part(json::string_view s, std::size_t, error_code&) {
    stack_.push_chars(s);
    return true;
  }
  bool on_string(json::string_view s, std::size_t, error_code&) {
    stack_.push_string(s);
    return true;
  }
  bool on_int64(std::int64_t i, json::string_view s, error_code&) {
    // "-0" is the one integer literal that is not the plain form of its value.
    if (exact_ && i == 0 && numberText(s) == "-0") {
      number_.clear();
      stack_.push_double(KeepNumberLiteral("-0").get_double());
      return true;
    }
    number_.clear();
    stack_.push_int64(i);
    return true;
  }
  bool on_uint64(std::uint64_t u, json::string_view, error_code&) {
    number_.clear();
    stack_.push_uint64(u);
    return true;
  }
  bool on_double(double, json::string_view s, error_code&) {
    json::value v = exact_ ? KeepNumberLiteral(numberText(s)) : ReadNumber(numberText(s));
    number_.clear();
    if (v.is_int64()) {
      stack_.push_int64(v.get_int64());
    } else if (v.is_uint64()) {
      stack_.push_uint64(v.get_uint64());
    } else {
      stack_.push_double(v.get_double());
    }
    return true;
  }
  bool on_bool(bool b, error_code&) {
    stack_.push_bool(b);
    return true;
  }
  bool on_null(error_code&) {
    stack_.push_null();
    return true;
  }

 private:
  json::value_stack stack_;
  bool exact_;
};

// Builds the document as DocumentBuilder does, except that each object that is an item of an
// array (and inside no other such item) is built apart in scratch memory and handed to a sink.
// Each run of such items that follow one another in an array stands in the document as one
// placeholder, {"": first, "n": count}, so that a list of any length costs the document almost
// nothing.
class ItemSplitter : public HandlerBase {
 public:
  // With validUTF8, invalid UTF-8 in texts and keys is replaced by U+FFFD, byte by byte, as
  // the JSON writer writes it.
  ItemSplitter(json::storage_ptr storage, const JSONItemSink& take, bool validUTF8 = false)
      : take_(take),
        validUTF8_(validUTF8),
        buffer_(std::make_unique<unsigned char[]>(kScratchSize)) {
    stack_.reset(std::move(storage));
    newScratch();
  }
  json::value Release() { return stack_.release(); }

  bool on_object_begin(error_code&) {
    if (depth_ > 0) {
      ++depth_;
    } else if (!open_.empty() && open_.back().array) {
      depth_ = 1;
    } else {
      open_.push_back({.array = false});
    }
    return true;
  }
  bool on_object_end(std::size_t n, error_code&) {
    if (depth_ == 0) {
      stack_.push_object(n);
      open_.pop_back();
      return true;
    }
    item_.push_object(n);
    if (--depth_ == 0) finishItem();
    return true;
  }
  bool on_array_begin(error_code&) {
    if (depth_ > 0) {
      ++depth_;
    } else {
      beginValue();
      open_.push_back({.array = true});
    }
    return true;
  }
  bool on_array_end(std::size_t n, error_code&) {
    if (depth_ > 0) {
      --depth_;
      item_.push_array(n);
    } else {
      endRun();
      stack_.push_array(open_.back().size);
      open_.pop_back();
    }
    return true;
  }
  bool on_key_part(json::string_view s, std::size_t, error_code&) {
    addPart(s);
    return true;
  }
  bool on_key(json::string_view s, std::size_t, error_code&) {
    target().push_key(whole(s));
    part_.clear();
    return true;
  }
  bool on_string_part(json::string_view s, std::size_t, error_code&) {
    if (!inString_) {
      beginValue();
      inString_ = true;
    }
    addPart(s);
    return true;
  }
  bool on_string(json::string_view s, std::size_t, error_code&) {
    if (!inString_) beginValue();
    inString_ = false;
    target().push_string(whole(s));
    part_.clear();
    return true;
  }
  bool on_int64(std::int64_t i, json::string_view, error_code&) {
    beginValue();
    number_.clear();
    target().push_int64(i);
    return true;
  }
  bool on_uint64(std::uint64_t u, json::string_view, error_code&) {
    beginValue();
    number_.clear();
    target().push_uint64(u);
    return true;
  }
  bool on_double(double, json::string_view s, error_code&) {
    beginValue();
    json::value v = ReadNumber(numberText(s));
    number_.clear();
    if (v.is_int64()) {
      target().push_int64(v.get_int64());
    } else if (v.is_uint64()) {
      target().push_uint64(v.get_uint64());
    } else {
      target().push_double(v.get_double());
    }
    return true;
  }
  bool on_bool(bool b, error_code&) {
    beginValue();
    target().push_bool(b);
    return true;
  }
  bool on_null(error_code&) {
    beginValue();
    target().push_null();
    return true;
  }

 private:
  // An array or object open outside the items.
  struct Open {
    bool array = false;
    std::size_t size = 0;        // an array's elements so far, a placeholder counting as one
    std::uint64_t runFirst = 0;  // the run of items that ends the array so far
    std::uint64_t runCount = 0;
  };

  json::value_stack& target() { return depth_ > 0 ? item_ : stack_; }
  // A value outside the items starts: in an array it ends the run of items before it.
  void beginValue() {
    if (depth_ > 0 || open_.empty() || !open_.back().array) return;
    endRun();
    ++open_.back().size;
  }
  // Puts the placeholder of the run of items that ends the innermost open array, if any.
  void endRun() {
    Open& a = open_.back();
    if (a.runCount == 0) return;
    stack_.push_key("");
    stack_.push_uint64(a.runFirst);
    stack_.push_key("n");
    stack_.push_uint64(a.runCount);
    stack_.push_object(2);
    ++a.size;
    a.runCount = 0;
  }
  // A text or key that arrives in parts: kept by the stack, or here when it is to be checked
  // whole.
  void addPart(json::string_view s) {
    if (validUTF8_) {
      part_.append(s.data(), s.size());
    } else {
      target().push_chars(s);
    }
  }
  // The last part s of a text or key, with the parts kept here before it.
  json::string_view whole(json::string_view s) {
    if (!validUTF8_) return s;
    std::string_view text(s.data(), s.size());
    if (!part_.empty()) {
      part_.append(text);
      text = part_;
    }
    if (IsValidUTF8(text)) return {text.data(), text.size()};
    fixed_ = ToValidUTF8(text);
    return {fixed_.data(), fixed_.size()};
  }
  void finishItem() {
    {
      json::value item = item_.release();
      take_(item.get_object());
    }
    newScratch();
    Open& a = open_.back();
    if (a.runCount == 0) a.runFirst = taken_;
    ++a.runCount;
    ++taken_;
  }

  // A fresh arena on the reused buffer for the next item (an arena released and reused would
  // grow its next block each time).
  void newScratch() {
    scratch_.emplace(buffer_.get(), kScratchSize);
    item_.reset(json::storage_ptr(&*scratch_));
  }

  static constexpr std::size_t kScratchSize = 64 * 1024;
  const JSONItemSink& take_;
  bool validUTF8_ = false;
  bool inString_ = false;  // a text outside the items has begun arriving in parts
  std::string part_;       // the parts of a text or key read so far
  std::string fixed_;      // a text or key with its invalid UTF-8 replaced
  std::unique_ptr<unsigned char[]> buffer_;
  std::optional<json::monotonic_resource> scratch_;
  json::value_stack stack_;
  json::value_stack item_;
  std::vector<Open> open_;  // the arrays and objects open outside the items
  std::size_t depth_ = 0;   // inside an item: how deep, counting the item itself
  std::uint64_t taken_ = 0;
};

// Reads a document without keeping it, noting whether every object's keys ascend.
class Checker : public HandlerBase {
 public:
  JSONTextShape shape{.keysAscending = true};

  bool on_object_begin(error_code&) {
    if (depth_ == keys_.size()) keys_.emplace_back();
    keys_[depth_].clear();
    hasKey_.resize(depth_ + 1);
    hasKey_[depth_++] = false;
    return true;
  }
  bool on_object_end(std::size_t, error_code&) {
    --depth_;
    return true;
  }
  bool on_array_begin(error_code&) { return true; }
  bool on_array_end(std::size_t, error_code&) { return true; }
  bool on_key_part(json::string_view s, std::size_t, error_code&) {
    part_.append(s.data(), s.size());
    return true;
  }
  bool on_key(json::string_view s, std::size_t, error_code&) {
    std::string_view key(s.data(), s.size());
    if (!part_.empty()) {
      part_.append(key);
      key = part_;
    }
    std::string& last = keys_[depth_ - 1];
    if (hasKey_[depth_ - 1] && !(std::string_view(last) < key)) shape.keysAscending = false;
    last.assign(key);
    hasKey_[depth_ - 1] = true;
    part_.clear();
    return true;
  }
  bool on_string_part(json::string_view, std::size_t, error_code&) { return true; }
  bool on_string(json::string_view, std::size_t, error_code&) { return true; }
  bool on_int64(std::int64_t, json::string_view, error_code&) { return true; }
  bool on_uint64(std::uint64_t, json::string_view, error_code&) { return true; }
  bool on_double(double, json::string_view, error_code&) { return true; }
  bool on_number_part(json::string_view, error_code&) { return true; }
  bool on_bool(bool, error_code&) { return true; }
  bool on_null(error_code&) { return true; }

 private:
  std::vector<std::string> keys_;  // per open object: its last key
  std::vector<bool> hasKey_;
  std::size_t depth_ = 0;
  std::string part_;
};

// Writes a document as it is read, in the given style: what parsing it and writing the
// document gives when no object repeats a key.
class Transcoder : public HandlerBase {
 public:
  Transcoder(Out& out, JSONStyle style) : out_(out), style_(style) {}
  bool stopped = false;

  bool on_object_begin(error_code&) { return open('{'); }
  bool on_object_end(std::size_t, error_code& ec) { return close('}', ec); }
  bool on_array_begin(error_code&) { return open('['); }
  bool on_array_end(std::size_t, error_code& ec) { return close(']', ec); }
  bool on_key_part(json::string_view s, std::size_t, error_code&) {
    part_.append(s.data(), s.size());
    return true;
  }
  bool on_key(json::string_view s, std::size_t, error_code&) {
    beginValue();
    appendString(out_.text, joined(s), style_.escapeHTML);
    out_.text += style_.indent > 0 ? ": " : ":";
    afterKey_ = true;
    return true;
  }
  bool on_string_part(json::string_view s, std::size_t, error_code&) {
    part_.append(s.data(), s.size());
    return true;
  }
  bool on_string(json::string_view s, std::size_t, error_code& ec) {
    beginValue();
    appendString(out_.text, joined(s), style_.escapeHTML);
    return spill(ec);
  }
  bool on_int64(std::int64_t i, json::string_view, error_code& ec) {
    number_.clear();
    beginValue();
    appendInteger(out_.text, i);
    return spill(ec);
  }
  bool on_uint64(std::uint64_t u, json::string_view, error_code& ec) {
    number_.clear();
    beginValue();
    appendInteger(out_.text, u);
    return spill(ec);
  }
  bool on_double(double, json::string_view s, error_code& ec) {
    json::value v = ReadNumber(numberText(s));
    number_.clear();
    beginValue();
    // A number read from text is never NaN or infinite.
    (void)AppendJSONNumber(out_.text, v);
    return spill(ec);
  }
  bool on_bool(bool b, error_code& ec) {
    beginValue();
    out_.text += b ? "true" : "false";
    return spill(ec);
  }
  bool on_null(error_code& ec) {
    beginValue();
    out_.text += "null";
    return spill(ec);
  }

 private:
  std::string_view joined(json::string_view s) {
    if (part_.empty()) return {s.data(), s.size()};
    part_.append(s.data(), s.size());
    scratch_.swap(part_);
    part_.clear();
    return scratch_;
  }
  // Separates a value from the one before it and puts it on its own line.
  void beginValue() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    if (empty_.empty()) return;
    if (!empty_.back()) out_.text.push_back(',');
    empty_.back() = false;
    if (style_.indent > 0) newline(out_.text, style_.indent, empty_.size());
  }
  bool open(char c) {
    beginValue();
    out_.text.push_back(c);
    empty_.push_back(true);
    return true;
  }
  bool close(char c, error_code& ec) {
    bool wasEmpty = empty_.back();
    empty_.pop_back();
    if (!wasEmpty && style_.indent > 0) newline(out_.text, style_.indent, empty_.size());
    out_.text.push_back(c);
    return spill(ec);
  }
  bool spill(error_code& ec) {
    if (out_.Spill()) return true;
    stopped = true;
    ec = json::error::exception;
    return false;
  }

  Out& out_;
  JSONStyle style_;
  std::vector<bool> empty_;  // per open array or object: no element written yet
  bool afterKey_ = false;
  std::string part_;     // a string or key that arrives in parts
  std::string scratch_;  // the whole of such a string
};

// Runs parser over the whole of text; fails with ParseJSON's messages.
template <class Handler>
Result<void> run(json::basic_parser<Handler>& parser, std::string_view text) {
  // An unpaired surrogate escape reads as U+FFFD rather than failing the whole text.
  std::optional<std::string> mended = MendLoneSurrogates(text);
  if (mended) text = *mended;
  error_code ec;
  std::size_t n = parser.write_some(false, text.data(), text.size(), ec);
  if (!ec && n < text.size()) ec = json::error::extra_data;
  if (ec) return std::unexpected(JSONParseError(ec, IsJSONBlank(text)));
  return {};
}

}  // namespace

Error JSONParseError(const boost::system::error_code& ec, bool blank) {
  if (ec == json::error::too_deep) return Error("document nested too deeply");
  if (ec == json::error::incomplete || blank) return Error("unexpected end of JSON input");
  return Error("invalid JSON: " + ec.message());
}

bool IsJSONBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

Result<boost::json::value> ParseJSON(std::string_view text) {
  return ParseJSON(text, {});
}

Result<boost::json::value> ParseJSON(std::string_view text, boost::json::storage_ptr storage) {
  json::basic_parser<DocumentBuilder> parser(JSONReadOptions(), std::move(storage));
  if (auto r = run(parser, text); !r) return std::unexpected(r.error());
  return parser.handler().Release();
}

Result<boost::json::value> ParseJSONExact(std::string_view text) {
  json::basic_parser<DocumentBuilder> parser(JSONReadOptions(), json::storage_ptr(), true);
  if (auto r = run(parser, text); !r) return std::unexpected(r.error());
  return parser.handler().Release();
}

bool JSONEqual(const boost::json::value& a, const boost::json::value& b) {
  if (a.is_double() || b.is_double()) {
    if (!a.is_double() || !b.is_double()) return a == b;
    auto la = NumberLiteral(a.get_double());
    auto lb = NumberLiteral(b.get_double());
    if (la || lb) return la && lb && *la == *lb;
    return a.get_double() == b.get_double();
  }
  if (a.is_object() && b.is_object()) return JSONEqual(a.get_object(), b.get_object());
  if (a.is_array() && b.is_array()) {
    const json::array& x = a.get_array();
    const json::array& y = b.get_array();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (!JSONEqual(x[i], y[i])) return false;
    }
    return true;
  }
  return a == b;
}

bool JSONEqual(const boost::json::object& a, const boost::json::object& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [key, value] : a) {
    const json::value* other = b.if_contains(key);
    if (other == nullptr || !JSONEqual(value, *other)) return false;
  }
  return true;
}

std::vector<std::size_t> ItemNumbers(std::span<const boost::json::object* const> placeholders) {
  std::vector<std::size_t> out;
  for (const auto* p : placeholders) {
    const auto* first = p->if_contains("");
    const auto* count = p->if_contains("n");
    if (first == nullptr || count == nullptr || !first->is_uint64() || !count->is_uint64())
      continue;
    for (std::uint64_t i = 0; i < count->get_uint64(); ++i)
      out.push_back(first->get_uint64() + i);
  }
  return out;
}

Result<boost::json::value> ParseJSONItems(std::string_view text, boost::json::storage_ptr storage,
                                          const JSONItemSink& take) {
  json::basic_parser<ItemSplitter> parser(JSONReadOptions(), std::move(storage), take);
  if (auto r = run(parser, text); !r) return std::unexpected(r.error());
  return parser.handler().Release();
}

struct JSONItemReader::State {
  JSONPieces<ItemSplitter> pieces;
  explicit State(const JSONItemSink& take) : pieces(json::storage_ptr(), take, true) {}
};

JSONItemReader::JSONItemReader(const JSONItemSink& take) : state_(std::make_unique<State>(take)) {}
JSONItemReader::~JSONItemReader() = default;

bool JSONItemReader::Consume(std::string_view piece) {
  return state_->pieces.Consume(piece);
}

bool JSONItemReader::Empty() const {
  return state_->pieces.Empty();
}

bool JSONItemReader::Failed() const {
  return state_->pieces.Failed();
}

Result<boost::json::value> JSONItemReader::Finish() {
  if (auto r = state_->pieces.Finish(); !r) return std::unexpected(r.error());
  return state_->pieces.handler().Release();
}

Result<JSONTextShape> CheckJSONText(std::string_view text) {
  json::basic_parser<Checker> parser(JSONReadOptions());
  if (auto r = run(parser, text); !r) return std::unexpected(r.error());
  return parser.handler().shape;
}

Result<void> ValidateJSON(std::string_view text) {
  auto shape = CheckJSONText(text);
  if (!shape) return std::unexpected(shape.error());
  return {};
}

Result<void> AppendJSON(std::string& out, const boost::json::value& value, JSONStyle style) {
  std::size_t mark = out.size();
  Out o{out};
  auto r = appendValue(o, value, style, 0);
  if (!r) out.resize(mark);
  return r;
}

Result<std::string> EncodeJSON(const boost::json::value& value, JSONStyle style) {
  std::string out;
  if (auto r = AppendJSON(out, value, style); !r) return std::unexpected(r.error());
  return out;
}

Result<void> StreamJSON(const boost::json::value& value, JSONStyle style, const TextSink& sink) {
  if (auto r = checkWritable(value, 0); !r) return r;
  std::string text;
  Out out{text, &sink};
  if (auto r = appendValue(out, value, style, 0); !r) return r;
  if (!out.Finish()) return writeStopped();
  return {};
}

Result<void> StreamJSONText(std::string_view text, const JSONTextShape& shape, JSONStyle style,
                            const TextSink& sink) {
  if (!shape.keysAscending) {
    // A key may be repeated: the document decides which of its values stays, and where.
    auto v = ParseJSON(text);
    if (!v) return std::unexpected(v.error());
    return StreamJSON(*v, style, sink);
  }
  std::string buffer;
  Out out{buffer, &sink};
  json::basic_parser<Transcoder> parser(JSONReadOptions(), out, style);
  if (auto r = run(parser, text); !r) {
    if (parser.handler().stopped) return writeStopped();
    return r;
  }
  if (!out.Finish()) return writeStopped();
  return {};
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

Result<void> AppendJSONNumber(std::string& out, const boost::json::value& v) {
  if (v.is_int64()) {
    appendInteger(out, v.get_int64());
  } else if (v.is_uint64()) {
    appendInteger(out, v.get_uint64());
  } else if (v.is_double()) {
    return appendDouble(out, v.get_double());
  }
  return {};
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
