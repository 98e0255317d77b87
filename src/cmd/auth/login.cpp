#include <CLI/CLI.hpp>
#include <boost/json.hpp>
#include <memory>

#include "cmd/auth/auth.h"
#include "cmd/auth/sign_in.h"
#include "cmdutil/command.h"
#include "cmdutil/context.h"
#include "cmdutil/declared.h"
#include "config/environment.h"
#include "output/mask.h"
#include "output/write.h"
#include "text/quote.h"

namespace qor::cmd::auth {

Result<void> runLogin(const LoginOptions& opts, cmdutil::Factory& f) {
  auto ctx = cmdutil::LoadConfigContext(f, f.root.Profile, cmdutil::ProfileUse::MayCreate);
  if (!ctx) return std::unexpected(ctx.error());
  qor::config::Profile* profile = &ctx->profile();

  std::string environment = opts.Env;
  if (!opts.EnvGiven) {
    auto answer = promptEnvironment(f, *profile);
    if (!answer) return std::unexpected(answer.error());
    environment = *answer;
  }
  auto normalized = qor::config::NormalizeEnvironment(environment);
  if (!normalized) return std::unexpected(normalized.error());
  if (!normalized->empty()) {
    if (auto ok = profile->SetEnvironment(*normalized); !ok) return std::unexpected(ok.error());
  }

  SignInOptions login;
  login.Store = &ctx->store;
  login.Config = &ctx->file;
  login.ProfileName = ctx->profileName;
  login.Profile = profile;
  login.Environment = opts.Env;
  login.OrgCode = opts.OrgCode;
  login.Domain = opts.Domain;
  login.AuthorizeURL = opts.AuthorizeURL;
  login.TenantID = opts.TenantID;
  login.RedirectURI = opts.RedirectURI;
  login.UA = opts.UA;
  login.DeviceID = opts.DeviceID;
  login.OpenBrowser = !opts.NoBrowser;
  login.Manual = opts.Manual;
  login.Timeout = opts.Timeout;
  login.Recommend = opts.Recommend;
  login.In = f.io.in;
  login.Out = f.io.err;
  login.ErrOut = f.io.err;
  login.Env = &f.env;
  login.Browser = f.openBrowser;
  login.PollInterval = f.loginPollInterval;
  auto result = SignIn(client::Background(), login);
  if (!result) return std::unexpected(result.error());

  *f.io.err << "SSO login succeeded for profile " << text::Quote(ctx->profileName) << "\n";
  boost::json::object record;
  record["environment"] = profile->ResolvedEnvironment();
  record["language"] = profile->Language;
  record["last_login_at"] = profile->LastLoginAt;
  record["mode"] = "oauth2";
  record["profile"] = ctx->profileName;
  record["tenant_id"] = profile->TenantID;
  record["tenant_name"] = profile->TenantName;
  record["token_masked"] = output::MaskToken(profile->Token);
  record["user_id"] = profile->UserID;
  f.AdoptConfig(std::move(*ctx));  // SignIn saved it
  return output::JSON(f.io, std::move(record));
}

CLI::App* newLoginCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<LoginOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "login", "Re-authenticate the active profile via browser",
      "Complete browser-based OAuth2 authentication for the active profile.\n\n"
      "Use this command to refresh or renew authentication on an already-configured profile\n"
      "(e.g. after token expiry or logout).\n\n"
      "For first-time setup (configuring env, language, and authenticating together),\n"
      "use: qor-cli config init");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  CLI::Option* env = cmdutil::StringFlag(cmd, f, "--env", opts->Env,
                                         "login environment: dingtalk, lark, standalone, wecom");
  {
    std::vector<std::string> keys;
    for (const auto& e : config::EnvironmentOptions())
      keys.push_back(e.Key);
    cmdutil::CompletionValues(f, cmd, "--env", keys);
  }
  cmdutil::HideFlag(f, cmdutil::StringFlag(cmd, f, "--org-code", opts->OrgCode,
                                           "tenant org code used to fetch exclusive SSO config"));
  cmdutil::HideFlag(f, cmdutil::StringFlag(cmd, f, "--domain", opts->Domain,
                                           "tenant domain used to fetch exclusive SSO config"));
  cmdutil::HideFlag(f, cmdutil::StringFlag(
                           cmd, f, "--authorize-url", opts->AuthorizeURL,
                           "use a direct OAuth2 authorize URL instead of org-code config lookup"));
  cmdutil::HideFlag(f, cmdutil::StringFlag(cmd, f, "--tenant-id", opts->TenantID,
                                           "tenant id override used during token exchange"));
  cmdutil::HideFlag(f, cmdutil::StringFlag(cmd, f, "--redirect-uri", opts->RedirectURI,
                                           "override redirect_uri in the authorize URL; useful "
                                           "when SSO provider allows loopback URIs"));
  cmdutil::BoolFlag(cmd, f, "--recommend", opts->Recommend,
                    "use the recommended OAuth2 login path");
  cmdutil::HideFlag(f, cmdutil::StringFlag(cmd, f, "--ua", opts->UA, "login ua sent to backend"));
  cmdutil::HideFlag(
      f, cmdutil::StringFlag(cmd, f, "--device-id", opts->DeviceID, "device id sent to backend"));
  cmdutil::DurationFlag(cmd, f, "--timeout", opts->Timeout,
                        "maximum time to wait for browser authorization");
  cmdutil::HideFlag(f, cmdutil::BoolFlag(cmd, f, "--manual", opts->Manual,
                                         "do not start a local callback server; always wait for "
                                         "manual callback URL/code input"));
  cmdutil::BoolFlag(cmd, f, "--no-browser", opts->NoBrowser,
                    "do not try to open the authorization URL automatically");
  cmdutil::SetRun(cmd, f, [opts, env, &f](const std::vector<std::string>&) {
    opts->EnvGiven = env->count() > 0;
    return runLogin(*opts, f);
  });
  return cmd;
}

}  // namespace qor::cmd::auth
