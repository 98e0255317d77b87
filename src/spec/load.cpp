/*
 * Turns a spec root into decoded, normalised records and caches them per process. A read goes from
 * readTree, which checks the root and sorts what walkTree collects, to LoadFile, which decodes
 * each file; the first failure ends it. ReadRoot and LoadDir share this path, and both fall back
 * to the embedded records only when the root is missing and is the default one. LoadDir adds the
 * cache, whose mutex guards both the per-root map and the shared embedded list.
 */
#include "spec/load.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "spec/embedded.h"
#include "spec/normalize.h"
#include "spec/parse.h"
#include "sys/read_file.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace qor::spec {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEmbeddedPrefix = "embedded/specs/";

bool isSpecFileName(std::string_view name) {
  auto endsWithFolded = [name](std::string_view suffix) {
    return name.size() >= suffix.size() &&
           text::EqualFoldASCII(name.substr(name.size() - suffix.size()), suffix);
  };
  return endsWithFolded(".yaml") || endsWithFolded(".yml");
}

Result<File> decode(std::string_view text) {
  auto file = ParseFile(text);
  if (!file) return file;
  normalize(*file);
  return file;
}

// Whether the symbolic link at link leads to a file outside the tree at canonicalRoot. A link
// that leads nowhere stays inside (reading it fails and says so).
bool leavesTree(const fs::path& link, const fs::path& canonicalRoot) {
  std::error_code ec;
  fs::path target = fs::canonical(link, ec);
  if (ec) return false;
  // With root /a/specs, a target /a/other/x.yaml becomes ../other/x.yaml and counts as outside,
  // while /a/specs/t/x.yaml becomes t/x.yaml. An empty result means no relative path exists, as
  // between Windows drives, and counts as outside too.
  fs::path rel = target.lexically_relative(canonicalRoot);
  return rel.empty() || *rel.begin() == "..";
}

// Every file below root, in no particular order. Symbolic links to directories are not followed
// into; one to a file outside the tree fails the walk ("<path>: symbolic link leads outside the
// spec root"), so a spec tree never reads files it does not hold.
Result<std::vector<std::string>> walkTree(const std::string& root) {
  std::vector<std::string> files;
  std::error_code rootEC;
  // The root is resolved too, since it may itself be a link; comparing resolved targets with an
  // unresolved root would reject links that stay inside.
  const fs::path canonicalRoot = fs::canonical(fs::path(root), rootEC);
  if (rootEC) {
    return Fail(fmt::format("{}: {}", root, sys::LowerMessage(rootEC.message())));
  }
  std::vector<fs::path> pending = {fs::path(root)};
  while (!pending.empty()) {
    fs::path dir = std::move(pending.back());
    pending.pop_back();
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    // An error from opening or advancing the iterator ends the loop through ec and is reported
    // after it, so a partly listed directory never passes as complete.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
      std::error_code sec;
      // symlink_status describes the link itself, so a link to a directory is not queued and link
      // cycles cannot trap the walk.
      fs::file_status st = it->symlink_status(sec);
      if (sec)
        return Fail(fmt::format("{}: {}", it->path().string(), sys::LowerMessage(sec.message())));
      if (fs::is_directory(st)) {
        pending.push_back(it->path());
      } else if (isSpecFileName(it->path().filename().string())) {
        if (fs::is_symlink(st) && leavesTree(it->path(), canonicalRoot)) {
          return Fail(fmt::format("{}: symbolic link leads outside the spec root",
                                  it->path().lexically_normal().string()));
        }
        files.push_back(it->path().lexically_normal().string());
      }
    }
    if (ec) return Fail(fmt::format("{}: {}", dir.string(), sys::LowerMessage(ec.message())));
  }
  return files;
}

bool isDefaultRoot(const std::string& trimmed) {
  // Normalising turns "./specs/" into "specs/", and the loop drops the slash; an absolute path to
  // the same directory does not match.
  std::string clean = fs::path(trimmed).lexically_normal().generic_string();
  while (clean.size() > 1 && clean.back() == '/')
    clean.pop_back();
  return clean == "specs" || clean == ".\\specs";
}

struct Cache {
  std::mutex mu;
  std::unordered_map<std::string, std::shared_ptr<const LoadedFiles>> roots;
  std::shared_ptr<const LoadedFiles> embedded;
};

Cache& cache() {
  static Cache c;
  return c;
}

std::string cacheKey(const std::string& trimmed) {
  std::error_code ec;
  // The key depends on the working directory at the time of the call, so the same relative root
  // gets another entry after a directory change.
  fs::path abs = fs::absolute(fs::path(trimmed), ec);
  if (ec) return trimmed;
  std::string key = abs.lexically_normal().string();
  while (key.size() > 1 && key.back() == '/')
    key.pop_back();
  return key;
}

// Result of reading a directory tree, telling apart a root that does not exist.
struct TreeResult {
  Result<LoadedFiles> files;
  bool rootMissing = false;
};

TreeResult readTree(const std::string& root) {
  struct stat st;
  if (::stat(root.c_str(), &st) != 0) {
    // errno is saved before formatting, whose calls could overwrite it. Only ENOENT counts as
    // missing; a root blocked by permissions stays an error instead of giving way to the
    // catalogue.
    int err = errno;
    return {Failf("stat specs root {}: {}", root, sys::ErrnoText(err)), err == ENOENT};
  }
  if (!S_ISDIR(st.st_mode)) return {Failf("spec root is not a directory: {}", root)};
  auto paths = walkTree(root);
  if (!paths) return {FailWrap(paths.error(), "walk specs")};
  // Directory iteration order is unspecified; sorting fixes both the record order and which bad
  // file is reported first.
  std::sort(paths->begin(), paths->end());
  LoadedFiles files;
  files.reserve(paths->size());
  for (const auto& path : *paths) {
    auto loaded = LoadFile(path);
    if (!loaded) return {std::unexpected(loaded.error())};
    files.push_back(std::move(*loaded));
  }
  return {std::move(files)};
}

}  // namespace

Result<LoadedFile> LoadFile(const std::string& path) {
  auto data = sys::ReadRegularFile(path, sys::kOwnFileLimit);
  if (!data) {
    // The message names the path once: "read spec file <path>: <reason>".
    const auto* why = data.error().payload<sys::FileError>();
    Error reason = why != nullptr ? Error(why->Reason) : data.error();
    return FailWrap(std::move(reason), "read spec file " + path);
  }
  auto file = decode(*data);
  if (!file) return FailWrap(file.error(), "parse spec file " + path);
  return LoadedFile{std::move(*file), path};
}

Result<LoadedFiles> ReadEmbedded() {
  LoadedFiles files;
  files.reserve(EmbeddedFiles().size());
  for (const EmbeddedFile& f : EmbeddedFiles()) {
    files.push_back(LoadedFile{ToFile(f), std::string(kEmbeddedPrefix) + std::string(f.Path)});
  }
  return files;
}

Result<LoadedFiles> ReadRoot(std::string_view root) {
  std::string trimmed = text::TrimmedCopy(root);
  if (trimmed.empty()) return Fail("spec root is empty");
  TreeResult tree = readTree(trimmed);
  if (!tree.files && tree.rootMissing && isDefaultRoot(trimmed)) return ReadEmbedded();
  return std::move(tree.files);
}

bool IsBuiltInRoot(std::string_view root) {
  std::string trimmed = text::TrimmedCopy(root);
  if (trimmed.empty() || !isDefaultRoot(trimmed)) return false;
  struct stat st;
  // errno is read only after stat fails, because success leaves it unspecified.
  return ::stat(trimmed.c_str(), &st) != 0 && errno == ENOENT;
}

bool IsLocalDefaultRoot(std::string_view root) {
  std::string trimmed = text::TrimmedCopy(root);
  if (trimmed.empty() || !isDefaultRoot(trimmed)) return false;
  struct stat st;
  return ::stat(trimmed.c_str(), &st) == 0;
}

Result<std::string> RootKey(std::string_view root) {
  std::string trimmed = text::TrimmedCopy(root);
  if (trimmed.empty()) return Fail("spec root is empty");
  return cacheKey(trimmed);
}

Result<std::shared_ptr<const LoadedFiles>> LoadDir(std::string_view root) {
  std::string trimmed = text::TrimmedCopy(root);
  if (trimmed.empty()) return Fail("spec root is empty");
  std::string key = cacheKey(trimmed);
  Cache& c = cache();
  // Held across the reading, so concurrent calls for one root wait and share a single list instead
  // of each loading it; loads of different roots also queue.
  std::lock_guard lock(c.mu);
  if (auto it = c.roots.find(key); it != c.roots.end()) return it->second;
  TreeResult tree = readTree(trimmed);
  std::shared_ptr<const LoadedFiles> files;
  if (tree.files) {
    files = std::make_shared<const LoadedFiles>(std::move(*tree.files));
  } else if (tree.rootMissing && isDefaultRoot(trimmed)) {
    if (!c.embedded) {
      auto embedded = ReadEmbedded();
      if (!embedded) return std::unexpected(embedded.error());
      c.embedded = std::make_shared<const LoadedFiles>(std::move(*embedded));
    }
    files = c.embedded;
  } else {
    return std::unexpected(tree.files.error());
  }
  c.roots.emplace(std::move(key), files);
  return files;
}

void ClearCache() {
  Cache& c = cache();
  std::lock_guard lock(c.mu);
  // Callers that still hold a list keep it alive through their shared_ptr; only the cache's
  // references go.
  c.roots.clear();
  c.embedded.reset();
}

}  // namespace qor::spec
