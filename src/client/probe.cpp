#include "client/probe.h"

#include <ctime>
#include <memory>

#include "client/curl_api.h"
#include "client/trust.h"
#include "text/ascii.h"

namespace qor::client {
namespace {

std::size_t discardBody(char*, std::size_t size, std::size_t count, void*) {
  return size * count;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
  std::string_view line(data, size * count);
  auto colon = line.find(':');
  if (colon != std::string_view::npos &&
      text::ToLowerASCII(std::string(line.substr(0, colon))) == "date") {
    *static_cast<std::string*>(user) = std::string(text::TrimASCIISpace(line.substr(colon + 1)));
  }
  return size * count;
}

std::chrono::microseconds timeOf(const CurlAPI& api, CURL* h, CURLINFO what) {
  curl_off_t us = 0;
  if (api.easy_getinfo(h, what, &us) != CURLE_OK) return std::chrono::microseconds(0);
  return std::chrono::microseconds(us);
}

// The phase a failed transfer stopped in: by its code, else by the last phase it finished.
ProbePhase failedPhase(CURLcode code, const ProbeResult& r) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return ProbePhase::DNS;
    case CURLE_COULDNT_CONNECT:
      return ProbePhase::TCP;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
      return ProbePhase::TLS;
    default:
      break;
  }
  if (r.dns.count() == 0) return ProbePhase::DNS;
  if (r.connect.count() == 0) return ProbePhase::TCP;
  if (r.tls && r.handshake.count() == 0) return ProbePhase::TLS;
  return ProbePhase::HTTP;
}

}  // namespace

const char* PhaseName(ProbePhase phase) {
  switch (phase) {
    case ProbePhase::DNS:
      return "DNS";
    case ProbePhase::TCP:
      return "TCP";
    case ProbePhase::TLS:
      return "TLS";
    case ProbePhase::HTTP:
      return "HTTP";
    case ProbePhase::Done:
      return "done";
  }
  return "";
}

Result<ProbeResult> Probe(const std::string& url, std::chrono::milliseconds limit) {
  auto loaded = LoadCurlAPI();
  if (!loaded) return std::unexpected(loaded.error());
  const CurlAPI& api = **loaded;
  std::unique_ptr<CURL, void (*)(CURL*)> h(api.easy_init(), api.easy_cleanup);
  if (!h) return Fail("probe: cannot create a transfer");

  ProbeResult r;
  r.tls = text::ToLowerASCII(url.substr(0, 8)) == "https://";
  char errbuf[CURL_ERROR_SIZE] = {0};
  api.SetStr(h.get(), CURLOPT_URL, url.c_str());
  api.SetLong(h.get(), CURLOPT_NOSIGNAL, 1L);
  if (api.versionNum >= 0x075500) {
    api.SetStr(h.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  } else {
    api.SetLong(h.get(), CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
  }
  api.SetLong(h.get(), CURLOPT_FOLLOWLOCATION, 0L);
  ApplyTrustStore(api, h.get());
  api.SetLong(h.get(), CURLOPT_HTTPGET, 1L);
  api.SetLong(h.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(limit.count()));
  api.SetPtr(h.get(), CURLOPT_ERRORBUFFER, errbuf);
  api.SetPtr(h.get(), CURLOPT_WRITEFUNCTION, reinterpret_cast<const void*>(&discardBody));
  api.SetPtr(h.get(), CURLOPT_HEADERFUNCTION, reinterpret_cast<const void*>(&onHeader));
  api.SetPtr(h.get(), CURLOPT_HEADERDATA, &r.date);

  CURLcode code = api.easy_perform(h.get());
  r.dns = timeOf(api, h.get(), CURLINFO_NAMELOOKUP_TIME_T);
  r.connect = timeOf(api, h.get(), CURLINFO_CONNECT_TIME_T);
  r.handshake = r.tls ? timeOf(api, h.get(), CURLINFO_APPCONNECT_TIME_T) : r.connect;
  r.firstByte = timeOf(api, h.get(), CURLINFO_STARTTRANSFER_TIME_T);
  r.total = timeOf(api, h.get(), CURLINFO_TOTAL_TIME_T);
  if (code != CURLE_OK) {
    r.reached = failedPhase(code, r);
    r.failure = ExplainTrustFailure(code, errbuf[0] != '\0' ? errbuf : api.easy_strerror(code));
    return r;
  }
  api.easy_getinfo(h.get(), CURLINFO_RESPONSE_CODE, &r.status);
  r.reached = ProbePhase::Done;
  return r;
}

std::optional<std::int64_t> ParseHTTPDate(const std::string& text) {
  std::tm tm{};
  const char* end = ::strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
  if (end == nullptr || *end != '\0') return std::nullopt;
  return static_cast<std::int64_t>(::timegm(&tm));
}

}  // namespace qor::client
