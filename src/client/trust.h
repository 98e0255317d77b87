// The certificate authorities a TLS peer is verified against: those named by SSL_CERT_FILE,
// CURL_CA_BUNDLE and SSL_CERT_DIR (a company's private authority, added without root), then the
// system store. Verification itself is always on.
#pragma once

#include <string>
#include <string_view>

#include "client/curl_api.h"
#include "sys/iostreams.h"

namespace qor::client {

inline constexpr std::string_view kCertFileVar = "SSL_CERT_FILE";
inline constexpr std::string_view kCertDirVar = "SSL_CERT_DIR";
inline constexpr std::string_view kCurlBundleVar = "CURL_CA_BUNDLE";

// The authorities trusted beyond the system store.
struct TrustStore {
  std::string file;     // a PEM bundle, "" for none
  std::string fileVar;  // the variable that named it
  std::string dir;      // a directory of hashed certificates (c_rehash), "" for none
};

// From the run's environment: the file of SSL_CERT_FILE, else of CURL_CA_BUNDLE, and the
// directory of SSL_CERT_DIR (values trimmed; blank ones are not set). Never fails.
TrustStore TrustStoreFrom(const sys::Environment& env);

// The authorities of every later request of the process (the run's; nothing set is the system
// store alone).
void UseTrustStore(TrustStore trust);
const TrustStore& CurrentTrustStore();

// Sets the verification options of handle h: peer and host verified, the current trust
// store's file and then directory looked at before the system store's hashed directory
// (/etc/ssl/certs) or, where that has no hashed links, libcurl's own bundle.
void ApplyTrustStore(const CurlAPI& api, CURL* h);

// detail with the variable that named the trusted file, for a failure to load it (libcurl's
// "error setting certificate file: <path>").
std::string ExplainTrustFailure(CURLcode rc, std::string detail);

}  // namespace qor::client
