#include "spec/normalize.h"

#include "spec/trim.h"

namespace qor::spec {
namespace {

void normalizeFields(std::map<std::string, FieldSpec>& fields) {
  std::map<std::string, FieldSpec> out;
  for (auto& [key, field] : fields) {
    TrimInPlace(field.Flag);
    TrimInPlace(field.Type);
    TrimInPlace(field.Description);
    TrimInPlace(field.Default);
    out[TrimSpace(key)] = std::move(field);
  }
  fields = std::move(out);
}

void normalizeMethod(MethodSpec& m) {
  TrimInPlace(m.HTTPMethod);
  TrimInPlace(m.Path);
  TrimInPlace(m.Summary);
  TrimInPlace(m.Safety);
  RawBodySpec& raw = m.Input.RawBody;
  TrimInPlace(raw.Flag);
  TrimInPlace(raw.FileFlag);
  TrimInPlace(raw.Description);
  TrimInPlace(raw.Format);
  TrimInPlace(raw.Example);
  TrimInPlace(m.Output.Envelope);
  TrimInPlace(m.Output.Format);
  normalizeFields(m.Input.Query);
  normalizeFields(m.Input.Body);
}

}  // namespace

void normalize(File& file) {
  TrimInPlace(file.Service);
  TrimInPlace(file.Resource);
  TrimInPlace(file.BasePath);
  std::map<std::string, MethodSpec> methods;
  for (auto& [name, method] : file.Methods) {
    normalizeMethod(method);
    methods[TrimSpace(name)] = std::move(method);
  }
  file.Methods = std::move(methods);
}

}  // namespace qor::spec
