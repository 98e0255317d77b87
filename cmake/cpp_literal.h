// Writing C++ source text from the build-time generators.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace qor::gen {

// A C++ string literal holding s byte for byte: quotes, backslashes, line breaks, other control
// bytes, bytes from 0x7f up and "?" (no trigraphs) are escaped. With splitLines, the literal is
// broken after each line break into adjacent literals on lines of their own (indented by
// `indent`), which the compiler joins again.
inline std::string CppStringLiteral(std::string_view s, bool splitLines = false,
                                    std::string_view indent = "    ") {
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c == '\n') {
      out += "\\n";
      if (splitLines && i + 1 < s.size()) {
        out += "\"\n";
        out += indent;
        out += "\"";
      }
    } else if (c < 0x20 || c >= 0x7f || c == '?') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  out += "\"";
  return out;
}

}  // namespace qor::gen
