/*
 * Changes case, compares and trims text byte by byte, independent of the locale. The case
 * functions and EqualFoldASCII share lower and upper, which touch only the 26 ASCII letters, so
 * the bytes of multi-byte UTF-8 characters pass through unchanged. The trims copy nothing: they
 * return a narrower view of the caller's text, which must outlive the result.
 */
#include "text/ascii.h"

#include <algorithm>

#include "text/utf8.h"

namespace qor::text {
namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string ToLowerASCII(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    c = lower(c);
  return out;
}

std::string ToUpperASCII(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    c = upper(c);
  return out;
}

std::string LowerTrimmed(std::string_view s) {
  return ToLowerASCII(TrimSpace(s));
}

bool EqualFoldASCII(std::string_view a, std::string_view b) {
  // The size test must come first: std::equal gets no end for b and would read past a shorter one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

std::string_view TrimASCIISpace(std::string_view s) {
  while (!s.empty() && IsASCIISpace(s.front()))
    s.remove_prefix(1);
  // Text of white space alone is already empty here, and the emptiness test keeps back() from
  // being called on it.
  while (!s.empty() && IsASCIISpace(s.back()))
    s.remove_suffix(1);
  return s;
}

std::string_view TrimTrailingSlashes(std::string_view s) {
  while (!s.empty() && s.back() == '/')
    s.remove_suffix(1);
  return s;
}

}  // namespace qor::text
