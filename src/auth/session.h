// The outcome of every sign-in flow and of a tenant switch.
#pragma once

#include <string>

namespace qor::auth {

struct Session {
  std::string Token;  // the business token
  std::string UserID;
  std::string DisplayName;
  std::string Language;
  std::string QorVersion;
  std::string QorEnv;
  std::string TenantID;
  std::string TenantName;

  friend bool operator==(const Session&, const Session&) = default;
};

}  // namespace qor::auth
