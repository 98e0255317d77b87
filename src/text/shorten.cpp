/*
 * Counts characters from the front and cuts once another begins beyond the limit, so text of
 * exactly maxChars characters stays whole.
 */
#include "text/shorten.h"

#include "text/utf8.h"

namespace qor::text {

std::string Shorten(std::string_view s, std::size_t maxChars) {
  std::size_t i = 0;
  for (std::size_t n = 0; i < s.size(); ++n) {
    if (n == maxChars) {
      std::string out(s.substr(0, i));
      out += kShortenedMark;
      return out;
    }
    char32_t cp = 0;
    std::size_t len = DecodeRune(s, i, cp);
    i += len == 0 ? 1 : len;
  }
  return std::string(s);
}

}  // namespace qor::text
