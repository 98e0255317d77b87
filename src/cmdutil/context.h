// The start of every command that talks to the service: the configuration, its active
// profile and the checks on it.
#pragma once

#include <string>

#include "cmdutil/factory.h"
#include "config/file.h"
#include "config/profile.h"
#include "config/store.h"
#include "errors/error.h"

namespace qor::cmdutil {

struct ConfigContext {
  config::Store store;
  config::File file;
  std::string profileName;
  // The active profile's token is QOR_CLI_TOKEN's for this run (never stored).
  bool tokenFromEnvironment = false;

  // The active profile (present; it may be new and empty).
  config::Profile& profile() { return *file.ActiveProfile(profileName).second; }
};

// Whether a command may work on a profile the configuration file does not hold: a sign-in
// creates it, every other command refuses it.
enum class ProfileUse { Existing, MayCreate };

// The profile a run names: profileName (the --profile value, used as given) when it is not
// blank, else QOR_CLI_PROFILE trimmed; "" leaves the choice to the configuration file.
struct ProfileChoice {
  std::string name;
  bool fromEnvironment = false;  // named by QOR_CLI_PROFILE
};
ProfileChoice ChooseProfile(const Factory& f, const std::string& profileName);

// The error for a named profile that file does not hold: "profile \"nosuch\" does not exist
// (profiles: \"default\", \"work\"); sign in with `qor-cli --profile \"nosuch\" auth login` to
// create it", "(from QOR_CLI_PROFILE)" after the name when the variable named it.
Error ProfileNotFound(const ProfileChoice& choice, const config::File& file);

// Loads the configuration (DefaultPath, Store::Load, whose warnings about profiles without their
// stored token go to standard error, once per run) and picks the profile ChooseProfile names,
// else the file's current one. A non-blank QOR_CLI_TOKEN becomes the active profile's token for
// this run (Profile::UseEnvironmentToken). Fails with DefaultPath's or Load's error as it is, and
// with ProfileNotFound for a named profile the file does not hold, unless use is MayCreate.
Result<ConfigContext> LoadConfigContext(Factory& f, const std::string& profileName,
                                        ProfileUse use = ProfileUse::Existing);

// Fails with "profile is nil" for an absent profile.
Result<void> RequireBaseURL(const config::Profile* profile);

// Fails when the profile is absent or its token is blank: "token is empty, run `qor-cli auth
// login` or `qor-cli auth token-import` first".
Result<void> RequireToken(const config::Profile* profile);

}  // namespace qor::cmdutil
