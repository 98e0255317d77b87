/*
 * Changes a profile's token and sign-in fields in memory only; the flags set here tell a later
 * save whether to keep, store or delete the stored token.
 */
#include "config/profile.h"

#include "config/local_time.h"
#include "config/random_id.h"
#include "text/ascii.h"

namespace qor::config {

std::string Profile::EnsureDeviceID() {
  if (DeviceID.empty()) DeviceID = randomID();
  return DeviceID;
}

void Profile::MarkLoggedIn(std::chrono::system_clock::time_point now) {
  LastLoginAt = formatRFC3339Local(now);
}

void Profile::UseEnvironmentToken(std::string_view token) {
  std::string_view trimmed = text::TrimASCIISpace(token);
  if (trimmed.empty()) return;
  // Only the first call sets Token aside; a second would otherwise replace storedToken with the
  // environment's token.
  if (!tokenFromEnvironment) storedToken = std::move(Token);
  Token = std::string(trimmed);
  tokenFromEnvironment = true;
}

void Profile::SetToken(std::string token) {
  Token = std::move(token);
  tokenFromEnvironment = false;
  storedToken.clear();
}

void Profile::ClearAuth() {
  SetToken("");
  TenantID.clear();
  TenantName.clear();
  UserID.clear();
  DisplayName.clear();
  LastLoginAt.clear();
  deleteStoredToken = true;
}

}  // namespace qor::config
