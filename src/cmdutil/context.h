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

  // The active profile (present; it may be new and empty).
  config::Profile& profile() { return *file.ActiveProfile(profileName).second; }
};

// Loads the configuration (DefaultPath, Store::Load, whose warnings about profiles without their
// stored token go to standard error, once per run) and picks the profile named profileName, else
// the file's current one. Fails with DefaultPath's or Load's error as it is.
Result<ConfigContext> LoadConfigContext(Factory& f, const std::string& profileName);

// Fails with "profile is nil" for an absent profile.
Result<void> RequireBaseURL(const config::Profile* profile);

// Fails when the profile is absent or its token is blank: "token is empty, run `qor-cli auth
// login` or `qor-cli auth token-import` first".
Result<void> RequireToken(const config::Profile* profile);

}  // namespace qor::cmdutil
