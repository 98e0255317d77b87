// Turning a login answer into a session, choosing a tenant when the account service asks for
// one, and switching the signed-in account to another tenant.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "auth/session.h"
#include "client/context.h"
#include "client/user_api.h"
#include "errors/error.h"

namespace qor::auth {

// The session of a login answer: its success, or, for a tenant selection, the tenant chosen
// with chooseTenant (no name, no index: interactive) entered through "/outside/multi/login_new"
// and resolved again (the tenant name filled in from the choice when the answer has none).
// Fails with "login result is empty", "login answer did not contain a token" (a success whose
// token is blank, such as a null payload), "login result did not contain token or tenant
// selection", or the errors of chooseTenant and doLogin.
qor::Result<Session> resolveLoginResult(const client::Context& ctx, client::UserAPI* api,
                                        const client::LoginResult* result, std::istream* in,
                                        std::ostream* out);

// The tenant to enter: the index-th (1-based) when index >= 1, else the first whose trimmed
// name equals the trimmed name under Unicode case folding, else asked on out and read from in
// (one entry is taken without asking; a blank answer takes the current tenant, else the
// first). Fails with "tenant list is empty", "tenant index out of range: <index>", "tenant not
// found: <name>", "read tenant choice: <reason>" or "invalid tenant selection: <answer>".
qor::Result<client::TenantChoice> chooseTenant(const std::vector<client::TenantChoice>& list,
                                               std::string_view name, int index, std::istream* in,
                                               std::ostream* out);

// The session of a successful login with the given (trimmed) tenant; nothing for nothing.
std::optional<Session> sessionFromSuccess(const client::LoginSuccess* success,
                                          std::string_view tenantID, std::string_view tenantName);

// Moves the account to another tenant: fetches the tenant list, chooses (chooseTenant), posts
// the choice with the password to "/outside/multi/switch_new" and resolves the answer. Fails
// with "user api is required", "password is required for tenant switch", or the errors of the
// steps unchanged.
qor::Result<Session> SwitchTenant(const client::Context& ctx, client::UserAPI* api,
                                  std::string_view password, std::string_view name, int index,
                                  std::istream* in, std::ostream* out);

// Whether a and b are equal under Unicode case folding (bytes compared when either is not
// valid UTF-8). Never fails.
bool equalFold(std::string_view a, std::string_view b);

}  // namespace qor::auth
