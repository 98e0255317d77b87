/*
 * Stores a command's declarations as plain strings in its annotations and parses them back on
 * request. Each Declare function has a reader that must agree with it on key and separator: commas
 * for output shapes, newlines for flag values and calls, blanks inside a call. Lists of calls and
 * shapes grow without duplicates, while the other declarations replace what was there. Flag values
 * are kept under a prefix plus the flag's name, exactly as the caller wrote it.
 */
#include "cmdutil/declared.h"

namespace qor::cmdutil {
namespace {

// The order must match the values arrays in DeclareMethod and DeclaredMethod, which pair with
// these keys by index. The first key also marks that a method was declared at all.
constexpr std::string_view kMethodKeys[] = {"qor.method.service", "qor.method.resource",
                                            "qor.method.name",    "qor.method.http",
                                            "qor.method.path",    "qor.method.safety"};
constexpr std::string_view kOutputs = "qor.outputs";
constexpr std::string_view kEffect = "qor.effect";
constexpr std::string_view kCalls = "qor.calls";
constexpr std::string_view kAllowedPrefix = "qor.allowed.";
constexpr std::string_view kCompletionPrefix = "qor.complete.";

// Keeps empty parts, so "a,,b" gives three, but an empty string gives none rather than one empty
// part.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  if (s.empty()) return out;
  std::size_t start = 0;
  while (true) {
    std::size_t end = s.find(sep, start);
    // For the last part end is npos; the huge count that results is cut by substr at the end of
    // the string.
    out.push_back(s.substr(start, end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

std::string join(const std::vector<std::string>& items, char sep) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i != 0) out += sep;
    out += items[i];
  }
  return out;
}

std::string allowedKey(std::string_view flag) {
  return std::string(kAllowedPrefix) + std::string(flag);
}

// Creates the command's entry when it is absent, even for the readers, which is why they need a
// mutable Factory.
std::map<std::string, std::string>& annotations(Factory& f, const CLI::App* cmd) {
  return f.commands[cmd].annotations;
}

}  // namespace

void DeclareMethod(Factory& f, const CLI::App* cmd, const CatalogueMethod& m) {
  auto& a = annotations(f, cmd);
  const std::string* values[] = {&m.service,    &m.resource, &m.method,
                                 &m.httpMethod, &m.path,     &m.safety};
  // All six keys are written, empty values included, so a second declaration leaves nothing of the
  // first.
  for (std::size_t i = 0; i < std::size(kMethodKeys); ++i)
    a[std::string(kMethodKeys[i])] = *values[i];
}

std::optional<CatalogueMethod> DeclaredMethod(Factory& f, const CLI::App* cmd) {
  const auto& a = annotations(f, cmd);
  if (!a.contains(std::string(kMethodKeys[0]))) return std::nullopt;
  CatalogueMethod m;
  std::string* values[] = {&m.service, &m.resource, &m.method, &m.httpMethod, &m.path, &m.safety};
  for (std::size_t i = 0; i < std::size(kMethodKeys); ++i) {
    auto it = a.find(std::string(kMethodKeys[i]));
    if (it != a.end()) *values[i] = it->second;
  }
  return m;
}

std::string_view EffectName(Effect effect) {
  switch (effect) {
    case Effect::Read:
      return "read";
    case Effect::Write:
      return "write";
    case Effect::Destructive:
      return "destructive";
  }
  // Reached only for a value outside the enumeration.
  return "read";
}

// The declared level wins over the HTTP method and is matched in lower case only. Any other level
// falls through to the method: "GET" and "get" read, while "POST" or an empty method writes.
Effect SafetyEffect(std::string_view safety, std::string_view httpMethod) {
  if (safety == "destructive") return Effect::Destructive;
  if (safety == "write") return Effect::Write;
  if (safety == "read") return Effect::Read;
  return httpMethod == "GET" || httpMethod == "get" ? Effect::Read : Effect::Write;
}

void DeclareEffect(Factory& f, const CLI::App* cmd, Effect effect) {
  annotations(f, cmd)[std::string(kEffect)] = std::string(EffectName(effect));
}

std::optional<Effect> DeclaredEffect(Factory& f, const CLI::App* cmd) {
  const auto& a = annotations(f, cmd);
  auto it = a.find(std::string(kEffect));
  if (it == a.end()) return std::nullopt;
  // Compares with EffectName's own words, so the spelling is kept in one place; unknown text
  // counts as undeclared.
  for (Effect e : {Effect::Read, Effect::Write, Effect::Destructive}) {
    if (it->second == EffectName(e)) return e;
  }
  return std::nullopt;
}

// Appends one line of the form "service resource method". The names must hold no blank or newline,
// because DeclaredCalls splits on both.
void DeclareCalls(Factory& f, const CLI::App* cmd, const MethodName& method) {
  std::vector<MethodName> calls = DeclaredCalls(f, cmd);
  for (const MethodName& m : calls) {
    if (m == method) return;
  }
  std::string& list = annotations(f, cmd)[std::string(kCalls)];
  if (!list.empty()) list += '\n';
  list += method.service + ' ' + method.resource + ' ' + method.method;
}

std::vector<MethodName> DeclaredCalls(Factory& f, const CLI::App* cmd) {
  const auto& a = annotations(f, cmd);
  auto it = a.find(std::string(kCalls));
  std::vector<MethodName> out;
  if (it == a.end()) return out;
  for (const std::string& line : split(it->second, '\n')) {
    std::vector<std::string> words = split(line, ' ');
    // A line that does not split into exactly three words is dropped.
    if (words.size() == 3) out.push_back({words[0], words[1], words[2]});
  }
  return out;
}

// Rewrites the comma-separated list, so a shape must not contain a comma. Declaring "raw",
// "Result", "raw" leaves "raw,Result".
void DeclareOutput(Factory& f, const CLI::App* cmd, std::string_view shape) {
  std::string& list = annotations(f, cmd)[std::string(kOutputs)];
  std::vector<std::string> shapes = split(list, ',');
  for (const std::string& s : shapes) {
    if (s == shape) return;
  }
  shapes.emplace_back(shape);
  list = join(shapes, ',');
}

std::vector<std::string> DeclaredOutputs(Factory& f, const CLI::App* cmd) {
  const auto& a = annotations(f, cmd);
  auto it = a.find(std::string(kOutputs));
  return it == a.end() ? std::vector<std::string>{} : split(it->second, ',');
}

void AllowedValues(Factory& f, const CLI::App* cmd, std::string_view flag,
                   const std::vector<std::string>& values) {
  // Replaces the values recorded earlier for this flag. Newline as separator lets a value contain
  // commas or blanks. An empty list is stored as an empty string and reads back as no restriction.
  annotations(f, cmd)[allowedKey(flag)] = join(values, '\n');
}

std::vector<std::string> DeclaredAllowedValues(Factory& f, const CLI::App* cmd,
                                               std::string_view flag) {
  const auto& a = annotations(f, cmd);
  auto it = a.find(allowedKey(flag));
  return it == a.end() ? std::vector<std::string>{} : split(it->second, '\n');
}

void CompletionValues(Factory& f, const CLI::App* cmd, std::string_view flag,
                      const std::vector<std::string>& values) {
  annotations(f, cmd)[std::string(kCompletionPrefix) + std::string(flag)] = join(values, '\n');
}

std::vector<std::string> DeclaredCompletionValues(Factory& f, const CLI::App* cmd,
                                                  std::string_view flag) {
  // Allowed values take precedence and the two lists are not merged; completion values count only
  // when no allowed ones are recorded.
  std::vector<std::string> allowed = DeclaredAllowedValues(f, cmd, flag);
  if (!allowed.empty()) return allowed;
  const auto& a = annotations(f, cmd);
  auto it = a.find(std::string(kCompletionPrefix) + std::string(flag));
  return it == a.end() ? std::vector<std::string>{} : split(it->second, '\n');
}

}  // namespace qor::cmdutil
