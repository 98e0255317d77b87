// The Windows Credential Manager: generic credentials with the target name "<service>:<account>",
// the user name <account> and the secret as the blob, persisted for the local machine.
#include <windows.h>
// windows.h first: wincred.h needs its types.
#include <wincred.h>

#include "config/keyring_store.h"
#include "sys/windows_text.h"

#if defined(_MSC_VER)
#pragma comment(lib, "advapi32.lib")
#endif

namespace qor::config::keyring {

namespace {

// Set, Get and Delete must all build the name here, since it is the key an entry is found by:
// service "qor-cli" and account "work" give "qor-cli:work".
std::wstring targetName(std::string_view service, std::string_view account) {
  return sys::Widen(std::string(service) + ":" + std::string(account));
}

// Reads the thread's last error code, so it has to run before another Windows call can overwrite
// that code.
Error lastError(std::string_view what) {
  return Error(fmt::format("{}: {}", what, sys::WindowsErrorText(GetLastError())));
}

}  // namespace

Result<void> Set(const sys::Environment&, std::string_view service, std::string_view account,
                 std::string_view secret) {
  // Counts bytes, not characters: 2560 pass and 2561 fail before the store is touched.
  if (secret.size() > kKeyringMaxSecretBytes) {
    return Failf("secret of {} bytes exceeds the {}-byte limit", secret.size(),
                 kKeyringMaxSecretBytes);
  }
  // cred only points into target and user, so both must outlive the CredWriteW call.
  std::wstring target = targetName(service, account);
  std::wstring user = sys::Widen(account);
  CREDENTIALW cred{};
  cred.Type = CRED_TYPE_GENERIC;
  cred.TargetName = target.data();
  cred.UserName = user.data();
  cred.CredentialBlobSize = static_cast<DWORD>(secret.size());
  cred.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(secret.data()));
  cred.Persist = CRED_PERSIST_LOCAL_MACHINE;
  if (!CredWriteW(&cred, 0)) return Fail(lastError("write credential"));
  return {};
}

Result<std::optional<std::string>> Get(const sys::Environment&, std::string_view service,
                                       std::string_view account) {
  std::wstring target = targetName(service, account);
  PCREDENTIALW cred = nullptr;
  if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &cred)) {
    // A missing entry is a successful, empty result, which callers can tell apart from a store
    // that failed.
    if (GetLastError() == ERROR_NOT_FOUND) return std::optional<std::string>();
    return Fail(lastError("read credential"));
  }
  // The blob has no terminator, so its size sets the length. The copy must be made before CredFree
  // releases the block.
  std::string secret(reinterpret_cast<const char*>(cred->CredentialBlob), cred->CredentialBlobSize);
  CredFree(cred);
  return std::optional<std::string>(std::move(secret));
}

Result<bool> Delete(const sys::Environment&, std::string_view service, std::string_view account) {
  std::wstring target = targetName(service, account);
  if (!CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0)) {
    // Nothing to delete is not an error here; false reports it.
    if (GetLastError() == ERROR_NOT_FOUND) return false;
    return Fail(lastError("delete credential"));
  }
  return true;
}

}  // namespace qor::config::keyring
