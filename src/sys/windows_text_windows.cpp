/*
 * Converts between the program's strings and what the Windows API takes and gives. Widen measures
 * first and converts second; WindowsErrorText has the system allocate the message, copies it,
 * frees it and trims the copy.
 */
#include "sys/windows_text.h"

#include <windows.h>

#include <fmt/format.h>

namespace qor::sys {

std::wstring Widen(std::string_view s) {
  // The API treats a length of zero as an error, so empty input returns early.
  if (s.empty()) return {};
  // With no output buffer the call only returns the number of UTF-16 units needed. The explicit
  // length means no terminator is counted.
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

std::string WindowsErrorText(unsigned long code) {
  char* text = nullptr;
  DWORD len = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string reason = len > 0 && text != nullptr ? std::string(text, len) : "";
  if (text != nullptr) LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.')) {
    reason.pop_back();
  }
  // Also reached when the lookup failed: code 5 would then give "error 5".
  if (reason.empty()) reason = fmt::format("error {}", code);
  return reason;
}

}  // namespace qor::sys
