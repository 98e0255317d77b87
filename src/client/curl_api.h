// libcurl, loaded at run time: the program is not linked against libcurl or OpenSSL, so runs
// that send no request (help, completion, version, dry runs) never load them.
#pragma once

#define CURL_DISABLE_TYPECHECK 1
#define CURL_NO_OLDIES 1
// The older protocol bitmask stays in use for libcurl before 7.85.
#define CURL_DISABLE_DEPRECATION 1
#include <curl/curl.h>

#include "errors/error.h"

namespace qor::client {

// The libcurl functions the client uses, resolved from "libcurl.so.4". The variadic setopt
// and getinfo take exactly the argument types libcurl documents for each option (long,
// curl_off_t, a pointer); the typed helpers below make that hard to get wrong.
struct CurlAPI {
  CURLcode (*global_init)(long flags) = nullptr;
  curl_version_info_data* (*version_info)(CURLversion) = nullptr;
  CURL* (*easy_init)() = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_perform)(CURL*) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  void (*easy_reset)(CURL*) = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
  void (*slist_free_all)(curl_slist*) = nullptr;
  CURLU* (*url)() = nullptr;
  void (*url_cleanup)(CURLU*) = nullptr;
  CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int) = nullptr;
  CURLUcode (*url_get)(const CURLU*, CURLUPart, char**, unsigned int) = nullptr;
  void (*free)(void*) = nullptr;
  // Present from libcurl 7.80 on; nullptr before.
  const char* (*url_strerror)(CURLUcode) = nullptr;
  // The share interface, for the connections of a run (ConnectionScope); nullptr when missing.
  CURLSH* (*share_init)() = nullptr;
  CURLSHcode (*share_setopt)(CURLSH*, CURLSHoption, ...) = nullptr;
  CURLSHcode (*share_cleanup)(CURLSH*) = nullptr;
  // The loaded library's version number (0xXXYYZZ).
  unsigned int versionNum = 0;

  CURLcode SetLong(CURL* h, CURLoption o, long v) const { return easy_setopt(h, o, v); }
  CURLcode SetOff(CURL* h, CURLoption o, curl_off_t v) const { return easy_setopt(h, o, v); }
  CURLcode SetPtr(CURL* h, CURLoption o, const void* v) const { return easy_setopt(h, o, v); }
  CURLcode SetStr(CURL* h, CURLoption o, const char* v) const { return easy_setopt(h, o, v); }
};

// Loads libcurl and runs curl_global_init, once per process; later calls return the same
// table (or the same error). Fails with "load libcurl: <loader message>" when the library or
// one of its functions is missing, or "load libcurl: global init failed: <reason>".
Result<const CurlAPI*> LoadCurlAPI();

// The platform's half of LoadCurlAPI: the table filled from libcurl (resolved from the shared
// library on POSIX, the statically linked functions on Windows), not yet initialised. Fails
// with "load libcurl: <loader message>".
Result<CurlAPI> BindCurlAPI();

}  // namespace qor::client
