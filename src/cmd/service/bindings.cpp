/*
 * Turns the query and body fields that a method's spec declares into command-line flags, and the
 * parsed flags back into request parts. Binding comes first: bindMethodFlags and bindRawBodyFlags
 * define the flags and let the parser write into holders inside the bindings. After the parse,
 * buildQueryFromBindings, buildBodyFromBindings and buildRawBodyFromBinding read those same
 * holders, so the bindings have to keep their address and outlive the parse. A field that was not
 * given and has no default is left out of the request, or is an error when it is required.
 */
#include "cmd/service/bindings.h"

#include <charconv>

#include "cmdutil/body.h"
#include "cmdutil/command.h"
#include "kit/body.h"
#include "text/ascii.h"
#include "text/json.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace qor::cmd::service {
namespace {

// Cuts at commas and trims the pieces, keeping empty ones: "a, b,,c" gives a, b, an empty piece
// and c. An empty text would give one empty piece rather than an empty list, so addFieldFlag calls
// this for a non-empty default only.
std::vector<std::string> splitDefault(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = s.find(',', start);
    out.push_back(text::TrimmedCopy(std::string_view(s).substr(
        start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// Runs a flag definition, turning the parser's refusal into a method error.
template <class Define>
Result<CLI::Option*> defineFlag(const std::string& name, Define define) {
  // OptionAlreadyAdded derives from CLI::Error, so it has to be caught first; the other way round
  // a duplicate would be reported as an invalid name.
  try {
    return define("--" + name);
  } catch (const CLI::OptionAlreadyAdded&) {
    return Failf("flag {} is declared more than once", name);
  } catch (const CLI::Error&) {
    return Failf("flag {} is not a valid flag name", text::Quote(name));
  }
}

// Looks at the flag alone: a required field with a default still counts as missing here, and the
// resolvers test the default separately before they fail.
bool isRequiredMissing(const fieldBinding& b) {
  return b.Spec.Required && !b.Changed();
}

// Keeps untouched optional fields out of the request. Without this test an int flag nobody gave
// would be sent as the holder's initial 0, and a bool as false.
bool producesValue(const fieldBinding& b) {
  return b.Changed() || !b.Spec.Default.empty() || b.Spec.Required;
}

}  // namespace

std::optional<std::int64_t> parseIntDefault(std::string_view v) {
  // std::from_chars takes a minus sign but no plus, so one leading plus is removed by hand: "+5"
  // gives 5, while "++5" and a lone "+" give nothing.
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty() || v.front() == '+') return std::nullopt;
  std::int64_t out = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // The whole text must be consumed and fit 64 bits: "12x" stops at the x and an oversized number
  // sets ec, and both give nothing.
  if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
  return out;
}

// Compares exactly, without trimming or folding case, so "yes", "tRUE" and " true" give nothing
// and make addFieldFlag fail.
std::optional<bool> parseBoolDefault(std::string_view s) {
  for (std::string_view t : {"1", "t", "T", "TRUE", "true", "True"})
    if (s == t) return true;
  for (std::string_view t : {"0", "f", "F", "FALSE", "false", "False"})
    if (s == t) return false;
  return std::nullopt;
}

std::string normalizedFlagName(const std::string& key, const std::string& flag) {
  // A name from the spec is taken as written apart from the trimming; the capital and underscore
  // rules below apply to the key alone.
  if (std::string f = text::TrimmedCopy(flag); !f.empty()) return f;
  std::string out;
  out.reserve(key.size() + 4);
  for (std::size_t i = 0; i < key.size(); ++i) {
    char c = key[i];
    if (c >= 'A' && c <= 'Z') {
      if (i > 0) out.push_back('-');
      out.push_back(static_cast<char>(c - 'A' + 'a'));
    } else if (c == '_') {
      out.push_back('-');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

Result<void> addFieldFlag(CLI::App* cmd, cmdutil::Factory& f, const std::string& section,
                          const std::string& key, const spec::FieldSpec& spec, FieldBindings& out) {
  fieldBinding b;
  b.Key = key;
  b.FlagName = normalizedFlagName(key, spec.Flag);
  b.Section = section;
  b.Spec = spec;
  std::string help = spec.Description.empty() ? section + " " + key : spec.Description;
  if (spec.Required) help += " (required)";

  // The type is matched trimmed and in lower case, but b.Spec keeps the original text, so the
  // resolvers have to normalise it again.
  std::string type = text::LowerTrimmed(spec.Type);
  if (type == "int") {
    b.Kind = FieldKind::Int;
    if (!spec.Default.empty()) {
      auto v = parseIntDefault(spec.Default);
      if (!v) {
        return Failf("flag {} default {} is not a valid int", b.FlagName,
                     text::Quote(spec.Default));
      }
      b.Int = *v;
    }
  } else if (type == "bool") {
    b.Kind = FieldKind::Bool;
    if (!spec.Default.empty()) {
      auto v = parseBoolDefault(spec.Default);
      if (!v) {
        return Failf("flag {} default {} is not a valid bool", b.FlagName,
                     text::Quote(spec.Default));
      }
      b.Bool = *v;
    }
  } else if (type == "string" || type == "json" || type.empty()) {
    b.Kind = FieldKind::Text;
    // "json" shares the Text holder with "string". Its default is not parsed here; that happens in
    // resolvedBindingJSONValue when the body is built.
    b.String = spec.Default;
  } else if (type == "strings") {
    b.Kind = FieldKind::Strings;
    if (!spec.Default.empty()) b.Strings = splitDefault(spec.Default);
  } else {
    return Failf("flag {} uses unsupported field type {}", b.FlagName, text::Quote(spec.Type));
  }

  // The holders are bound in place: append first, drop the binding again when the flag fails.
  fieldBinding& slot = out.emplace_back(std::move(b));
  // The flag must be defined on slot, not on b: b is a local whose contents were moved out, while
  // slot stays at its address as the deque grows at the end.
  auto opt = defineFlag(slot.FlagName, [&](const std::string& names) {
    switch (slot.Kind) {
      case FieldKind::Int:
        return cmdutil::Int64Flag(cmd, f, names, slot.Int, help);
      case FieldKind::Bool:
        return cmdutil::BoolFlag(cmd, f, names, slot.Bool, help);
      case FieldKind::Strings:
        return cmdutil::StringSliceFlag(cmd, f, names, slot.Strings, help);
      case FieldKind::Text:
        break;
    }
    return cmdutil::StringFlag(cmd, f, names, slot.String, help);
  });
  if (!opt) {
    // Without this a binding with a null Flag would stay in the list, and its default could still
    // reach the request.
    out.pop_back();
    return std::unexpected(opt.error());
  }
  // Changed() reports false until this is set, so the option pointer is what ties the binding to
  // the outcome of the parse.
  slot.Flag = *opt;
  return {};
}

Result<void> bindMethodFlags(CLI::App* cmd, cmdutil::Factory& f,
                             const registry::RegisteredMethod& method, FieldBindings& out) {
  // The spec maps are ordered by key in byte order.
  for (const auto& [key, field] : method.Input.Query) {
    if (auto r = addFieldFlag(cmd, f, "query", key, field, out); !r) return r;
  }
  // Query and body flags share one set of names on cmd. If both sections declare pageNum without a
  // flag name of their own, the second page-num is refused as declared more than once.
  for (const auto& [key, field] : method.Input.Body) {
    if (auto r = addFieldFlag(cmd, f, "body", key, field, out); !r) return r;
  }
  return {};
}

std::pair<std::string, std::string> rawBodyFlagNames(const spec::RawBodySpec& raw) {
  std::string body = normalizedFlagName("payload", raw.Flag);
  // The body name goes through the key rules again when no file flag is declared: a body flag
  // "reqBody" stays as it is, but its file flag becomes "req-body-file". With neither declared the
  // names are "payload" and "payload-file".
  std::string file = normalizedFlagName(body + "-file", raw.FileFlag);
  return {body, file};
}

Result<void> bindRawBodyFlags(CLI::App* cmd, cmdutil::Factory& f,
                              const registry::RegisteredMethod& method,
                              std::optional<rawBodyBinding>& out) {
  const spec::RawBodySpec& raw = method.Input.RawBody;
  if (!raw.Enabled()) return {};
  // The binding is placed in out before the flags are defined because they write to its Data and
  // File. It stays set when a definition below fails, so out says nothing about success.
  rawBodyBinding& b = out.emplace();
  b.Spec = raw;
  std::tie(b.FlagName, b.FileFlagName) = rawBodyFlagNames(raw);
  std::string help = raw.Description.empty() ? "raw json request body" : raw.Description;
  // Built before the "(required)" mark is appended, so the mark does not end up in the middle of
  // the file flag's help.
  std::string fileHelp = "read " + help + " from file";
  if (raw.Required) help += " (required)";

  auto data = defineFlag(b.FlagName, [&](const std::string& names) {
    return cmdutil::StringFlag(cmd, f, names, b.Data, help);
  });
  if (!data) return std::unexpected(data.error());
  b.DataFlag = *data;
  auto file = defineFlag(b.FileFlagName, [&](const std::string& names) {
    return cmdutil::StringFlag(cmd, f, names, b.File, fileHelp);
  });
  if (!file) return std::unexpected(file.error());
  b.FileFlag = *file;
  return {};
}

// The outer Result carries the error and the inner optional says whether the field takes part at
// all. A flag given with blank text still counts as given, so it passes the required check and
// yields an empty string.
Result<std::optional<std::string>> resolvedBindingValue(const fieldBinding& b) {
  if (isRequiredMissing(b) && b.Spec.Default.empty()) {
    return Failf("{} is required", b.FlagName);
  }
  if (!producesValue(b)) return std::optional<std::string>();
  switch (b.Kind) {
    case FieldKind::Int:
      return std::optional<std::string>(std::to_string(b.Int));
    case FieldKind::Bool:
      return std::optional<std::string>(b.Bool ? "true" : "false");
    case FieldKind::Strings: {
      std::string joined;
      for (std::size_t i = 0; i < b.Strings.size(); ++i)
        joined += (i ? "," : "") + b.Strings[i];
      // A list becomes a single query value: a and b give "a,b". In a body the same list stays an
      // array of two strings.
      return std::optional<std::string>(std::move(joined));
    }
    case FieldKind::Text:
      break;
  }
  return std::optional<std::string>(text::TrimmedCopy(b.String));
}

Result<std::optional<boost::json::value>> resolvedBindingJSONValue(const fieldBinding& b) {
  using Out = std::optional<boost::json::value>;
  if (isRequiredMissing(b) && b.Spec.Default.empty()) {
    return Failf("{} is required", b.FlagName);
  }
  if (!producesValue(b)) return Out();
  // Chooses by the declared type rather than Kind, since Kind is Text for both "json" and "string"
  // and could not tell parsed text from plain text.
  std::string type = text::LowerTrimmed(b.Spec.Type);
  if (type == "int") return Out(boost::json::value(b.Int));
  if (type == "bool") return Out(boost::json::value(b.Bool));
  if (type == "json") {
    std::string t = text::TrimmedCopy(b.String);
    // Blank text would not parse as JSON, so it is turned into an explicit null; the member is
    // sent, not left out.
    if (t.empty()) return Out(boost::json::value(nullptr));
    auto v = text::ParseJSON(t);
    if (!v) {
      return std::unexpected(WrapMessage(
          v.error(), fmt::format("{} must be valid json: {}", b.FlagName, v.error().message())));
    }
    return Out(std::move(*v));
  }
  if (type == "string" || type.empty()) return Out(boost::json::value(text::TrimmedCopy(b.String)));
  if (type == "strings") {
    boost::json::array list;
    for (const auto& s : b.Strings)
      list.emplace_back(s);
    return Out(boost::json::value(std::move(list)));
  }
  // addFieldFlag refuses such types, so a binding it made does not get here.
  return Failf("unsupported field type {}", text::Quote(b.Spec.Type));
}

Result<QueryValues> buildQueryFromBindings(const FieldBindings& bindings) {
  QueryValues out;
  for (const auto& b : bindings) {
    if (b.Section != "query") continue;
    auto v = resolvedBindingValue(b);
    if (!v) return std::unexpected(v.error());
    // The first star opens the Result and the second the optional; an empty optional leaves the
    // key out of the query altogether.
    if (*v) out[b.Key] = {std::move(**v)};
  }
  return out;
}

Result<boost::json::object> buildBodyFromBindings(const FieldBindings& bindings) {
  boost::json::object out;
  for (const auto& b : bindings) {
    if (b.Section != "body") continue;
    auto v = resolvedBindingJSONValue(b);
    if (!v) return std::unexpected(v.error());
    if (*v) out[b.Key] = std::move(**v);
  }
  return out;
}

std::vector<std::string> changedBindingFlags(const FieldBindings& bindings) {
  std::vector<std::string> out;
  for (const auto& b : bindings) {
    // Counts what was typed, not what will be sent: a body field filled from its default is not
    // listed.
    if (b.Section == "body" && b.Changed()) out.push_back(b.FlagName);
  }
  return out;
}

Result<std::string> buildRawBodyFromBinding(const rawBodyBinding& binding) {
  auto payload = kit::Body(binding.Data, binding.File, kit::Blank::Empty);
  if (!payload) return payload;
  // The label carries the body flag's name even when the payload came from the file flag.
  if (auto ok = validateRawBodyPayload("--" + binding.FlagName, *payload, binding.Spec); !ok) {
    return std::unexpected(ok.error());
  }
  return payload;
}

Result<void> validateRawBodyPayload(const std::string& label, const std::string& payload,
                                    const spec::RawBodySpec& spec) {
  // An empty payload passes whatever the format, so leaving out both raw body flags is not a JSON
  // error.
  if (payload.empty() || text::LowerTrimmed(spec.Format) != "json") return {};
  if (auto v = text::ParseJSON(payload); !v) {
    return std::unexpected(WrapMessage(
        v.error(), fmt::format("{} must be valid json: {}", label, v.error().message())));
  }
  return {};
}

}  // namespace qor::cmd::service
