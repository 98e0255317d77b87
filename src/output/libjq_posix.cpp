/*
 * Resolves the jq and jv functions with dlsym into one table of typed pointers. OpenLibJQ yields
 * either a completely filled table or an error, and LoadLibJQ keeps the outcome of a single call
 * for later callers. The global jv_get_kind forwards through that same kept table.
 */
#include "output/libjq.h"

#include <dlfcn.h>

#include <string>

namespace qor::output {
namespace {

// F is deduced from the table field, so the cast takes the signature that the jq header declares.
template <typename F>
bool bind(void* handle, const char* name, F& fn) {
  fn = reinterpret_cast<F>(dlsym(handle, name));
  return fn != nullptr;
}

}  // namespace

Result<LibJQ> OpenLibJQ(const char* soname) {
  // RTLD_NOW makes unresolved symbols fail here rather than at a later call; RTLD_LOCAL keeps the
  // library's names out of global lookup.
  void* h = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  auto missing = [](const char* what) {
    return Fail(std::string("--jq needs libjq (Debian package libjq1): ") + what);
  };
  if (h == nullptr) {
    const char* why = dlerror();
    return missing(why != nullptr ? why : "the library was not found");
  }
  LibJQ jq{};
  // The chain stops at the first name not found, leaving later fields null.
  bool ok = bind(h, "jq_init", jq.init) && bind(h, "jq_teardown", jq.teardown) &&
            bind(h, "jq_set_error_cb", jq.setErrorCallback) &&
            bind(h, "jq_set_debug_cb", jq.setDebugCallback) &&
            bind(h, "jq_set_input_cb", jq.setInputCallback) && bind(h, "jq_compile", jq.compile) &&
            bind(h, "jq_start", jq.start) && bind(h, "jq_next", jq.next) &&
            bind(h, "jv_get_kind", jq.kind) && bind(h, "jv_copy", jq.copy) &&
            bind(h, "jv_free", jq.free) && bind(h, "jv_invalid_has_msg", jq.invalidHasMessage) &&
            bind(h, "jv_invalid_get_msg", jq.invalidMessage) &&
            bind(h, "jv_string_value", jq.stringValue) &&
            bind(h, "jv_string_length_bytes", jq.stringLength) &&
            bind(h, "jv_dump_string", jq.dumpString) && bind(h, "jv_parser_new", jq.parserNew) &&
            bind(h, "jv_parser_set_buf", jq.parserSetBuffer) &&
            bind(h, "jv_parser_next", jq.parserNext) && bind(h, "jv_parser_free", jq.parserFree);
  if (!ok) {
    const char* why = dlerror();
    dlclose(h);
    return missing(why != nullptr ? why : "a libjq function is missing");
  }
  // The handle stays open on success, since closing it could unmap the code these pointers refer
  // to.
  return jq;
}

Result<const LibJQ*> LoadLibJQ() {
  // A failure is kept too, so later calls return the same error without another dlopen.
  static const Result<LibJQ> loaded = OpenLibJQ("libjq.so.1");
  if (!loaded) return std::unexpected(loaded.error());
  return &*loaded;
}

}  // namespace qor::output

// <jv.h> defines jv_is_valid(), which calls jv_get_kind(); a build without optimisation keeps
// that definition, so the name must resolve although the library is only opened at run time.
// Nothing here calls it: the filter asks the opened library (LibJQ::kind).
jv_kind jv_get_kind(jv value) {
  auto jq = qor::output::LoadLibJQ();
  return jq ? (*jq)->kind(value) : JV_KIND_INVALID;
}
