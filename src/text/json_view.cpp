/*
 * Finds values inside a JSON text by scanning for where each one begins and ends, without building
 * a document. A view is just a slice of the caller's text: Of cuts out the first value, kind looks
 * at its first byte, and Elements and Members step through nested values with the same boundary
 * scan, handing out further slices. Escapes are resolved when a string's text is asked for. The
 * grammar is taken for granted, so the text must be checked beforehand and must outlive the views.
 */
#include "text/json_view.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "text/json_number.h"
#include "text/utf8.h"

namespace qor::text {
namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

const char* skipSpace(const char* p, const char* end) {
  while (p < end && isSpace(*p))
    ++p;
  return p;
}

// The end of the string whose opening quote is at p.
const char* stringEnd(const char* p, const char* end) {
  ++p;
  while (p < end) {
    const auto* q =
        static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
    if (q == nullptr) return end;
    // The quote ends the string unless an odd number of backslashes stands before it.
    const char* b = q;
    // Backslashes pair up from the left, so the parity of the run tells whether the quote itself
    // is escaped: after a\" the run is 1 and the search goes on, after a\\" it is 2 and the string
    // ends there.
    while (b > p && b[-1] == '\\')
      --b;
    if ((q - b) % 2 == 0) return q + 1;
    p = q + 1;
  }
  return end;
}

// The end of the value that begins at p.
const char* valueEnd(const char* p, const char* end) {
  if (p >= end) return end;
  switch (*p) {
    case '"':
      return stringEnd(p, end);
    case '[':
    case '{': {
      // One counter serves both bracket kinds, because they nest properly in checked text. Strings
      // are skipped whole, so a bracket inside one, as in ["]"], does not change the depth.
      std::size_t depth = 0;
      while (p < end) {
        char c = *p;
        if (c == '"') {
          p = stringEnd(p, end);
          continue;
        }
        if (c == '[' || c == '{') {
          ++depth;
        } else if (c == ']' || c == '}') {
          if (--depth == 0) return p + 1;
        }
        ++p;
      }
      return end;
    }
    default:
      // true, false, null or a number
      while (p < end && !isSpace(*p) && *p != ',' && *p != ']' && *p != '}' && *p != ':')
        ++p;
      return p;
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of the \uXXXX escape whose "u" is at p, or -1.
long unit(const char* p, const char* end) {
  if (end - p < 5) return -1;
  long v = 0;
  for (int i = 1; i <= 4; ++i) {
    int d = hexDigit(p[i]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

}  // namespace

JSONView JSONView::Of(std::string_view text) {
  const char* end = text.data() + text.size();
  const char* p = skipSpace(text.data(), end);
  return JSONView(std::string_view(p, static_cast<std::size_t>(valueEnd(p, end) - p)));
}

JSONView::Kind JSONView::kind() const {
  if (raw_.empty()) return Kind::Null;
  switch (raw_.front()) {
    case '"':
      return Kind::String;
    case '[':
      return Kind::Array;
    case '{':
      return Kind::Object;
    case 't':
    case 'f':
      return Kind::Bool;
    case 'n':
      return Kind::Null;
    default:
      return Kind::Number;
  }
}

boost::json::value JSONView::Number() const {
  return ReadNumber(raw_);
}

void JSONView::AppendText(std::string& out) const {
  if (raw_.size() < 2) return;
  std::string_view s = raw_.substr(1, raw_.size() - 2);
  const char* end = s.data() + s.size();
  std::size_t i = 0;
  while (i < s.size()) {
    // A run that needs nothing done is copied whole.
    std::size_t run = i;
    while (run < s.size() && s[run] != '\\' && static_cast<unsigned char>(s[run]) < 0x80)
      ++run;
    out.append(s.data() + i, run - i);
    i = run;
    if (i == s.size()) break;
    if (s[i] != '\\') {
      char32_t cp = 0;
      std::size_t len = DecodeRune(s, i, cp);
      if (len == 0) {
        out += "\xEF\xBF\xBD";
        // Just one byte is given up, so that a valid sequence starting right after it is still
        // decoded.
        ++i;
      } else {
        out.append(s.data() + i, len);
        i += len;
      }
      continue;
    }
    if (i + 1 >= s.size()) break;
    char e = s[i + 1];
    i += 2;
    switch (e) {
      case 'b':
        out.push_back('\b');
        continue;
      case 'f':
        out.push_back('\f');
        continue;
      case 'n':
        out.push_back('\n');
        continue;
      case 'r':
        out.push_back('\r');
        continue;
      case 't':
        out.push_back('\t');
        continue;
      case 'u':
        break;
      default:  // " \ /
        out.push_back(e);
        continue;
    }
    // i already stands past the "u", hence the step back by one.
    long u = unit(s.data() + i - 1, end);
    if (u < 0) {
      out += "\xEF\xBF\xBD";
      continue;
    }
    i += 4;
    char32_t cp = static_cast<char32_t>(u);
    if (u >= 0xD800 && u <= 0xDBFF) {
      long low = i + 1 < s.size() && s[i] == '\\' ? unit(s.data() + i + 1, end) : -1;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
             (static_cast<char32_t>(low) - 0xDC00);
        i += 6;
      } else {
        // i stays right behind the first escape, so whatever follows it is read on its own.
        cp = 0xFFFD;
      }
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendRune(out, cp);
  }
}

std::string JSONView::Text() const {
  std::string out;
  AppendText(out);
  return out;
}

JSONView::Elements::Elements(const JSONView& array)
    : p_(array.raw_.data()), end_(array.raw_.data() + array.raw_.size()) {
  if (p_ < end_) ++p_;  // [
}

// The comma is skipped before an element rather than after it. At the closing bracket p_ stays
// where it is, so further calls return false as well.
bool JSONView::Elements::Next(JSONView& element) {
  p_ = skipSpace(p_, end_);
  if (p_ < end_ && *p_ == ',') p_ = skipSpace(p_ + 1, end_);
  if (p_ >= end_ || *p_ == ']') return false;
  const char* e = valueEnd(p_, end_);
  element = JSONView(std::string_view(p_, static_cast<std::size_t>(e - p_)));
  p_ = e;
  return true;
}

void JSONView::Members(std::vector<Member>& out) const {
  out.clear();
  const char* end = raw_.data() + raw_.size();
  const char* p = raw_.data();
  if (p < end) ++p;  // {
  // Strictly ascending keys cannot repeat, which spares such objects the sort below.
  bool ascending = true;
  while (true) {
    p = skipSpace(p, end);
    if (p < end && *p == ',') p = skipSpace(p + 1, end);
    if (p >= end || *p != '"') break;
    const char* keyEnd = stringEnd(p, end);
    Member m{JSONView(std::string_view(p, static_cast<std::size_t>(keyEnd - p))).Text(), {}};
    p = skipSpace(keyEnd, end);
    if (p < end && *p == ':') p = skipSpace(p + 1, end);
    const char* e = valueEnd(p, end);
    m.value = JSONView(std::string_view(p, static_cast<std::size_t>(e - p)));
    p = e;
    if (!out.empty() && !(out.back().key < m.key)) ascending = false;
    out.push_back(std::move(m));
  }
  if (ascending) return;

  // Some key may repeat: find the runs of equal keys.
  std::vector<std::size_t> order(out.size());
  std::iota(order.begin(), order.end(), 0);
  // Indices are sorted, not members, to keep the text order in out. Stability puts the first
  // occurrence of a key at the front of its run and the last at its end. For {"b":1,"a":2,"b":3}
  // the order is 1, 0, 2: member 0 takes the value 3, member 2 is dropped, and b:3, a:2 remains.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return out[a].key < out[b].key; });
  std::vector<bool> dropped(out.size(), false);
  bool any = false;
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i + 1;
    while (j < order.size() && out[order[j]].key == out[order[i]].key)
      ++j;
    if (j - i > 1) {
      out[order[i]].value = out[order[j - 1]].value;
      for (std::size_t k = i + 1; k < j; ++k)
        dropped[order[k]] = true;
      any = true;
    }
    i = j;
  }
  if (!any) return;
  std::size_t w = 0;
  for (std::size_t r = 0; r < out.size(); ++r) {
    if (dropped[r]) continue;
    // The test avoids moving a member onto itself, which could lose its key.
    if (w != r) out[w] = std::move(out[r]);
    ++w;
  }
  out.resize(w);
}

}  // namespace qor::text
