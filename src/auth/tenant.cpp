#include "auth/tenant.h"

#include <utf8proc.h>

#include <charconv>
#include <cstdlib>

#include "auth/line_input.h"
#include "text/controls.h"
#include "text/utf8.h"

namespace qor::auth {
namespace {

// Folds s for comparison. utf8proc allocates the result with malloc, so it is copied and then
// released with free; a negative length reports an error such as invalid UTF-8 and gives nullopt.
std::optional<std::string> caseFold(std::string_view s) {
  utf8proc_uint8_t* folded = nullptr;
  utf8proc_ssize_t n =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
                   static_cast<utf8proc_ssize_t>(s.size()), &folded, UTF8PROC_CASEFOLD);
  if (n < 0) return std::nullopt;
  std::string out(reinterpret_cast<const char*>(folded), static_cast<std::size_t>(n));
  std::free(folded);
  return out;
}

// A decimal integer made of an optional sign and digits only.
std::optional<long long> parseDecimal(std::string_view s) {
  // std::from_chars takes a leading minus but no plus, so "+2" must lose its sign first.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  long long v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The ptr check refuses trailing text such as "2x"; ec reports a value too large for long long.
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

bool equalFold(std::string_view a, std::string_view b) {
  // Must come before folding: identical bytes that are not valid UTF-8 are equal here but would
  // fail to fold below.
  if (a == b) return true;
  auto fa = caseFold(a);
  auto fb = caseFold(b);
  if (!fa || !fb) return false;
  return *fa == *fb;
}

std::optional<Session> sessionFromSuccess(const client::LoginSuccess* success,
                                          std::string_view tenantID, std::string_view tenantName) {
  if (success == nullptr) return std::nullopt;
  Session s;
  s.Token = success->Token;
  s.UserID = success->UserID;
  s.Language = success->Language;
  s.QorVersion = success->QorVersion;
  s.QorEnv = success->QorEnv;
  s.TenantID = std::string(text::TrimSpace(tenantID));
  s.TenantName = std::string(text::TrimSpace(tenantName));
  return s;
}

qor::Result<client::TenantChoice> chooseTenant(const std::vector<client::TenantChoice>& list,
                                               std::string_view name, int index, std::istream* in,
                                               std::ostream* out) {
  if (list.empty()) return Fail("tenant list is empty");
  if (index >= 1) {
    if (static_cast<std::size_t>(index) > list.size()) {
      return Failf("tenant index out of range: {}", index);
    }
    return list[static_cast<std::size_t>(index - 1)];
  }
  std::string_view wanted = text::TrimSpace(name);
  if (!wanted.empty()) {
    for (const auto& t : list) {
      if (equalFold(text::TrimSpace(t.TenantName), wanted)) return t;
    }
    return Failf("tenant not found: {}", wanted);
  }
  std::size_t def = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].CurrentLoginTenant) {
      def = i;
      break;
    }
  }
  if (list.size() == 1) return list.front();
  if (out != nullptr) {
    *out << "Choose a tenant:\n";
    for (std::size_t i = 0; i < list.size(); ++i) {
      *out << "  " << i + 1 << ". " << text::EscapeControls(list[i].TenantName)
           << (list[i].CurrentLoginTenant ? " [current]" : "") << "\n";
    }
    *out << "Enter tenant number [" << def + 1 << "]: ";
    out->flush();
  }
  auto line = ReadLine(in);
  if (!line) return FailWrap(line.error(), "read tenant choice");
  std::string_view answer = text::TrimSpace(line->text);
  if (answer.empty()) return list[def];
  auto n = parseDecimal(answer);
  if (!n || *n < 1 || static_cast<unsigned long long>(*n) > list.size()) {
    return Failf("invalid tenant selection: {}", answer);
  }
  return list[static_cast<std::size_t>(*n - 1)];
}

namespace {

// A service that asks for a tenant again and again gets an error instead of endless prompts.
constexpr int kMaxTenantSelections = 8;

qor::Result<Session> resolveAt(const client::Context& ctx, client::UserAPI* api,
                               const client::LoginResult* result, std::istream* in,
                               std::ostream* out, int depth) {
  if (result == nullptr) return Fail("login result is empty");
  if (result->Success) {
    // A login answer of success with a null or tokenless payload signs nobody in.
    if (text::TrimSpace(result->Success->Token).empty()) {
      return Fail("login answer did not contain a token");
    }
    // The dereference holds because sessionFromSuccess gives nothing only for a null pointer,
    // ruled out above.
    return *sessionFromSuccess(result->Success.get(), "", "");
  }
  if (result->TenantSelect) {
    if (api == nullptr) return Fail("user api is required");
    // Depths 0 to 7 may each choose a tenant; a ninth selection in a row arrives at depth 8 and
    // fails.
    if (depth >= kMaxTenantSelections) return Fail("too many tenant selections in login answer");
    auto choice = chooseTenant(result->TenantSelect->TenantList, "", 0, in, out);
    if (!choice) return std::unexpected(choice.error());
    client::MultiLoginRequest request{choice->TempCode, result->TenantSelect->TempToken};
    auto next = api->doLogin(ctx, client::kMultiLoginPath, request);
    if (!next) return std::unexpected(next.error());
    auto session = resolveAt(ctx, api, &*next, in, out, depth + 1);
    if (!session) return session;
    // The deepest call returns first, so the tenant chosen last names the session and outer calls
    // keep that name.
    if (session->TenantName.empty()) session->TenantName = choice->TenantName;
    return session;
  }
  return Fail("login result did not contain token or tenant selection");
}

}  // namespace

qor::Result<Session> resolveLoginResult(const client::Context& ctx, client::UserAPI* api,
                                        const client::LoginResult* result, std::istream* in,
                                        std::ostream* out) {
  return resolveAt(ctx, api, result, in, out, 0);
}

qor::Result<Session> SwitchTenant(const client::Context& ctx, client::UserAPI* api,
                                  std::string_view password, std::string_view name, int index,
                                  std::istream* in, std::ostream* out) {
  if (api == nullptr) return Fail("user api is required");
  // Checked before any request is made. Trimming serves this test only; the password is sent as
  // given.
  if (text::TrimSpace(password).empty()) return Fail("password is required for tenant switch");
  auto info = api->GetSwitchTenantInfo(ctx);
  if (!info) return std::unexpected(info.error());
  auto choice = chooseTenant(info->TenantList, name, index, in, out);
  if (!choice) return std::unexpected(choice.error());
  client::SwitchTenantRequest request{choice->TempCode, info->TempToken, std::string(password)};
  auto answer = api->doLogin(ctx, client::kSwitchTenantPath, request);
  if (!answer) return std::unexpected(answer.error());
  // This answer may ask for a tenant again; that round prompts without the name and index given
  // here.
  auto session = resolveLoginResult(ctx, api, &*answer, in, out);
  if (!session) return session;
  if (session->TenantName.empty()) session->TenantName = choice->TenantName;
  return session;
}

}  // namespace qor::auth
