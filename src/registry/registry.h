// The method registry: the loaded spec files turned into one validated list of methods, sorted
// by service, resource and name, and lookups in it.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "registry/registered_method.h"
#include "spec/load.h"
#include "spec/spec.h"

namespace qor::registry {

using MethodList = std::vector<RegisteredMethod>;

// Lists every method of the spec root (spec::LoadDir: the directory, or the built-in catalogue
// for a missing "specs"), validated and sorted. The list is built once per root and process
// and shared by later calls.
//
// Fails with LoadDir's error as it is, or with the first validation failure (see
// RegisterMethods).
Result<std::shared_ptr<const MethodList>> ListFromSpecs(std::string_view root);

// Calls observer whenever ListFromSpecs (or LookupFromSpecs) is asked for the spec directory
// "specs" of the working directory while it exists and so replaces the built-in catalogue,
// until the returned value is destroyed (one observer at a time; a later one replaces it).
class LocalSpecsObserver {
 public:
  explicit LocalSpecsObserver(std::function<void()> observer);
  ~LocalSpecsObserver();
  LocalSpecsObserver(const LocalSpecsObserver&) = delete;
  LocalSpecsObserver& operator=(const LocalSpecsObserver&) = delete;
};

// A copy of the first listed method whose service, resource and name equal the given texts
// exactly (letter case counts, no trimming). Fails with the listing's error, or with
// "service method not found: %s %s %s" (service, resource, name), which carries a Hint to the
// example spec files when the built-in catalogue lacks the service.
Result<RegisteredMethod> LookupFromSpecs(std::string_view root, std::string_view service,
                                         std::string_view resource, std::string_view name);

// Validates the loaded files and builds their sorted method list (no cache). Files are checked
// in the given order, the methods of a file in name order, and for each method: the HTTP
// method, safety level, envelope, output format and raw-body format ("%s method %s: %w"); a
// raw-body example declared "json" that does not parse ("%s method %s raw_body example:
// invalid json: %w"); body fields beside a declared raw body ("%s method %s: body fields and
// raw_body cannot be declared together"); the types of the query fields, then the body fields
// ("%s method %s %s field %s: %w"). A file without service or resource fails with "spec file
// %s is missing service or resource". Duplicates are kept.
Result<MethodList> RegisterMethods(std::span<const spec::LoadedFile> files);
// The same, taking the records' contents over instead of copying them.
Result<MethodList> RegisterMethods(spec::LoadedFiles&& files);

// basePath without its trailing "/" characters, followed by path (trimmed) with a "/" put in
// front when it lacks one; basePath alone when path is empty; "/" when both are empty.
std::string joinPath(std::string_view basePath, std::string_view path);

// Forgets the cached lists and the loaded spec roots (spec::ClearCache).
void ClearCache();

}  // namespace qor::registry
