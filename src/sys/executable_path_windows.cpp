/*
 * Asks Windows for the running module's path with a growing buffer and returns it as UTF-8.
 */
#include <windows.h>

#include <filesystem>

#include "sys/executable_path.h"

namespace qor::sys {

std::string ExecutablePath() {
  std::wstring buf(MAX_PATH, L'\0');
  while (true) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    // A result that fills the buffer was truncated, so only a smaller n is the full length.
    if (n < buf.size()) {
      buf.resize(n);
      break;
    }
    buf.resize(buf.size() * 2);
  }
  std::u8string u8 = std::filesystem::path(buf).u8string();
  return std::string(u8.begin(), u8.end());
}

}  // namespace qor::sys
