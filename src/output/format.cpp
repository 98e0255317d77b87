/*
 * Reduces the spellings of a format name to five canonical words, so results compare by plain
 * string equality.
 */
#include "output/format.h"

#include "text/ascii.h"
#include "text/utf8.h"

namespace qor::output {

std::string NormalizeFormat(std::string_view name) {
  std::string v = text::LowerTrimmed(name);
  if (v == "raw" || v == "table" || v == "csv") return v;
  if (v == "yaml" || v == "yml") return "yaml";
  return "json";
}

}  // namespace qor::output
