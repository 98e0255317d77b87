/*
 * Fills the CurlAPI table by opening the shared library and looking up each function by name. The
 * required functions stand in one && chain, so the first missing one stops the lookups and its
 * name ends up in the returned error. curl_url_strerror and the share functions are optional, and
 * their slots stay null when absent.
 */
#include "client/curl_api.h"

#include <dlfcn.h>

namespace qor::client {
namespace {

// F is deduced from the slot, so the cast takes the field's own function type. On failure the slot
// is left as it was, which for a fresh CurlAPI means nullptr.
template <class F>
bool resolve(void* lib, const char* name, F& slot, std::string& err) {
  void* sym = dlsym(lib, name);
  if (sym == nullptr) {
    if (err.empty()) err = fmt::format("missing function {}", name);
    return false;
  }
  slot = reinterpret_cast<F>(sym);
  return true;
}

}  // namespace

Result<CurlAPI> BindCurlAPI() {
  // Lazy binding: the libraries below libcurl bind only the functions a request calls, which
  // saves about a millisecond of symbol lookups per run.
  void* lib = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_LOCAL);
  if (lib == nullptr) {
    // Reading dlerror also clears it, so the message is fetched once and kept.
    const char* why = dlerror();
    return Failf("load libcurl: {}", why != nullptr ? why : "libcurl.so.4 not found");
  }
  CurlAPI api;
  std::string err;
  bool ok = resolve(lib, "curl_global_init", api.global_init, err) &&
            resolve(lib, "curl_version_info", api.version_info, err) &&
            resolve(lib, "curl_easy_init", api.easy_init, err) &&
            resolve(lib, "curl_easy_setopt", api.easy_setopt, err) &&
            resolve(lib, "curl_easy_perform", api.easy_perform, err) &&
            resolve(lib, "curl_easy_getinfo", api.easy_getinfo, err) &&
            resolve(lib, "curl_easy_reset", api.easy_reset, err) &&
            resolve(lib, "curl_easy_cleanup", api.easy_cleanup, err) &&
            resolve(lib, "curl_easy_strerror", api.easy_strerror, err) &&
            resolve(lib, "curl_slist_append", api.slist_append, err) &&
            resolve(lib, "curl_slist_free_all", api.slist_free_all, err) &&
            resolve(lib, "curl_url", api.url, err) &&
            resolve(lib, "curl_url_cleanup", api.url_cleanup, err) &&
            resolve(lib, "curl_url_set", api.url_set, err) &&
            resolve(lib, "curl_url_get", api.url_get, err) &&
            resolve(lib, "curl_free", api.free, err);
  if (!ok) return Failf("load libcurl: {}", err);
  std::string ignored;
  resolve(lib, "curl_url_strerror", api.url_strerror, ignored);
  // All three or none: newShare tests only share_init before it calls the others, so if just
  // share_setopt were missing, a share_init left set would lead to a call through a null pointer.
  if (!resolve(lib, "curl_share_init", api.share_init, ignored) ||
      !resolve(lib, "curl_share_setopt", api.share_setopt, ignored) ||
      !resolve(lib, "curl_share_cleanup", api.share_cleanup, ignored)) {
    api.share_init = nullptr;
    api.share_setopt = nullptr;
    api.share_cleanup = nullptr;
  }
  return api;
}

}  // namespace qor::client
