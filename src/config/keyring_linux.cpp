// The Secret Service (D-Bus org.freedesktop.secrets) through libsecret. libsecret and GLib are
// loaded with dlopen on the first keyring operation of a run, so runs that never touch the
// keyring never load them. Every operation opens a Secret Service session on the session bus
// named by DBUS_SESSION_BUS_ADDRESS (a bus is never started), runs on a worker thread and is
// abandoned (and cancelled) when it takes longer than kKeyringTimeout. Nothing here unlocks a
// collection or creates one, so no prompt is ever shown: a locked keyring is reported as an error.
#include <dlfcn.h>
#include <libsecret/secret.h>

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "config/keyring_store.h"
#include "text/ascii.h"

namespace qor::config::keyring {

namespace {

// The functions used, looked up in libsecret-1.so.0 and the GLib libraries it depends on.
struct Api {
  std::string loadError;  // empty when every function was found
  decltype(&::g_object_ref) objectRef = nullptr;
  decltype(&::g_object_unref) objectUnref = nullptr;
  decltype(&::g_error_free) errorFree = nullptr;
  decltype(&::g_cancellable_new) cancellableNew = nullptr;
  decltype(&::g_cancellable_cancel) cancellableCancel = nullptr;
  decltype(&::g_hash_table_new) hashTableNew = nullptr;
  decltype(&::g_hash_table_insert) hashTableInsert = nullptr;
  decltype(&::g_hash_table_unref) hashTableUnref = nullptr;
  decltype(&(::g_str_hash)) strHash = nullptr;
  decltype(&(::g_str_equal)) strEqual = nullptr;
  decltype(&::g_list_free_full) listFreeFull = nullptr;
  decltype(&::g_bus_get_sync) busGet = nullptr;
  decltype(&::g_dbus_connection_set_exit_on_close) setExitOnClose = nullptr;
  decltype(&::g_dbus_proxy_get_object_path) proxyObjectPath = nullptr;
  decltype(&::secret_service_get_type) serviceType = nullptr;
  decltype(&::secret_service_open_sync) serviceOpen = nullptr;
  decltype(&::secret_service_search_sync) search = nullptr;
  decltype(&::secret_service_store_sync) store = nullptr;
  decltype(&::secret_service_clear_sync) clear = nullptr;
  decltype(&::secret_collection_for_alias_sync) collectionForAlias = nullptr;
  decltype(&::secret_collection_get_locked) collectionLocked = nullptr;
  decltype(&::secret_item_get_locked) itemLocked = nullptr;
  decltype(&::secret_item_get_secret) itemSecret = nullptr;
  decltype(&::secret_value_new) valueNew = nullptr;
  decltype(&::secret_value_get) valueGet = nullptr;
  decltype(&::secret_value_unref) valueUnref = nullptr;
};

template <class F>
bool bind(void* lib, const char* name, F& fn) {
  fn = reinterpret_cast<F>(::dlsym(lib, name));
  return fn != nullptr;
}

// Loaded once per process and never unloaded (GLib cannot be). Worker threads may outlive
// main, so the table is never destroyed.
const Api& api() {
  static const Api* loaded = [] {
    auto* a = new Api();
    void* lib = ::dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (lib == nullptr) {
      const char* why = ::dlerror();
      a->loadError = fmt::format("load libsecret: {}", why != nullptr ? why : "unknown error");
      return a;
    }
    const char* missing = nullptr;
    auto need = [&](const char* name, auto& fn) {
      if (missing == nullptr && !bind(lib, name, fn)) missing = name;
    };
    need("g_object_ref", a->objectRef);
    need("g_object_unref", a->objectUnref);
    need("g_error_free", a->errorFree);
    need("g_cancellable_new", a->cancellableNew);
    need("g_cancellable_cancel", a->cancellableCancel);
    need("g_hash_table_new", a->hashTableNew);
    need("g_hash_table_insert", a->hashTableInsert);
    need("g_hash_table_unref", a->hashTableUnref);
    need("g_str_hash", a->strHash);
    need("g_str_equal", a->strEqual);
    need("g_list_free_full", a->listFreeFull);
    need("g_bus_get_sync", a->busGet);
    need("g_dbus_connection_set_exit_on_close", a->setExitOnClose);
    need("g_dbus_proxy_get_object_path", a->proxyObjectPath);
    need("secret_service_get_type", a->serviceType);
    need("secret_service_open_sync", a->serviceOpen);
    need("secret_service_search_sync", a->search);
    need("secret_service_store_sync", a->store);
    need("secret_service_clear_sync", a->clear);
    need("secret_collection_for_alias_sync", a->collectionForAlias);
    need("secret_collection_get_locked", a->collectionLocked);
    need("secret_item_get_locked", a->itemLocked);
    need("secret_item_get_secret", a->itemSecret);
    need("secret_value_new", a->valueNew);
    need("secret_value_get", a->valueGet);
    need("secret_value_unref", a->valueUnref);
    if (missing != nullptr) a->loadError = fmt::format("libsecret lacks {}", missing);
    return a;
  }();
  return *loaded;
}

// Entries carry the attributes service and account; the schema name is not matched, so
// entries written by other tools under the same attributes are found too.
const SecretSchema* schema() {
  static const SecretSchema s = [] {
    SecretSchema s{};
    s.name = "org.freedesktop.Secret.Generic";
    s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
    s.attributes[0].name = "service";
    s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
    s.attributes[1].name = "account";
    s.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
    return s;
  }();
  return &s;
}

// An Error from a GError (which is freed).
Error fromGError(std::string_view what, GError* err) {
  std::string reason = err != nullptr && err->message != nullptr ? err->message : "unknown error";
  if (err != nullptr) api().errorFree(err);
  return Error(fmt::format("{}: {}", what, reason));
}

// One connection to the Secret Service with an open session, released on destruction.
class Connection {
 public:
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    const Api& a = api();
    if (service_ != nullptr) a.objectUnref(service_);
    if (bus_ != nullptr) a.objectUnref(bus_);
  }

  Result<void> open(GCancellable* cancel) {
    const Api& a = api();
    GError* err = nullptr;
    bus_ = a.busGet(G_BUS_TYPE_SESSION, cancel, &err);
    if (bus_ == nullptr) return Fail(fromGError("connect to the session bus", err));
    // The shared bus connection would otherwise end the process when the bus goes away.
    a.setExitOnClose(bus_, FALSE);
    service_ = a.serviceOpen(a.serviceType(), nullptr, SECRET_SERVICE_OPEN_SESSION, cancel, &err);
    if (service_ == nullptr) return Fail(fromGError("open the Secret Service", err));
    return {};
  }

  SecretService* service() const { return service_; }

 private:
  GDBusConnection* bus_ = nullptr;
  SecretService* service_ = nullptr;
};

// The attributes of one entry, pointing into the given strings.
class Attributes {
 public:
  Attributes(const std::string& service, const std::string& account) {
    const Api& a = api();
    table_ = a.hashTableNew(a.strHash, a.strEqual);
    a.hashTableInsert(table_, const_cast<char*>("service"), const_cast<char*>(service.c_str()));
    a.hashTableInsert(table_, const_cast<char*>("account"), const_cast<char*>(account.c_str()));
  }
  ~Attributes() { api().hashTableUnref(table_); }
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
  GHashTable* get() const { return table_; }

 private:
  GHashTable* table_ = nullptr;
};

// What a search found: the secret of the first unlocked entry, and whether any entry was
// locked.
struct Found {
  std::size_t entries = 0;
  bool locked = false;
  std::optional<std::string> secret;
};

Result<Found> searchEntries(Connection& c, const std::string& service, const std::string& account,
                            bool loadSecrets, GCancellable* cancel) {
  const Api& a = api();
  Attributes attrs(service, account);
  int flags = SECRET_SEARCH_ALL | (loadSecrets ? SECRET_SEARCH_LOAD_SECRETS : 0);
  GError* err = nullptr;
  GList* items = a.search(c.service(), schema(), attrs.get(), static_cast<SecretSearchFlags>(flags),
                          cancel, &err);
  if (err != nullptr) return Fail(fromGError("search the keyring", err));
  Found found;
  for (GList* l = items; l != nullptr; l = l->next) {
    auto* item = static_cast<SecretItem*>(l->data);
    ++found.entries;
    if (a.itemLocked(item)) {
      found.locked = true;
      continue;
    }
    if (!loadSecrets || found.secret) continue;
    if (SecretValue* value = a.itemSecret(item)) {
      gsize length = 0;
      const gchar* bytes = a.valueGet(value, &length);
      found.secret = std::string(bytes != nullptr ? bytes : "", bytes != nullptr ? length : 0);
      a.valueUnref(value);
    }
  }
  a.listFreeFull(items, a.objectUnref);
  return found;
}

// The state a worker shares with the caller that may abandon it.
template <class T>
struct Outcome {
  std::mutex mu;
  std::condition_variable cv;
  std::optional<Result<T>> result;
};

// Addresses whose Secret Service did not answer in time, with the error to repeat, so that a
// run with several profiles waits at most once.
struct SilentBuses {
  std::mutex mu;
  std::map<std::string, std::string> errors;
};
SilentBuses& silentBuses() {
  static auto* buses = new SilentBuses();  // never destroyed: workers may outlive main
  return *buses;
}

// The session bus address of the run. GLib connects to the bus named by the process's own
// DBUS_SESSION_BUS_ADDRESS (and would start a bus when it is unset), so the keyring is used
// only when the run's environment names a bus and it is the one GLib will use.
Result<std::string> sessionBusAddress(const sys::Environment& env) {
  std::string address = env.Get("DBUS_SESSION_BUS_ADDRESS");
  if (text::TrimASCIISpace(address).empty()) {
    return Fail("no session bus (DBUS_SESSION_BUS_ADDRESS is not set)");
  }
  const char* processAddress = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (processAddress == nullptr || address != processAddress) {
    return Fail("the session bus of this run is not the one of the process");
  }
  if (address.find("autolaunch:") != std::string::npos) {
    return Fail("the session bus address asks to start a bus, which is not done");
  }
  return address;
}

// Runs op on a worker thread with a fresh Secret Service session and waits at most
// kKeyringTimeout; past that the worker is cancelled and abandoned.
template <class T>
Result<T> runBounded(const sys::Environment& env,
                     std::function<Result<T>(Connection&, GCancellable*)> op) {
  auto address = sessionBusAddress(env);
  if (!address) return Fail(address.error());
  SilentBuses& silent = silentBuses();
  {
    std::lock_guard lock(silent.mu);
    if (auto it = silent.errors.find(*address); it != silent.errors.end()) {
      return Fail(it->second);
    }
  }
  const Api& a = api();
  if (!a.loadError.empty()) return Fail(a.loadError);

  auto outcome = std::make_shared<Outcome<T>>();
  GCancellable* cancel = a.cancellableNew();
  (void)a.objectRef(cancel);  // one reference for the worker, one for this caller
  try {
    std::thread([outcome, cancel, op = std::move(op)] {
      Result<T> r = [&]() -> Result<T> {
        Connection c;
        if (auto opened = c.open(cancel); !opened) return Fail(opened.error());
        return op(c, cancel);
      }();
      {
        std::lock_guard lock(outcome->mu);
        outcome->result = std::move(r);
      }
      outcome->cv.notify_all();
      api().objectUnref(cancel);
    }).detach();
  } catch (const std::system_error& e) {
    a.objectUnref(cancel);
    a.objectUnref(cancel);
    return Failf("start keyring worker: {}", e.what());
  }

  std::unique_lock lock(outcome->mu);
  bool done =
      outcome->cv.wait_for(lock, kKeyringTimeout, [&] { return outcome->result.has_value(); });
  if (done) {
    Result<T> r = std::move(*outcome->result);
    lock.unlock();
    a.objectUnref(cancel);
    return r;
  }
  lock.unlock();
  a.cancellableCancel(cancel);
  a.objectUnref(cancel);
  std::string message =
      fmt::format("the Secret Service did not answer within {} ms", kKeyringTimeout.count());
  std::lock_guard silentLock(silent.mu);
  silent.errors[*address] = message;
  return Fail(message);
}

}  // namespace

Result<void> Set(const sys::Environment& env, std::string_view service, std::string_view account,
                 std::string_view secret) {
  return runBounded<void>(
      env,
      [svc = std::string(service), acct = std::string(account), value = std::string(secret)](
          Connection& c, GCancellable* cancel) -> Result<void> {
        const Api& a = api();
        GError* err = nullptr;
        SecretCollection* collection =
            a.collectionForAlias(c.service(), "default", SECRET_COLLECTION_NONE, cancel, &err);
        if (err != nullptr) return Fail(fromGError("find the default keyring", err));
        if (collection == nullptr) return Fail("the Secret Service has no default keyring");
        bool locked = a.collectionLocked(collection);
        const gchar* path = a.proxyObjectPath(reinterpret_cast<GDBusProxy*>(collection));
        std::string collectionPath = path != nullptr ? path : "";
        a.objectUnref(collection);
        if (locked) return Fail("the default keyring is locked");

        Attributes attrs(svc, acct);
        SecretValue* secretValue =
            a.valueNew(value.data(), static_cast<gssize>(value.size()), "text/plain");
        std::string label = fmt::format("{} token {}", svc, acct);
        bool ok = a.store(c.service(), schema(), attrs.get(), collectionPath.c_str(), label.c_str(),
                          secretValue, cancel, &err);
        a.valueUnref(secretValue);
        if (!ok) return Fail(fromGError("store the secret", err));
        return {};
      });
}

Result<std::optional<std::string>> Get(const sys::Environment& env, std::string_view service,
                                       std::string_view account) {
  using Out = std::optional<std::string>;
  return runBounded<Out>(env,
                         [svc = std::string(service), acct = std::string(account)](
                             Connection& c, GCancellable* cancel) -> Result<Out> {
                           auto found = searchEntries(c, svc, acct, true, cancel);
                           if (!found) return Fail(found.error());
                           if (found->secret) return found->secret;
                           if (found->locked)
                             return Fail("the keyring holding the entry is locked");
                           return Out();
                         });
}

Result<bool> Delete(const sys::Environment& env, std::string_view service,
                    std::string_view account) {
  return runBounded<bool>(env,
                          [svc = std::string(service), acct = std::string(account)](
                              Connection& c, GCancellable* cancel) -> Result<bool> {
                            auto found = searchEntries(c, svc, acct, false, cancel);
                            if (!found) return Fail(found.error());
                            if (found->entries == 0) return false;
                            if (found->locked)
                              return Fail("the keyring holding the entry is locked");
                            Attributes attrs(svc, acct);
                            GError* err = nullptr;
                            bool deleted =
                                api().clear(c.service(), schema(), attrs.get(), cancel, &err);
                            if (err != nullptr) return Fail(fromGError("delete the secret", err));
                            return deleted;
                          });
}

}  // namespace qor::config::keyring
