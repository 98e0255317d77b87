// Browser SSO sign-in: find the authorize URL, collect the authorization code through a
// loopback callback or pasted text, and exchange it for a business token.
#pragma once

#include <chrono>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "auth/browser.h"
#include "auth/session.h"
#include "client/context.h"
#include "client/user_api.h"
#include "errors/error.h"

namespace qor::oauthlogin {

// The longest wait for a loopback callback when no positive timeout is given.
inline constexpr std::chrono::seconds kDefaultCallbackTimeout{180};

struct SSOOptions {
  client::UserAPI* API = nullptr;      // account service; for a domain lookup on the tenant domain
  std::string OrgCode;                 // tenant org code
  std::string Domain;                  // tenant domain
  std::string AuthorizeURL;            // a direct authorize URL
  std::string TenantID;                // tenant ID when the callback carries no state
  std::string RedirectURI;             // replacement for the authorize URL's "redirect_uri"
  std::string UA;                      // user agent sent with the code exchange
  std::string DeviceID;                // device ID sent with the code exchange
  bool OpenBrowser = false;            // try to open the authorize URL in the browser
  bool Manual = false;                 // never start the loopback server; always ask for input
  std::chrono::nanoseconds Timeout{};  // loopback wait; 0 or less means 180 s
  std::istream* In = nullptr;          // pasted input; none is an empty input
  std::ostream* Out = nullptr;         // instructions and prompts; none discards
  std::ostream* ErrOut = nullptr;      // warnings; none discards
  auth::BrowserOpener Browser;         // the browser opener; empty means the platform's
};

struct SSOAuthorizeResult {
  std::string AuthorizeURL;  // the URL to open
  std::string TenantID;      // the tenant the code will be exchanged for
};

// The whole flow: PrepareSSOAuthorize, collectCallback, the state check (a callback state that
// differs from the authorize URL's state fails with "oauth callback state does not match the
// authorization request" before any exchange), the tenant (the callback's state, else the
// prepared tenant; "missing tenant id/state from oauth callback" when both are empty) and
// ExchangeSSOCode. After a failed exchange of a loopback callback, writes "oauth callback
// received, but token exchange failed" to ErrOut. Fails with "user api is required" or the
// steps' errors.
qor::Result<auth::Session> LoginWithSSO(const client::Context& ctx, SSOOptions opts);

// The authorize URL (redirect_uri replaced when RedirectURI is given) and its tenant (the
// resolved one, else the URL's state). Fails with "user api is required" or the errors of
// resolveAuthorizeURL and replaceRedirectURI.
qor::Result<SSOAuthorizeResult> PrepareSSOAuthorize(const client::Context& ctx,
                                                    const SSOOptions& opts);

// The authorize URL and tenant ID: a direct AuthorizeURL with the TenantID option; else the
// domain's, the org code's or the recommended SSO configuration. Fails with the requests'
// errors, "domain <domain> has not enabled SSO", "tenant <tenant id> has not enabled SSO",
// "recommended oauth2 login is not enabled", "authorize url is empty in exclusive account
// config" or "authorize url is empty in recommended oauth2 config".
qor::Result<std::pair<std::string, std::string>> resolveAuthorizeURL(const client::Context& ctx,
                                                                     const SSOOptions& opts);

// Exchanges the code at "/outside/sso/oauth2/login_new" and resolves the answer (asking for a
// tenant on in/out when needed); the session's tenant ID defaults to tenantID. Fails with "user
// api is required", "code is required", "tenant id is required for oauth code exchange", or
// the errors of doLogin and resolveLoginResult.
qor::Result<auth::Session> ExchangeSSOCode(const client::Context& ctx, client::UserAPI* api,
                                           std::string_view tenantID, std::string_view code,
                                           std::string_view ua, std::string_view deviceID,
                                           std::istream* in, std::ostream* out);

// url with its query parameter "redirect_uri" set to redirectURI and the whole query written
// in form encoding with sorted keys. Fails with "parse authorize url: <reason>".
qor::Result<std::string> replaceRedirectURI(std::string_view url, std::string_view redirectURI);

// The trimmed first value of key in url's query; "" when url does not parse or key is absent.
std::string mustQuery(std::string_view url, const std::string& key);

// Whether url parses and its host, without port and lower-cased, is "127.0.0.1" or
// "localhost".
bool isLoopbackRedirect(std::string_view url);

}  // namespace qor::oauthlogin
