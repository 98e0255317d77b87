/*
 * Builds the sandbox's routes once per process and answers calls to methods that no module models.
 * Build registers the catalogue, gives each routed method a wire verb, full path and envelope, and
 * puts a module's handler in place of the generic one where a claim matches. Find then scans the
 * list in order, so the first route fitting both path and verb wins, and catalogue routes come
 * before the modules' extra ones. GenericHandler keeps its state in the data set's per-resource
 * arrays, which its reads, writes and destructive calls share.
 */
#include "sandbox/catalogue.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <tuple>

#include "client/api_client.h"
#include "client/modules.h"
#include "registry/registry.h"
#include "sandbox/dataset.h"
#include "sandbox/rng.h"
#include "sandbox/values.h"
#include "spec/load.h"
#include "text/ascii.h"

namespace qor::sandbox {

namespace {

// How the client reaches a service: where its methods' paths start and the envelope its
// answers come in.
struct ServiceFacts {
  std::string basePath;
  Envelope envelope = Envelope::kCommon;
};

// A business module's facts come from the client's module table; the account service, the one
// service outside it, sits at the service table's base path and answers in its own envelope.
std::optional<ServiceFacts> FactsOf(std::string_view service) {
  if (const client::ModuleDescriptor* m = client::FindModule(service)) {
    return ServiceFacts{m->BasePath, m->Envelope == "common" ? Envelope::kCommon : Envelope::kNone};
  }
  const auto& table = client::ServiceTable();
  if (auto it = table.find(std::string(service)); it != table.end()) {
    return ServiceFacts{it->second.BasePath, Envelope::kUser};
  }
  return std::nullopt;
}

// The HTTP method the client sends a catalogue method with: GET, or POST for every other
// verb; nothing for the methods the program answers itself ("LOCAL").
std::optional<std::string> WireMethod(std::string_view declared) {
  std::string m = text::LowerTrimmed(declared);
  if (m == "local") return std::nullopt;
  return m.empty() || m == "get" ? "GET" : "POST";
}

// Splits a path at slashes and drops empty pieces, so "/a//b/" gives "a" and "b". The views point
// into the caller's text and must not outlive it.
std::vector<std::string_view> Segments(std::string_view path) {
  std::vector<std::string_view> out;
  while (!path.empty()) {
    if (path.front() == '/') {
      path.remove_prefix(1);
      continue;
    }
    auto slash = path.find('/');
    out.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash);
  }
  return out;
}

// The size test keeps "{}" a literal segment: a parameter needs at least one character between the
// braces.
bool IsParam(std::string_view seg) {
  return seg.size() > 2 && seg.front() == '{' && seg.back() == '}';
}

// Whether a request path matches a route path, collecting parameter values.
bool PathMatches(std::string_view pattern, std::string_view path,
                 std::vector<std::string>& params) {
  // A pattern without a brace must equal the path byte for byte, so a trailing slash is a
  // mismatch; patterns with one go through Segments, which forgives extra slashes.
  if (pattern.find('{') == std::string_view::npos) return pattern == path;
  auto want = Segments(pattern), have = Segments(path);
  if (want.size() != have.size()) return false;
  std::vector<std::string> found;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (IsParam(want[i])) {
      found.emplace_back(have[i]);
    } else if (want[i] != have[i]) {
      return false;
    }
  }
  params = std::move(found);
  return true;
}

// Starts at 2^62 + 1 and uses the seed and tenant letter to pick one of a million blocks of 1000
// IDs; n is the place in the block, so an n of 1000 would reach into the next block. The resource
// plays no part: record n has the same ID under each resource of a tenant.
std::uint64_t NewGenericId(const Dataset& d, std::size_t n) {
  return 4611686018427387905ULL +
         (Mix(d.seed() + static_cast<std::uint64_t>(d.letter())) % 1000000) * 1000 + n;
}

}  // namespace

Result<RouteTable> RouteTable::Build() {
  // The built-in catalogue, whatever directory the sandbox runs in.
  auto files = spec::ReadEmbedded();
  if (!files) return std::unexpected(files.error());
  // The services outside the built-in catalogue (warehouse, label) are declared by the example
  // spec directory of the source tree; their methods are served at the paths it gives.
  if (std::error_code ec; std::filesystem::is_directory(QOR_EXAMPLE_SPECS_DIR, ec)) {
    auto examples = spec::ReadRoot(QOR_EXAMPLE_SPECS_DIR);
    if (!examples) return FailWrap(examples.error(), "load the example spec directory");
    for (auto& file : *examples)
      files->push_back(std::move(file));
  }
  auto methods = registry::RegisterMethods(std::move(*files));
  if (!methods) return FailWrap(methods.error(), "load the built-in catalogue");

  struct Claim {
    const Module* module;
    const Handling* handling;
    bool used = false;
  };
  std::map<std::tuple<std::string_view, std::string_view, std::string_view>, Claim> handled;
  for (const Module* m : Modules()) {
    for (const Handling& h : m->handlers)
      handled[{m->service, h.resource, h.method}] = Claim{m, &h};
  }

  RouteTable table;
  for (const registry::RegisteredMethod& m : *methods) {
    auto http = WireMethod(m.HTTPMethod);
    auto facts = FactsOf(m.Service);
    // Methods answered locally and services with no facts get no route. Their claims stay unused,
    // so a module that handles such a method makes the build fail below.
    if (!http || !facts) continue;
    // A method whose own output envelope is "none" overrides its service's envelope. Token access
    // and the generic handler are defaults that a claim replaces together.
    Route r{m.Service,
            m.Resource,
            m.Name,
            *http,
            facts->basePath + m.Path,
            text::LowerTrimmed(m.Output.Envelope) == "none" ? Envelope::kNone : facts->envelope,
            Access::kToken,
            m.Safety,
            GenericHandler};
    if (auto it = handled.find({m.Service, m.Resource, m.Name}); it != handled.end()) {
      r.handler = it->second.handling->handler;
      r.access = it->second.handling->access;
      it->second.used = true;
    }
    table.routes_.push_back(std::move(r));
  }
  for (const auto& [key, claim] : handled) {
    if (!claim.used) {
      return Failf("sandbox module {}: no catalogue method {} {}", claim.module->service,
                   claim.handling->resource, claim.handling->method);
    }
  }
  for (const Module* m : Modules()) {
    for (const ExtraRoute& e : m->extraRoutes) {
      table.routes_.push_back(Route{std::string(e.service), std::string(e.resource),
                                    std::string(e.method), std::string(e.http), std::string(e.path),
                                    e.envelope, e.access, std::string(e.safety), e.handler});
    }
  }
  return table;
}

const Route* RouteTable::Find(std::string_view method, std::string_view path,
                              std::vector<std::string>& params, bool& pathKnown) const {
  pathKnown = false;
  for (const Route& r : routes_) {
    std::vector<std::string> found;
    if (!PathMatches(r.path, path, found)) continue;
    // Set before the verb is compared, and the scan goes on, since a later route may have the same
    // path with the other verb. With only a POST route at a path, a GET ends with true and
    // nullptr.
    pathKnown = true;
    if (r.http == method) {
      params = std::move(found);
      return &r;
    }
  }
  return nullptr;
}

const Result<RouteTable>& Routes() {
  // The static is initialised once, even with concurrent first callers, and a failed build is kept
  // too: later calls return the same error without another attempt.
  static const Result<RouteTable> table = RouteTable::Build();
  return table;
}

Reply GenericHandler(Call& c) {
  auto& store = c.data.generic[std::string(c.resource)];
  if (c.safety == "read") {
    json::array list;
    // Two generated entries come first, so a list is not empty before the first write; total
    // counts them too, giving 3 after one write.
    for (std::size_t k = 0; k < 2; ++k) {
      list.push_back(json::object{{"id", NewGenericId(c.data, k)},
                                  {"bizId", c.data.UUIDFor(kSaltGeneric, k)},
                                  {"name", std::string(c.resource) + " " + std::to_string(k + 1)}});
    }
    for (const auto& item : store)
      list.push_back(item);
    auto n = static_cast<std::int64_t>(list.size());
    return Ok(json::object{{"list", std::move(list)}, {"total", n}});
  }
  // The IDs a request names: query values and the body's id-like members (or its list items).
  std::vector<std::string> ids;
  for (const auto& [k, v] : c.req.params) {
    if (k == "id" || k.ends_with("Id") || k.ends_with("BizId")) ids.push_back(v);
  }
  if (const auto* o = c.body.if_object()) {
    for (const auto& [k, v] : *o) {
      std::string key(k);
      if (key == "id" || key == "bizId" || key.ends_with("Id") || key.ends_with("BizId")) {
        for (auto& t : TextList(&v))
          ids.push_back(t);
      }
    }
  } else if (c.body.is_array()) {
    for (auto& t : TextList(&c.body))
      ids.push_back(t);
  }
  if (c.safety == "destructive") {
    std::size_t before = store.size();
    json::array kept;
    // Only stored records can be removed: naming a generated entry from the read list has no
    // effect. With three stored records and one named, kept holds two and the answer is 1.
    for (auto& item : store) {
      bool named = std::find(ids.begin(), ids.end(), Text(item, "id")) != ids.end() ||
                   std::find(ids.begin(), ids.end(), Text(item, "bizId")) != ids.end();
      if (!named) kept.push_back(item);
    }
    store = std::move(kept);
    return Ok(json::object{{"removed", static_cast<std::int64_t>(before - store.size())}});
  }
  // Indexes 0 and 1 belong to the two entries a read generates, so a write to an empty store takes
  // index 2.
  std::size_t n = 2 + store.size();
  json::object record{{"id", NewGenericId(c.data, n)},
                      {"bizId", c.data.UUIDFor(kSaltGeneric, n)},
                      {"method", c.method},
                      {"createTime", c.data.Now()}};
  json::object query;
  for (const auto& [k, v] : c.req.params)
    query[k] = v;
  record["query"] = std::move(query);
  record["body"] = c.body;
  store.push_back(record);
  return Ok(json::object{{"id", record["id"]}, {"bizId", record["bizId"]}});
}

}  // namespace qor::sandbox
