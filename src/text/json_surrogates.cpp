#include "text/json_surrogates.h"

#include <algorithm>
#include <cstring>

namespace qor::text {
namespace {

constexpr std::string_view kReplacement = "\\ufffd";
constexpr std::size_t kEscape = 6;  // \uXXXX

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of the \uXXXX escape at s[i], or -1 when there is none there.
long unitAt(std::string_view s, std::size_t i) {
  if (i + kEscape > s.size() || s[i] != '\\' || s[i + 1] != 'u') return -1;
  long u = 0;
  for (std::size_t k = i + 2; k < i + kEscape; ++k) {
    int d = hexDigit(s[k]);
    if (d < 0) return -1;
    u = u * 16 + d;
  }
  return u;
}

bool isHigh(long u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool isLow(long u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

// Where the first escape of s lies that the mender rewrites, or that s leaves unfinished (so
// that what it is depends on the next piece); npos when there is none, and s needs no mending.
std::size_t firstToMend(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const void* found = std::memchr(s.data() + i, '\\', s.size() - i);
    if (found == nullptr) return std::string_view::npos;
    std::size_t at = static_cast<std::size_t>(static_cast<const char*>(found) - s.data());
    if (at + 1 >= s.size()) return at;
    if (s[at + 1] != 'u') {
      i = at + 2;
      continue;
    }
    if (at + kEscape > s.size()) return at;
    long u = unitAt(s, at);
    i = at + kEscape;
    if (u < 0) {
      i = at + 2;
      continue;
    }
    if (isLow(u)) return at;
    if (!isHigh(u)) continue;
    if (i + kEscape > s.size() || !isLow(unitAt(s, i))) return at;
    i += kEscape;
  }
  return std::string_view::npos;
}

}  // namespace

std::string_view LoneSurrogateMender::run(std::string_view s, bool final, std::size_t from) {
  out_.assign(s.substr(0, from));
  std::size_t i = from;
  std::size_t held = s.size();  // where the bytes held back begin
  while (i < s.size()) {
    const void* found = std::memchr(s.data() + i, '\\', s.size() - i);
    if (found == nullptr) break;
    std::size_t b = static_cast<std::size_t>(static_cast<const char*>(found) - s.data());
    out_.append(s.substr(i, b - i));
    i = b;
    // An escape that the text so far leaves unfinished waits for the next piece.
    if (!final && i + 2 > s.size()) {
      held = i;
      break;
    }
    if (i + 1 >= s.size() || s[i + 1] != 'u') {
      out_.append(s.substr(i, 2));
      i = std::min(i + 2, s.size());  // a backslash that ends the text has nothing after it
      continue;
    }
    if (!final && i + kEscape > s.size()) {
      held = i;
      break;
    }
    long u = unitAt(s, i);
    if (u < 0 || (!isHigh(u) && !isLow(u))) {
      out_.append(s.substr(i, 2));  // the parser reads (or refuses) the rest
      i += 2;
      continue;
    }
    if (isHigh(u)) {
      std::size_t next = i + kEscape;
      // Whether a low half follows is known once the bytes after it are there, and its escape
      // is whole or cannot be one.
      bool unknown = next >= s.size() ||
                     (s[next] == '\\' &&
                      (next + 1 >= s.size() || (s[next + 1] == 'u' && next + kEscape > s.size())));
      if (!final && unknown) {
        held = i;
        break;
      }
      if (isLow(unitAt(s, next))) {
        out_.append(s.substr(i, 2 * kEscape));
        i = next + kEscape;
        continue;
      }
    }
    out_.append(kReplacement);
    changed_ = true;
    i += kEscape;
  }
  if (held < s.size()) {
    pending_.assign(s.substr(held));
  } else {
    out_.append(s.substr(i));
    pending_.clear();
  }
  return out_;
}

std::string_view LoneSurrogateMender::Mend(std::string_view piece) {
  if (pending_.empty()) {
    // The usual piece needs nothing done and is passed on without a copy.
    std::size_t from = firstToMend(piece);
    if (from == std::string_view::npos) return piece;
    return run(piece, false, from);
  }
  std::string text = std::move(pending_);
  text.append(piece);
  pending_.clear();
  return run(text, false, 0);
}

std::string_view LoneSurrogateMender::Finish() {
  if (pending_.empty()) return {};
  std::string text = std::move(pending_);
  pending_.clear();
  return run(text, true, 0);
}

bool HasLoneSurrogate(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const void* found = std::memchr(s.data() + i, '\\', s.size() - i);
    if (found == nullptr) return false;
    i = static_cast<std::size_t>(static_cast<const char*>(found) - s.data());
    long u = unitAt(s, i);
    if (u < 0) {
      i += 2;  // another escape, or a \u the parser refuses
      continue;
    }
    i += kEscape;
    if (isLow(u)) return true;
    if (!isHigh(u)) continue;
    if (!isLow(unitAt(s, i))) return true;
    i += kEscape;
  }
  return false;
}

std::optional<std::string> MendLoneSurrogates(std::string_view text) {
  if (!HasLoneSurrogate(text)) return std::nullopt;
  LoneSurrogateMender mender;
  std::string out(mender.Mend(text));
  out.append(mender.Finish());
  if (!mender.Changed()) return std::nullopt;
  return out;
}

}  // namespace qor::text
