/*
 * Serves the control requests that inspect and steer a running sandbox. HandleAdmin strips the
 * common prefix, then matches path and method in one if-chain, reading and changing the shared
 * World directly. Branches that act for a user turn the request body into an account and
 * membership through BodyOf and Identity. Answers leave through SendJSON, failures as an object
 * with an "error" text: 400 for a rejected body or identity, 404 for an unknown session or path,
 * 409 for a session that is no longer pending.
 */
#include "sandbox/admin.h"

#include "sandbox/values.h"
#include "text/json.h"

namespace qor::sandbox {

namespace {

// Leaves out the token and the deadline; the latter is a steady-clock value with no calendar
// meaning.
json::object SessionJSON(const CliSession& s) {
  return json::object{{"requestId", s.requestId},
                      {"state", s.state},
                      {"createdAt", s.createdAt},
                      {"userAgent", s.userAgent},
                      {"clientVersion", s.clientVersion},
                      {"account", s.account},
                      {"tenantId", s.tenantId}};
}

json::value BodyOf(const httplib::Request& req) {
  // A missing body becomes an empty object, so defaults can apply; text that does not parse
  // becomes JSON null, with no error raised here.
  if (req.body.empty()) return json::object();
  auto v = text::ParseJSON(req.body);
  return v ? *v : json::value();
}

void Error(httplib::Response& res, int status, std::string_view message) {
  SendJSON(res, status, json::object{{"error", message}});
}

// The account and membership named by a body ({"account", "tenantId"}); the demo account in
// its first tenant by default.
std::pair<const Account*, const Membership*> Identity(const World& w, const json::value& body) {
  std::string name = Text(body, "account");
  const Account* a = w.accounts.FindAccount(name.empty() ? "demo" : name);
  if (a == nullptr) return {nullptr, nullptr};
  std::string tenant = Text(body, "tenantId");
  // front() needs at least one membership, which both built-in accounts have. A tenant the account
  // is not in gives {a, nullptr}, as for solo with 2000000000000000002, so callers test the
  // membership, not the account.
  const Membership* m = tenant.empty() ? &a->tenants.front() : Accounts::MembershipOf(*a, tenant);
  return {a, m};
}

}  // namespace

void SendJSON(httplib::Response& res, int status, const boost::json::value& v) {
  res.status = status;
  auto text = text::EncodeJSON(v, {.indent = 0});
  // If encoding fails, the status stays as given and the body is the text null, which is still
  // valid JSON.
  res.set_content(text ? *text : std::string("null"), "application/json; charset=utf-8");
}

void HandleAdmin(World& w, const httplib::Request& req, httplib::Response& res) {
  std::string_view path = req.path;
  // remove_prefix checks nothing, so the caller must pass only paths that begin with this prefix:
  // "/__sandbox/health" becomes "/health".
  path.remove_prefix(std::string_view("/__sandbox").size());
  const std::string& m = req.method;
  if (path == "/health" && m == "GET") {
    SendJSON(res, 200, json::object{{"ok", true}, {"url", w.baseURL}});
  } else if (path == "/journal" && m == "GET") {
    SendJSON(res, 200, json::object{{"requests", w.journal.Entries()}});
  } else if ((path == "/journal" && m == "DELETE") || (path == "/journal/clear" && m == "POST")) {
    w.journal.Clear();
    SendJSON(res, 200, json::object{{"ok", true}});
  } else if (path == "/sessions" && m == "GET") {
    json::array list;
    for (const CliSession* s : w.accounts.Sessions())
      list.push_back(SessionJSON(*s));
    SendJSON(res, 200, json::object{{"sessions", std::move(list)}});
  } else if (path.starts_with("/sessions/") && m == "POST" && path.ends_with("/expire")) {
    // 10 is the length of "/sessions/". In "/sessions/latest/expire" the last slash is at index
    // 16, so the id is the 6 characters "latest".
    CliSession* s = w.accounts.Session(path.substr(10, path.rfind('/') - 10));
    // Null means an unknown id, or "latest" with nothing pending. A known session that is already
    // settled passes this test and fails in Expire with 409.
    if (s == nullptr) return Error(res, 404, "no such pending session");
    if (auto r = w.accounts.Expire(*s); !r) return Error(res, 409, r.error().message());
    SendJSON(res, 200, SessionJSON(*s));
  } else if (path.starts_with("/sessions/") && m == "POST" &&
             (path.ends_with("/approve") || path.ends_with("/deny"))) {
    bool approve = path.ends_with("/approve");
    std::string_view id = path.substr(10, path.rfind('/') - 10);
    CliSession* s = w.accounts.Session(id);
    if (s == nullptr) return Error(res, 404, "no such pending session");
    json::value body = BodyOf(req);
    auto [account, membership] = Identity(w, body);
    // Only an approval needs an identity; Decide ignores it for a denial. Testing here makes a bad
    // account a 400, where Decide's own failure would be sent as 409.
    if (approve && membership == nullptr) return Error(res, 400, "unknown account or tenant");
    if (auto r = w.accounts.Decide(*s, approve, account, membership); !r) {
      return Error(res, 409, r.error().message());
    }
    // Built after Decide, so it shows the new state and, on approval, the account and tenant.
    SendJSON(res, 200, SessionJSON(*s));
  } else if (path == "/faults" && m == "GET") {
    SendJSON(res, 200, json::object{{"faults", w.faults.List()}});
  } else if (path == "/faults" && m == "POST") {
    json::value body = BodyOf(req);
    auto f = w.faults.Add(body);
    if (!f) return Error(res, 400, f.error().message());
    SendJSON(res, 201, FaultJSON(*f));
  } else if ((path == "/faults" && m == "DELETE") || (path == "/faults/clear" && m == "POST")) {
    w.faults.Clear();
    SendJSON(res, 200, json::object{{"ok", true}});
  } else if (path == "/execlog" && m == "GET") {
    SendJSON(res, 200, json::object{{"reports", w.execReports}});
  } else if ((path == "/execlog" && m == "DELETE") || (path == "/execlog/clear" && m == "POST")) {
    w.execReports.clear();
    SendJSON(res, 200, json::object{{"ok", true}});
  } else if (path == "/accounts" && m == "GET") {
    json::array accounts, tenants;
    for (const auto& a : w.accounts.accounts()) {
      json::array member;
      for (const auto& ms : a.tenants) {
        member.push_back(json::object{{"tenantId", ms.tenantId}, {"userId", ms.userId}});
      }
      accounts.push_back(json::object{
          {"account", a.name}, {"displayName", a.displayName}, {"tenants", std::move(member)}});
    }
    for (const auto& t : w.accounts.tenants()) {
      tenants.push_back(json::object{{"tenantId", t.id},
                                     {"name", t.name},
                                     {"orgCode", t.orgCode},
                                     {"domain", t.domain},
                                     {"openSso", t.openSso}});
    }
    SendJSON(res, 200,
             json::object{{"accounts", std::move(accounts)}, {"tenants", std::move(tenants)}});
  } else if ((path == "/sso/code" || path == "/tokens") && m == "POST") {
    // The pointers lead into w.accounts, not into the temporary body, so they outlive it.
    auto [account, membership] = Identity(w, BodyOf(req));
    if (membership == nullptr) return Error(res, 400, "unknown account or tenant");
    if (path == "/tokens") {
      SendJSON(res, 201,
               json::object{{"token", w.accounts.IssueToken(*account, *membership)},
                            {"userId", membership->userId},
                            {"tenantId", membership->tenantId}});
    } else {
      SendJSON(res, 201,
               json::object{{"code", w.accounts.IssueSsoCode(*account, membership->tenantId)},
                            {"tenantId", membership->tenantId}});
    }
  } else {
    // Also reached when the path is known but the method does not fit: DELETE on /health gives
    // 404, not 405.
    Error(res, 404, "unknown admin endpoint");
  }
}

}  // namespace qor::sandbox
