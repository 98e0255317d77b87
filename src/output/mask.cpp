/*
 * Shortens a token for display, trimming first so that outer blanks do not count toward its
 * length.
 */
#include "output/mask.h"

#include "text/utf8.h"

namespace qor::output {

std::string MaskToken(std::string_view token) {
  std::string_view t = text::TrimSpace(token);
  if (t.size() <= 10) return std::string(t);
  return std::string(t.substr(0, 6)) + "..." + std::string(t.substr(t.size() - 4));
}

}  // namespace qor::output
