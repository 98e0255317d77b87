// The account service under /api/user (its catalogue methods and the sign-in steps the
// catalogue does not list) and the execution-log endpoint.

#include "client/envelope.h"
#include "sandbox/modules/modules.h"
#include "sandbox/values.h"
#include "sandbox/web.h"
#include "sandbox/world.h"

namespace qor::sandbox {

namespace {

// Answers the sign-in, tenant-choice and tenant-switch requests by calling the world's accounts
// and wrapping the outcome in a Reply. A sign-in either gets a token at once or, when the account
// has several memberships, a selection list whose codes come back through MultiLogin; switching
// goes from SwitchCandidates to SwitchTenant in the same way. The session route instead starts
// with SessionPrepare and is polled until its state is approved. The handlers keep nothing
// themselves: tokens, codes, sessions and reports all live in the World. They are reached through
// the two tables at the end, which kAccountModule hands over.
constexpr std::string_view kServiceVersion = "2.8.0-sandbox";
// The status that asks the client to choose a tenant, as the client knows it.
constexpr std::int64_t kChooseTenant = client::kUserStatusChooseTenant;

// The authorizeUrl stays empty for a tenant without SSO. With SSO, the tenant's ID travels as the
// state parameter, and it and the redirect URI are escaped because they sit inside a query string.
json::object ExclusiveAccount(const World& w, const Tenant& t) {
  std::string url;
  if (t.openSso) {
    url = w.baseURL + "/oauth2/authorize?client_id=qor-cli&redirect_uri=" +
          URLEncode(w.options.ssoRedirectURI) + "&response_type=code&state=" + URLEncode(t.id);
  }
  return json::object{{"domain", t.domain},
                      {"tenantId", t.id},
                      {"openSso", t.openSso},
                      {"authorizeUrl", url},
                      {"international", false}};
}

// Each call issues a new token, so call it only once every check has passed, with a membership
// that belongs to the account.
json::object LoginSuccess(World& w, const Account& a, const Membership& m) {
  return json::object{{"token", w.accounts.IssueToken(a, m)},
                      {"qorVersion", kServiceVersion},
                      {"userId", m.userId},
                      {"qorEnv", "sandbox"},
                      {"language", a.language}};
}

// The tenants of a selection list as the service lists them.
json::array TenantList(const Selection& sel) {
  json::array list;
  for (const auto& e : sel.entries) {
    // Relies on each entry having its tenant set; the pointer is followed unchecked.
    list.push_back(
        json::object{{"logoUrl", "https://static.example.com/logo/" + e.tenant->orgCode + ".png"},
                     {"tenantName", e.tenant->name},
                     {"tempCode", e.tempCode},
                     {"currentLoginTenant", e.current}});
  }
  return list;
}

// The answer that asks the client to choose one of the account's tenants (status 2014).
Reply SelectTenant(World& w, const Account& a, std::string_view currentTenant) {
  // Starts a fresh list on each call, so the client must answer with codes from the list it was
  // just sent.
  Selection sel = w.accounts.BeginSelection(a, currentTenant);
  return Failure(kChooseTenant, "请选择要进入的企业",
                 json::object{{"tenantList", TenantList(sel)}, {"tempToken", sel.tempToken}});
}

Reply ByOrgCode(Call& c) {
  const Tenant* t = c.world.accounts.TenantByOrgCode(c.Query("orgCode"));
  if (t == nullptr) return Failure(1005, "企业编码不存在");
  return Ok(ExclusiveAccount(c.world, *t));
}

Reply ByDomain(Call& c) {
  const Tenant* t = c.world.accounts.TenantByHost(c.req.get_header_value("Host"));
  if (t == nullptr) return Failure(1006, "该域名未开通专属登录");
  return Ok(ExclusiveAccount(c.world, *t));
}

Reply OAuth2Prepare(Call& c) {
  // No tenant is named in this request, so the first one stands in; the tenant list must not be
  // empty.
  return Ok(ExclusiveAccount(c.world, c.world.accounts.tenants().front()));
}

Reply SessionPrepare(Call& c) {
  CliSession& s = c.world.accounts.Prepare(c.req.get_header_value("User-Agent"),
                                           c.req.get_header_value("QOR-Cli-Version"));
  return Ok(
      json::object{{"requestId", s.requestId},
                   {"authorizeUrl", c.world.baseURL + "/cli/authorize?requestId=" + s.requestId},
                   {"expiresIn", c.world.options.sessionTTLSeconds},
                   {"interval", 2}});
}

Reply SessionPoll(Call& c) {
  // The lookup marks an overdue session expired first, so the state reported below is current.
  CliSession* s = c.world.accounts.Session(c.Query("requestId"));
  // Session() accepts "latest" as an alias for the newest pending session; it is refused here, so
  // a client must poll with the ID SessionPrepare gave it.
  if (s == nullptr || c.Query("requestId") == "latest") return Failure(404, "授权请求不存在");
  json::object o{{"requestId", s->requestId}, {"state", s->state}};
  // Until approval the answer holds just the ID and state. Polling doesn't clear the session, so a
  // repeated poll returns the token again.
  if (s->state == "approved") {
    const Account* a = c.world.accounts.FindAccount(s->account);
    const Membership* m = a != nullptr ? Accounts::MembershipOf(*a, s->tenantId) : nullptr;
    const Tenant* t = c.world.accounts.TenantByID(s->tenantId);
    o["token"] = s->token;
    o["qorVersion"] = kServiceVersion;
    o["qorEnv"] = "sandbox";
    o["userId"] = m != nullptr ? m->userId : "";
    o["displayName"] = a != nullptr ? a->displayName : "";
    o["tenantId"] = s->tenantId;
    o["tenantName"] = t != nullptr ? t->name : "";
    o["language"] = a != nullptr ? a->language : "zh";
    // 7 * 86400 = 604800 seconds, seven days.
    o["expiresIn"] = 7 * 86400;
  }
  return Ok(std::move(o));
}

// Tests the token in the query, not the caller's own. An unknown token is still a successful
// reply, with valid set to false.
Reply CheckToken(Call& c) {
  bool valid = c.world.accounts.Authenticate(c.Query("token")).has_value();
  return Ok(json::object{{"valid", valid}});
}

Reply PasswordLogin(Call& c) {
  const Account* a = c.world.accounts.FindAccount(Text(c.body, "account"));
  // An unknown account and a wrong password share one answer, so the reply doesn't tell which was
  // wrong.
  if (a == nullptr || !c.world.accounts.PasswordMatches(Text(c.body, "password"))) {
    return Failure(1001, "账号或密码错误");
  }
  // Two memberships lead to status 2014 with the first marked current; a single one goes straight
  // to a token. The account needs at least one membership, as front() is called on the list.
  if (a->tenants.size() > 1) return SelectTenant(c.world, *a, a->tenants.front().tenantId);
  return Ok(LoginSuccess(c.world, *a, a->tenants.front()));
}

Reply SSOLogin(Call& c) {
  std::string code = Text(c.body, "code"), tenantId = Text(c.body, "tenantId");
  if (code.empty()) return Failure(400, "code 不能为空");
  // Redeeming uses the code up before the tenant is compared, so after a mismatch (1003) the
  // client needs a new code.
  auto redeemed = c.world.accounts.RedeemSsoCode(code);
  if (!redeemed) return Failure(1002, "授权码无效或已过期");
  auto [account, codeTenant] = *redeemed;
  // The tenantId is optional: when left empty, the tenant the code was issued for decides.
  if (!tenantId.empty() && tenantId != codeTenant) return Failure(1003, "授权码与租户不匹配");
  // An account of several companies chooses which one to enter, the SSO tenant marked current.
  if (account->tenants.size() > 1) return SelectTenant(c.world, *account, codeTenant);
  const Membership* m = Accounts::MembershipOf(*account, codeTenant);
  if (m == nullptr) return Failure(1003, "账号不属于该租户");
  return Ok(LoginSuccess(c.world, *account, *m));
}

Reply MultiLogin(Call& c) {
  // The client returns the list's tempToken under the name tempCodeKey; the code counts only
  // together with the token of its own list.
  auto chosen =
      c.world.accounts.RedeemTempCode(Text(c.body, "tempCode"), Text(c.body, "tempCodeKey"));
  if (!chosen) return Failure(1004, "租户选择已失效，请重新登录");
  return Ok(LoginSuccess(c.world, *chosen->first, *chosen->second));
}

// Reads the caller, so its table entry keeps the default kToken access.
Reply SwitchCandidates(Call& c) {
  const Account* a = c.world.accounts.FindAccount(c.caller.account);
  if (a == nullptr) return Failure(401, "登录已失效");
  Selection sel = c.world.accounts.BeginSelection(*a, c.caller.tenantId);
  bool multi = a->tenants.size() > 1;
  return Ok(json::object{
      {"tenantList", TenantList(sel)}, {"tempToken", sel.tempToken}, {"isMulti", multi}});
}

Reply SwitchTenant(Call& c) {
  // Checked before the code is redeemed, so a mistyped password doesn't cost the client its
  // single-use code.
  if (!c.world.accounts.PasswordMatches(Text(c.body, "password"))) return Failure(1001, "密码错误");
  auto chosen =
      c.world.accounts.RedeemTempCode(Text(c.body, "tempCode"), Text(c.body, "tempCodeKey"));
  // A valid code is not enough: it must have been issued for the account that is signed in. The
  // empty case is tested first because chosen is dereferenced next.
  if (!chosen || chosen->first->name != c.caller.account) {
    return Failure(1004, "租户选择已失效，请重新获取租户列表");
  }
  return Ok(LoginSuccess(c.world, *chosen->first, *chosen->second));
}

Reply ExecLog(Call& c) {
  // Without a configured secret the header is not looked at.
  if (const auto& secret = c.world.options.execLogSecret; secret.has_value()) {
    std::string given = c.req.get_header_value("X-Cli-Secret");
    if (!SecretEquals(given, *secret)) {
      // A real HTTP 403, unlike Failure, which answers with HTTP 200 and puts the code in the
      // envelope.
      return HTTPError(403, "invalid cli secret");
    }
  }
  // Also catches a missing or undecodable body, which arrives as null.
  if (!c.body.is_object()) return Failure(400, "report must be a JSON object");
  // The identity fields come from the caller's token, while the client's report is stored
  // unchanged beside them.
  c.world.execReports.push_back(
      json::object{{"receivedAt", WallMillis()},
                   {"account", c.caller.account},
                   {"userId", c.caller.userId},
                   {"tenantId", c.caller.tenantId},
                   {"cliVersion", c.req.get_header_value("QOR-Cli-Version")},
                   {"report", c.body}});
  return Ok(nullptr);
}

}  // namespace

namespace {

constexpr Access kOpen = Access::kOpen;
constexpr Access kToken = Access::kToken;
constexpr Envelope kUser = Envelope::kUser;

// The catalogue's sign-in methods answer without a token.
constexpr Handling kHandlers[] = {
    {"auth", "check-token", CheckToken, kOpen}, {"auth", "password-login", PasswordLogin, kOpen},
    {"auth", "sso-login", SSOLogin, kOpen},     {"auth", "switch-candidates", SwitchCandidates},
    {"auth", "switch-tenant", SwitchTenant},
};

// clang-format off
constexpr ExtraRoute kExtraRoutes[] = {
    {"user", "account", "exclusive-by-org-code", "GET", "/api/user/outside/exclusive/config/orgCode", kUser, kOpen, "read", ByOrgCode},
    {"user", "account", "exclusive-by-domain", "GET", "/api/user/outside/exclusive/config/domain", kUser, kOpen, "read", ByDomain},
    {"user", "account", "oauth2-prepare", "GET", "/api/user/outside/sso/oauth2/prepare", kUser, kOpen, "read", OAuth2Prepare},
    {"user", "account", "session-prepare", "POST", "/api/user/outside/auth/session/prepare", kUser, kOpen, "write", SessionPrepare},
    {"user", "account", "session-poll", "GET", "/api/user/outside/auth/session/poll", kUser, kOpen, "read", SessionPoll},
    {"user", "account", "multi-login", "POST", "/api/user/outside/multi/login_new", kUser, kOpen, "write", MultiLogin},
    {"voice", "exec-log", "report", "POST", "/api/voice/outside/cli/execLog", kUser, kToken, "write", ExecLog},
};
// clang-format on

}  // namespace

// The nullptr means there is no seeding, as these handlers use no Dataset. constinit makes the
// compiler reject the module unless it is initialized statically, so it is ready before any
// dynamic initialization could ask for it. The spans point at the arrays above, which must keep
// static storage.
constinit const Module kAccountModule{"user", nullptr, kHandlers, kExtraRoutes};

}  // namespace qor::sandbox
