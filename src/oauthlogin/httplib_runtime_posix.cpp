/*
 * Fills the HttplibAPI table by opening the shared library with dlopen and looking up each member
 * by its mangled name. LoadHttplibAPI runs load once and keeps its outcome; LoadedServer then
 * builds and destroys an httplib::Server in its own storage through that table.
 */
#include "oauthlogin/httplib_runtime.h"

#include <dlfcn.h>

#include <mutex>

namespace qor::oauthlogin {
namespace {

// The library's soname and the (Itanium-mangled) names of the members used; a mangled name
// encodes the parameter types, so a mismatch is a missing symbol, never a wrong call.
constexpr const char* kLibraryNames[] = {"libcpp-httplib.so.0.11", "libcpp-httplib.so"};

Result<const HttplibAPI*> load() {
  void* handle = nullptr;
  std::string loaderError;
  for (const char* name : kLibraryNames) {
    // RTLD_NOW resolves the library's own undefined functions here, so a missing dependency fails
    // the load instead of a later call; RTLD_LOCAL keeps its symbols out of global lookup.
    handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) break;
    const char* e = ::dlerror();
    // Only the first message is kept, so a failure of the second name does not hide why the first
    // one failed.
    if (loaderError.empty() && e != nullptr) loaderError = e;
  }
  if (handle == nullptr) return Fail("load cpp-httplib: " + loaderError);
  // Static because callers keep the pointer; the handle is never closed, as the table's functions
  // need the library mapped.
  static HttplibAPI api;
  std::string missing;
  // Takes the function type from the slot itself. A miss does not stop the lookups, but the first
  // one is remembered and keeps a partly filled table from being returned.
  auto bind = [&](auto& slot, const char* symbol) {
    void* p = ::dlsym(handle, symbol);
    if (p == nullptr && missing.empty()) missing = symbol;
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(p);
  };
  bind(api.construct, "_ZN7httplib6ServerC1Ev");
  bind(api.destroy, "_ZN7httplib6ServerD1Ev");
  bind(api.setPreRoutingHandler,
       "_ZN7httplib6Server23set_pre_routing_handlerESt8functionIFNS0_15HandlerResponseERKNS_"
       "7RequestERNS_8ResponseEEE");
  bind(api.setSocketOptions, "_ZN7httplib6Server18set_socket_optionsESt8functionIFviEE");
  bind(api.setKeepAliveMaxCount, "_ZN7httplib6Server24set_keep_alive_max_countEm");
  bind(api.setKeepAliveTimeout, "_ZN7httplib6Server22set_keep_alive_timeoutEl");
  bind(api.setReadTimeout, "_ZN7httplib6Server16set_read_timeoutEll");
  bind(api.setWriteTimeout, "_ZN7httplib6Server17set_write_timeoutEll");
  bind(api.bindToPort,
       "_ZN7httplib6Server12bind_to_portERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEii");
  bind(api.bindToAnyPort,
       "_ZN7httplib6Server16bind_to_any_portERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE"
       "Ei");
  bind(api.listenAfterBind, "_ZN7httplib6Server17listen_after_bindEv");
  bind(api.stop, "_ZN7httplib6Server4stopEv");
  bind(api.isRunning, "_ZNK7httplib6Server10is_runningEv");
  if (!missing.empty()) return Fail("load cpp-httplib: missing symbol " + missing);
  return &api;
}

}  // namespace

Result<const HttplibAPI*> LoadHttplibAPI() {
  static std::once_flag once;
  static Result<const HttplibAPI*> result = Fail("load cpp-httplib: not loaded");
  // A failed load is remembered too and is not tried again.
  std::call_once(once, [] { result = load(); });
  return result;
}

Result<std::unique_ptr<LoadedServer>> LoadedServer::Create() {
  auto api = LoadHttplibAPI();
  if (!api) return std::unexpected(api.error());
  return std::unique_ptr<LoadedServer>(new LoadedServer(*api));
}

LoadedServer::LoadedServer(const HttplibAPI* api) : api_(api) {
  api_->construct(get());
}

LoadedServer::~LoadedServer() {
  api_->destroy(get());
}

}  // namespace qor::oauthlogin
