// The account service ("user" service): the typed client that sign-in, tenant switching and
// the token check use, with its request and payload records.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>

#include "client/context.h"
#include "client/http_client.h"
#include "errors/error.h"

namespace qor::client {

// The status with which a login asks the caller to choose a tenant first.
inline constexpr std::int64_t kStatusSelectTenant = 2014;

// A tenant's (or the service's recommended) SSO configuration.
struct ExclusiveAccount {
  std::string Domain;          // "domain"
  std::string TenantID;        // "tenantId"
  bool OpenSSO = false;        // "openSso": SSO enabled
  std::string AuthorizeURL;    // "authorizeUrl"
  bool International = false;  // "international"
};

// A new CLI authorization session.
struct CLIAuthPrepare {
  std::string RequestID;       // "requestId"
  std::string AuthorizeURL;    // "authorizeUrl"
  std::int64_t ExpiresIn = 0;  // "expiresIn": seconds
  std::int64_t Interval = 0;   // "interval": seconds between polls
};

// The state of a CLI authorization session.
struct CLIAuthPoll {
  std::string RequestID;       // "requestId"
  std::string State;           // "state": "pending", "approved" or another state
  std::string Token;           // "token"
  std::string QorVersion;      // "qorVersion"
  std::string QorEnv;          // "qorEnv"
  std::string UserID;          // "userId"
  std::string DisplayName;     // "displayName"
  std::string TenantID;        // "tenantId"
  std::string TenantName;      // "tenantName"
  std::string Language;        // "language"
  std::int64_t ExpiresIn = 0;  // "expiresIn"
};

// One tenant a user may enter.
struct TenantChoice {
  std::string LogoURL;              // "logoUrl"
  std::string TenantName;           // "tenantName"
  std::string TempCode;             // "tempCode": short-lived code selecting this tenant
  bool CurrentLoginTenant = false;  // "currentLoginTenant"

  // The record with its JSON keys in member order. Never fails.
  boost::json::value ToJSON() const;
};

struct SwitchTenantInfo {
  std::vector<TenantChoice> TenantList;  // "tenantList"
  std::string TempToken;                 // "tempToken"
  bool IsMulti = false;                  // "isMulti": the account has several tenants
};

struct LoginSuccess {
  std::string Token;       // "token": the business token
  std::string QorVersion;  // "qorVersion"
  std::string UserID;      // "userId"
  std::string QorEnv;      // "qorEnv"
  std::string Language;    // "language"
};

struct LoginSelectTenant {
  std::vector<TenantChoice> TenantList;  // "tenantList"
  std::string TempToken;                 // "tempToken"
};

// The answer of the token check.
struct TokenCheckEnvelope {
  std::int64_t Status = 0;
  bool Success = false;
  std::string Message;
  std::optional<std::map<std::string, bool>> Data;  // absent for a missing or null "data"
};

// A login answer with its "data" kept undecoded.
struct UserRawEnvelope {
  std::int64_t Status = 0;
  bool Success = false;
  std::string Message;
  std::string Data;  // the compact JSON text of "data"; "" when the member is absent
};

// What a login answered: Raw always, and exactly one of Success and TenantSelect.
struct LoginResult {
  std::shared_ptr<LoginSuccess> Success;
  std::shared_ptr<LoginSelectTenant> TenantSelect;
  std::shared_ptr<UserRawEnvelope> Raw;
};

// The code exchange after a browser SSO sign-in.
struct SSOLoginRequest {
  std::string TenantID;  // "tenantId"
  std::string Code;      // "code"
  std::string UA;        // "ua", left out when empty
  std::string DeviceID;  // "deviceId", left out when empty

  boost::json::value ToJSON() const;
};

// Entering the chosen tenant after a multi-tenant login.
struct MultiLoginRequest {
  std::string TempCode;     // "tempCode"
  std::string TempCodeKey;  // "tempCodeKey"

  boost::json::value ToJSON() const;
};

// Switching tenant with the account password.
struct SwitchTenantRequest {
  std::string TempCode;     // "tempCode"
  std::string TempCodeKey;  // "tempCodeKey"
  std::string Password;     // "password"

  boost::json::value ToJSON() const;
};

// The login endpoints served by doLogin.
inline constexpr std::string_view kSSOLoginPath = "/outside/sso/oauth2/login_new";
inline constexpr std::string_view kMultiLoginPath = "/outside/multi/login_new";
inline constexpr std::string_view kSwitchTenantPath = "/outside/multi/switch_new";

// The typed client of the account service. Every operation sends one request through Client
// (base URL: the profile's base URL followed by "/api/user"). Operations fail with the HTTP
// client's errors unchanged (an HTTPStatusError for a non-2xx status), with "decode response:
// <reason>" when the answer does not have the envelope's shape, and with an APIError{"user",
// status, message} for a non-zero status (2014 included, except in doLogin).
class UserAPI {
 public:
  UserAPI() = default;
  explicit UserAPI(HTTPClient client) : Client(std::move(client)) {}

  HTTPClient Client;

  // GET "/outside/exclusive/config/orgCode" with the query "orgCode". Missing data fails with
  // "user api returned empty exclusive account config".
  Result<ExclusiveAccount> GetExclusiveAccountByOrgCode(const Context& ctx,
                                                        std::string_view orgCode);
  // GET "/outside/exclusive/config/domain" (the tenant domain is the base URL's host). Missing
  // data fails with "user api returned empty exclusive account config".
  Result<ExclusiveAccount> GetExclusiveAccountByDomain(const Context& ctx);
  // GET "/outside/sso/oauth2/prepare". Missing data fails with "user api returned empty oauth2
  // prepare config".
  Result<ExclusiveAccount> GetRecommendedOAuth2Config(const Context& ctx);
  // POST "/outside/auth/session/prepare" with {}. Missing data fails with "user api returned
  // empty cli auth prepare payload".
  Result<CLIAuthPrepare> PrepareCLIAuthSession(const Context& ctx);
  // GET "/outside/auth/session/poll" with the query "requestId". Missing data fails with "user
  // api returned empty cli auth poll payload".
  Result<CLIAuthPoll> PollCLIAuthSession(const Context& ctx, std::string_view requestID);
  // GET "/outside/multi/is". Missing data fails with "user api returned empty switch tenant
  // info".
  Result<SwitchTenantInfo> GetSwitchTenantInfo(const Context& ctx);
  // GET "/outside/checkToken" with the query "token": the boolean "valid" of the data, false
  // when it or the data is missing.
  Result<bool> CheckToken(const Context& ctx, std::string_view token);

  // POSTs request to path and reads the answer: status 0 gives Success ("decode login success
  // payload: <reason>" when the data does not decode, also when it is absent), status 2014
  // gives TenantSelect ("decode tenant selection payload: <reason>"), any other status an
  // APIError. A null data decodes to an empty record.
  Result<LoginResult> doLogin(const Context& ctx, std::string_view path,
                              const boost::json::value& request);
  Result<LoginResult> doLogin(const Context& ctx, std::string_view path,
                              const SSOLoginRequest& request) {
    return doLogin(ctx, path, request.ToJSON());
  }
  Result<LoginResult> doLogin(const Context& ctx, std::string_view path,
                              const MultiLoginRequest& request) {
    return doLogin(ctx, path, request.ToJSON());
  }
  Result<LoginResult> doLogin(const Context& ctx, std::string_view path,
                              const SwitchTenantRequest& request) {
    return doLogin(ctx, path, request.ToJSON());
  }
};

}  // namespace qor::client
