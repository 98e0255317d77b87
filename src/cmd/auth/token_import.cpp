#include <boost/json.hpp>
#include <istream>
#include <memory>

#include "cmd/auth/auth.h"
#include "cmdutil/command.h"
#include "cmdutil/context.h"
#include "cmdutil/declared.h"
#include "output/mask.h"
#include "output/write.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace qor::cmd::auth {
namespace {

// The most taken from standard input for one token: far above any real token, so that a file
// piped in by mistake is refused rather than read whole.
constexpr std::size_t kMaxTokenInput = 64 * 1024;

// Everything on in up to its end (a null input is an empty one). Fails with "token on standard
// input is too long" past kMaxTokenInput and "read token from standard input: read failed".
Result<std::string> readTokenInput(std::istream* in) {
  std::string text;
  if (in == nullptr) return text;
  char buf[4096];
  while (in->read(buf, sizeof buf) || in->gcount() > 0) {
    text.append(buf, static_cast<std::size_t>(in->gcount()));
    if (text.size() > kMaxTokenInput) return Fail("token on standard input is too long");
  }
  if (in->bad()) return Fail("read token from standard input: read failed");
  return text;
}

}  // namespace

Result<void> runTokenImport(const TokenImportOptions& opts, const std::vector<std::string>& args,
                            cmdutil::Factory& f) {
  std::string token;
  if (opts.WithToken) {
    if (!opts.Token.empty() || !args.empty()) {
      return Fail("--with-token cannot be combined with --token or a token argument");
    }
    auto read = readTokenInput(f.io.in);
    if (!read) return std::unexpected(read.error());
    token = std::move(*read);
  } else {
    // Two tokens leave it open which one was meant.
    if (!text::TrimSpace(opts.Token).empty() && !args.empty()) {
      return Fail("--token cannot be combined with a token argument");
    }
    token = opts.Token;
    if (text::TrimSpace(token).empty() && !args.empty()) token = args.front();
  }
  token = std::string(text::TrimSpace(token));
  if (token.empty()) {
    return Fail(opts.WithToken ? "token is required: standard input is empty"
                               : "token is required");
  }
  // "-" is the usual name of standard input, never a token.
  if (token == "-") {
    return Fail(
        opts.WithToken
            ? "invalid token \"-\""
            : "invalid token \"-\": use --with-token to read the token from standard input");
  }
  for (char c : token) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return Fail("token must not contain control characters");
  }
  auto ctx = cmdutil::LoadConfigContext(f, f.root.Profile, cmdutil::ProfileUse::MayCreate);
  if (!ctx) return std::unexpected(ctx.error());
  qor::config::Profile* profile = &ctx->profile();
  profile->SetToken(token);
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
  f.AdoptConfig(std::move(*ctx));
  return output::JSON(f.io, std::move(record));
}

CLI::App* newTokenImportCmd(CLI::App& parent, cmdutil::Factory& f) {
  auto opts = std::make_shared<TokenImportOptions>();
  CLI::App* cmd = cmdutil::AddCommand(parent, f, "token-import",
                                      "Import an existing business token into the active profile");
  cmdutil::DeclareEffect(f, cmd, cmdutil::Effect::Write);
  cmdutil::Info(f, cmd).use = "[token]";
  cmdutil::SecretFlag(
      f, cmdutil::StringFlag(cmd, f, "--token", opts->Token, "business token to import"));
  cmdutil::TakesArgs(f, cmd, 1);
  cmdutil::SecretArgs(f, cmd, 1);
  cmdutil::BoolFlag(cmd, f, "--with-token", opts->WithToken, "read the token from standard input");
  cmdutil::SetRun(cmd, f, [opts, &f](const std::vector<std::string>& args) {
    return runTokenImport(*opts, args, f);
  });
  return cmd;
}

}  // namespace qor::cmd::auth
