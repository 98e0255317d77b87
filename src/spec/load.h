// Loading spec files: one file, a directory tree, or the built-in catalogue.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "spec/spec.h"

namespace qor::spec {

using LoadedFiles = std::vector<LoadedFile>;

// Reads, decodes and normalises one spec file; the result's Path is path as given.
// Fails with "read spec file %s: %w" when the file cannot be read and "parse spec file %s: %w"
// when it is not a valid spec file (see ParseFile).
Result<LoadedFile> LoadFile(const std::string& path);

// Loads a spec root: every file below it whose name ends in ".yaml" or ".yml" (any letter
// case), loaded in ascending byte order of their paths (root joined with the relative path).
// A root that, trimmed and cleaned, is "specs" and does not exist gives the built-in
// catalogue instead; any other root replaces the catalogue completely.
//
// The result is cached for the life of the process per root (its absolute form): later calls
// return the same files without reading anything. Failures are not cached.
//
// Fails with "spec root is empty", "stat specs root %s: %w", "spec root is not a directory:
// %s", "walk specs: %w", or the error of LoadFile for the first file that fails. (The built-in
// catalogue is decoded when the program is built; a file of it that does not parse fails the
// build with "parse embedded spec file %s: %w".)
Result<std::shared_ptr<const LoadedFiles>> LoadDir(std::string_view root);

// Whether root stands for the built-in catalogue, as LoadDir reads it: the root, trimmed and
// cleaned, is "specs" and does not exist. Never fails.
bool IsBuiltInRoot(std::string_view root);

// Whether root is the spec directory "specs" of the working directory (trimmed and cleaned as
// LoadDir does) and it exists, so that it replaces the built-in catalogue. Never fails.
bool IsLocalDefaultRoot(std::string_view root);

// LoadDir without the cache: reads the root (or the built-in catalogue) again on every call.
Result<LoadedFiles> ReadRoot(std::string_view root);

// The key LoadDir caches a root under: its absolute, normalised path ("specs" and "./specs/"
// give the same key). Fails with "spec root is empty" for a blank root.
Result<std::string> RootKey(std::string_view root);

// The built-in catalogue as records, built anew on every call; paths are
// "embedded/specs/<path>". Never fails (kept a Result for symmetry with ReadRoot).
Result<LoadedFiles> ReadEmbedded();

// Forgets every cached root (for tests, and for a process that changes spec directories).
void ClearCache();

}  // namespace qor::spec
