// The account service's state: tenants, the demo accounts, issued tokens, CLI authorization
// sessions, SSO codes and tenant-selection codes.
//
// Demo accounts (all share the password given by --password, default "sandbox-pass"):
//   demo  "演示用户"   member of 演示企业A (tenant 2000000000000000001, user uA001) and
//                      演示企业B (tenant 2000000000000000002, user uB001): tenant selection
//                      (status 2014) and switching can be tried with it;
//   solo  "单租户用户" member of 演示企业A only (user uA002).
// Tenant A: org code "sandbox-a", SSO enabled, domain 127.0.0.1.
// Tenant B: org code "sandbox-b", SSO disabled, domain localhost.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "sandbox/call.h"
#include "sandbox/options.h"

namespace qor::sandbox {

struct Tenant {
  std::string id;
  std::string name;
  std::string orgCode;
  std::string domain;
  bool openSso = false;
  char letter = 'A';
};

struct Membership {
  std::string tenantId;
  std::string userId;
};

struct Account {
  std::string name;
  std::string displayName;
  std::string language = "zh";
  std::vector<Membership> tenants;
};

struct CliSession {
  std::string requestId;
  std::string state = "pending";  // pending, approved, denied, expired
  std::string userAgent;
  std::string clientVersion;
  std::int64_t createdAt = 0;  // epoch milliseconds
  std::chrono::steady_clock::time_point expires;
  std::string token;
  std::string account;
  std::string tenantId;
};

// One tenant a user may enter, as a selection list offers it.
struct SelectionEntry {
  std::string tempCode;
  const Tenant* tenant = nullptr;
  bool current = false;
};

struct Selection {
  std::string tempToken;
  std::vector<SelectionEntry> entries;
};

class Accounts {
 public:
  explicit Accounts(const Options& options);

  const std::vector<Tenant>& tenants() const { return tenants_; }
  const std::vector<Account>& accounts() const { return accounts_; }
  const Tenant* TenantByID(std::string_view id) const;
  const Tenant* TenantByOrgCode(std::string_view code) const;
  // The tenant whose domain is the host (without port) of a Host header, if any.
  const Tenant* TenantByHost(std::string_view host) const;
  const Account* FindAccount(std::string_view name) const;
  // The account's membership of a tenant, or nullptr.
  static const Membership* MembershipOf(const Account& a, std::string_view tenantId);
  // Compares in constant time.
  bool PasswordMatches(std::string_view password) const;

  // A new random token for the account in the tenant.
  std::string IssueToken(const Account& a, const Membership& m);
  // The caller a token stands for, when it was issued by this sandbox.
  std::optional<Caller> Authenticate(std::string_view token) const;

  CliSession& Prepare(std::string userAgent, std::string clientVersion);
  // The session with the ID ("latest" names the newest pending one); a session past its
  // lifetime is marked expired first. Nullptr when unknown.
  CliSession* Session(std::string_view requestId);
  std::vector<const CliSession*> Sessions() const;
  // Approves (signing in the account in the tenant) or denies a pending session. Fails with
  // "session is <state>" when it is no longer pending.
  Result<void> Decide(CliSession& s, bool approve, const Account* a, const Membership* m);
  // Ends a pending session's lifetime now, as if its time had run out. Fails with "session is
  // <state>" when it is no longer pending.
  Result<void> Expire(CliSession& s);

  // A single-use code for the SSO code exchange, valid five minutes.
  std::string IssueSsoCode(const Account& a, std::string_view tenantId);
  // Redeems a code: the account and tenant it was issued for. Nothing for an unknown, used or
  // expired code.
  std::optional<std::pair<const Account*, std::string>> RedeemSsoCode(std::string_view code);

  // A tenant-selection list for the account, with single-use codes valid five minutes.
  Selection BeginSelection(const Account& a, std::string_view currentTenantId);
  // The account and membership that a code of a selection list stands for; nothing unless the
  // code belongs to that list and is still valid.
  std::optional<std::pair<const Account*, const Membership*>> RedeemTempCode(
      std::string_view tempCode, std::string_view tempToken);

 private:
  struct TokenInfo {
    std::string account;
    std::string tenantId;
  };
  struct Pending {
    std::string account;
    std::string tenantId;
    std::string tempToken;
    std::chrono::steady_clock::time_point expires;
  };

  std::string password_;
  int sessionTTL_;
  std::vector<Tenant> tenants_;
  std::vector<Account> accounts_;
  std::map<std::string, TokenInfo, std::less<>> tokens_;
  std::deque<CliSession> sessions_;  // stable addresses
  std::map<std::string, Pending, std::less<>> ssoCodes_;
  std::map<std::string, Pending, std::less<>> tempCodes_;
};

// Random bytes from the system's cryptographic source, as lower-case hex.
std::string RandomHex(std::size_t bytes);

// Whether two secrets are equal, in a time that does not depend on where they differ.
bool SecretEquals(std::string_view given, std::string_view secret);
// Milliseconds since 1970 by the wall clock.
std::int64_t WallMillis();

}  // namespace qor::sandbox
