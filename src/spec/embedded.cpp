/*
 * Converts the compiled-in catalogue records into the same File structure that parsing a spec file
 * yields, so callers can treat both alike. The static records hold views; each text is copied, and
 * the result owns its data.
 */
#include "spec/embedded.h"

namespace qor::spec {
namespace {

std::map<std::string, FieldSpec> toFields(std::span<const EmbeddedField> fields) {
  std::map<std::string, FieldSpec> out;
  for (const EmbeddedField& f : fields) {
    // The end hint makes insertion cheap when keys come in ascending order. It is only a hint:
    // other orders still give a sorted map, and a repeated key keeps its first entry.
    out.emplace_hint(out.end(), std::string(f.Key),
                     FieldSpec{std::string(f.Flag), std::string(f.Type), f.Required,
                               std::string(f.Description), std::string(f.Default)});
  }
  return out;
}

}  // namespace

File ToFile(const EmbeddedFile& file) {
  File out;
  out.Service = file.Service;
  out.Resource = file.Resource;
  out.BasePath = file.BasePath;
  for (const EmbeddedMethod& m : file.Methods) {
    MethodSpec spec;
    spec.HTTPMethod = m.HTTPMethod;
    spec.Path = m.Path;
    spec.Summary = m.Summary;
    spec.Safety = m.Safety;
    spec.Input.Query = toFields(m.Query);
    spec.Input.Body = toFields(m.Body);
    const EmbeddedRawBody& raw = m.RawBody;
    spec.Input.RawBody = RawBodySpec{
        std::string(raw.Flag),        std::string(raw.FileFlag), raw.Required,
        std::string(raw.Description), std::string(raw.Format),   std::string(raw.Example)};
    spec.Output.Envelope = m.Envelope;
    spec.Output.Format = m.Format;
    out.Methods.emplace_hint(out.Methods.end(), std::string(m.Name), std::move(spec));
  }
  return out;
}

}  // namespace qor::spec
