/*
 * Gives the client its white-space trimming by forwarding to text::TrimSpace.
 */
#include "client/trim.h"

#include "text/utf8.h"

namespace qor::client {

std::string_view TrimSpace(std::string_view s) {
  return text::TrimSpace(s);
}

}  // namespace qor::client
