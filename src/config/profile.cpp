/*
 * Changes a profile's device ID and sign-in data in memory only; a later save has to write them.
 */
#include "config/profile.h"

#include "config/local_time.h"
#include "config/random_id.h"

namespace qor::config {

std::string Profile::EnsureDeviceID() {
  // An existing ID is kept, so repeated calls agree.
  if (DeviceID.empty()) DeviceID = randomID();
  return DeviceID;
}

void Profile::MarkLoggedIn(std::chrono::system_clock::time_point now) {
  LastLoginAt = formatRFC3339Local(now);
}

void Profile::ClearAuth() {
  Token.clear();
  TenantID.clear();
  TenantName.clear();
  UserID.clear();
  DisplayName.clear();
  LastLoginAt.clear();
  deleteStoredToken = true;
}

}  // namespace qor::config
