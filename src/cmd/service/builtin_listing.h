// The `service catalog` listing of the built-in catalogue, rendered when the program is built.
// The catalogue is fixed at build time, so its listing is too: cmake/embed_listing.cpp renders
// it with the program's own code (WriteCatalogue) and writes a source that the executable links,
// which hands the texts over before the program runs. A build that links no such source (the
// tests of other parts, the benchmarks) renders the listing at run time.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace qor::cmd::service {

// One rendered text: WriteCatalogue's output for the list format ("json" or "table") and the
// output format ("json", "raw", "yaml" or "table"; empty for the list format "table", whose
// column table does not depend on it).
struct RenderedListing {
  std::string_view ListFormat;
  std::string_view OutputFormat;
  std::string_view Text;
};

// Hands over the rendered texts; listings must live for the whole run (static data). Called
// once, before the program runs. Never fails.
void SetBuiltInListings(std::span<const RenderedListing> listings);

// The texts handed over, empty when none were. Never fails.
std::span<const RenderedListing> BuiltInListings();

// The rendered text for the list format and output format, or nothing when none was handed
// over. Never fails.
std::optional<std::string_view> BuiltInListing(std::string_view listFormat,
                                               std::string_view outputFormat);

}  // namespace qor::cmd::service
