#include "cmd/config/config.h"

#include <boost/json.hpp>

#include "cmdutil/command.h"
#include "cmdutil/context.h"
#include "cmdutil/user_api_factory.h"
#include "config/store.h"
#include "output/write.h"
#include "text/utf8.h"

namespace qor::cmd::config {

Result<void> runConfig(cmdutil::Factory& f) {
  auto ctx = f.Config();
  if (!ctx) return std::unexpected(ctx.error());
  const qor::config::Profile& profile = (*ctx)->profile();
  bool authenticated = !text::TrimSpace(profile.Token).empty();
  boost::json::object record;
  record["authenticated"] = authenticated;
  record["config_path"] = (*ctx)->store.Path;
  record["display_name"] = profile.DisplayName;
  record["environment"] = profile.ResolvedEnvironment();
  record["language"] = profile.Language;
  record["profile"] = (*ctx)->profileName;
  record["tenant_id"] = profile.TenantID;
  record["tenant_name"] = profile.TenantName;
  record["user_id"] = profile.UserID;
  if (authenticated) {
    // Where this run's token comes from: the variable, or the store that holds it.
    if ((*ctx)->tokenFromEnvironment) {
      record["token_source"] = std::string(qor::config::kTokenVar);
    } else if (!profile.TokenStore.empty()) {
      record["token_source"] = profile.TokenStore;
    }
    client::UserAPI api = cmdutil::NewUserAPIFromProfile(profile, f.env, *f.io.err);
    auto valid = api.CheckToken(client::Background(), profile.Token);
    if (valid) {
      record["valid"] = *valid;
    } else {
      record["valid"] = false;
      record["validation_error"] = valid.error().message();
    }
  }
  return output::JSON(f.io, std::move(record));
}

CLI::App* configCmd(CLI::App& root, cmdutil::Factory& f) {
  CLI::App* cmd = cmdutil::AddCommand(root, f, "config", "Show current profile and auth status");
  // The callback keeps a reference to f, so the factory must outlive the command.
  cmdutil::SetRun(cmd, f, [&f](const std::vector<std::string>&) { return runConfig(f); });
  return cmd;
}

}  // namespace qor::cmd::config
