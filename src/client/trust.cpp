#include "client/trust.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "text/ascii.h"
#include "text/quote.h"

namespace qor::client {
namespace {

#if !defined(_WIN32)
constexpr const char* kSystemCertDir = "/etc/ssl/certs";

// OpenSSL looks certificates up by hash in /etc/ssl/certs, which is much cheaper than loading
// the whole bundle on every run; without hashed links we fall back to libcurl's bundle.
bool useHashedCertDir() {
  static const bool hashed = [] {
    std::error_code ec;
    std::filesystem::directory_iterator it(kSystemCertDir, ec);
    if (ec) return false;
    for (const auto& entry : it) {
      std::string name = entry.path().filename().string();
      if (name.size() == 10 && name.ends_with(".0") &&
          std::all_of(name.begin(), name.begin() + 8,
                      [](unsigned char c) { return std::isxdigit(c) != 0; })) {
        return true;
      }
    }
    return false;
  }();
  return hashed;
}
#endif

TrustStore& current() {
  static TrustStore trust;
  return trust;
}

std::string trimmedVar(const sys::Environment& env, std::string_view name) {
  const std::string value = env.Get(std::string(name));
  return std::string(text::TrimASCIISpace(value));
}

}  // namespace

TrustStore TrustStoreFrom(const sys::Environment& env) {
  TrustStore t;
  for (std::string_view var : {kCertFileVar, kCurlBundleVar}) {
    t.file = trimmedVar(env, var);
    if (!t.file.empty()) {
      t.fileVar = std::string(var);
      break;
    }
  }
  t.dir = trimmedVar(env, kCertDirVar);
  return t;
}

void UseTrustStore(TrustStore trust) {
  current() = std::move(trust);
}

const TrustStore& CurrentTrustStore() {
  return current();
}

void ApplyTrustStore(const CurlAPI& api, CURL* h) {
  api.SetLong(h, CURLOPT_SSL_VERIFYPEER, 1L);
  api.SetLong(h, CURLOPT_SSL_VERIFYHOST, 2L);
  const TrustStore& t = current();
#if defined(_WIN32)
  // Schannel verifies against the Windows certificate store unless a file is named; it has no
  // directory of hashed certificates, so SSL_CERT_DIR has no effect here.
  if (!t.file.empty()) api.SetStr(h, CURLOPT_CAINFO, t.file.c_str());
  // Schannel also asks whether the certificate was revoked; a revocation server that cannot be
  // reached (offline, a closed network) must not fail every request.
  api.SetLong(h, CURLOPT_SSL_OPTIONS, CURLSSLOPT_REVOKE_BEST_EFFORT);
#else
  const bool hashed = useHashedCertDir();
  // The file is read whole at the start of each connection; the directories (OpenSSL takes a
  // list separated by ':') are searched in order by hash, the system's last.
  if (!t.file.empty()) {
    api.SetStr(h, CURLOPT_CAINFO, t.file.c_str());
  } else if (hashed) {
    api.SetPtr(h, CURLOPT_CAINFO, nullptr);
  }
  std::string dirs = t.dir;
  if (hashed) {
    if (!dirs.empty()) dirs += ':';
    dirs += kSystemCertDir;
  }
  if (!dirs.empty()) api.SetStr(h, CURLOPT_CAPATH, dirs.c_str());
#endif
}

std::string ExplainTrustFailure(CURLcode rc, std::string detail) {
  const TrustStore& t = current();
  if (rc == CURLE_SSL_CACERT_BADFILE && !t.file.empty()) {
    detail +=
        " (" + t.fileVar + "=" + text::Quote(t.file) + " cannot be read as a certificate bundle)";
  }
  return detail;
}

}  // namespace qor::client
