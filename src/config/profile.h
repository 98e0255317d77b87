// One login context of the configuration file.
#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

#include <boost/json.hpp>

#include "errors/error.h"
#include "sys/iostreams.h"
#include "text/json.h"

namespace qor::config {

// The keys of a JSON object as read (keepKeys), compared by text::JSONEqual: a kept number
// literal equals itself, so a profile holding one is not taken as changed by every save.
struct KeptKeys : boost::json::object {
  KeptKeys() = default;
  KeptKeys(boost::json::object o) : boost::json::object(std::move(o)) {}  // NOLINT: implicit
  friend bool operator==(const KeptKeys& a, const KeptKeys& b) { return text::JSONEqual(a, b); }
};

// A named login context. Fields are written to the configuration file under the JSON keys in
// the comments (in this order, omitted when empty), except Token, which never reaches that
// file: saving moves it to a credential store and keeps only TokenRef and TokenStore.
struct Profile {
  std::string Name;         // "name": equals the profile's key after normalising
  std::string Environment;  // "environment": "dingtalk", "lark", "standalone" or "wecom"
  std::string Domain;       // "domain": a default API host, or a custom host or base URL
  std::string Token;        // the business token (in memory only)
  std::string TokenRef;     // "token_ref": key of the token in its credential store
  std::string TokenStore;   // "token_store": "keyring" or "file"
  std::string TenantID;     // "tenant_id"
  std::string TenantName;   // "tenant_name"
  std::string UserID;       // "user_id"
  std::string DisplayName;  // "display_name"
  std::string Language;     // "language"
  std::string DeviceID;     // "device_id": identifier of this installation
  std::string LastLoginAt;  // "last_login_at": RFC 3339 with the local offset
  // In memory only: set by ClearAuth; the next Store::Save deletes the stored token.
  bool deleteStoredToken = false;
  // In memory only: Token is this run's token from QOR_CLI_TOKEN (UseEnvironmentToken), which
  // is never stored; storedToken is the one the credential store holds, which Store::Save keeps.
  bool tokenFromEnvironment = false;
  std::string storedToken;
  // The profile's keys as read (keepKeys): keys a newer version wrote are written back in place.
  KeptKeys keptKeys;

  // Makes token (from QOR_CLI_TOKEN) this run's token; a save keeps the stored one. A blank
  // token changes nothing.
  void UseEnvironmentToken(std::string_view token);

  // Sets the token a sign-in gave; a save stores it (also when it equals QOR_CLI_TOKEN).
  void SetToken(std::string token);

  // DeviceID, first set to a new randomID() when empty. Never fails.
  std::string EnsureDeviceID();

  // Sets LastLoginAt to now in local time, e.g. "2026-08-14T17:23:04+08:00" ("Z" for UTC).
  void MarkLoggedIn(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

  // Signs out: empties Token (one from QOR_CLI_TOKEN too), TenantID, TenantName, UserID,
  // DisplayName and LastLoginAt and marks the stored token for deletion by the next save, which
  // also clears TokenRef and TokenStore. Name, Environment, Domain, Language and DeviceID stay.
  void ClearAuth();

  // Sets the environment from a word accepted by NormalizeEnvironment ("dd", "飞书", "3"...).
  // An empty word clears Environment only. An empty or default-host Domain becomes the new
  // environment's host; a custom Domain is kept. Fails with NormalizeEnvironment's error and
  // changes nothing then.
  Result<void> SetEnvironment(std::string_view text);

  // The environment key in effect: Environment when it is accepted, else the one implied by a
  // default-host Domain, else "standalone".
  std::string ResolvedEnvironment() const;

  // The base URL of every request made for this profile, without a trailing '/':
  // the QOR_CLI_API_BASE_URL override of env when valid (an invalid one is reported once per
  // process on warnings and ignored); else a custom Domain ("https://" put in front when it
  // has no scheme); else the resolved environment's base URL.
  std::string ResolvedBaseURL(const sys::Environment& env, std::ostream& warnings) const;

  // The lower-case host (with port, if any) that ResolvedBaseURL points at.
  std::string ResolvedDomain(const sys::Environment& env, std::ostream& warnings) const;

  friend bool operator==(const Profile&, const Profile&) = default;
};

}  // namespace qor::config
