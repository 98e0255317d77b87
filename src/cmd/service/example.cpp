/*
 * Builds a sample request for one method and prints it as JSON, without sending anything.
 * buildMethodExample copies the method's identity, then fills "query" and "body" from the declared
 * fields through buildFieldExamples and fieldExampleValue, or "body" from the raw body through
 * buildRawBodyExample. Only a declared raw body example that does not parse makes the building
 * fail; a field default that does not parse gives way to a placeholder.
 */
#include "cmd/service/example.h"

#include "cmd/service/bindings.h"
#include "cmd/service/preview.h"
#include "cmd/service/service.h"
#include "cmdutil/command.h"
#include "output/write.h"
#include "registry/registry.h"
#include "text/ascii.h"
#include "text/json.h"
#include "text/utf8.h"

namespace qor::cmd::service {
boost::json::value fieldExampleValue(const std::string& key, const spec::FieldSpec& field) {
  std::string type = text::LowerTrimmed(field.Type);
  const std::string& def = field.Default;
  // A default that does not parse for its type returns nothing here and falls through to the
  // placeholders below: type "int" with default "ten" gives 0.
  if (!def.empty()) {
    if (type == "int") {
      if (auto v = parseIntDefault(def)) return *v;
    } else if (type == "bool") {
      if (auto v = parseBoolDefault(def)) return *v;
    } else if (type == "json") {
      if (auto v = text::ParseJSON(def)) return std::move(*v);
    } else if (type == "strings") {
      boost::json::array list;
      std::size_t start = 0;
      // Takes one part per pass and stops after the part with no comma behind it. For "a, b,,c"
      // the parts are "a", " b", "" and "c", which gives ["a", "b", "c"]. A default of "," gives
      // an empty list, not the placeholder.
      while (true) {
        std::size_t comma = def.find(',', start);
        std::string_view part = text::TrimSpace(std::string_view(def).substr(
            start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!part.empty()) list.emplace_back(part);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      return list;
    } else {
      // Any other type, a blank one included, keeps its default text untrimmed.
      return boost::json::value(def);
    }
  }
  if (type == "int") return 0;
  if (type == "bool") return false;
  if (type == "json") return boost::json::object{{"example", "replace-me"}};
  if (type == "strings") return boost::json::array{"replace-me"};
  // The key pageNum gives "replace-with-page-num".
  return boost::json::value("replace-with-" + normalizedFlagName(key, ""));
}

boost::json::object buildFieldExamples(const std::map<std::string, spec::FieldSpec>& fields) {
  boost::json::object out;
  for (const auto& [key, field] : fields)
    out[key] = fieldExampleValue(key, field);
  return out;
}

Result<boost::json::value> buildRawBodyExample(const spec::RawBodySpec& raw) {
  // The declared example may be any JSON value, not just an object, which is why the result is a
  // value. A blank example counts as none and leads to the placeholder object.
  if (!text::TrimSpace(raw.Example).empty()) {
    auto v = text::ParseJSON(raw.Example);
    if (!v) return FailWrap(v.error(), "parse raw body example");
    return std::move(*v);
  }
  boost::json::object out;
  out["_description"] = raw.Description;
  out["replace_me"] = true;
  if (raw.Required) out["_required"] = true;
  if (!text::TrimSpace(raw.Format).empty()) out["_format"] = raw.Format;
  return out;
}

Result<boost::json::object> buildMethodExample(const registry::RegisteredMethod& m) {
  // A Boost.JSON object keeps its members in insertion order, so the order of these assignments is
  // the order printed.
  boost::json::object out;
  out["service"] = m.Service;
  out["resource"] = m.Resource;
  out["method"] = m.Name;
  out["http_method"] = m.HTTPMethod;
  out["path"] = m.Path;
  out["safety"] = m.Safety;
  if (!m.Input.Query.empty()) out["query"] = buildFieldExamples(m.Input.Query);
  if (!m.Input.Body.empty()) out["body"] = buildFieldExamples(m.Input.Body);
  if (m.Input.RawBody.Enabled()) {
    auto raw = buildRawBodyExample(m.Input.RawBody);
    if (!raw) return std::unexpected(raw.error());
    // Assigning to the same key replaces the field examples, so a method that declares both body
    // fields and a raw body shows only the raw one.
    out["body"] = std::move(*raw);
  }
  return out;
}

Result<void> runServiceExample(const exampleOptions& opts, const std::vector<std::string>& args,
                               cmdutil::Factory& f) {
  auto method =
      registry::LookupFromSpecs(defaultSpecRoot(opts.SpecRoot), args.at(0), args.at(1), args.at(2));
  if (!method) return std::unexpected(method.error());
  auto example = buildMethodExample(*method);
  if (!example) return std::unexpected(example.error());
  return output::JSON(f.io, std::move(*example));
}

CLI::App* serviceExampleCmd(CLI::App& parent, cmdutil::Factory& f) {
  // The run callback holds a copy of this pointer, which keeps the flag's target string alive
  // until the command runs.
  auto opts = std::make_shared<exampleOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "example",
                                      "Print a request example for a spec-registered method");
  cmdutil::Info(f, cmd).use = "SERVICE RESOURCE METHOD";
  cmdutil::Info(f, cmd).exactArgs = 3;
  cmdutil::StringFlag(cmd, f, "--spec-root", opts->SpecRoot,
                      "spec root directory, default is ./specs");
  cmdutil::SetRun(cmd, f, [opts, &f](const std::vector<std::string>& args) {
    return runServiceExample(*opts, args, f);
  });
  return cmd;
}

}  // namespace qor::cmd::service
