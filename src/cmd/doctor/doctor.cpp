/*
 * Examines the local setup and the way to the service, and reports each finding as pass, warning
 * or failure, with a hint where there is something to do. checkConfig runs first and fills a
 * Loaded, which the profile, credentials and token checks read; the base URL found by the profile
 * check feeds the network probe, and the probe's result feeds the token check. If the
 * configuration cannot be loaded, those four checks are listed as failed without being run.
 * RunChecks collects the list, and runDoctor prints it as lines or as a record and turns any
 * failure into an error.
 */
#include "cmd/doctor/doctor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "client/probe.h"
#include "client/user_api.h"
#include "cmdutil/command.h"
#include "cmdutil/context.h"
#include "cmdutil/user_api_factory.h"
#include "config/environment.h"
#include "config/keyring_store.h"
#include "config/store.h"
#include "errors/payloads.h"
#include "execlog/execlog.h"
#include "output/write.h"
#include "registry/registry.h"
#include "spec/load.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace qor::cmd::doctor {
namespace {

namespace json = boost::json;
using Clock = std::chrono::steady_clock;

// These three helpers make a Check without details. The network and token checks fill in a Check
// by hand where they have measured values to add.
Check pass(std::string name, std::string message, std::string hint = "") {
  return Check{std::move(name), Status::Pass, std::move(message), std::move(hint), {}};
}
Check warn(std::string name, std::string message, std::string hint = "") {
  return Check{std::move(name), Status::Warn, std::move(message), std::move(hint), {}};
}
Check fail(std::string name, std::string message, std::string hint = "") {
  return Check{std::move(name), Status::Fail, std::move(message), std::move(hint), {}};
}

// For the text lines, rounded to one decimal: 1260 µs becomes "1.3 ms".
std::string ms(std::chrono::microseconds us) {
  return fmt::format("{:.1f} ms", static_cast<double>(us.count()) / 1000.0);
}

// For the record, a number cut to tenths: the integer division turns 1260 µs into 12, which gives
// 1.2. It cuts where ms rounds, so the two can differ by a tenth.
double msValue(std::chrono::microseconds us) {
  return static_cast<double>(us.count() / 100) / 10.0;
}

// What the run knows once the configuration is read.
struct Loaded {
  // Set once the store has loaded, and tested by RunChecks to decide whether the dependent checks
  // can run. It can be set even though the config check itself fails, for instance over the file's
  // mode.
  std::optional<config::File> file;
  std::string profileName;
  // A copy with the environment's token already applied, so the later checks need not look at that
  // variable again.
  config::Profile profile;
  std::string path;
  // What the store wrote while loading; checkCredentials reports it, not the config check.
  std::string loadWarnings;
  cmdutil::ProfileChoice choice;  // the profile --profile or QOR_CLI_PROFILE names
  bool profileMissing = false;    // which the configuration does not hold
  Error missingError;             // and what a command says then
};

// The configuration file: where, readable, private, valid. Loads it into loaded on the way.
Check checkConfig(cmdutil::Factory& f, Loaded& loaded) {
  auto path = config::DefaultPath(f.env);
  if (!path) {
    return fail("config", path.error().message(),
                "set HOME or point QOR_CLI_CONFIG at the configuration file");
  }
  loaded.path = *path;
  // Read only to label the path in the messages; a blank value counts as unset.
  const std::string fromVar = f.env.Get(std::string(config::kConfigPathVar));
  const std::string where =
      *path + (text::TrimASCIISpace(fromVar).empty() ? "" : " (from QOR_CLI_CONFIG)");
  struct stat st {};
  // A missing file is no failure, as the defaults apply, but any other error, such as a directory
  // that may not be searched, ends the check. errno is tested straight after the call, before
  // anything else can change it.
  bool exists = ::stat(path->c_str(), &st) == 0;
  if (!exists && errno != ENOENT) {
    return fail("config", fmt::format("{}: {}", where, std::strerror(errno)),
                "check the permissions of its directory");
  }

  // Catches the store's warnings so they do not mix with the report. The store keeps a pointer to
  // this stream, so the stream is declared first and destroyed last.
  std::ostringstream warnings;
  config::Store store(*path, f.env, f.programPath);
  store.Warnings = &warnings;
  auto file = store.Load();
  loaded.loadWarnings = warnings.str();
  if (!file) {
    return fail("config", fmt::format("{} cannot be used: {}", where, file.error().message()),
                "fix the file, or move it away and sign in again with `qor-cli auth login`");
  }
  loaded.choice = cmdutil::ChooseProfile(f, f.root.Profile);
  // An empty name means that neither the flag nor the variable chose a profile, so nothing can be
  // missing. A missing profile is only recorded here; checkProfile reports it, and the run goes
  // on.
  loaded.profileMissing =
      !loaded.choice.name.empty() && !file->Profiles.contains(loaded.choice.name);
  // Built now because it needs the file, which is moved into loaded further down.
  if (loaded.profileMissing) loaded.missingError = cmdutil::ProfileNotFound(loaded.choice, *file);
  auto [name, profile] = file->ActiveProfile(loaded.choice.name);
  const std::string envToken = f.env.Get(std::string(config::kTokenVar));
  profile->UseEnvironmentToken(envToken);
  loaded.profileName = name;
  // Copied before the file it came from is moved away on the next line.
  loaded.profile = *profile;
  loaded.file = std::move(*file);

  // The state of the file is judged only after loaded is complete, so a warning or failure from
  // here on still lets the other checks run.
  if (!exists) {
    return warn("config", fmt::format("no configuration file at {}; defaults in use", where),
                "sign in with `qor-cli auth login` to create it");
  }
  if (::access(path->c_str(), R_OK) != 0) {
    return fail("config", fmt::format("{} is not readable: {}", where, std::strerror(errno)),
                fmt::format("chmod 600 {}", *path));
  }
  // The mask drops the file type and keeps the permission bits. Any bit for group or others fails:
  // 0644 & 077 is 044, while 0600 and 0400 both give 0.
  const unsigned mode = st.st_mode & 07777;
  if ((mode & 077) != 0) {
    return fail("config",
                fmt::format("{} is open to other users (mode {:04o}, expected 0600)", where, mode),
                fmt::format("chmod 600 {}", *path));
  }
  return pass("config", fmt::format("{} (mode {:04o}, valid)", where, mode));
}

// The active profile, its environment and base URL, and the override of the base URL.
Check checkProfile(cmdutil::Factory& f, const Loaded& loaded, std::string& baseURL) {
  // Takes the warnings written while the URL is resolved; they are dropped, because the check
  // words the matter itself.
  std::ostringstream sink;
  baseURL = loaded.profile.ResolvedBaseURL(f.env, sink);
  const std::string overrideText = f.env.Get(std::string(config::kBaseURLOverrideVar));
  std::string message =
      fmt::format("profile \"{}\", environment {}, base URL {}", loaded.profileName,
                  loaded.profile.ResolvedEnvironment(), baseURL);
  if (!text::TrimASCIISpace(overrideText).empty()) {
    // The variable is set but yields no usable URL. The message already holds the base URL really
    // in use, and the refused text is quoted beside it.
    if (!config::BaseURLOverride(f.env, sink)) {
      return warn("profile",
                  message + fmt::format(" (QOR_CLI_API_BASE_URL=\"{}\" is ignored: not an "
                                        "http(s) URL with a host)",
                                        overrideText),
                  "fix or unset QOR_CLI_API_BASE_URL");
    }
    message += " (set by QOR_CLI_API_BASE_URL, which overrides every profile)";
  }
  if (loaded.profileMissing) {
    return fail("profile", loaded.missingError.message(),
                loaded.choice.fromEnvironment ? "fix or unset QOR_CLI_PROFILE"
                                              : "name one of the profiles with --profile");
  }
  if (loaded.choice.fromEnvironment) message += " (chosen by QOR_CLI_PROFILE)";
  return pass("profile", message);
}

// The store of the profile's token and, when it is not the keyring, why.
Check checkCredentials(cmdutil::Factory& f, const Loaded& loaded) {
  const std::string backendVar = f.env.Get(std::string(config::kCredentialBackendVar));
  const std::string forced(text::TrimASCIISpace(backendVar));
  // The first that is set wins: the variable, then the store noted in the profile, then the
  // keyring. With the variable at " file " and the profile naming the keyring, the trimmed "file"
  // is used.
  std::string inUse = !forced.empty()                      ? forced
                      : !loaded.profile.TokenStore.empty() ? loaded.profile.TokenStore
                                                           : std::string(config::kKeyringStoreName);
  // Tests the same conditions in the same order as inUse above; a change to one must be made in
  // the other, or the reason given will not fit the store.
  std::string why = !forced.empty()                      ? " (chosen by QOR_CLI_CREDENTIAL_BACKEND)"
                    : !loaded.profile.TokenStore.empty() ? " (where the token was stored)"
                                                         : " (the default)";
  std::string warnings(text::TrimSpace(loaded.loadWarnings));
  // The name may come from the variable or from the profile, so either can end here; why tells
  // which.
  if (inUse != config::kKeyringStoreName && inUse != config::kFileStoreName) {
    return fail("credentials", fmt::format("unsupported credential store \"{}\"{}", inUse, why),
                "use \"keyring\" or \"file\"");
  }
  std::string filePath;
  if (!loaded.path.empty()) {
    // This store is made only to learn the path of the credentials file; nothing is loaded through
    // it.
    config::Store store(loaded.path, f.env, f.programPath);
    filePath = store.credentialFilePath();
  }
  // The keyring is asked once for an entry that never exists: that shows whether it answers.
  auto probe = config::keyring::Get(f.env, config::kKeyringService, "qor-cli-doctor-probe");
  if (inUse == config::kKeyringStoreName) {
    // The keyring is merely the default here, with no variable and no stored token asking for it,
    // so its silence is only a warning.
    if (!probe && forced.empty() && loaded.profile.TokenStore.empty()) {
      // Nothing is stored yet: a sign-in will hand its token to the file instead.
      return warn("credentials",
                  "OS keyring unavailable: " + probe.error().message() +
                      "; a new token goes to the credentials file " + filePath,
                  "start the Secret Service and unlock it to keep tokens in the OS keyring");
    }
    // Here the variable or the profile names the keyring, so a keyring that does not answer is a
    // failure. Any warnings from loading are added, as they may tell more.
    if (!probe) {
      return fail("credentials",
                  "OS keyring" + why + " unavailable: " + probe.error().message() +
                      (warnings.empty() ? "" : "; " + warnings),
                  "unlock the keyring, or set QOR_CLI_CREDENTIAL_BACKEND=file and sign in again");
    }
    // The keyring answers, but loading the configuration left warnings, which lower the result
    // from pass to warning.
    if (!warnings.empty()) {
      return warn("credentials", "OS keyring" + why + ": " + warnings,
                  "sign in again with `qor-cli auth login`");
    }
    return pass("credentials", "OS keyring" + why);
  }
  std::string message = "credentials file " + filePath + why;
  // With the file in use, the state of the keyring is told for information and does not change the
  // status.
  if (!probe) {
    message += "; OS keyring not used: " + probe.error().message();
  } else {
    message += "; the OS keyring answers too";
  }
  if (!warnings.empty()) {
    return warn("credentials", message + "; " + warnings,
                "sign in again with `qor-cli auth login`");
  }
  return pass("credentials", message);
}

// Reachability of the base URL, phase by phase.
Check checkNetwork(const std::string& baseURL, std::chrono::milliseconds limit,
                   std::optional<client::ProbeResult>& result) {
  // An error here means that the probe could not be run at all. result then stays empty, which
  // checkToken treats like an unreachable service. A probe that ran and failed comes back as a
  // value instead, with the phase it stopped in.
  auto probed = client::Probe(baseURL, limit);
  if (!probed) {
    return fail("network", "cannot probe " + baseURL + ": " + probed.error().message(),
                "install libcurl (libcurl4)");
  }
  // Handed out before the outcome is judged, so checkToken also sees a probe that stopped early.
  result = *probed;
  const client::ProbeResult& r = *probed;
  Check c;
  c.name = "network";
  c.details["dnsMs"] = msValue(r.dns);
  c.details["tcpMs"] = msValue(r.connect);
  // null rather than 0 when the connection does not use TLS, so a reader of the record can tell
  // that from a very quick handshake.
  c.details["tlsMs"] = r.tls ? json::value(msValue(r.handshake)) : json::value(nullptr);
  c.details["firstByteMs"] = msValue(r.firstByte);
  c.details["totalMs"] = msValue(r.total);
  if (r.reached != client::ProbePhase::Done) {
    c.status = Status::Fail;
    c.details["failedPhase"] = client::PhaseName(r.reached);
    c.message = fmt::format("{} unreachable: {} failed after {}: {}", baseURL,
                            client::PhaseName(r.reached), ms(r.total), r.failure);
    // A failure in the TLS phase comes after the connection was made, so the hint turns to
    // certificates instead of the network and proxy.
    c.hint = r.reached == client::ProbePhase::TLS
                 ? "for a private certificate authority, set SSL_CERT_FILE (a PEM bundle) or "
                   "SSL_CERT_DIR (a hashed directory)"
                 : "check the network, proxy variables and QOR_CLI_API_BASE_URL";
    return c;
  }
  // The status is reported but not judged: an answer of 404 or 500 still shows that the service
  // can be reached.
  c.details["httpStatus"] = r.status;
  c.message =
      fmt::format("{} answered HTTP {}: DNS {}, TCP {}, TLS {}, first byte {}, total {}", baseURL,
                  r.status, ms(r.dns), ms(r.connect),
                  r.tls ? ms(r.handshake) : std::string("not used"), ms(r.firstByte), ms(r.total));
  return c;
}

// The token: present, and accepted by the service within the deadline.
Check checkToken(cmdutil::Factory& f, const Loaded& loaded,
                 const std::optional<client::ProbeResult>& probe, Clock::time_point deadline) {
  const std::string hint = "sign in with `qor-cli auth login` or `qor-cli auth token-import`";
  if (text::TrimSpace(loaded.profile.Token).empty()) {
    return fail("token", fmt::format("profile \"{}\" has no token", loaded.profileName), hint);
  }
  const bool fromEnv = loaded.profile.tokenFromEnvironment;
  const std::string source = fromEnv ? " (from QOR_CLI_TOKEN, not stored)" : "";
  const std::string envHint =
      "set QOR_CLI_TOKEN to a valid token, or unset it to use the stored one";
  // The network check already reports this as a failure, so the token gets only a warning, and no
  // time is spent on a call that would likely fail too.
  if (!probe || probe->reached != client::ProbePhase::Done) {
    return warn("token",
                "a token" + source + " is present; not checked: the service is unreachable",
                "fix the network check first");
  }
  Check c;
  c.name = "token";
  std::string clock;
  // The date the service sent with the probe's answer serves as its clock; if it cannot be parsed,
  // the comparison is left out. The offset is local minus service, so a positive number means that
  // the local clock is ahead.
  if (auto served = client::ParseHTTPDate(probe->date)) {
    auto local = std::chrono::duration_cast<std::chrono::seconds>(f.now().time_since_epoch());
    std::int64_t offset = local.count() - *served;
    c.details["clockOffsetSeconds"] = offset;
    clock = fmt::format("; local clock {:+d} s from the service's", offset);
    // More than 300 seconds either way is a warning: a local time of 1000 against a served 600
    // gives +400 and warns, while exactly 300 does not. The warning stays even if the token is
    // accepted below.
    if (offset > 300 || offset < -300) {
      c.status = Status::Warn;
      c.hint = "set the system clock right (time synchronisation)";
    }
  }
  std::ostringstream sink;
  client::UserAPI api = cmdutil::NewUserAPIFromProfile(loaded.profile, f.env, sink);
  // The deadline is a point in time fixed before the probe began, so this call gets only what the
  // probe has left of the budget.
  auto valid = api.CheckToken(client::Background().WithDeadline(deadline), loaded.profile.Token);
  if (!valid) {
    // A 401 or 403 anywhere in the chain of causes means that the token itself was refused, so the
    // hint asks for another one. Other errors, such as a timeout, prove nothing about the token
    // and suggest trying again.
    if (const auto* st = FindCause<HTTPStatusError>(valid.error());
        st != nullptr && (st->status == 401 || st->status == 403)) {
      return fail("token",
                  fmt::format("the service rejected the token{} (HTTP {})", source, st->status),
                  fromEnv ? envHint : hint);
    }
    return fail("token", "the token check failed: " + valid.error().message(),
                "try again; if it persists, sign in again");
  }
  // The other form of refusal: the call went through, and its answer is that the token is not
  // valid.
  if (!*valid) {
    return fail("token", "the service rejected the token" + source + " (expired or revoked)",
                fromEnv ? envHint : hint);
  }
  c.message = "present" + source + " and accepted by the service" + clock;
  return c;
}

// A specs directory in the working directory replaces the built-in catalogue.
Check checkSpecs() {
  std::error_code ec;
  // The overload with an error code does not throw; a path that cannot be examined counts as no
  // directory.
  if (!std::filesystem::is_directory("specs", ec)) {
    return pass("specs", "built-in catalogue (no ./specs directory here)");
  }
  std::string where = std::filesystem::absolute("specs", ec).string();
  // Loading and validating are separate steps with separate messages, so the user learns whether
  // the files cannot be read in or their content does not hold together.
  auto files = spec::ReadRoot("specs");
  if (!files) {
    return fail("specs",
                fmt::format("{} replaces the built-in catalogue and does not load: {}", where,
                            files.error().message()),
                "fix it (`qor-cli service validate-specs`) or run from another directory");
  }
  auto methods = registry::RegisterMethods(std::move(*files));
  if (!methods) {
    return fail("specs",
                fmt::format("{} replaces the built-in catalogue and does not validate: {}", where,
                            methods.error().message()),
                "fix it (`qor-cli service validate-specs`) or run from another directory");
  }
  // Even a valid directory earns a warning, because which catalogue applies then depends on where
  // the program is started.
  return warn(
      "specs",
      fmt::format("{} replaces the built-in catalogue ({} methods, valid)", where, methods->size()),
      "run from another directory to use the built-in catalogue");
}

// Purely informative: both outcomes pass, and only the text and the hint differ.
Check checkExecLog(cmdutil::Factory& f) {
  if (execlog::disabled(f.env)) {
    return pass("execlog", fmt::format("execution reports off (QOR_CLI_EXECLOG_DISABLE={})",
                                       f.env.Get(std::string(execlog::kDisableVar))));
  }
  return pass("execlog",
              "execution reports on: each run reports its command, exit status and duration",
              "set QOR_CLI_EXECLOG_DISABLE=1 to opt out");
}

// The words used in the record. There is no default case, so a compiler that checks enum switches
// can point out a Status added later; statusMark needs the same new case.
const char* statusWord(Status s) {
  switch (s) {
    case Status::Pass:
      return "pass";
    case Status::Warn:
      return "warn";
    case Status::Fail:
      return "fail";
  }
  return "";
}

const char* statusMark(Status s) {
  switch (s) {
    case Status::Pass:
      return "✓";
    case Status::Warn:
      return "!";
    case Status::Fail:
      return "✗";
  }
  return "";
}

}  // namespace

std::vector<Check> RunChecks(cmdutil::Factory& f) {
  std::vector<Check> checks;
  Loaded loaded;
  checks.push_back(checkConfig(f, loaded));
  std::string baseURL;
  std::optional<client::ProbeResult> probe;
  Check network;
  // Tests whether the file was loaded, not whether the config check passed: a configuration with
  // mode 0644 fails its check, yet the others still run.
  if (loaded.file) {
    checks.push_back(checkProfile(f, loaded, baseURL));
    checks.push_back(checkCredentials(f, loaded));
    // The probe gets two thirds of the budget at most; the token check what is left.
    auto start = Clock::now();
    // With the 5 seconds named in the help, a probe that takes 1 second leaves 4 for the token
    // check. Even a probe that uses up its whole share leaves a third.
    network = checkNetwork(baseURL, kNetworkBudget * 2 / 3, probe);
    // The probe has to run before this check, but the token is listed ahead of the network, so the
    // network result waits in a local until after the branch.
    checks.push_back(checkToken(f, loaded, probe, start + kNetworkBudget));
  } else {
    // The same names are added in the same order as in the other branch, so the report has the
    // same seven entries either way.
    checks.push_back(fail("profile", "unknown: the configuration cannot be read"));
    checks.push_back(fail("credentials", "unknown: the configuration cannot be read"));
    checks.push_back(fail("token", "unknown: the configuration cannot be read"));
    network = fail("network", "not checked: the base URL is unknown");
  }
  checks.push_back(std::move(network));
  checks.push_back(checkSpecs());
  checks.push_back(checkExecLog(f));
  return checks;
}

Result<void> runDoctor(cmdutil::Factory& f) {
  std::vector<Check> checks = RunChecks(f);
  std::size_t failed = 0;
  for (const Check& c : checks)
    failed += c.status == Status::Fail ? 1 : 0;

  // The lines unless -o asks for a record (a table shows the lines too).
  if (!text::TrimASCIISpace(f.root.Output).empty() && f.io.outputFormat != "table") {
    json::array list;
    // Not const, because the details are moved out of each check. The vector keeps its length, so
    // the count in the final message stays right.
    for (Check& c : checks) {
      list.emplace_back(json::object{{"name", c.name},
                                     {"status", statusWord(c.status)},
                                     {"message", c.message},
                                     {"hint", c.hint},
                                     {"details", std::move(c.details)}});
    }
    json::object record{{"ok", failed == 0}, {"checks", std::move(list)}};
    if (auto r = output::JSON(f.io, std::move(record)); !r) return r;
  } else {
    for (const Check& c : checks) {
      *f.io.out << statusMark(c.status) << " " << c.name << ": " << c.message;
      if (!c.hint.empty()) *f.io.out << " (" << c.hint << ")";
      *f.io.out << "\n";
    }
  }
  // Comes after the report, so the findings are shown even when the command ends in an error.
  // Warnings are not counted: two failures and a warning among seven give "2 of 7 checks failed".
  if (failed != 0) return Failf("{} of {} checks failed", failed, checks.size());
  return {};
}

CLI::App* doctorCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = cmdutil::AddCommand(
      root, f, "doctor", "Check the setup and explain what to fix",
      "Check the setup and explain what to fix, one line per check: the configuration file,\n"
      "the active profile and base URL, the credential store, the token, the network way to\n"
      "the service, a ./specs directory that replaces the built-in catalogue, and the\n"
      "execution reports. Exit status 0 when no check fails (warnings do not fail), 1\n"
      "otherwise; -o json gives the checks as a record. The network checks give up after\n"
      "5 seconds in all.");
  // The command has no flags of its own, so only f is captured; it is held by reference and must
  // outlive the command.
  cmdutil::SetRun(cmd, f, [&f](const std::vector<std::string>&) { return runDoctor(f); });
  return cmd;
}

}  // namespace qor::cmd::doctor
