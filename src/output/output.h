// PLACEHOLDER until the output writer lands.
#pragma once
#include <boost/json.hpp>
#include <ostream>
#include <string>
#include <string_view>

#include "errors/error.h"
#include "text/json.h"

namespace qor::output {
// Holds the one format name that SetFormat and CurrentFormat share across the program; it is
// "json" until set.
inline std::string& formatSlot() {
  static std::string f = "json";
  return f;
}
inline void SetFormat(std::string name) {
  formatSlot() = name;
}
inline std::string CurrentFormat() {
  return formatSlot();
}
inline Result<void> Write(std::ostream& out, std::string_view, const boost::json::value& v) {
  // Encoding finishes before any output, so a value that fails to encode writes nothing.
  auto s = text::EncodeJSON(v);
  if (!s) return std::unexpected(s.error());
  out << *s << "\n";
  return {};
}
}  // namespace qor::output
