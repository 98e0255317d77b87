#include "client/curl_api.h"

namespace qor::client {
namespace {

Result<CurlAPI> load() {
  auto api = BindCurlAPI();
  if (!api) return api;
  if (CURLcode rc = api->global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
    return Failf("load libcurl: global init failed: {}", api->easy_strerror(rc));
  }
  if (const curl_version_info_data* v = api->version_info(CURLVERSION_NOW)) {
    api->versionNum = v->version_num;
  }
  return api;
}

}  // namespace

Result<const CurlAPI*> LoadCurlAPI() {
  // Once per process; on POSIX the library stays loaded for its life (never dlclose'd).
  static const Result<CurlAPI> api = load();
  if (!api) return std::unexpected(api.error());
  return &*api;
}

}  // namespace qor::client
