/*
 * Adapts the keyring functions to the credential store interface: the methods pass the held
 * environment, the fixed service name and the token reference as account, then put their own
 * operation's wording in front of a failure. Where neither the Linux nor the Windows branch
 * applies, stubs defined here fail instead, so callers take the same error path as for a broken
 * keyring.
 */
#include "config/keyring_store.h"

#include "text/ascii.h"

namespace qor::config {

Result<void> keyringStore::SaveToken(const std::string& ref, const std::string& token) {
  // The limit is inclusive and counts bytes: 2560 pass, 2561 fail before the keyring is called.
  if (token.size() > kKeyringMaxSecretBytes) {
    return Failf("store token in OS keyring: token of {} bytes exceeds the {}-byte limit",
                 token.size(), kKeyringMaxSecretBytes);
  }
  if (auto r = keyring::Set(env_, kKeyringService, ref, token); !r) {
    return FailWrap(r.error(), "store token in OS keyring");
  }
  return {};
}

Result<std::string> keyringStore::LoadToken(const std::string& ref) {
  auto secret = keyring::Get(env_, kKeyringService, ref);
  if (!secret) return FailWrap(secret.error(), "load token from OS keyring");
  // The outer result says whether the lookup worked, the inner optional whether an entry exists.
  if (!*secret) {
    return Fail(Error::WithPayload("load token from OS keyring: secret not found in keyring",
                                   TokenNotFound{}));
  }
  // SaveToken stores the token untrimmed, so surrounding whitespace is dropped here.
  return std::string(text::TrimASCIISpace(**secret));
}

Result<void> keyringStore::DeleteToken(const std::string& ref) {
  auto deleted = keyring::Delete(env_, kKeyringService, ref);
  if (!deleted) return FailWrap(deleted.error(), "delete token from OS keyring");
  return {};
}

#if !defined(__linux__) && !defined(_WIN32)
// Platforms without an implementation: the keyring is never available, so tokens go to the
// credentials file.
namespace keyring {
namespace {
Error unsupported() {
  return Error("no OS credential store is supported on this platform");
}
}  // namespace
Result<void> Set(const sys::Environment&, std::string_view, std::string_view, std::string_view) {
  return Fail(unsupported());
}
Result<std::optional<std::string>> Get(const sys::Environment&, std::string_view,
                                       std::string_view) {
  return Fail(unsupported());
}
Result<bool> Delete(const sys::Environment&, std::string_view, std::string_view) {
  return Fail(unsupported());
}
}  // namespace keyring
#endif

}  // namespace qor::config
