// Signing a profile in: choosing the flow, running it and saving its session in the profile.
#pragma once

#include <chrono>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "auth/browser.h"
#include "auth/session.h"
#include "client/context.h"
#include "config/file.h"
#include "config/profile.h"
#include "config/store.h"
#include "errors/error.h"
#include "sys/iostreams.h"

namespace qor::cmd::auth {

// The input of one sign-in (one `auth login`).
struct SignInOptions {
  config::Store* Store = nullptr;      // where the configuration is saved
  config::File* Config = nullptr;      // the loaded configuration
  std::string ProfileName;             // name of the active profile
  config::Profile* Profile = nullptr;  // the profile signed in (inside Config)
  std::string Environment;             // login environment name
  std::string OrgCode;                 // tenant org code for an SSO lookup
  std::string Domain;                  // tenant domain for an SSO lookup
  std::string AuthorizeURL;            // a direct OAuth2 authorize URL
  std::string TenantID;                // tenant ID override for the code exchange
  std::string RedirectURI;             // replacement "redirect_uri" for the authorize URL
  std::string UA;                      // login user agent sent to the service
  std::string DeviceID;                // device ID sent to the service
  bool OpenBrowser = true;             // try to open URLs in the default browser
  bool Manual = false;                 // never start a loopback callback server
  std::chrono::nanoseconds Timeout{};  // longest wait for the browser step
  bool Recommend = false;              // ask for the recommended login path
  std::istream* In = nullptr;          // where prompts read answers
  std::ostream* Out = nullptr;         // instructions and prompts
  std::ostream* ErrOut = nullptr;      // warnings

  // The run's environment (base-URL override, execution-log switch); none means empty.
  const sys::Environment* Env = nullptr;
  // Opens URLs in the browser; empty means the platform's opener.
  qor::auth::BrowserOpener Browser;
  // The wait between polls of an authorization session.
  std::chrono::nanoseconds PollInterval = std::chrono::seconds(2);
};

// The outcome of SignIn.
struct SignInResult {
  std::string ProfileName;
  config::Profile* Profile = nullptr;  // the updated profile
  qor::auth::Session Session;
};

// The error of a sign-in whose options lack the configuration to work on.
struct loginConfigError {
  std::string message;
};

// An error carrying a loginConfigError with message text.
Error configError(std::string text);

// Signs the profile in: checks the options, normalises and sets the environment, builds the
// account-service client (with the tenant domain's host when given), runs the session flow
// (LoginWithCLIAuthSession) or, when an org code, domain, authorize URL, tenant ID or redirect
// URI is given, the SSO flow (oauthlogin::LoginWithSSO), then stores the session in the
// profile and saves the configuration. Fails with "profile is nil", a loginConfigError "store,
// config, and profile are required", the environment's error, the client's error, the flow's
// error (nothing is saved then) or the save error.
qor::Result<SignInResult> SignIn(const client::Context& ctx, SignInOptions& opts);

// Copies the session into the profile (display name: the session's, else its user ID); the
// versions are not stored. Nothing when either is null.
void persistSession(config::Profile* profile, const qor::auth::Session* session);

// Whether the session flow is used: the trimmed org code, domain, authorize URL and the
// options' trimmed tenant ID and redirect URI are all empty. Recommend does not matter.
bool shouldUseRecommendedSessionLogin(std::string_view orgCode, std::string_view domain,
                                      std::string_view authorizeURL, const SignInOptions& opts);

}  // namespace qor::cmd::auth
