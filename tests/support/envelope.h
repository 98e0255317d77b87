// The service's success envelope around the data of an answer, as the test servers send it.
#pragma once

#include <string>
#include <string_view>

namespace qor::testing {

// Which envelope: the key of the data, whether "code":0 stands in it, and its "message" (none
// when null).
struct EnvelopeKeys {
  std::string_view dataKey = "data";
  bool code = true;
  const char* message = nullptr;
};

// {"success":true,"code":0,"message":...,"<dataKey>":data} with data (JSON text) as it is.
inline std::string Envelope(std::string_view data, const EnvelopeKeys& keys = {}) {
  std::string out = R"({"success":true)";
  if (keys.code) out += R"(,"code":0)";
  if (keys.message != nullptr) out += std::string(R"(,"message":")") + keys.message + "\"";
  out += ",\"";
  out += keys.dataKey;
  out += "\":";
  out += data;
  out += "}";
  return out;
}

}  // namespace qor::testing
