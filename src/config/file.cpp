/*
 * Completes a configuration in memory and looks up profiles in it. ActiveProfile normalises first
 * and then calls EnsureProfile, which by itself repairs no fields beyond an empty Name.
 */
#include "config/file.h"

#include "config/environment.h"
#include "text/ascii.h"

namespace qor::config {

namespace {

void trimInPlace(std::string& s) {
  std::string_view t = text::TrimASCIISpace(s);
  if (t.size() != s.size()) s = std::string(t);
}

void normalizeProfile(Profile& p, const std::string& key) {
  if (p.Name.empty()) p.Name = key;
  for (std::string* field :
       {&p.Environment, &p.Domain, &p.Token, &p.TokenRef, &p.TokenStore, &p.TenantID, &p.TenantName,
        &p.UserID, &p.DisplayName, &p.Language, &p.DeviceID}) {
    trimInPlace(*field);
  }
  // The order matters: the environment is inferred from the old Domain before Domain is rewritten.
  // An empty environment with the main host becomes "standalone", and in a test build Domain then
  // becomes the test host.
  if (p.Environment.empty()) p.Environment = InferEnvironment(p.Domain);
  if (auto key = NormalizeEnvironment(p.Environment)) p.Environment = *key;
  if ((p.Domain.empty() || isDefaultHost(p.Domain)) && !p.Environment.empty()) {
    p.Domain = normalizeHost(ResolveEnvironment(p.Environment).ResolvedBaseURL());
  }
}

}  // namespace

void File::normalize() {
  if (CurrentProfile.empty()) CurrentProfile = std::string(kDefaultProfileName);
  for (auto& [key, profile] : Profiles) {
    if (!profile) {
      // A profile that was null gets just its name; its environment and domain stay empty in this
      // pass.
      profile = Profile{};
      profile->Name = key;
      continue;
    }
    normalizeProfile(*profile, key);
  }
  if (!Profiles.contains(CurrentProfile)) {
    Profile p;
    p.Name = CurrentProfile;
    Profiles.emplace(CurrentProfile, std::move(p));
  }
}

Profile* File::EnsureProfile(const std::string& name) {
  // Blank names select the current profile, but others are not trimmed: " work " and "work" are
  // different keys.
  const std::string& key = text::TrimASCIISpace(name).empty() ? CurrentProfile : name;
  std::optional<Profile>& slot = Profiles[key];
  if (!slot) slot = Profile{};
  if (slot->Name.empty()) slot->Name = key;
  return &*slot;
}

std::pair<std::string, Profile*> File::ActiveProfile(const std::string& name) {
  normalize();
  std::string chosen = text::TrimASCIISpace(name).empty() ? CurrentProfile : name;
  return {chosen, EnsureProfile(chosen)};
}

}  // namespace qor::config
