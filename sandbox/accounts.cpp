/*
 * Keeps the sandbox's tenants, accounts, login sessions, tokens and one-time codes in memory. The
 * constructor fills fixed tenants and accounts, and later calls look them up by linear search. A
 * login session starts in Prepare, is found again through Session and is settled by Decide, which
 * issues a token on approval; Authenticate turns that token back into a caller. SSO codes and
 * tenant-selection codes are a second path: each is stored with a five-minute deadline and removed
 * when redeemed.
 */
#include "sandbox/accounts.h"

#ifndef _WIN32
#include <openssl/rand.h>
#endif

#include <algorithm>
#include <cctype>
#include <random>

namespace qor::sandbox {

using Clock = std::chrono::steady_clock;

// Each byte becomes two lowercase digits, high half first, so 0xA7 gives "a7" and 16 bytes give 32
// characters.
std::string RandomHex(std::size_t bytes) {
  std::vector<unsigned char> buf(bytes);
#ifdef _WIN32
  // The Windows runtime's random_device draws from the system's cryptographic source.
  const bool filled = false;
#else
  const bool filled = RAND_bytes(buf.data(), static_cast<int>(buf.size())) == 1;
#endif
  // Also the path taken when RAND_bytes reports failure, so the buffer's initial zeros are not
  // returned as a random value.
  if (!filled) {
    std::random_device rd;
    for (auto& b : buf)
      b = static_cast<unsigned char>(rd());
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes * 2);
  for (unsigned char b : buf) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

// Differences are collected with XOR and OR over the whole length instead of stopping at the first
// one, so the time taken does not tell how many leading characters matched.
bool SecretEquals(std::string_view given, std::string_view secret) {
  if (given.size() != secret.size()) return false;
  unsigned char differ = 0;
  for (std::size_t i = 0; i < given.size(); ++i)
    differ |= static_cast<unsigned char>(given[i] ^ secret[i]);
  return differ == 0;
}

std::int64_t WallMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Accounts::Accounts(const Options& options)
    : password_(options.password), sessionTTL_(options.sessionTTLSeconds) {
  // Must be filled before accounts_, whose memberships take their tenant ids from these entries.
  tenants_ = {Tenant{"2000000000000000001", "演示企业A", "sandbox-a", "127.0.0.1", true, 'A'},
              Tenant{"2000000000000000002", "演示企业B", "sandbox-b", "localhost", false, 'B'}};
  accounts_ = {Account{"demo",
                       "演示用户",
                       "zh",
                       {Membership{tenants_[0].id, "uA001"}, Membership{tenants_[1].id, "uB001"}}},
               Account{"solo", "单租户用户", "zh", {Membership{tenants_[0].id, "uA002"}}}};
}

const Tenant* Accounts::TenantByID(std::string_view id) const {
  for (const auto& t : tenants_) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

const Tenant* Accounts::TenantByOrgCode(std::string_view code) const {
  for (const auto& t : tenants_) {
    if (t.orgCode == code) return &t;
  }
  return nullptr;
}

const Tenant* Accounts::TenantByHost(std::string_view host) const {
  // A bracketed IPv6 host contains colons of its own, so cutting at the first colon below would
  // split the address.
  if (host.starts_with('[')) return nullptr;
  // Drops a port: "localhost:8080" becomes "localhost". Without a colon, find returns npos and the
  // host stays whole.
  host = host.substr(0, host.find(':'));
  for (const auto& t : tenants_) {
    if (t.domain.size() == host.size() &&
        std::equal(host.begin(), host.end(), t.domain.begin(),
                   [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
      return &t;
    }
  }
  return nullptr;
}

const Account* Accounts::FindAccount(std::string_view name) const {
  for (const auto& a : accounts_) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

const Membership* Accounts::MembershipOf(const Account& a, std::string_view tenantId) {
  for (const auto& m : a.tenants) {
    if (m.tenantId == tenantId) return &m;
  }
  return nullptr;
}

bool Accounts::PasswordMatches(std::string_view password) const {
  return SecretEquals(password, password_);
}

std::string Accounts::IssueToken(const Account& a, const Membership& m) {
  std::string token = "sbx_" + RandomHex(24);
  tokens_[token] = TokenInfo{a.name, m.tenantId};
  return token;
}

// A token stores only the account name and tenant id. The account and membership are looked up on
// each call, and a token whose account or membership is not found is refused.
std::optional<Caller> Accounts::Authenticate(std::string_view token) const {
  auto it = tokens_.find(token);
  if (it == tokens_.end()) return std::nullopt;
  const Account* a = FindAccount(it->second.account);
  const Membership* m = a != nullptr ? MembershipOf(*a, it->second.tenantId) : nullptr;
  if (m == nullptr) return std::nullopt;
  return Caller{std::string(token), a->name, m->userId, a->displayName, m->tenantId};
}

CliSession& Accounts::Prepare(std::string userAgent, std::string clientVersion) {
  CliSession s;
  s.requestId = "req_" + RandomHex(16);
  s.userAgent = std::move(userAgent);
  s.clientVersion = std::move(clientVersion);
  s.createdAt = WallMillis();
  // The deadline is on the steady clock, so changes to the system time do not move it, while
  // createdAt is wall time.
  s.expires = Clock::now() + std::chrono::seconds(sessionTTL_);
  sessions_.push_back(std::move(s));
  return sessions_.back();
}

CliSession* Accounts::Session(std::string_view requestId) {
  CliSession* found = nullptr;
  auto now = Clock::now();
  // Expiry is applied on lookup, not by a timer. It runs before the search so that "latest" skips
  // sessions whose deadline has passed.
  for (auto& s : sessions_) {
    if (s.state == "pending" && now >= s.expires) s.state = "expired";
  }
  if (requestId == "latest") {
    // Sessions are appended in order of creation, so walking backwards finds the newest pending
    // one.
    for (auto it = sessions_.rbegin(); it != sessions_.rend(); ++it) {
      if (it->state == "pending") return &*it;
    }
    return nullptr;
  }
  for (auto& s : sessions_) {
    if (s.requestId == requestId) found = &s;
  }
  return found;
}

std::vector<const CliSession*> Accounts::Sessions() const {
  std::vector<const CliSession*> out;
  for (const auto& s : sessions_)
    out.push_back(&s);
  return out;
}

// Only a pending session can be decided, and only once. The deadline is checked again here because
// time may have passed since the session was looked up.
Result<void> Accounts::Decide(CliSession& s, bool approve, const Account* a, const Membership* m) {
  if (s.state == "pending" && Clock::now() >= s.expires) s.state = "expired";
  if (s.state != "pending") return Failf("session is {}", s.state);
  if (!approve) {
    s.state = "denied";
    return {};
  }
  // Checked before any field changes, so a failed approval leaves the session pending and it can
  // be decided again. A denial needs neither pointer.
  if (a == nullptr || m == nullptr) return Fail("unknown account or tenant");
  s.state = "approved";
  s.account = a->name;
  s.tenantId = m->tenantId;
  s.token = IssueToken(*a, *m);
  return {};
}

Result<void> Accounts::Expire(CliSession& s) {
  if (s.state != "pending") return Failf("session is {}", s.state);
  s.expires = Clock::now();
  s.state = "expired";
  return {};
}

std::string Accounts::IssueSsoCode(const Account& a, std::string_view tenantId) {
  std::string code = "sso_" + RandomHex(16);
  ssoCodes_[code] =
      Pending{a.name, std::string(tenantId), "", Clock::now() + std::chrono::minutes(5)};
  return code;
}

std::optional<std::pair<const Account*, std::string>> Accounts::RedeemSsoCode(
    std::string_view code) {
  auto it = ssoCodes_.find(code);
  if (it == ssoCodes_.end()) return std::nullopt;
  // Copied because erase invalidates the iterator. The code is erased before the deadline is
  // checked, so even an expired one is used up by the first attempt.
  Pending p = it->second;
  ssoCodes_.erase(it);
  const Account* a = FindAccount(p.account);
  if (a == nullptr || Clock::now() >= p.expires) return std::nullopt;
  return std::make_pair(a, p.tenantId);
}

// Makes one code per membership, all sharing one tempToken and one deadline; the "demo" account,
// with two memberships, gets two entries. No entry is marked current when currentTenantId matches
// none of them.
Selection Accounts::BeginSelection(const Account& a, std::string_view currentTenantId) {
  Selection sel;
  sel.tempToken = "tmp_" + RandomHex(16);
  auto expires = Clock::now() + std::chrono::minutes(5);
  for (const auto& m : a.tenants) {
    SelectionEntry e;
    e.tempCode = RandomHex(8);
    e.tenant = TenantByID(m.tenantId);
    e.current = m.tenantId == currentTenantId;
    tempCodes_[e.tempCode] = Pending{a.name, m.tenantId, sel.tempToken, expires};
    sel.entries.push_back(std::move(e));
  }
  return sel;
}

std::optional<std::pair<const Account*, const Membership*>> Accounts::RedeemTempCode(
    std::string_view tempCode, std::string_view tempToken) {
  auto it = tempCodes_.find(tempCode);
  // A code presented with the wrong tempToken is refused but stays stored, so the right pair still
  // works afterwards.
  if (it == tempCodes_.end() || it->second.tempToken != tempToken) return std::nullopt;
  // The copy must outlive the entry: the erase below removes that entry while still comparing
  // against p.tempToken.
  Pending p = it->second;
  // Every code of the list is used up together.
  std::erase_if(tempCodes_, [&](const auto& kv) { return kv.second.tempToken == p.tempToken; });
  const Account* a = FindAccount(p.account);
  if (a == nullptr || Clock::now() >= p.expires) return std::nullopt;
  const Membership* m = MembershipOf(*a, p.tenantId);
  if (m == nullptr) return std::nullopt;
  return std::make_pair(a, m);
}

}  // namespace qor::sandbox
