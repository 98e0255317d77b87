/*
 * Scopes nest through previous_, with the innermost one in current; currentMu guards that pointer
 * and the first-use creation of a scope's share. Requests get the share from Current, and libcurl
 * calls lockShare and unlockShare around its use of the shared caches. The destructor restores the
 * previous scope before it cleans up the share.
 */
#include "client/connections.h"

#include <array>
#include <cstddef>
#include <mutex>

namespace qor::client {
namespace {

std::mutex currentMu;
ConnectionScope* current = nullptr;

// The locks libcurl takes around the shared data, one per kind.
std::array<std::mutex, CURL_LOCK_DATA_LAST> shareLocks;

void lockShare(CURL*, curl_lock_data data, curl_lock_access, void*) {
  shareLocks[static_cast<std::size_t>(data) % shareLocks.size()].lock();
}

void unlockShare(CURL*, curl_lock_data data, void*) {
  shareLocks[static_cast<std::size_t>(data) % shareLocks.size()].unlock();
}

CURLSH* newShare(const CurlAPI& api) {
  if (api.share_init == nullptr) return nullptr;
  CURLSH* s = api.share_init();
  if (s == nullptr) return nullptr;
  api.share_setopt(s, CURLSHOPT_LOCKFUNC, &lockShare);
  api.share_setopt(s, CURLSHOPT_UNLOCKFUNC, &unlockShare);
  // Sharing connections needs libcurl 7.57.
  if (api.share_setopt(s, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT) != CURLSHE_OK) {
    api.share_cleanup(s);
    return nullptr;
  }
  api.share_setopt(s, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  api.share_setopt(s, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  return s;
}

}  // namespace

ConnectionScope::ConnectionScope() {
  std::lock_guard lock(currentMu);
  previous_ = current;
  current = this;
}

ConnectionScope::~ConnectionScope() {
  {
    std::lock_guard lock(currentMu);
    if (current == this) current = previous_;
  }
  // A scope that saw no request has a null api_ as well as a null share_, so this test also
  // protects the api_ call below.
  if (share_ == nullptr || leaveToExit_) return;
  // Fails (and the cache stays) while a handle still uses it.
  (void)api_->share_cleanup(share_);
}

CURLSH* ConnectionScope::Current(const CurlAPI& api) {
  std::lock_guard lock(currentMu);
  if (current == nullptr) return nullptr;
  // api_ records that creation was tried: after a failed newShare, later requests get the null
  // share_ without trying again.
  if (current->api_ == nullptr) {
    current->api_ = &api;
    current->share_ = newShare(api);
  }
  return current->share_;
}

}  // namespace qor::client
