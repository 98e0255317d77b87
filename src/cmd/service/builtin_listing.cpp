/*
 * Keeps one process-wide span of ready-made catalogue texts and finds a text by its two formats.
 * Only the span is stored, so the texts must stay where they are.
 */
#include "cmd/service/builtin_listing.h"

namespace qor::cmd::service {
namespace {

// Set during static initialisation by the generated source, read afterwards only.
std::span<const RenderedListing>& listings() {
  // A function-local static is ready at its first use, whatever order other sources' static
  // initialisers run in.
  static std::span<const RenderedListing> l;
  return l;
}

}  // namespace

void SetBuiltInListings(std::span<const RenderedListing> l) {
  listings() = l;
}

std::span<const RenderedListing> BuiltInListings() {
  return listings();
}

std::optional<std::string_view> BuiltInListing(std::string_view listFormat,
                                               std::string_view outputFormat) {
  for (const RenderedListing& l : listings()) {
    // An empty OutputFormat matches whatever output format is asked for; the first match wins.
    if (l.ListFormat == listFormat && (l.OutputFormat.empty() || l.OutputFormat == outputFormat)) {
      return l.Text;
    }
  }
  return std::nullopt;
}

}  // namespace qor::cmd::service
