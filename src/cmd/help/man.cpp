#include "cmd/help/man.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <functional>

#include "config/atomic_file.h"
#include "text/utf8.h"

namespace qor::cmd::help {
namespace {

namespace json = boost::json;

// Yields an empty string for a missing key, a null or another type, so callers test only for
// empty: a flag whose shorthand is null simply has none.
std::string str(const json::object& o, std::string_view key) {
  const json::value* v = o.if_contains(key);
  return v != nullptr && v->is_string() ? std::string(v->get_string()) : std::string();
}

// The fallback is static because a reference is returned. A found array is borrowed from o, which
// must outlive its use.
const json::array& arr(const json::object& o, std::string_view key) {
  static const json::array empty;
  const json::value* v = o.if_contains(key);
  return v != nullptr && v->is_array() ? v->get_array() : empty;
}

// Text safe inside a roff line: backslashes as \e, hyphens as \- (so option names copy as
// typed), characters outside ASCII as \[uXXXX], other control characters dropped.
std::string escape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (c == '\\') {
        out += "\\e";
      } else if (c == '-') {
        out += "\\-";
      } else if (c >= 0x20 && c != 0x7f) {
        out += static_cast<char>(c);
      } else if (c == '\t') {
        out += ' ';
      }
      ++i;
      continue;
    }
    char32_t cp = 0;
    std::size_t len = text::DecodeRune(s, i, cp);
    // A byte that does not decode becomes U+FFFD and the index moves on by one, without which the
    // loop would never end.
    if (len == 0) cp = 0xFFFD;
    i += len == 0 ? 1 : len;
    out += fmt::format("\\[u{:04X}]", static_cast<std::uint32_t>(cp));
  }
  return out;
}

// One line of running text: a line that would start with a control character ('.' or ''') is
// guarded with \&, and a comma is a place to break a long word (a JSON example) at.
std::string textLine(std::string_view s) {
  // Escaping comes first, since the \: and \& added here would otherwise have their own
  // backslashes turned into \e. For example .a,b becomes \&.a,\:b.
  std::string e;
  for (char c : escape(s)) {
    e += c;
    if (c == ',') e += "\\:";
  }
  if (!e.empty() && (e[0] == '.' || e[0] == '\'')) e.insert(0, "\\&");
  return e;
}

// A block of help text: blank lines start a new paragraph, indented lines keep their own line.
void paragraphs(std::string& out, std::string_view s) {
  bool needBreak = false;
  while (!s.empty()) {
    auto nl = s.find('\n');
    std::string_view line = s.substr(0, nl);
    s = nl == std::string_view::npos ? std::string_view() : s.substr(nl + 1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
      line.remove_suffix(1);
    if (line.empty()) {
      // needBreak is set only after text was written, so leading blank lines give nothing and a
      // run of them gives one .PP.
      if (needBreak) out += ".PP\n";
      needBreak = false;
      continue;
    }
    if (line.front() == ' ') {
      // Fill mode would join this line to the one before; no break is needed at the start or
      // straight after .PP.
      if (needBreak) out += ".br\n";
      std::size_t indent = line.find_first_not_of(' ');
      line.remove_prefix(indent);
      out += "\\ \\ " + textLine(line) + "\n";
    } else {
      out += textLine(line) + "\n";
    }
    needBreak = true;
  }
}

// An empty answer makes optionEntry leave out the default note; that covers a missing or null
// default and a bool that is false.
std::string defaultText(const json::object& flag) {
  const json::value* d = flag.if_contains("default");
  if (d == nullptr || d->is_null()) return "";
  if (d->is_bool()) return d->get_bool() ? "true" : "";
  if (d->is_string()) return "\"" + std::string(d->get_string()) + "\"";
  if (d->is_int64()) return std::to_string(d->get_int64());
  // Strings in a list are written bare, so ["a","b"] shows as [a,b] and an empty list as [].
  if (d->is_array()) {
    std::string s = "[";
    for (std::size_t i = 0; i < d->get_array().size(); ++i) {
      const json::value& v = d->get_array()[i];
      s += (i ? "," : "") + (v.is_string() ? std::string(v.get_string()) : json::serialize(v));
    }
    return s + "]";
  }
  return json::serialize(*d);
}

// Builds the tag first, then its text: .TP takes the line after it as the tag, so the names must
// stay on a single line. Shorthand p, name page and type int give \fB\-p\fR, \fB\-\-page\fR
// \fIint\fR.
void optionEntry(std::string& out, const json::object& flag) {
  std::string names;
  std::string shorthand = str(flag, "shorthand");
  if (!shorthand.empty()) names += "\\fB\\-" + escape(shorthand) + "\\fR, ";
  names += "\\fB\\-\\-" + escape(str(flag, "name")) + "\\fR";
  std::string type = str(flag, "type");
  if (type != "bool") names += " \\fI" + escape(type) + "\\fR";
  out += ".TP\n" + names + "\n";
  std::string help = str(flag, "help");
  std::string def = defaultText(flag);
  if (!def.empty()) help += " (default " + def + ")";
  const json::value* allowed = flag.if_contains("allowed");
  if (allowed != nullptr && allowed->is_array()) {
    std::string list;
    for (const json::value& v : allowed->get_array())
      list += (list.empty() ? "" : ", ") + std::string(v.get_string());
    help += " (one of: " + list + ")";
  }
  out += textLine(help.empty() ? "-" : help) + "\n";
}

// ManPageName ends in .1, so cutting two characters removes just that; qor-cli task becomes
// \fBqor\-cli\-task\fR(1).
std::string pageRef(const std::string& path) {
  std::string name = ManPageName(path);
  name.resize(name.size() - 2);
  return "\\fB" + escape(name) + "\\fR(1)";
}

std::string parentPath(const std::string& path) {
  auto sp = path.rfind(' ');
  return sp == std::string::npos ? "" : path.substr(0, sp);
}

// An entry of a tagged list: the tag in bold, then its text.
void entry(std::string& out, std::string_view tag, std::string_view text) {
  out += ".TP\n\\fB" + escape(tag) + "\\fR\n" + textLine(text) + "\n";
}

// What every run shares: its exit statuses, the environment it reads and its files.
void runSections(std::string& out) {
  out += ".SH EXIT STATUS\n";
  entry(out, "0", "The command succeeded.");
  entry(out, "1",
        "The command failed. Its error is written once on standard error, as \"Error:\" and the "
        "message, sometimes followed by a line beginning with \"hint:\".");
  entry(out, "41",
        "The service answered 401 or 403: the token is missing, expired or not allowed to do "
        "this. Sign in again with qor-cli auth login.");

  out += ".SH ENVIRONMENT\n";
  entry(out, "QOR_CLI_CONFIG",
        "The configuration file to use instead of ~/.config/qor-cli/config.json.");
  entry(out, "QOR_CLI_PROFILE", "The profile to use when --profile is not given.");
  entry(out, "QOR_CLI_TOKEN",
        "The token of this run for the active profile, used instead of the stored one and never "
        "stored.");
  entry(out, "QOR_CLI_CREDENTIAL_BACKEND",
        "Where tokens are kept: keyring (the Secret Service) or file (the credentials file).");
  entry(out, "QOR_CLI_CREDENTIAL_FILE",
        "The credentials file to use instead of credentials.json beside the configuration file.");
  entry(out, "QOR_CLI_API_BASE_URL",
        "The base URL of the service, in place of the one the profile's environment gives "
        "(for example a local stand-in service).");
  entry(out, "QOR_CLI_EXECLOG_DISABLE", "Set to 1: no execution report is sent to the service.");
  entry(out, "QOR_CLI_ERROR_FORMAT",
        "Set to json: the error is written as one line of JSON on standard error instead of the "
        "\"Error:\" line (as --error-format json).");
  entry(out, "QOR_CLI_PROGRESS",
        "Progress of --all: lines forces the @progress: JSON lines, off turns progress off.");
  entry(out, "QOR_CLI_PAGER, PAGER",
        "The pager that output longer than the terminal's screen is shown through (QOR_CLI_PAGER "
        "first; less -FRX when neither is set). QOR_CLI_PAGER set empty, or cat, turns paging "
        "off.");
  entry(out, "COLUMNS, LINES",
        "The terminal's width and height to fit tables and the --all progress line to, in place "
        "of the size the terminal reports.");
  entry(out, "SSL_CERT_FILE, SSL_CERT_DIR, CURL_CA_BUNDLE",
        "Certificate authorities to trust besides the system's (a file, a directory of "
        "certificates); verification stays on.");
  entry(out, "HOME", "The home directory, below which the configuration file is found.");

  out += ".SH FILES\n";
  entry(out, "~/.config/qor-cli/config.json",
        "The profiles and the current profile (QOR_CLI_CONFIG names another file). Tokens are "
        "never written here.");
  entry(out, "~/.config/qor-cli/credentials.json",
        "The tokens, mode 0600, when no keyring is used (QOR_CLI_CREDENTIAL_FILE names another "
        "file).");
  entry(out, "~/.config/qor-cli/config.json.lock",
        "Taken in turns by runs that change the configuration or the credentials.");
  entry(out, "./specs",
        "A spec directory in the working directory replaces the built-in method catalogue; "
        "service commands take another one with --spec-root.");
  entry(out, "share/qor-cli/specs",
        "Below the installation prefix (/usr/share/qor-cli/specs in the package): the spec files "
        "of the warehouse and label services, which the built-in catalogue does not hold. Run "
        "those commands in a directory whose ./specs holds them (share/qor-cli is one).");
}

}  // namespace

std::string ManPageName(const std::string& path) {
  std::string name = path;
  for (char& c : name) {
    if (c == ' ') c = '-';
  }
  return name + ".1";
}

std::string RenderManPage(const json::object& node, const std::string& version) {
  const std::string path = str(node, "path");
  std::string title = ManPageName(path);
  title.resize(title.size() - 2);
  std::string program = path.substr(0, path.find(' '));
  std::string upper;
  for (char c : title)
    upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);

  std::string out;
  out += ".\\\" Generated from the command tree; edit the commands, not this page.\n";
  out += ".TH \"" + escape(upper) + "\" \"1\" \"\" \"" + escape(program + " " + version) +
         "\" \"User Commands\"\n";
  out += ".nh\n.ad l\n";

  out += ".SH NAME\n" + escape(title) + " \\- " + textLine(str(node, "short")) + "\n";

  out += ".SH SYNOPSIS\n";
  const bool runnable = node.at("runnable").as_bool();
  const bool hasChildren = [&] {
    for (const json::value& c : arr(node, "commands"))
      if (!c.as_object().at("hidden").as_bool()) return true;
    return false;
  }();
  std::string args;
  for (const json::value& a : arr(node, "args")) {
    const json::object& ao = a.as_object();
    std::string word = "\\fI" + escape(str(ao, "name")) + "\\fR";
    if (ao.at("repeated").as_bool()) word += "...";
    // Appended piece by piece: GCC 12 at -O3 warns falsely on "[" + std::string&&.
    args += ao.at("required").as_bool() ? " " : " [";
    args += word;
    if (!ao.at("required").as_bool()) args += "]";
  }
  if (runnable || !hasChildren) out += "\\fB" + escape(path) + "\\fR" + args + " [\\fIflags\\fR]\n";
  if (runnable && hasChildren) out += ".br\n";
  if (hasChildren) out += "\\fB" + escape(path) + "\\fR [\\fIcommand\\fR]\n";

  out += ".SH DESCRIPTION\n";
  std::string description = str(node, "long");
  if (description.empty()) description = str(node, "short");
  paragraphs(out, description);

  if (hasChildren) {
    out += ".SH COMMANDS\n";
    for (const json::value& c : arr(node, "commands")) {
      const json::object& co = c.as_object();
      if (co.at("hidden").as_bool()) continue;
      out += ".TP\n" + pageRef(str(co, "path")) + "\n" + textLine(str(co, "short")) + "\n";
    }
  }

  std::string options;
  for (const json::value& fl : arr(node, "flags")) {
    if (fl.as_object().at("hidden").as_bool()) continue;
    optionEntry(options, fl.as_object());
  }
  if (!options.empty()) out += ".SH OPTIONS\n" + options;

  const json::array& inherited = arr(node, "inheritedFlags");
  if (!inherited.empty()) {
    out += ".SH OPTIONS INHERITED FROM PARENT COMMANDS\n";
    std::string line;
    for (const json::value& n : inherited)
      line += (line.empty() ? "" : ", ") + std::string("\\fB") +
              escape(std::string(n.get_string())) + "\\fR";
    out += line + "\n.PP\nSee " + pageRef(program) + " for what they do.\n";
  }

  runSections(out);

  std::vector<std::string> seeAlso;
  if (std::string parent = parentPath(path); !parent.empty()) seeAlso.push_back(pageRef(parent));
  if (path == "qor-cli") seeAlso.push_back(pageRef("qor"));
  for (const json::value& c : arr(node, "commands")) {
    const json::object& co = c.as_object();
    if (!co.at("hidden").as_bool()) seeAlso.push_back(pageRef(str(co, "path")));
  }
  if (!seeAlso.empty()) {
    out += ".SH SEE ALSO\n";
    for (std::size_t i = 0; i < seeAlso.size(); ++i)
      out += seeAlso[i] + (i + 1 < seeAlso.size() ? ",\n" : "\n");
  }
  return out;
}

Result<void> WriteManPages(const json::object& doc, const std::string& dir) {
  if (auto r = config::makeDirs(dir, 0755); !r) return FailWrap(r.error(), "create " + dir);
  const std::string version = str(doc, "version");
  std::function<Result<void>(const json::object&)> write =
      [&](const json::object& node) -> Result<void> {
    if (node.at("hidden").as_bool()) return {};
    std::string file = config::joinPath(dir, ManPageName(str(node, "path")));
    if (auto r = config::WriteFileAtomic(file, RenderManPage(node, version), 0644); !r)
      return FailWrap(r.error(), "write manual page " + file);
    for (const json::value& c : arr(node, "commands")) {
      if (auto r = write(c.as_object()); !r) return r;
    }
    return {};
  };
  if (auto r = write(doc.at("command").as_object()); !r) return r;
  // The same program under its other name.
  if (str(doc.at("command").as_object(), "path") != "qor-cli") return {};
  std::string file = config::joinPath(dir, "qor.1");
  if (auto r = config::WriteFileAtomic(file, RenderAssistantPage(version), 0644); !r)
    return FailWrap(r.error(), "write manual page " + file);
  return {};
}

std::string RenderAssistantPage(const std::string& version) {
  std::string out;
  out += ".\\\" Generated by qor-cli help --man.\n";
  out += ".TH \"QOR\" \"1\" \"\" \"" + escape("qor-cli " + version) + "\" \"User Commands\"\n";
  out += ".nh\n.ad l\n";
  out += ".SH NAME\nqor \\- " +
         textLine("QOR interactive AI assistant (unavailable in this build)") + "\n";
  out +=
      ".SH SYNOPSIS\n\\fBqor\\fR [\\fIarguments\\fR]\n.br\n"
      "\\fBqor\\-cli \\-\\-qor\\-entry\\fR [\\fIarguments\\fR]\n";
  out += ".SH DESCRIPTION\n";
  paragraphs(out,
             "qor is the qor-cli executable started under the name qor (or with --qor-entry as "
             "its first argument). It is meant to open an interactive AI assistant; this build "
             "carries none, so it refuses with a message on standard error and exits with "
             "status 1, whatever the arguments.\n\nFor business commands use qor-cli.");
  out += ".SH EXIT STATUS\n";
  entry(out, "1", "Always: the assistant is not part of this build.");
  out += ".SH SEE ALSO\n" + pageRef("qor-cli") + "\n";
  return out;
}

}  // namespace qor::cmd::help
