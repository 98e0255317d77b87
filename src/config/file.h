// The configuration file: named profiles and the profile in use.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "config/profile.h"
#include "errors/error.h"

namespace qor::config {

inline constexpr std::string_view kDefaultProfileName = "default";

// The whole configuration. A profile may be absent (null in the file) until normalize()
// replaces it by an empty profile of that name.
struct File {
  std::string CurrentProfile;                              // "current_profile"
  std::map<std::string, std::optional<Profile>> Profiles;  // "profiles", written in key order
  // The top-level keys as read (keepKeys): keys a newer version wrote are written back in place.
  KeptKeys keptKeys;

  // Repairs and completes the file in place: an empty CurrentProfile becomes "default";
  // absent profiles become empty ones; each profile gets its key as Name when it has none, its
  // text fields (Environment to DeviceID) trimmed, an environment inferred from a default-host
  // Domain, its environment word normalised (unsupported ones kept), and an empty or
  // default-host Domain replaced by its environment's host; finally the current profile is
  // created when missing. Never fails.
  void normalize();

  // The profile called name, or the current profile's when name is blank; created (in memory)
  // when missing or absent, given its Name when it has none. The pointer stays valid until the
  // profile is erased from Profiles.
  Profile* EnsureProfile(const std::string& name);

  // The profile a command works on: normalises the file, then takes name (the --profile
  // value, used as given) when it is not blank, else CurrentProfile, and returns that name and
  // EnsureProfile(name). The profile is never null.
  std::pair<std::string, Profile*> ActiveProfile(const std::string& name);

  // A copy with its own profiles (absent ones stay absent).
  File DeepCopy() const { return *this; }

  friend bool operator==(const File&, const File&) = default;
};

// A File from the JSON text of a configuration file. Keys this version does not know (at the top
// level and in each profile) are kept in keptKeys for encodeFile; "null" stands for an empty
// value. Fails when the text is not JSON or a known key holds the wrong type (the message names
// the key).
Result<File> decodeFile(std::string_view json);

// The JSON text of file: indented by two blanks, "current_profile" then "profiles" (keys in
// ascending order, absent profiles as null, each profile's non-empty fields in declaration
// order), and a final newline, with the kept unknown keys of the file and of each profile where
// they stood when read. Token is never written.
Result<std::string> encodeFile(const File& file);

}  // namespace qor::config
