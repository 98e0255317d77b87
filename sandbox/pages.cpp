#include "sandbox/pages.h"

#include <chrono>

#include <fmt/format.h>

#include "sandbox/web.h"
#include "text/html.h"

namespace qor::sandbox {

namespace {

// Passed to fmt as an argument, not as part of the format string, so its braces need no doubling.
constexpr std::string_view kStyle =
    "body{font-family:sans-serif;max-width:42em;margin:3em auto;color:#222}"
    "th{text-align:left;padding-right:1em}td,th{padding:.2em .5em}"
    "button{margin:1em .5em 0 0;padding:.4em 1.2em}";

// The title is escaped here but the body is inserted as it stands, so callers must escape every
// outside value they put into it.
void SendPage(httplib::Response& res, int status, std::string_view title, std::string_view body) {
  res.status = status;
  // Nothing may load except the inline style block. The http: and https: sources in form-action
  // are there because browsers can apply that rule to the redirect answering a form post, and the
  // SSO callback is usually on another port, hence another origin.
  res.set_header("Content-Security-Policy",
                 "default-src 'none'; style-src 'unsafe-inline'; form-action 'self' http: https:");
  res.set_header("X-Frame-Options", "DENY");
  // The pages show state that changes, such as pending or approved, so a cached copy would
  // mislead.
  res.set_header("Cache-Control", "no-store");
  std::string page = fmt::format(
      "<!DOCTYPE html>\n<html lang=\"zh\"><head><meta charset=\"utf-8\"><title>{}</title>"
      "<style>{}</style></head><body>\n{}\n</body></html>\n",
      text::EscapeHTML(title), kStyle, body);
  res.set_content(page, "text/html; charset=utf-8");
}

// Gives -1 for a character that is no hex digit; FormDecode relies on this to recognise broken
// escapes.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes one key or value. It must run after the body has been split at ampersands and equals
// signs, or an encoded separator would be taken for a real one. A malformed or cut-off escape is
// kept literally: "100%" stays "100%".
std::string FormDecode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out.push_back(' ');
    } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 &&
               HexValue(s[i + 2]) >= 0) {
      // For "%2B" this is 2 * 16 + 11 = 43, the plus sign.
      out.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
      // Skips the two hex digits; the loop's own increment passes the percent sign.
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// The <option> list of the identities a page can sign in (account and tenant), optionally
// limited to one tenant.
std::string IdentityOptions(const World& w, std::string_view onlyTenant) {
  std::string out;
  for (const auto& a : w.accounts.accounts()) {
    for (const auto& m : a.tenants) {
      // An empty onlyTenant lists every membership; an account with several tenants gets one
      // option for each.
      if (!onlyTenant.empty() && m.tenantId != onlyTenant) continue;
      const Tenant* t = w.accounts.TenantByID(m.tenantId);
      // The tenant's id stands in for its name when the lookup finds no tenant. Identity cuts the
      // value at the first bar, so an account name must not contain one.
      out += fmt::format("<option value=\"{}\">{} ({}) @ {}</option>",
                         text::EscapeHTML(a.name + "|" + m.tenantId), text::EscapeHTML(a.name),
                         text::EscapeHTML(a.displayName),
                         text::EscapeHTML(t != nullptr ? t->name : m.tenantId));
    }
  }
  return out;
}

// The account and membership an identity value ("account|tenant") names, or nulls.
std::pair<const Account*, const Membership*> Identity(const World& w, std::string_view value) {
  auto bar = value.find('|');
  if (bar == std::string_view::npos) return {nullptr, nullptr};
  const Account* a = w.accounts.FindAccount(value.substr(0, bar));
  if (a == nullptr) return {nullptr, nullptr};
  // A non-null membership implies a non-null account, which is why the handlers test only the
  // membership.
  return {a, Accounts::MembershipOf(*a, value.substr(bar + 1))};
}

std::string FormatMillis(std::int64_t ms) {
  auto tp = std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
  std::time_t t = std::chrono::system_clock::to_time_t(tp);
  std::tm tm{};
#ifdef _WIN32
  gmtime_s(&tm, &t);
#else
  gmtime_r(&t, &tm);
#endif
  return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d} UTC", tm.tm_year + 1900,
                     tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

}  // namespace

std::map<std::string, std::string> ParseForm(std::string_view body) {
  std::map<std::string, std::string> out;
  while (!body.empty()) {
    auto amp = body.find('&');
    // On the last pair amp is npos, and substr then takes the rest of the body.
    std::string_view pair = body.substr(0, amp);
    auto eq = pair.find('=');
    std::string key = FormDecode(pair.substr(0, eq));
    // Drops pairs without a name, such as "=x" or the gap in "a=1&&b=2".
    if (!key.empty()) {
      // A name without an equals sign gets an empty value. Assignment makes the later of two equal
      // names win: "a=1&a=2" leaves "2".
      out[key] = eq == std::string_view::npos ? "" : FormDecode(pair.substr(eq + 1));
    }
    // Needed to end the loop: npos + 1 wraps to 0, so remove_prefix would remove nothing and the
    // same pair would be read forever.
    if (amp == std::string_view::npos) break;
    body.remove_prefix(amp + 1);
  }
  return out;
}

// Answers 405 for other methods and 404 for an unknown session before it looks at any decision. A
// POST then goes through Accounts::Decide, while a GET only reads the session.
void CliAuthorizePage(World& w, const httplib::Request& req, httplib::Response& res) {
  std::string requestId;
  std::map<std::string, std::string> form;
  if (req.method == "POST") {
    form = ParseForm(req.body);
    requestId = form["requestId"];
  } else if (req.method == "GET") {
    requestId = req.get_param_value("requestId");
  } else {
    SendPage(res, 405, "Method not allowed", "<p>Method not allowed.</p>");
    return;
  }
  // An empty id and the word "latest" are answered as unknown without asking Session, so the page
  // works only with an explicit request id.
  CliSession* s =
      requestId.empty() || requestId == "latest" ? nullptr : w.accounts.Session(requestId);
  if (s == nullptr) {
    SendPage(res, 404, "Unknown request",
             fmt::format("<h1>Unknown authorization request</h1><p>No request {} is known.</p>",
                         text::EscapeHTML(requestId)));
    return;
  }
  if (req.method == "POST") {
    std::string decision = form["decision"];
    if (decision != "approve" && decision != "deny") {
      SendPage(res, 400, "Bad request", "<p>The decision must be Approve or Deny.</p>");
      return;
    }
    auto [account, membership] = Identity(w, form["identity"]);
    // Only an approval needs an identity; a denial may hand null pointers to Decide.
    if (decision == "approve" && membership == nullptr) {
      SendPage(res, 400, "Bad request", "<p>Choose whom to sign in as.</p>");
      return;
    }
    // Decide has the last word on whether the session can still be decided; its error becomes a
    // 409 with the message shown.
    auto done = w.accounts.Decide(*s, decision == "approve", account, membership);
    if (!done) {
      SendPage(res, 409, "Not pending",
               fmt::format("<h1>Request not pending</h1><p>{}</p>",
                           text::EscapeHTML(done.error().message())));
      return;
    }
    SendPage(
        res, 200, decision == "approve" ? "Approved" : "Denied",
        decision == "approve"
            ? "<h1>Access approved</h1><p>qor-cli is signed in. You can close this page and "
              "return to the terminal.</p>"
            : "<h1>Access denied</h1><p>The request was refused. You can close this page.</p>");
    return;
  }
  // A session that is no longer pending shows its state without the buttons.
  if (s->state != "pending") {
    SendPage(res, 200, "Authorization " + s->state,
             fmt::format("<h1>This request is {}</h1><p>Request {}.</p>",
                         text::EscapeHTML(s->state), text::EscapeHTML(s->requestId)));
    return;
  }
  // Whole seconds, cut towards zero, so 59.9 s shows as 59. The result can be negative for an
  // expired session and is raised to 0 where it is printed.
  auto left = std::chrono::duration_cast<std::chrono::seconds>(s->expires -
                                                               std::chrono::steady_clock::now());
  // Both buttons share the name "decision", so the browser posts the value of the one clicked.
  // IdentityOptions returns finished markup and is therefore the one argument built from text that
  // is not escaped again.
  std::string body = fmt::format(
      "<h1>Authorize qor-cli</h1>\n"
      "<p>A command-line client asks to sign in to the sandbox service on your behalf.</p>\n"
      "<table>\n<tr><th>Request</th><td>{}</td></tr>\n<tr><th>Client</th><td>{}</td></tr>\n"
      "<tr><th>Client version</th><td>{}</td></tr>\n<tr><th>Requested at</th><td>{}</td></tr>\n"
      "<tr><th>Expires in</th><td>{} s</td></tr>\n</table>\n"
      "<form method=\"post\" action=\"/cli/authorize\">\n"
      "<input type=\"hidden\" name=\"requestId\" value=\"{}\">\n"
      "<p><label>Sign in as <select name=\"identity\">{}</select></label></p>\n"
      "<button type=\"submit\" name=\"decision\" value=\"approve\">Approve</button>\n"
      "<button type=\"submit\" name=\"decision\" value=\"deny\">Deny</button>\n</form>",
      text::EscapeHTML(s->requestId),
      text::EscapeHTML(s->userAgent.empty() ? "unknown" : s->userAgent),
      text::EscapeHTML(s->clientVersion.empty() ? "unknown" : s->clientVersion),
      text::EscapeHTML(FormatMillis(s->createdAt)), std::max<long long>(0, left.count()),
      text::EscapeHTML(s->requestId), IdentityOptions(w, ""));
  SendPage(res, 200, "Authorize qor-cli", body);
}

// The state field doubles as a tenant id: it narrows the identities offered on GET and is sent
// back unchanged in the final redirect.
void SsoAuthorizePage(World& w, const httplib::Request& req, httplib::Response& res) {
  std::map<std::string, std::string> form;
  std::string redirect, state;
  if (req.method == "POST") {
    form = ParseForm(req.body);
    redirect = form["redirect_uri"];
    state = form["state"];
  } else if (req.method == "GET") {
    redirect = req.get_param_value("redirect_uri");
    state = req.get_param_value("state");
  } else {
    SendPage(res, 405, "Method not allowed", "<p>Method not allowed.</p>");
    return;
  }
  // Runs for GET and POST alike, because the posted redirect_uri is only the browser's copy of the
  // hidden field. Without the check on POST, a code could be sent to another host.
  if (!IsLoopbackURL(redirect)) {
    SendPage(res, 400, "Bad redirect",
             fmt::format("<h1>Refused</h1><p>redirect_uri {} is not a loopback http(s) URL.</p>",
                         text::EscapeHTML(redirect)));
    return;
  }
  if (req.method == "GET") {
    // A state that matches no membership leaves the identity list empty, and Approve then ends in
    // the 400 below.
    std::string body = fmt::format(
        "<h1>Single sign-on</h1>\n<p>qor-cli asks to sign in through the sandbox's identity "
        "provider.</p>\n<table>\n<tr><th>Client</th><td>{}</td></tr>\n"
        "<tr><th>Tenant</th><td>{}</td></tr>\n<tr><th>Returns to</th><td>{}</td></tr>\n"
        "</table>\n<form method=\"post\" action=\"/oauth2/authorize\">\n"
        "<input type=\"hidden\" name=\"redirect_uri\" value=\"{}\">\n"
        "<input type=\"hidden\" name=\"state\" value=\"{}\">\n"
        "<p><label>Sign in as <select name=\"identity\">{}</select></label></p>\n"
        "<button type=\"submit\" name=\"decision\" value=\"approve\">Approve</button>\n"
        "<button type=\"submit\" name=\"decision\" value=\"deny\">Deny</button>\n</form>",
        text::EscapeHTML(req.get_param_value("client_id")), text::EscapeHTML(state),
        text::EscapeHTML(redirect), text::EscapeHTML(redirect), text::EscapeHTML(state),
        IdentityOptions(w, state));
    SendPage(res, 200, "Single sign-on", body);
    return;
  }
  // A redirect ending in "/callback" gets "?code=...", one ending in "/callback?x=1" gets
  // "&code=...".
  std::string sep = redirect.find('?') == std::string::npos ? "?" : "&";
  std::string decision = form["decision"];
  // Handled before the identity is read, so a denial needs no choice of account.
  if (decision == "deny") {
    res.set_redirect(redirect + sep + "error=access_denied&state=" + URLEncode(state), 302);
    return;
  }
  auto [account, membership] = Identity(w, form["identity"]);
  if (decision != "approve" || membership == nullptr) {
    SendPage(res, 400, "Bad request", "<p>Choose whom to sign in as and Approve or Deny.</p>");
    return;
  }
  std::string code = w.accounts.IssueSsoCode(*account, membership->tenantId);
  // Both values are URL-encoded so that an ampersand or equals sign inside them cannot split the
  // query.
  res.set_redirect(redirect + sep + "code=" + URLEncode(code) + "&state=" + URLEncode(state), 302);
}

}  // namespace qor::sandbox
