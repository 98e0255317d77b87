// The spec-file loader: any YAML text either fails with a message or gives a file that
// normalises to a fixed point, writes as JSON, and registers (or fails validation with a
// message) as methods that write as JSON.
#include <string>

#include "check.h"
#include "registry/registry.h"
#include "spec/normalize.h"
#include "spec/parse.h"
#include "spec/spec_json.h"
#include "text/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto file = qor::spec::ParseFile(qor::fuzz::Text(data, size));
  if (!file) {
    QOR_FUZZ_CHECK(!file.error().message().empty());
    return 0;
  }
  qor::spec::normalize(*file);
  auto text = qor::text::EncodeJSON(qor::spec::ToJSON(*file));
  QOR_FUZZ_CHECK(text.has_value());
  qor::spec::File twice = *file;
  qor::spec::normalize(twice);
  auto again = qor::text::EncodeJSON(qor::spec::ToJSON(twice));
  QOR_FUZZ_CHECK(again.has_value());
  QOR_FUZZ_CHECK_EQ(*again, *text);

  std::vector<qor::spec::LoadedFile> files{{std::move(*file), "specs/fuzz.yaml"}};
  auto methods = qor::registry::RegisterMethods(files);
  if (!methods) {
    QOR_FUZZ_CHECK(!methods.error().message().empty());
    return 0;
  }
  for (const auto& m : *methods) {
    QOR_FUZZ_CHECK(!m.Path.empty());
    QOR_FUZZ_CHECK(qor::text::EncodeJSON(qor::registry::ToJSON(m)).has_value());
  }
  return 0;
}
