/*
 * Runs an OAuth sign-in from the caller's options to a session. LoginWithSSO drives the flow:
 * PrepareSSOAuthorize settles the authorize URL and the tenant, collectCallback obtains the code,
 * and ExchangeSSOCode trades that code for the session. The URL's state parameter ties the steps
 * together, because it is compared with the callback's state and also serves as the tenant ID.
 * Nothing is kept between calls, and the first step that fails ends the flow with its error.
 */
#include "oauthlogin/sso.h"

#include "auth/tenant.h"
#include "client/url.h"
#include "oauthlogin/callback.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace qor::oauthlogin {
// Callers cannot tell a URL that does not parse from a missing key. PrepareSSOAuthorize then ends
// up with an empty tenant, and LoginWithSSO with no state to compare.
std::string mustQuery(std::string_view url, const std::string& key) {
  auto parsed = client::ParseURL(url);
  if (!parsed) return "";
  return text::TrimmedCopy(client::FirstValue(parsed->Query(), key));
}

bool isLoopbackRedirect(std::string_view url) {
  auto parsed = client::ParseURL(url);
  if (!parsed) return false;
  std::string host = text::ToLowerASCII(parsed->Hostname());
  return host == "127.0.0.1" || host == "localhost";
}

qor::Result<std::string> replaceRedirectURI(std::string_view url, std::string_view redirectURI) {
  auto parsed = client::ParseURL(url);
  if (!parsed) return FailWrap(parsed.error(), "parse authorize url");
  client::QueryValues query = parsed->Query();
  // Assigning a one-element list drops all earlier redirect_uri values, so a URL that repeated the
  // parameter ends up with one. The other parameters, state among them, stay in the map and are
  // written back.
  query["redirect_uri"] = {std::string(redirectURI)};
  parsed->RawQuery = client::EncodeQuery(query);
  parsed->ForceQuery = false;
  return parsed->String();
}

qor::Result<std::pair<std::string, std::string>> resolveAuthorizeURL(const client::Context& ctx,
                                                                     const SSOOptions& opts) {
  // The first option that is not blank picks the source. A lookup that fails after that is
  // returned as an error and does not fall through to the next source.
  if (!text::TrimSpace(opts.AuthorizeURL).empty()) {
    return std::pair{text::TrimmedCopy(opts.AuthorizeURL), text::TrimmedCopy(opts.TenantID)};
  }
  if (opts.API == nullptr) return Fail("user api is required");
  if (!text::TrimSpace(opts.Domain).empty()) {
    // The call takes no domain, so the API client must already be directed at the tenant's domain.
    // opts.Domain only selects this branch and names the domain in the error.
    auto account = opts.API->GetExclusiveAccountByDomain(ctx);
    if (!account) return std::unexpected(account.error());
    if (!account->OpenSSO) return Failf("domain {} has not enabled SSO", opts.Domain);
    if (text::TrimSpace(account->AuthorizeURL).empty()) {
      return Fail("authorize url is empty in exclusive account config");
    }
    return std::pair{account->AuthorizeURL, account->TenantID};
  }
  if (!text::TrimSpace(opts.OrgCode).empty()) {
    auto account = opts.API->GetExclusiveAccountByOrgCode(ctx, text::TrimmedCopy(opts.OrgCode));
    if (!account) return std::unexpected(account.error());
    if (!account->OpenSSO) return Failf("tenant {} has not enabled SSO", account->TenantID);
    if (text::TrimSpace(account->AuthorizeURL).empty()) {
      return Fail("authorize url is empty in exclusive account config");
    }
    return std::pair{account->AuthorizeURL, account->TenantID};
  }
  // Reached only when AuthorizeURL, Domain and OrgCode are all blank.
  auto config = opts.API->GetRecommendedOAuth2Config(ctx);
  if (!config) return std::unexpected(config.error());
  if (!config->OpenSSO) return Fail("recommended oauth2 login is not enabled");
  if (text::TrimSpace(config->AuthorizeURL).empty())
    return Fail("authorize url is empty in recommended oauth2 config");
  return std::pair{config->AuthorizeURL, config->TenantID};
}

qor::Result<SSOAuthorizeResult> PrepareSSOAuthorize(const client::Context& ctx,
                                                    const SSOOptions& opts) {
  if (opts.API == nullptr) return Fail("user api is required");
  auto resolved = resolveAuthorizeURL(ctx, opts);
  if (!resolved) return std::unexpected(resolved.error());
  std::string url = resolved->first;
  if (!opts.RedirectURI.empty()) {
    auto replaced = replaceRedirectURI(url, opts.RedirectURI);
    if (!replaced) return std::unexpected(replaced.error());
    url = std::move(*replaced);
  }
  SSOAuthorizeResult result;
  result.AuthorizeURL = url;
  // The state is read after the redirect_uri replacement, which leaves it in place. With no tenant
  // resolved, a URL holding state=t42 gives tenant t42; with neither, TenantID stays empty and
  // LoginWithSSO decides whether the callback can supply one.
  result.TenantID =
      text::TrimSpace(resolved->second).empty() ? mustQuery(url, "state") : resolved->second;
  return result;
}

qor::Result<auth::Session> ExchangeSSOCode(const client::Context& ctx, client::UserAPI* api,
                                           std::string_view tenantID, std::string_view code,
                                           std::string_view ua, std::string_view deviceID,
                                           std::istream* in, std::ostream* out) {
  if (api == nullptr) return Fail("user api is required");
  std::string c = text::TrimmedCopy(code);
  std::string tenant = text::TrimmedCopy(tenantID);
  // Both values are checked after trimming, so blank input fails here, before any request is sent.
  if (c.empty()) return Fail("code is required");
  if (tenant.empty()) return Fail("tenant id is required for oauth code exchange");
  client::SSOLoginRequest request;
  request.TenantID = tenant;
  request.Code = c;
  // A blank user agent is replaced by the default; any other is sent exactly as given, outer
  // spaces included.
  request.UA = text::TrimSpace(ua).empty() ? std::string("qor-cli") : std::string(ua);
  request.DeviceID = std::string(deviceID);
  auto answer = api->doLogin(ctx, client::kSSOLoginPath, request);
  if (!answer) return std::unexpected(answer.error());
  auto session = auth::resolveLoginResult(ctx, api, &*answer, in, out);
  if (!session) return session;
  // A tenant already set in the resolved session is kept, since it may differ from the one
  // requested; the requested tenant only fills a gap.
  if (session->TenantID.empty()) session->TenantID = tenant;
  return session;
}

qor::Result<auth::Session> LoginWithSSO(const client::Context& ctx, SSOOptions opts) {
  if (opts.API == nullptr) return Fail("user api is required");
  // opts is this function's own copy, so the default can be written into it. This must come before
  // collectCallback, which receives the same opts.
  if (opts.Timeout.count() <= 0) opts.Timeout = kDefaultCallbackTimeout;
  auto prepared = PrepareSSOAuthorize(ctx, opts);
  if (!prepared) return std::unexpected(prepared.error());
  auto collected = collectCallback(ctx, prepared->AuthorizeURL, opts);
  if (!collected) return std::unexpected(collected.error());
  const CallbackResult& callback = collected->Result;
  std::string expectedState = mustQuery(prepared->AuthorizeURL, "state");
  // An authorization server returns the state it was given: a callback without one, when the
  // request carried one, came from elsewhere (a page that knows the loopback port).
  if (!expectedState.empty() && callback.State != expectedState) {
    return Fail("oauth callback state does not match the authorization request");
  }
  // The callback's state wins over the prepared tenant. With state=t1 in the URL and t2 as the
  // TenantID option, a matching callback carries t1 and the code is exchanged for t1.
  std::string tenantID = callback.State.empty() ? prepared->TenantID : callback.State;
  if (tenantID.empty()) return Fail("missing tenant id/state from oauth callback");
  auto session = ExchangeSSOCode(ctx, opts.API, tenantID, callback.Code, opts.UA, opts.DeviceID,
                                 opts.In, opts.Out);
  // This line is only an extra hint: the exchange error itself is still returned below, for pasted
  // input as well.
  if (!session && collected->ViaLoopback && opts.ErrOut != nullptr) {
    *opts.ErrOut << "oauth callback received, but token exchange failed\n";
  }
  return session;
}

}  // namespace qor::oauthlogin
