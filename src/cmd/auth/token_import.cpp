#include <boost/json.hpp>
#include <memory>

#include "cmd/auth/auth.h"
#include "cmdutil/command.h"
#include "cmdutil/context.h"
#include "output/mask.h"
#include "output/write.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace qor::cmd::auth {

Result<void> runTokenImport(const TokenImportOptions& opts, const std::vector<std::string>& args,
                            cmdutil::Factory& f) {
  std::string token = opts.Token;
  if (text::TrimSpace(token).empty() && !args.empty()) token = args.front();
  token = std::string(text::TrimSpace(token));
  if (token.empty()) return Fail("token is required");
  for (char c : token) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return Fail("token must not contain control characters");
  }
  auto ctx = cmdutil::LoadConfigContext(f, f.root.Profile);
  if (!ctx) return std::unexpected(ctx.error());
  qor::config::Profile* profile = &ctx->profile();
  profile->Token = token;
  profile->TenantID.clear();
  profile->TenantName.clear();
  profile->UserID.clear();
  profile->DisplayName.clear();
  profile->MarkLoggedIn();
  if (auto ok = ctx->store.Save(ctx->file); !ok) return ok;
  *f.io.err << "Token imported into profile " << text::Quote(ctx->profileName) << "\n";
  boost::json::object record;
  record["profile"] = ctx->profileName;
  record["token_masked"] = output::MaskToken(profile->Token);
  return output::JSON(f.io, std::move(record));
}

CLI::App* newTokenImportCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<TokenImportOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "token-import",
                                      "Import an existing business token into the active profile");
  cmdutil::Info(f, cmd).use = "[token]";
  cmdutil::StringFlag(cmd, f, "--token", opts->Token, "business token to import");
  cmdutil::SetRun(cmd, f, [opts, &f](const std::vector<std::string>& args) {
    return runTokenImport(*opts, args, f);
  });
  return cmd;
}

}  // namespace qor::cmd::auth
