#include "cmd/auth/sign_in.h"

#include <sstream>

#include "auth/cli_session.h"
#include "cmdutil/context.h"
#include "cmdutil/user_api_factory.h"
#include "config/environment.h"
#include "oauthlogin/sso.h"
#include "text/utf8.h"

namespace qor::cmd::auth {

// The text is needed twice, as the error's message and inside the payload, so one copy is made
// before both are moved.
Error configError(std::string text) {
  std::string message = text;
  return Error::WithPayload(std::move(message), loginConfigError{std::move(text)});
}

void persistSession(config::Profile* profile, const qor::auth::Session* session) {
  if (profile == nullptr || session == nullptr) return;
  profile->SetToken(session->Token);
  profile->UserID = session->UserID;
  profile->Language = session->Language;
  profile->TenantID = session->TenantID;
  profile->TenantName = session->TenantName;
  profile->DisplayName =
      text::TrimSpace(session->DisplayName).empty() ? session->UserID : session->DisplayName;
}

bool shouldUseRecommendedSessionLogin(std::string_view orgCode, std::string_view domain,
                                      std::string_view authorizeURL, const SignInOptions& opts) {
  return text::TrimSpace(orgCode).empty() && text::TrimSpace(domain).empty() &&
         text::TrimSpace(authorizeURL).empty() && text::TrimSpace(opts.TenantID).empty() &&
         text::TrimSpace(opts.RedirectURI).empty();
}

qor::Result<SignInResult> SignIn(const client::Context& ctx, SignInOptions& opts) {
  if (auto ok = cmdutil::RequireBaseURL(opts.Profile); !ok) return std::unexpected(ok.error());
  if (opts.Store == nullptr || opts.Config == nullptr || opts.Profile == nullptr) {
    return Fail(configError("store, config, and profile are required"));
  }
  // Static, so that the reference bound to it below stays valid without allocating an environment
  // for each call.
  static const sys::Environment kNoEnvironment;
  const sys::Environment& env = opts.Env != nullptr ? *opts.Env : kNoEnvironment;
  // Stands in for a missing ErrOut, so the calls below can take a stream reference without null
  // checks.
  std::ostringstream discard;
  std::ostream& warnings = opts.ErrOut != nullptr ? *opts.ErrOut : discard;
  config::Profile* profile = opts.Profile;

  std::string orgCode = text::TrimmedCopy(opts.OrgCode);
  std::string domain = text::TrimmedCopy(opts.Domain);
  std::string authorizeURL = text::TrimmedCopy(opts.AuthorizeURL);
  std::string deviceID = text::TrimmedCopy(opts.DeviceID);
  if (deviceID.empty()) deviceID = profile->EnsureDeviceID();
  std::string ua = text::TrimSpace(opts.UA).empty() ? std::string("qor-cli") : opts.UA;

  auto environment = config::NormalizeEnvironment(opts.Environment);
  if (!environment) return std::unexpected(environment.error());
  // An empty name means no choice was made and leaves the profile's environment as it is. A change
  // made here stays in the profile in memory even if a later step fails, but it is not saved then.
  if (!environment->empty()) {
    if (auto ok = profile->SetEnvironment(*environment); !ok) return std::unexpected(ok.error());
  }

  auto api = cmdutil::NewUserAPIFromProfileAndDomain(profile, domain, env, warnings);
  if (!api) return std::unexpected(api.error());

  qor::Result<qor::auth::Session> session;
  // One non-blank value is enough for the SSO flow: a RedirectURI alone selects it, while a
  // TenantID of spaces does not. Both flows borrow api by pointer, so it must outlive the call.
  if (shouldUseRecommendedSessionLogin(orgCode, domain, authorizeURL, opts)) {
    session = qor::auth::LoginWithCLIAuthSession(
        ctx, &*api, profile->ResolvedBaseURL(env, warnings), opts.OpenBrowser, opts.Timeout,
        opts.PollInterval, opts.Out, opts.ErrOut, env, opts.Browser);
  } else {
    session = oauthlogin::LoginWithSSO(ctx, {.API = &*api,
                                             .OrgCode = orgCode,
                                             .Domain = domain,
                                             .AuthorizeURL = authorizeURL,
                                             .TenantID = text::TrimmedCopy(opts.TenantID),
                                             .RedirectURI = text::TrimmedCopy(opts.RedirectURI),
                                             .UA = ua,
                                             .DeviceID = deviceID,
                                             .OpenBrowser = opts.OpenBrowser,
                                             .Manual = opts.Manual,
                                             .Timeout = opts.Timeout,
                                             .In = opts.In,
                                             .Out = opts.Out,
                                             .ErrOut = opts.ErrOut,
                                             .Browser = opts.Browser});
  }
  if (!session) return std::unexpected(session.error());

  persistSession(profile, &*session);
  // Without a domain in the options, the one already in the profile is kept.
  if (!domain.empty()) profile->Domain = domain;
  profile->MarkLoggedIn();
  if (auto ok = opts.Store->Save(*opts.Config); !ok) return std::unexpected(ok.error());
  SignInResult result;
  result.ProfileName = opts.ProfileName;
  result.Profile = profile;
  // Moved only now, since persistSession had to read the session first.
  result.Session = std::move(*session);
  return result;
}

}  // namespace qor::cmd::auth
