// libjq on Windows: linked statically, so the table points at the library's own functions.
#include "output/libjq.h"

namespace qor::output {

// The name is ignored and nothing is looked up: each field takes the address of a linked function,
// so this version cannot fail.
Result<LibJQ> OpenLibJQ(const char*) {
  LibJQ jq{};
  jq.init = jq_init;
  jq.teardown = jq_teardown;
  jq.setErrorCallback = jq_set_error_cb;
  jq.setDebugCallback = jq_set_debug_cb;
  jq.setInputCallback = jq_set_input_cb;
  jq.compile = jq_compile;
  jq.start = jq_start;
  jq.next = jq_next;
  jq.kind = jv_get_kind;
  jq.copy = jv_copy;
  jq.free = jv_free;
  jq.invalidHasMessage = jv_invalid_has_msg;
  jq.invalidMessage = jv_invalid_get_msg;
  jq.stringValue = jv_string_value;
  jq.stringLength = jv_string_length_bytes;
  jq.dumpString = jv_dump_string;
  jq.parserNew = jv_parser_new;
  jq.parserSetBuffer = jv_parser_set_buf;
  jq.parserNext = jv_parser_next;
  jq.parserFree = jv_parser_free;
  return jq;
}

Result<const LibJQ*> LoadLibJQ() {
  // Built once, even when threads race to the first call; nullptr will do because OpenLibJQ here
  // does not read its argument.
  static const Result<LibJQ> loaded = OpenLibJQ(nullptr);
  if (!loaded) return std::unexpected(loaded.error());
  // Points into the static result, so callers must not free it.
  return &*loaded;
}

}  // namespace qor::output
