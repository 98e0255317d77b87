/*
 * Builds a checked, sorted method list from spec files and keeps it per spec root for the life of
 * the process. ListFromSpecs looks in the cache under its mutex and, on a miss, reads the root and
 * passes the files to RegisterMethods, which validates each method, joins its path and sorts the
 * records. LookupFromSpecs searches that shared list. An observer slot, separate from the cache,
 * is told when the local default root is asked for.
 */
#include "registry/registry.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "errors/hint.h"
#include "spec/examples.h"
#include "spec/load.h"
#include "text/ascii.h"
#include "text/json.h"
#include "text/utf8.h"
#include "validate/validators.h"

namespace qor::registry {
namespace {

bool equalsFoldedJSON(std::string_view format) {
  return text::EqualFoldASCII(text::TrimSpace(format), "json");
}

// Checks one method and reports the first problem found, with the file and method name in front.
// It reads fields that RegisterMethods later moves away, so it has to run before that.
Result<void> checkMethod(const std::string& file, const std::string& name,
                         const spec::MethodSpec& m) {
  auto wrap = [&](Error cause) {
    // The message is built before cause is moved from.
    std::string msg = fmt::format("{} method {}: {}", file, name, cause.message());
    return std::unexpected(WrapMessage(std::move(cause), std::move(msg)));
  };
  const spec::RawBodySpec& raw = m.Input.RawBody;
  // All five checks run while the list is built; the loop then reports the first failure in list
  // order.
  for (auto r : {validate::HTTPMethod(m.HTTPMethod), validate::SafetyLevel(m.Safety),
                 validate::EnvelopeType(m.Output.Envelope), validate::OutputFormat(m.Output.Format),
                 validate::RawBodyFormat(raw.Format)}) {
    if (!r) return wrap(r.error());
  }
  // Only an example that is not blank and is declared as JSON is parsed; the format may have any
  // letter case and outer blanks.
  if (!text::TrimSpace(raw.Example).empty() && equalsFoldedJSON(raw.Format)) {
    if (auto v = text::ValidateJSON(raw.Example); !v) {
      std::string msg = fmt::format("{} method {} raw_body example: invalid json: {}", file, name,
                                    v.error().message());
      return std::unexpected(WrapMessage(v.error(), std::move(msg)));
    }
  }
  if (!m.Input.Body.empty() && raw.Enabled()) {
    return Failf("{} method {}: body fields and raw_body cannot be declared together", file, name);
  }
  // The pairs hold pointers so that the field maps aren't copied; section only names the place in
  // the message.
  for (auto [section, fields] :
       {std::pair{"query", &m.Input.Query}, std::pair{"body", &m.Input.Body}}) {
    for (const auto& [key, field] : *fields) {
      if (auto r = validate::FieldType(field.Type); !r) {
        std::string msg = fmt::format("{} method {} {} field {}: {}", file, name, section, key,
                                      r.error().message());
        return std::unexpected(WrapMessage(r.error(), std::move(msg)));
      }
    }
  }
  return {};
}

// The lists are shared and const: a caller's pointer stays valid after ClearCache, and nobody can
// change a list another caller is reading.
struct ListCache {
  std::mutex mu;
  // Keyed by the spec root's absolute, normalised path.
  std::unordered_map<std::string, std::shared_ptr<const MethodList>> lists;
};

ListCache& listCache() {
  static ListCache c;
  return c;
}

}  // namespace

// Joins with a slash where path lacks one: "/v1" and "items" give "/v1/items". An empty path gives
// the base path alone, or "/" when that is empty too.
std::string joinPath(std::string_view basePath, std::string_view path) {
  basePath = text::TrimTrailingSlashes(basePath);
  path = text::TrimSpace(path);
  if (path.empty()) return basePath.empty() ? std::string("/") : std::string(basePath);
  std::string out(basePath);
  if (path.front() != '/') out.push_back('/');
  out.append(path);
  return out;
}

// Copies the files first, because the other overload moves strings out of what it is given.
Result<MethodList> RegisterMethods(std::span<const spec::LoadedFile> files) {
  return RegisterMethods(spec::LoadedFiles(files.begin(), files.end()));
}

// Takes the contents of files apart even when a later method fails, so the caller must not use
// them afterwards. The first bad file or method ends the whole registration.
Result<MethodList> RegisterMethods(spec::LoadedFiles&& files) {
  MethodList methods;
  std::size_t count = 0;
  for (const spec::LoadedFile& lf : files)
    count += lf.Spec.Methods.size();
  methods.reserve(count);
  for (spec::LoadedFile& lf : files) {
    spec::File& f = lf.Spec;
    if (f.Service.empty() || f.Resource.empty()) {
      return Failf("spec file {} is missing service or resource", lf.Path);
    }
    for (auto& [name, m] : f.Methods) {
      if (auto r = checkMethod(lf.Path, name, m); !r) return std::unexpected(r.error());
      // The path goes below the profile's base path as written: a dot segment would climb out.
      std::string path = joinPath(f.BasePath, m.Path);
      // The joined path is checked, not just the method's part, so a bad base path is caught as
      // well.
      if (auto r = validate::MethodPath(path); !r) {
        std::string msg = fmt::format("{} method {}: {}", lf.Path, name, r.error().message());
        return std::unexpected(WrapMessage(r.error(), std::move(msg)));
      }
      // Service, Resource and the file's Path are copied since the file's next methods need them
      // too; what belongs to this method alone is moved.
      methods.push_back(RegisteredMethod{
          .Service = f.Service,
          .Resource = f.Resource,
          .Name = name,
          .HTTPMethod = std::move(m.HTTPMethod),
          .Path = std::move(path),
          .Summary = std::move(m.Summary),
          .Safety = std::move(m.Safety),
          .SourcePath = lf.Path,
          .Input = std::move(m.Input),
          .Output = std::move(m.Output),
      });
    }
  }
  // Sort positions rather than the records themselves, then move each record once.
  std::vector<std::size_t> order(methods.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  // The comparison reads methods, so no record may move until the sort is done. Records with the
  // same service, resource and name keep their file order.
  std::stable_sort(order.begin(), order.end(), [&methods](std::size_t x, std::size_t y) {
    const RegisteredMethod& a = methods[x];
    const RegisteredMethod& b = methods[y];
    if (int c = a.Service.compare(b.Service); c != 0) return c < 0;
    if (int c = a.Resource.compare(b.Resource); c != 0) return c < 0;
    return a.Name < b.Name;
  });
  MethodList sorted;
  sorted.reserve(methods.size());
  // order holds each position once, so no record is moved from twice: {2, 0, 1} takes methods[2]
  // first.
  for (std::size_t i : order)
    sorted.push_back(std::move(methods[i]));
  return sorted;
}

namespace {

std::function<void()>& localSpecsObserver() {
  static std::function<void()> observer;
  return observer;
}

}  // namespace

// There is a single slot: a new observer replaces the one before it, and destruction empties the
// slot without restoring an earlier one.
LocalSpecsObserver::LocalSpecsObserver(std::function<void()> observer) {
  localSpecsObserver() = std::move(observer);
}

LocalSpecsObserver::~LocalSpecsObserver() {
  localSpecsObserver() = nullptr;
}

Result<std::shared_ptr<const MethodList>> ListFromSpecs(std::string_view root) {
  // Runs before the cache lookup and outside the lock, so the observer is told even when the list
  // is already cached.
  if (const auto& observe = localSpecsObserver(); observe && spec::IsLocalDefaultRoot(root)) {
    observe();
  }
  auto key = spec::RootKey(root);
  if (!key) return std::unexpected(key.error());
  ListCache& c = listCache();
  // Held through reading and registering, so threads that ask for the same new root load it once;
  // requests for other roots wait meanwhile.
  std::lock_guard lock(c.mu);
  if (auto it = c.lists.find(*key); it != c.lists.end()) return it->second;
  // The records are read for this list alone, so the list takes their contents over.
  auto files = spec::ReadRoot(root);
  if (!files) return std::unexpected(files.error());
  auto methods = RegisterMethods(std::move(*files));
  // A failure stores nothing in the list cache, so the next call tries again.
  if (!methods) return std::unexpected(methods.error());
  auto list = std::make_shared<const MethodList>(std::move(*methods));
  c.lists.emplace(std::move(*key), list);
  return list;
}

Result<RegisteredMethod> LookupFromSpecs(std::string_view root, std::string_view service,
                                         std::string_view resource, std::string_view name) {
  auto list = ListFromSpecs(root);
  if (!list) return std::unexpected(list.error());
  // Names must match exactly. The record is returned as a copy, independent of the cached list.
  for (const RegisteredMethod& m : **list) {
    if (m.Service == service && m.Resource == resource && m.Name == name) return m;
  }
  std::string message = fmt::format("service method not found: {} {} {}", service, resource, name);
  std::string hint = spec::MissingServiceHint(service);
  if (hint.empty()) return Fail(std::move(message));
  return Fail(Error::WithPayload(std::move(message), Hint{std::move(hint)}));
}

void ClearCache() {
  {
    // The inner block releases the list lock before spec::ClearCache runs.
    ListCache& c = listCache();
    std::lock_guard lock(c.mu);
    c.lists.clear();
  }
  spec::ClearCache();
}

}  // namespace qor::registry
