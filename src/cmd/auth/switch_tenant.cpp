#include <boost/json.hpp>
#include <memory>

#include "auth/tenant.h"
#include "cmd/auth/auth.h"
#include "cmdutil/command.h"
#include "cmdutil/context.h"
#include "cmdutil/declared.h"
#include "cmdutil/user_api_factory.h"
#include "config/environment.h"
#include "output/mask.h"
#include "output/write.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace qor::cmd::auth {

Result<void> runSwitchTenant(const SwitchTenantOptions& opts, cmdutil::Factory& f) {
  auto ctx = cmdutil::LoadConfigContext(f, f.root.Profile);
  if (!ctx) return std::unexpected(ctx.error());
  qor::config::Profile* profile = &ctx->profile();
  if (auto ok = cmdutil::RequireBaseURL(profile); !ok) return ok;
  if (auto ok = cmdutil::RequireToken(profile); !ok) return ok;
  std::string environment = profile->ResolvedEnvironment();
  if (environment != qor::config::kEnvStandalone) {
    return Failf("切换租户仅支持独立端，当前环境: {}",
                 qor::config::ResolveEnvironment(environment).Label);
  }

  client::UserAPI api = cmdutil::NewUserAPIFromProfile(*profile, f.env, *f.io.err);
  auto info = api.GetSwitchTenantInfo(client::Background());
  if (!info) return std::unexpected(info.error());
  if (opts.List) {
    boost::json::array tenants;
    for (const auto& t : info->TenantList)
      tenants.push_back(t.ToJSON());
    boost::json::object record;
    record["is_multi"] = info->IsMulti;
    record["profile"] = ctx->profileName;
    record["tenant_list"] = std::move(tenants);
    f.AdoptConfig(std::move(*ctx));
    return output::JSON(f.io, std::move(record));
  }
  if (!info->IsMulti) return Fail("当前账号仅有一个租户，无法切换企业");

  std::string tenantName = opts.TenantName;
  if (tenantName.empty() && opts.TenantIndex == 0) {
    auto chosen = promptTenant(f, info->TenantList);
    if (!chosen) return std::unexpected(chosen.error());
    tenantName = *chosen;
  }
  std::string password = opts.Password;
  if (text::TrimSpace(password).empty()) {
    auto typed = promptPassword(f);
    if (!typed) return std::unexpected(typed.error());
    password = *typed;
  }
  auto session = qor::auth::SwitchTenant(client::Background(), &api, password, tenantName,
                                         opts.TenantIndex, f.io.in, f.io.err);
  if (!session) return std::unexpected(session.error());

  profile->SetToken(session->Token);
  profile->UserID = session->UserID;
  profile->Language = session->Language;
  profile->TenantID = session->TenantID;
  profile->TenantName = session->TenantName;
  profile->DisplayName = session->UserID;
  profile->MarkLoggedIn();
  if (auto ok = ctx->store.Save(ctx->file); !ok) return ok;

  *f.io.err << "Tenant switched for profile " << text::Quote(ctx->profileName) << "\n";
  boost::json::object record;
  record["last_login_at"] = profile->LastLoginAt;
  record["profile"] = ctx->profileName;
  record["tenant_id"] = profile->TenantID;
  record["tenant_name"] = profile->TenantName;
  record["token_masked"] = output::MaskToken(profile->Token);
  record["user_id"] = profile->UserID;
  f.AdoptConfig(std::move(*ctx));
  return output::JSON(f.io, std::move(record));
}

CLI::App* newSwitchTenantCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<SwitchTenantOptions>();
  CLI::App* cmd = cmdutil::AddCommand(
      parent, f, "switch-tenant",
      "List or switch available tenants using the current authenticated session");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  cmdutil::StringFlag(cmd, f, "--tenant-name", opts->TenantName,
                      "switch to the tenant with the matching display name");
  cmdutil::IntFlag(cmd, f, "--tenant-index", opts->TenantIndex,
                   "1-based tenant index from the switch tenant list");
  cmdutil::SecretFlag(
      f, cmdutil::StringFlag(cmd, f, "--password", opts->Password,
                             "account password required by the backend switch tenant endpoint"));
  cmdutil::BoolFlag(cmd, f, "--list", opts->List,
                    "only list switchable tenants without changing the current session");
  cmdutil::SetRun(
      cmd, f, [opts, &f](const std::vector<std::string>&) { return runSwitchTenant(*opts, f); });
  return cmd;
}

}  // namespace qor::cmd::auth
