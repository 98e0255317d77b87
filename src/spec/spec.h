// The records of a spec file: one service resource with its named methods, their inputs and
// their output envelope. Maps are ordered by key (byte order), so every walk over them is
// deterministic.
#pragma once

#include <map>
#include <string>

namespace qor::spec {

// One query or body input of a method.
struct FieldSpec {
  std::string Flag;         // command-line flag name; empty: derived from the key
  std::string Type;         // "string", "int", "bool", "json", "strings" or empty (any case)
  bool Required = false;    // the value must be given
  std::string Description;  // flag help text
  std::string Default;      // default value, written as text whatever the type
};

// A body given whole by the user as one JSON document.
struct RawBodySpec {
  std::string Flag;      // flag that takes the JSON text
  std::string FileFlag;  // flag that takes a file holding the JSON
  bool Required = false;
  std::string Description;
  std::string Format;   // "json" or empty (any case)
  std::string Example;  // example body; must be valid JSON when Format is "json"

  // Whether the raw body counts as declared: required, or any of flag, file flag, description
  // and format not blank. An example alone does not declare a raw body.
  bool Enabled() const;
};

struct InputSpec {
  std::map<std::string, FieldSpec> Query;
  std::map<std::string, FieldSpec> Body;
  RawBodySpec RawBody;
};

struct OutputSpec {
  std::string Envelope;  // "paas", "user", "none" or empty (any case)
  std::string Format;    // "data", "raw" or empty (any case)
};

struct MethodSpec {
  std::string HTTPMethod;  // GET, POST, PUT, PATCH, DELETE or LOCAL, any case
  std::string Path;        // appended to the file's base path; may hold {name} parameters
  std::string Summary;
  std::string Safety;  // "read", "write", "destructive" or empty
  InputSpec Input;
  OutputSpec Output;
};

// One spec file.
struct File {
  std::string Service;
  std::string Resource;
  std::string BasePath;
  std::map<std::string, MethodSpec> Methods;  // by method name
};

// A spec file with the path it was loaded from ("embedded/specs/..." for the built-in
// catalogue).
struct LoadedFile {
  File Spec;
  std::string Path;
};

}  // namespace qor::spec
