#include "client/query.h"

namespace qor::client {

std::string QueryEscape(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out.push_back(ch);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 0xF]);
    }
  }
  return out;
}

std::string EncodeQuery(const QueryValues& values) {
  std::string out;
  for (const auto& [key, vals] : values) {
    std::string k = QueryEscape(key);
    for (const auto& v : vals) {
      if (!out.empty()) out.push_back('&');
      out += k;
      out.push_back('=');
      out += QueryEscape(v);
    }
  }
  return out;
}

}  // namespace qor::client
