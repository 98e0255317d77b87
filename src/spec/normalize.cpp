/*
 * Cleans a decoded spec file in place. normalize trims the file's own values, then hands each
 * method to normalizeMethod, which trims its texts and passes the query and body fields to
 * normalizeFields.
 */
#include "spec/normalize.h"

#include "text/utf8.h"

namespace qor::spec {
namespace {

void normalizeFields(std::map<std::string, FieldSpec>& fields) {
  // Keys of a std::map cannot be changed in place, so the entries move to a new map under their
  // trimmed keys. A space sorts before letters, so " id" is visited before "id" and the value of
  // "id" is kept.
  std::map<std::string, FieldSpec> out;
  for (auto& [key, field] : fields) {
    text::TrimSpaceInPlace(field.Flag);
    text::TrimSpaceInPlace(field.Type);
    text::TrimSpaceInPlace(field.Description);
    text::TrimSpaceInPlace(field.Default);
    out[text::TrimmedCopy(key)] = std::move(field);
  }
  fields = std::move(out);
}

void normalizeMethod(MethodSpec& m) {
  text::TrimSpaceInPlace(m.HTTPMethod);
  text::TrimSpaceInPlace(m.Path);
  text::TrimSpaceInPlace(m.Summary);
  text::TrimSpaceInPlace(m.Safety);
  RawBodySpec& raw = m.Input.RawBody;
  text::TrimSpaceInPlace(raw.Flag);
  text::TrimSpaceInPlace(raw.FileFlag);
  text::TrimSpaceInPlace(raw.Description);
  text::TrimSpaceInPlace(raw.Format);
  text::TrimSpaceInPlace(raw.Example);
  text::TrimSpaceInPlace(m.Output.Envelope);
  text::TrimSpaceInPlace(m.Output.Format);
  normalizeFields(m.Input.Query);
  normalizeFields(m.Input.Body);
}

}  // namespace

void normalize(File& file) {
  text::TrimSpaceInPlace(file.Service);
  text::TrimSpaceInPlace(file.Resource);
  text::TrimSpaceInPlace(file.BasePath);
  std::map<std::string, MethodSpec> methods;
  for (auto& [name, method] : file.Methods) {
    normalizeMethod(method);
    methods[text::TrimmedCopy(name)] = std::move(method);
  }
  file.Methods = std::move(methods);
}

}  // namespace qor::spec
