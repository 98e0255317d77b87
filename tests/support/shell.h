// Running shell command lines from tests that drive the built program the way a person's shell
// does (pseudo-terminals through util-linux `script`, pipes).
#pragma once

#include <cstdio>
#include <string>

namespace qor::testing {

// s as one word of a POSIX shell command line: in single quotes, a quote written '\''.
inline std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  return out + "'";
}

// Everything the shell command writes to its standard output (empty when it cannot start).
inline std::string CaptureShell(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
    out.append(buf, n);
  pclose(p);
  return out;
}

}  // namespace qor::testing
