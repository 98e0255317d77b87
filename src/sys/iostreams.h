// The streams a command reads and writes and the environment it sees, injected so that tests
// run commands in-process. The bottom layer: every other folder may use it.
#pragma once

#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace qor::sys {

struct IOStreams {
  std::istream* in = nullptr;
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
  bool inIsTerminal = false;
  bool outIsTerminal = false;
  bool errIsTerminal = false;
  // The descriptor behind `in` when it is a real terminal (for reading passwords without echo).
  int inFd = -1;
  // The descriptor behind `out` when it is a real file, pipe or terminal (to tell a reader that
  // went away from other write failures).
  int outFd = -1;
  // The output format of the run ("json", "raw", "yaml" or "table", see output::NormalizeFormat),
  // set once from --output before the command runs and read by the output writer.
  std::string outputFormat = "json";
  // --csv-raw: CSV text cells are written as they are, without the quote that keeps a
  // spreadsheet from reading them as formulas.
  bool csvRaw = false;
};

// The process environment as seen by a run. Commands never call getenv; they read this.
class Environment {
 public:
  Environment() = default;
  explicit Environment(std::map<std::string, std::string> vars) : vars_(std::move(vars)) {}
  // The environment of the running process.
  static Environment FromProcess();

  // The value of name, or "" when unset.
  std::string Get(const std::string& name) const {
    auto it = vars_.find(name);
    return it == vars_.end() ? std::string() : it->second;
  }
  std::optional<std::string> Lookup(const std::string& name) const {
    auto it = vars_.find(name);
    if (it == vars_.end()) return std::nullopt;
    return it->second;
  }
  void Set(const std::string& name, std::string value) { vars_[name] = std::move(value); }
  void Unset(const std::string& name) { vars_.erase(name); }
  const std::map<std::string, std::string>& vars() const { return vars_; }

 private:
  std::map<std::string, std::string> vars_;
};

}  // namespace qor::sys
