#include "text/width.h"

#include <utf8proc.h>

#include "text/utf8.h"

namespace qor::text {

std::size_t DisplayWidth(std::string_view s) {
  std::size_t width = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      width += (b >= 0x20 && b != 0x7F) ? 1 : 0;
      ++i;
      continue;
    }
    char32_t cp = 0;
    std::size_t len = DecodeRune(s, i, cp);
    if (len == 0) {
      width += 1;
      ++i;
      continue;
    }
    width += static_cast<std::size_t>(utf8proc_charwidth(static_cast<utf8proc_int32_t>(cp)));
    i += len;
  }
  return width;
}

}  // namespace qor::text
