#include "sys/read_file.h"

#include <cstring>

namespace qor::sys {

std::string ErrnoText(int err) {
  return LowerMessage(std::strerror(err));
}

std::string LowerMessage(std::string s) {
  if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z' && !(s.size() > 1 && s[1] >= 'A' && s[1] <= 'Z')) {
    s[0] = static_cast<char>(s[0] - 'A' + 'a');
  }
  return s;
}

}  // namespace qor::sys
