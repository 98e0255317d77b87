// libcurl on Windows: linked statically (Schannel for TLS), so the table points at the
// library's own functions and nothing is loaded at run time.
#include "client/curl_api.h"

namespace qor::client {

Result<CurlAPI> BindCurlAPI() {
  CurlAPI api;
  api.global_init = curl_global_init;
  api.version_info = curl_version_info;
  api.easy_init = curl_easy_init;
  api.easy_setopt = curl_easy_setopt;
  api.easy_perform = curl_easy_perform;
  api.easy_getinfo = curl_easy_getinfo;
  api.easy_reset = curl_easy_reset;
  api.easy_cleanup = curl_easy_cleanup;
  api.easy_strerror = curl_easy_strerror;
  api.slist_append = curl_slist_append;
  api.slist_free_all = curl_slist_free_all;
  api.url = curl_url;
  api.url_cleanup = curl_url_cleanup;
  api.url_set = curl_url_set;
  // 7.88 declares the handle non-const; the function only reads it.
  api.url_get = [](const CURLU* u, CURLUPart part, char** out, unsigned int flags) {
    return curl_url_get(const_cast<CURLU*>(u), part, out, flags);
  };
  api.free = curl_free;
  api.url_strerror = curl_url_strerror;
  api.share_init = curl_share_init;
  api.share_setopt = curl_share_setopt;
  api.share_cleanup = curl_share_cleanup;
  return api;
}

}  // namespace qor::client
