// libjq, loaded at run time: only a run that filters its output with --jq opens the library,
// so the program has no link-time dependency on it and other runs do not pay for loading it.
#pragma once

#if defined(_WIN32)
// Linked statically on Windows; jq 1.6's header does not say its functions are C.
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
extern "C" {
#include <jq.h>
}
#else
#include <jq.h>
#endif

#include "errors/error.h"

namespace qor::output {

// The libjq functions the filter calls.
struct LibJQ {
  decltype(&::jq_init) init;
  decltype(&::jq_teardown) teardown;
  decltype(&::jq_set_error_cb) setErrorCallback;
  decltype(&::jq_set_debug_cb) setDebugCallback;
  decltype(&::jq_set_input_cb) setInputCallback;
  decltype(&::jq_compile) compile;
  decltype(&::jq_start) start;
  decltype(&::jq_next) next;
  decltype(&::jv_get_kind) kind;
  decltype(&::jv_copy) copy;
  decltype(&::jv_free) free;
  decltype(&::jv_invalid_has_msg) invalidHasMessage;
  decltype(&::jv_invalid_get_msg) invalidMessage;
  decltype(&::jv_string_value) stringValue;
  decltype(&::jv_string_length_bytes) stringLength;
  decltype(&::jv_dump_string) dumpString;
  decltype(&::jv_parser_new) parserNew;
  decltype(&::jv_parser_set_buf) parserSetBuffer;
  decltype(&::jv_parser_next) parserNext;
  decltype(&::jv_parser_free) parserFree;

  bool Valid(jv v) const { return kind(v) != JV_KIND_INVALID; }
};

// Opens the library soname and finds the functions. Fails with "--jq needs libjq (Debian package
// libjq1): <the loader's reason>" when the library or one of its functions cannot be found.
Result<LibJQ> OpenLibJQ(const char* soname);

// The library, opened (OpenLibJQ("libjq.so.1")) on the first call and kept for the rest of the
// process. Fails with "--jq needs libjq (Debian package libjq1): <the loader's reason>" when the
// library or one of its functions cannot be found.
Result<const LibJQ*> LoadLibJQ();

}  // namespace qor::output
