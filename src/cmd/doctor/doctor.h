// The `doctor` command: checks the setup a run depends on and says what to fix.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "cmdutil/factory.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::doctor {

// How long the network checks (the probe of the base URL and the token check) may take in all.
inline constexpr std::chrono::milliseconds kNetworkBudget{4500};

enum class Status { Pass, Warn, Fail };

// One check: its name ("config", "profile", "credentials", "token", "network", "specs",
// "execlog"), its outcome, what it found and, when something is to be done, what.
struct Check {
  std::string name;
  Status status = Status::Pass;
  std::string message;
  std::string hint;
  boost::json::object details;  // measured values (timings, clock offset), may be empty
};

// Runs every check, in the order above. Never fails: a check that cannot be made is a failed
// check saying why.
std::vector<Check> RunChecks(cmdutil::Factory& f);

// Prints the checks, one line each ("✓", "!" or "✗", the name, what it found, the hint), or with
// -o json/yaml/raw the record {"ok", "checks": [{"name", "status" ("pass", "warn" or "fail"),
// "message", "hint", "details"}]}. Fails with "<n> of <m> checks failed" when any check failed
// (warnings do not fail), or with the writer's error.
Result<void> runDoctor(cmdutil::Factory& f);

CLI::App* doctorCmd(CLI::App& root, cmdutil::Factory& f);

}  // namespace qor::cmd::doctor
