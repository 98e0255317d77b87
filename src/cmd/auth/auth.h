// The `auth` command group: login, logout, switch-tenant and token-import.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "client/user_api.h"
#include "cmdutil/factory.h"
#include "config/profile.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::auth {

struct LoginOptions {
  std::string Env;
  bool EnvGiven = false;  // --env was on the command line (even empty)
  std::string OrgCode;
  std::string Domain;
  std::string AuthorizeURL;
  std::string TenantID;
  std::string RedirectURI;
  bool Recommend = false;
  std::string UA;
  std::string DeviceID;
  std::chrono::nanoseconds Timeout = std::chrono::minutes(3);
  bool Manual = false;
  bool NoBrowser = false;
};

struct SwitchTenantOptions {
  std::string TenantName;
  int TenantIndex = 0;
  std::string Password;
  bool List = false;
};

struct TokenImportOptions {
  std::string Token;
  bool WithToken = false;  // read the token from standard input
};

// Signs the active profile in (environment prompt when --env is not given), saves it, writes
// "SSO login succeeded for profile <quoted>" to standard error and prints the profile record.
// Fails with the configuration's, the environment's or the sign-in's errors; nothing is saved
// on failure.
Result<void> runLogin(const LoginOptions& opts, cmdutil::Factory& f);

// Clears the active profile's sign-in data and saves; "Profile <quoted> logged out" on
// standard output, then the record. Fails with the configuration's errors.
Result<void> runLogout(cmdutil::Factory& f);

// Lists the tenants (--list) or switches to one. Fails with the checks' messages, the
// service's errors or the configuration's errors; nothing is saved on failure.
Result<void> runSwitchTenant(const SwitchTenantOptions& opts, cmdutil::Factory& f);

// Stores a token (--token, else the first argument; with --with-token everything on standard
// input) in the active profile, trimmed. Fails before anything is loaded with "--with-token
// cannot be combined with --token or a token argument", "token is required" (": standard input
// is empty" with --with-token), "invalid token \"-\"", "token must not contain control
// characters", "token on standard input is too long" or the input's read error; otherwise with
// the configuration's errors.
Result<void> runTokenImport(const TokenImportOptions& opts, const std::vector<std::string>& args,
                            cmdutil::Factory& f);

// The login environment asked on standard error and read from standard input, when standard
// input is a terminal; otherwise, on a blank answer and at end of input, the profile's
// resolved environment. Fails with the input's read error.
Result<std::string> promptEnvironment(cmdutil::Factory& f, const qor::config::Profile& profile);

// The name of the tenant chosen by number. Fails with "no tenants available to switch", the
// input's read error, or "no tenant chosen: end of input" when the input ends without a valid
// answer.
Result<std::string> promptTenant(cmdutil::Factory& f,
                                 const std::vector<client::TenantChoice>& list);

// The account password, read without echo from a terminal (a plain line otherwise), trimmed.
// Fails with "failed to read password: <reason>".
Result<std::string> promptPassword(cmdutil::Factory& f);

CLI::App* newLoginCmd(CLI::App& parent, cmdutil::Factory& f);
CLI::App* newLogoutCmd(CLI::App& parent, cmdutil::Factory& f);
CLI::App* newSwitchTenantCmd(CLI::App& parent, cmdutil::Factory& f);
CLI::App* newTokenImportCmd(CLI::App& parent, cmdutil::Factory& f);

// The group: the four subcommands in the order login, logout, switch-tenant, token-import.
CLI::App* authCmd(CLI::App& root, cmdutil::Factory& f);

}  // namespace qor::cmd::auth
