/*
 * Decides whether a raw body counts as declared, treating white space alone as empty.
 */
#include "spec/spec.h"

#include "text/utf8.h"

namespace qor::spec {

bool RawBodySpec::Enabled() const {
  return Required || !text::TrimSpace(Flag).empty() || !text::TrimSpace(FileFlag).empty() ||
         !text::TrimSpace(Description).empty() || !text::TrimSpace(Format).empty();
}

}  // namespace qor::spec
