/*
 * Hands the quoting over to text::Quote, so both functions give identical text.
 */
#include "validate/quote.h"

#include "text/quote.h"

#include <utf8proc.h>

#include <fmt/format.h>

namespace qor::validate {

std::string Quote(std::string_view s) {
  return text::Quote(s);
}

}  // namespace qor::validate
