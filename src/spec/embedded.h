// The built-in catalogue: the spec files of specs/, decoded and normalised at build time by
// cmake/embed_specs.cpp (the same parser as at run time) and compiled in as static records.
#pragma once

#include <span>
#include <string_view>

#include "spec/spec.h"

namespace qor::spec {

struct EmbeddedField {
  std::string_view Key;
  std::string_view Flag;
  std::string_view Type;
  bool Required;
  std::string_view Description;
  std::string_view Default;
};

struct EmbeddedRawBody {
  std::string_view Flag;
  std::string_view FileFlag;
  bool Required;
  std::string_view Description;
  std::string_view Format;
  std::string_view Example;
};

struct EmbeddedMethod {
  std::string_view Name;
  std::string_view HTTPMethod;
  std::string_view Path;
  std::string_view Summary;
  std::string_view Safety;
  std::span<const EmbeddedField> Query;
  std::span<const EmbeddedField> Body;
  EmbeddedRawBody RawBody;
  std::string_view Envelope;
  std::string_view Format;
};

struct EmbeddedFile {
  std::string_view Path;  // path inside the catalogue, forward slashes ("task/task-query.yaml")
  std::string_view Service;
  std::string_view Resource;
  std::string_view BasePath;
  std::span<const EmbeddedMethod> Methods;
};

// Every spec file of the catalogue (names ending in ".yaml" or ".yml", any letter case), in
// ascending byte order of Path. Never fails.
std::span<const EmbeddedFile> EmbeddedFiles();

// The records of an embedded file. Never fails.
File ToFile(const EmbeddedFile& file);

}  // namespace qor::spec
